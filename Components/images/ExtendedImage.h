// The extended image: the image container with colour-level operations. It reads and writes
// whole RGBA float pixels, renders one slice into a bitmap for display or saving, and counts a
// 256-bin histogram of luminance or of one colour channel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Components/core/Color_decl.h"
#include "Components/images/FlexibleImage.h"
#include "platform/graphics/Graphics.h"

// The 256 bins of a histogram.
using THistogram = std::array<int32_t, 256>;

// Colour access treats the image as RGBA 32-bit floats: pixel (X, Y, Z) is the 16 bytes at
// ((Z * Height + Y) * Width + X) * 16. It and the histogram serve fdtSingle ffRGBA images;
// ToBitmap serves fdtByte and fdtSingle images.
class IExtendedImage : public virtual IFlexibleImage {
 public:
  using Inherited = IFlexibleImage;
  static constexpr TGUID IID = StringToGUID("{E88B93A4-FC6D-475E-86D4-433BA36C2997}");

  // Renders slice Z into the image's own bitmap and returns it; the image keeps owning it.
  virtual TBitmap* ToBitmap(uint32_t Z) = 0;
  // Fills the bins from luminance (Mode 0) or from red, green, blue or alpha (Modes 1 to 4).
  virtual void ComputeHistogram(uint8_t Mode) = 0;
  virtual THistogram GetHistogram() = 0;
  virtual TColor4f GetColor(uint32_t X, uint32_t Y, uint32_t Z) = 0;
  virtual void SetColor(uint32_t X, uint32_t Y, uint32_t Z, const TColor4f& Color) = 0;
};

class TExtendedImage : public TImplements<TFlexibleImage, IExtendedImage> {
 public:
  TBitmap* ToBitmap(uint32_t z) override;
  void ComputeHistogram(uint8_t mode) override;
  THistogram GetHistogram() override { return Histogram; }
  TColor4f GetColor(uint32_t x, uint32_t y, uint32_t z) override;
  void SetColor(uint32_t x, uint32_t y, uint32_t z, const TColor4f& color) override;

  // A single-float element as a byte: times 255, rounded to nearest (ties to even), kept within
  // 0 to 255; NaN gives 0.
  uint8_t GetSingleAsByte(uint32_t x, uint32_t y, uint32_t z, uint8_t channel);

 protected:
  // Turns element (X, Y, Z, Channel) into a byte for ToBitmap.
  using TElementReader = uint8_t (TExtendedImage::*)(uint32_t, uint32_t, uint32_t, uint8_t);

  // Byte offset of the RGBA float pixel (X, Y, Z), overflow-checked in 32 bits.
  uint32_t ColorOffset(uint32_t x, uint32_t y, uint32_t z);

  // Made by the first ToBitmap, released with the image.
  std::unique_ptr<TBitmap> Bitmap;
  TElementReader Reader = nullptr;
  THistogram Histogram{};
};
