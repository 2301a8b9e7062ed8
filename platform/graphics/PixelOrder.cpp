// Pixel byte order conversions: a byte shuffle of four pixels at a time where the processor has
// one (SSSE3, chosen when first used), pixel by pixel elsewhere.
#include "platform/graphics/PixelOrder.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BF_PIXEL_SHUFFLE 1
#endif

namespace {

using TSwap = void (*)(const uint8_t*, uint8_t*, size_t);

void SwapRedBlue24Bytes(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// A pixel as one little-endian word: blue in the low byte, alpha in the high one.
void SwapRedBlue32Words(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
    uint32_t v;
    std::memcpy(&v, in, 4);
    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    std::memcpy(out, &v, 4);
  }
}

#ifdef BF_PIXEL_SHUFFLE
// Reorders the bytes of four pixels of pixelBytes each a step, with one 16-byte load and store,
// while at least needed pixels remain; tail converts the rest.
__attribute__((target("ssse3"))) inline void ShuffleFourPixelsAStep(const uint8_t* in, uint8_t* out, size_t pixels,
                                                                  size_t pixelBytes, size_t needed, __m128i order,
                                                                  TSwap tail) {
  size_t i = 0;
  for (; i + needed <= pixels; i += 4, in += 4 * pixelBytes, out += 4 * pixelBytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, order));
  }
  tail(in, out, pixels - i);
}

// Each step reads and writes 16 bytes for the 12 of four pixels; the four beyond belong to the
// next pixels and are written again by the next step, so six pixels must remain for a step.
__attribute__((target("ssse3"))) void SwapRedBlue24Shuffle(const uint8_t* in, uint8_t* out, size_t pixels) {
  ShuffleFourPixelsAStep(in, out, pixels, 3, 6, _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15),
                         &SwapRedBlue24Bytes);
}

// Four pixels are exactly 16 bytes, so no step writes beyond the last pixel.
__attribute__((target("ssse3"))) void SwapRedBlue32Shuffle(const uint8_t* in, uint8_t* out, size_t pixels) {
  ShuffleFourPixelsAStep(in, out, pixels, 4, 4, _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15),
                         &SwapRedBlue32Words);
}
#endif

TSwap ChooseSwap24() {
#ifdef BF_PIXEL_SHUFFLE
  if (__builtin_cpu_supports("ssse3")) return &SwapRedBlue24Shuffle;
#endif
  return &SwapRedBlue24Bytes;
}

TSwap ChooseSwap32() {
#ifdef BF_PIXEL_SHUFFLE
  if (__builtin_cpu_supports("ssse3")) return &SwapRedBlue32Shuffle;
#endif
  return &SwapRedBlue32Words;
}

}  // namespace

void SwapRedBlue24(const uint8_t* in, uint8_t* out, size_t pixels) {
  static const TSwap swap = ChooseSwap24();
  swap(in, out, pixels);
}

void SwapRedBlue32(const uint8_t* in, uint8_t* out, size_t pixels) {
  static const TSwap swap = ChooseSwap32();
  swap(in, out, pixels);
}
