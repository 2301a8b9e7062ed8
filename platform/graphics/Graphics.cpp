// The platform's bitmap: pixel memory sized by format and extents, rows top first, palette.
#include "platform/graphics/Graphics.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Bits one pixel takes in memory.
int64_t StoredBitsPerPixel(TPixelFormat pixelFormat) {
  switch (pixelFormat) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pfDevice:
    case pf32bit:
    case pfCustom: return 32;
  }
  return 32;
}

}  // namespace

TBitmap::TBitmap() {
  for (size_t i = 0; i < palette_.size(); ++i) {
    const auto level = static_cast<uint8_t>(i);
    palette_[i] = TPaletteEntry{level, level, level, 0};
  }
}

void TBitmap::SetWidth(int32_t width) {
  if (width != width_) Reallocate(width, height_, pixelFormat_, true);
}

void TBitmap::SetHeight(int32_t height) {
  if (height != height_) Reallocate(width_, height, pixelFormat_, true);
}

void TBitmap::SetPixelFormat(TPixelFormat pixelFormat) {
  if (pixelFormat != pixelFormat_) Reallocate(width_, height_, pixelFormat, true);
}

void TBitmap::SetSizeForWriting(int32_t width, int32_t height, TPixelFormat pixelFormat) {
  Reallocate(width, height, pixelFormat, false);
}

void* TBitmap::ScanLine(int32_t row) {
  CheckRange(row, 0, height_ - 1);
  return pixels_.get() + static_cast<size_t>(row) * rowSize_;
}

// Sizes new pixel memory (rows padded to 32 bits), zeroed or with only the padding zeroed, and
// only then takes on the new shape, so a failure leaves the bitmap as it was.
void TBitmap::Reallocate(int32_t width, int32_t height, TPixelFormat pixelFormat, bool clear) {
  if (width < 0 || height < 0) throw ERangeError();
  const int64_t rowBits = CheckedMul<int64_t>(width, StoredBitsPerPixel(pixelFormat));
  const int64_t rowSize = CheckedAdd<int64_t>(rowBits, 31) / 32 * 4;
  const int64_t size = CheckedMul<int64_t>(rowSize, height);
  if (!std::in_range<size_t>(size)) throw EOutOfMemory();
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!pixels) throw EOutOfMemory();
  if (clear) {
    std::memset(pixels.get(), 0, static_cast<size_t>(size));
  } else {
    // From the first byte not wholly taken by pixels: a last byte partly used by packed pixels,
    // then the padding.
    const int64_t used = rowBits / 8;
    for (int64_t row = 0; row < height; ++row)
      std::memset(pixels.get() + row * rowSize + used, 0, static_cast<size_t>(rowSize - used));
  }
  pixels_ = std::move(pixels);
  rowSize_ = static_cast<size_t>(rowSize);
  width_ = width;
  height_ = height;
  pixelFormat_ = pixelFormat;
}
