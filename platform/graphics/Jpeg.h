// The class library's JPEG graphic over libjpeg: decodes baseline and progressive JFIF
// pictures at full scale into 24-bit colour (grey pictures too) with the accurate settings, and
// draws them onto 24-bit bitmaps; or decodes them straight into pixel blocks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelBlock.h"

// The JPEG graphic's error: data that is not a JPEG picture, or a damaged or truncated one.
// The message is libjpeg's own text.
class EJPEG : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

class TJPEGImage : public TGraphic {
 public:
  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }

  // Decodes the JPEG data from the stream's position to its end. Anything libjpeg finds wrong,
  // warnings about corrupt or missing data included, raises EJPEG and leaves the graphic as it
  // was; so do pictures above MaxGraphicPixels, refused before their pixels are allocated.
  void LoadFromStream(TStream& stream) override;
  // The same decoding straight into a pixel block of red, green and blue, in the row order
  // asked for, with no graphic in between; fails as LoadFromStream does.
  static TPixelBlock LoadPixels(TStream& stream, TRowOrder order);

 protected:
  // Only 24-bit bitmaps are drawn onto; any other raises EInvalidGraphicOperation.
  void DrawOnto(TBitmap& target, int32_t x, int32_t y) override;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint8_t, TFreeBlock> pixels_;  // rows top first, blue, green, red, no padding
};
