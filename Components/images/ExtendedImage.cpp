// The extended image: RGBA float colour access, a slice rendered into a bitmap, histograms.
#include "Components/images/ExtendedImage.h"

#include <cstring>

#include "Components/core/smallMath.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/SysUtils.h"

uint32_t TExtendedImage::ColorOffset(uint32_t x, uint32_t y, uint32_t z) {
  uint32_t index = CheckedAdd(CheckedMul(z, Height), y);
  index = CheckedAdd(CheckedMul(index, Width), x);
  return CheckedMul(index, static_cast<uint32_t>(sizeof(TColor4f)));
}

TColor4f TExtendedImage::GetColor(uint32_t x, uint32_t y, uint32_t z) {
  TColor4f color;
  std::memcpy(&color, static_cast<const uint8_t*>(Data) + ColorOffset(x, y, z), sizeof color);
  return color;
}

void TExtendedImage::SetColor(uint32_t x, uint32_t y, uint32_t z, const TColor4f& color) {
  std::memcpy(static_cast<uint8_t*>(Data) + ColorOffset(x, y, z), &color, sizeof color);
}

// Clamping before rounding keeps huge values at 255 and lets NaN fall to 0.
uint8_t TExtendedImage::GetSingleAsByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel) {
  const long double scaled = static_cast<long double>(GetSingle(x, y, z, channel)) * 255;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return static_cast<uint8_t>(Round(scaled));
}

// Row 0 of the image becomes the bitmap's top row; bytes go in the bitmap's blue, green, red
// (, alpha) order, luminance as the palette index of an 8-bit bitmap.
TBitmap* TExtendedImage::ToBitmap(uint32_t z) {
  switch (DataType) {
    case fdtByte: Reader = &TExtendedImage::GetByte; break;
    case fdtSingle: Reader = &TExtendedImage::GetSingleAsByte; break;
    default:
      throw EConvertError(::Format("An image of element type %d cannot be shown as a bitmap", int32_t{DataType}));
  }
  // An image that was never defined has no rows or columns to visit.
  (void)CheckedSub(Width, 1u);
  (void)CheckedSub(Height, 1u);
  if (!Bitmap) Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetWidth(RangeChecked<int32_t>(Width));
  Bitmap->SetHeight(RangeChecked<int32_t>(Height));
  switch (Format) {
    case ffLuminance: Bitmap->SetPixelFormat(pf8bit); break;
    case ffLuminanceAlpha:
    case ffRGB: Bitmap->SetPixelFormat(pf24bit); break;
    case ffRGBA: Bitmap->SetPixelFormat(pf32bit); break;
  }
  auto read = [&](uint32_t x, uint32_t y, uint8_t channel) { return (this->*Reader)(x, y, z, channel); };
  for (uint32_t x = 0; x < Width; ++x) {
    for (uint32_t y = 0; y < Height; ++y) {
      auto* row = static_cast<uint8_t*>(Bitmap->ScanLine(static_cast<int32_t>(y)));
      switch (Format) {
        case ffLuminance: row[x] = read(x, y, 0); break;
        case ffLuminanceAlpha: {
          uint8_t* pixel = row + static_cast<size_t>(x) * 3;
          pixel[0] = 0;
          pixel[1] = read(x, y, 1);
          pixel[2] = read(x, y, 0);
          break;
        }
        case ffRGB: {
          uint8_t* pixel = row + static_cast<size_t>(x) * 3;
          pixel[0] = read(x, y, 2);
          pixel[1] = read(x, y, 1);
          pixel[2] = read(x, y, 0);
          break;
        }
        case ffRGBA: {
          uint8_t* pixel = row + static_cast<size_t>(x) * 4;
          pixel[0] = read(x, y, 2);
          pixel[1] = read(x, y, 1);
          pixel[2] = read(x, y, 0);
          pixel[3] = read(x, y, 3);
          break;
        }
      }
    }
  }
  return Bitmap.get();
}

// Two passes over the pixels: the first finds the range of the values (starting from 10000 and
// -10000, so the range always reaches into them), the second bins each value by its place in
// that range. A range narrower than 1e-6 puts every pixel into the middle bin, 127.
void TExtendedImage::ComputeHistogram(uint8_t mode) {
  // Modes beyond alpha name no value of a pixel.
  CheckRange<uint8_t>(mode, 0, 4);
  Histogram.fill(0);
  (void)CheckedSub(Width, 1u);
  (void)CheckedSub(Height, 1u);
  (void)CheckedSub(Depth, 1u);
  auto value = [&](uint32_t x, uint32_t y, uint32_t z) -> float {
    const TColor4f color = GetColor(x, y, z);
    switch (mode) {
      case 0: return TColors::Luminance(TVector3f{color.R, color.G, color.B});
      case 1: return color.R;
      case 2: return color.G;
      case 3: return color.B;
      default: return color.A;
    }
  };
  float lowest = 10000.0f;
  float highest = -10000.0f;
  for (uint32_t x = 0; x < Width; ++x)
    for (uint32_t y = 0; y < Height; ++y)
      for (uint32_t z = 0; z < Depth; ++z) {
        const float v = value(x, y, z);
        lowest = Min(lowest, v);
        highest = Max(highest, v);
      }
  const auto step = static_cast<float>((static_cast<long double>(highest) - lowest) / 255);
  for (uint32_t x = 0; x < Width; ++x)
    for (uint32_t y = 0; y < Height; ++y)
      for (uint32_t z = 0; z < Depth; ++z) {
        int64_t bin = 127;
        if (!(step < 1e-6L)) {
          bin = Round((static_cast<long double>(value(x, y, z)) - lowest) / step);
          // NaN and infinite values land outside every bin.
          if (!(bin >= 0 && bin <= 255)) throw ERangeError();
        }
        int32_t& count = Histogram[static_cast<size_t>(bin)];
        count = CheckedAdd(count, int32_t{1});
      }
}
