// Pixel byte order: red and blue swap places in every pixel, for every length (the fast path
// takes four pixels at a time and needs six left), and nothing past the last pixel is written.
#include "platform/graphics/PixelOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xEE;

void Check(size_t pixelBytes, void (*swap)(const uint8_t*, uint8_t*, size_t), size_t pixels) {
  std::vector<uint8_t> in(pixels * pixelBytes);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + 1);
  std::vector<uint8_t> out(in.size() + 16, kGuard);
  swap(in.data(), out.data(), pixels);
  for (size_t p = 0; p < pixels; ++p) {
    const uint8_t* a = &in[p * pixelBytes];
    const uint8_t* b = &out[p * pixelBytes];
    ASSERT_EQ(b[0], a[2]) << pixels << " pixels, pixel " << p;
    ASSERT_EQ(b[1], a[1]) << pixels << " pixels, pixel " << p;
    ASSERT_EQ(b[2], a[0]) << pixels << " pixels, pixel " << p;
    if (pixelBytes == 4) {
      ASSERT_EQ(b[3], a[3]) << pixels << " pixels, pixel " << p;
    }
  }
  for (size_t i = in.size(); i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << pixels << " pixels, byte " << i;
}

TEST(PixelOrder, SwapsRedAndBlueOfThreeBytePixels) {
  for (size_t pixels = 0; pixels <= 40; ++pixels) Check(3, &SwapRedBlue24, pixels);
  Check(3, &SwapRedBlue24, 1027);
}

TEST(PixelOrder, SwapsRedAndBlueOfFourBytePixelsAndKeepsAlpha) {
  for (size_t pixels = 0; pixels <= 20; ++pixels) Check(4, &SwapRedBlue32, pixels);
}

}  // namespace
