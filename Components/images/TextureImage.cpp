// The texture image: loading by content, the bitmap copy, saving, the context size and the
// normalisation cube faces.
#include "Components/images/TextureImage.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Components/core/Geometry_decl.h"
#include "Components/images/FlexibleLoader.h"
#include "Components/images/k3dTex.h"
#include "platform/graphics/ColorManager.h"
#include "platform/graphics/GraphicFormats.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/PixelBlock.h"
#include "platform/graphics/PixelOrder.h"
#include "platform/graphics/Targa.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"

namespace {

// Bits per pixel of a bitmap format; 0 for the device's own and custom formats, whose channel
// layout is not known.
int32_t BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

// A unit direction component as a byte: (v + 1) / 2 x 255, rounded to nearest, ties to even.
uint8_t EncodeComponent(float v) {
  return static_cast<uint8_t>(Round((static_cast<long double>(v) + 1) / 2 * 255));
}

// A value computed in extended precision, stored as a 32-bit float.
float Store(long double v) { return static_cast<float>(v); }

}  // namespace

void T3dImage::LoadFromFile(const std::string& fileName) {
  TFlexibleStream stream(fileName);
  LoadFromStream(stream);
}

void T3dImage::LoadFromStream(TStream& stream) {
  uint8_t magic[sizeof k3dTexMagic];
  if (stream.Read(magic, sizeof magic) == static_cast<int32_t>(sizeof magic) && Isk3dTexMagic(magic)) {
    LoadTexture(stream);
    return;
  }
  stream.SetPosition(0);
  // Readers that can decode straight into a block of the image's kind, bottom row first, save
  // the bitmap's copy and the flip; the result is the same picture.
  if (const TGraphicExGraphicClass* graphicClass = FileFormatList().GraphicFromContent(stream)) {
    if (graphicClass->LoadPixels != nullptr) {
      AdoptPixels(graphicClass->LoadPixels(stream, TRowOrder::BottomFirst));
      return;
    }
    const std::unique_ptr<TGraphicExGraphic> graphic = graphicClass->Create();
    graphic->LoadFromStream(stream);
    CopyBitmap(*graphic, true);
    return;
  }
  // Not a picture the reader pack knows: JPEG, or the JPEG graphic's error.
  AdoptPixels(TJPEGImage::LoadPixels(stream, TRowOrder::BottomFirst));
}

// The block is read completely before it replaces the image's, so a failure leaves the image
// as it was.
void T3dImage::LoadTexture(TStream& stream) {
  Tk3dTexPicture picture = Readk3dTexBody(stream);
  Adopt(picture.Pixels.release(), static_cast<uint32_t>(picture.Width), static_cast<uint32_t>(picture.Height),
        static_cast<uint32_t>(picture.Depth), ffRGBA);
}

// One, three or four channels: a grey picture's levels (its palette indices), red, green and
// blue, or those with alpha.
void T3dImage::AdoptPixels(TPixelBlock picture) {
  const TFlexibleFormat format = picture.Channels == 1 ? ffLuminance : picture.Channels == 3 ? ffRGB : ffRGBA;
  Adopt(picture.Pixels.release(), static_cast<uint32_t>(picture.Width), static_cast<uint32_t>(picture.Height), 1,
        format);
}

void T3dImage::Adopt(void* block, uint32_t width, uint32_t height, uint32_t depth, TFlexibleFormat format) {
  Init(block, width, height, depth, fdtByte, format);
  // Borrowed by Init, owned from here on.
  Owned = true;
}

void T3dImage::LoadFromBitmap(TBitmap& bitmap) { CopyBitmap(bitmap, false); }

// Layout by bits per pixel: up to 8 luminance, up to 16 luminance and alpha (sized, not
// written), up to 25 RGB, else RGBA. Bitmap pixels are blue, green, red (, alpha); 1- and 4-bit
// pixels are unpacked to their palette index, as 8-bit ones are taken.
void T3dImage::CopyBitmap(TBitmap& bitmap, bool bottomUp) {
  const int32_t bits = BitsPerPixel(bitmap.GetPixelFormat());
  if (bits == 0) return;
  const TFlexibleFormat format = bits <= 8 ? ffLuminance : bits <= 16 ? ffLuminanceAlpha : bits <= 25 ? ffRGB : ffRGBA;
  const int32_t width = bitmap.GetWidth();
  const int32_t height = bitmap.GetHeight();
  if (format == ffLuminanceAlpha || width == 0 || height == 0) {
    // Pixels that are not written keep the contents of a new block.
    Init(nullptr, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, fdtByte, format);
    return;
  }
  // Every element is written below, so the block need not be cleared first.
  const uint32_t size =
      CheckedMul(CheckedMul(static_cast<uint32_t>(width), static_cast<uint32_t>(height)), FlexibleChannelCount(format));
  void* fresh = std::malloc(size);
  if (fresh == nullptr) throw EOutOfMemory();
  Init(fresh, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, fdtByte, format);
  Owned = true;
  const size_t rowBytes = size_t{Width} * Channels;
  auto* block = static_cast<uint8_t*>(Data);
  for (int32_t i = 0; i < height; ++i) {
    const auto* in = static_cast<const uint8_t*>(bitmap.ScanLine(i));
    uint8_t* out = block + static_cast<size_t>(bottomUp ? height - 1 - i : i) * rowBytes;
    switch (format) {
      case ffLuminance:
        if (bits == 8) {
          std::memcpy(out, in, static_cast<size_t>(width));
        } else {
          const int32_t perByte = 8 / bits;
          const auto mask = static_cast<uint8_t>((1 << bits) - 1);
          for (int32_t x = 0; x < width; ++x) {
            const int32_t shift = 8 - bits * (x % perByte + 1);
            out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
          }
        }
        break;
      case ffRGB: SwapRedBlue24(in, out, static_cast<size_t>(width)); break;
      default: SwapRedBlue32(in, out, static_cast<size_t>(width)); break;
    }
  }
}

bool T3dImage::TryLoadFromFile(const char* fileName) {
  try {
    LoadFromFile(fileName != nullptr ? fileName : "");
    return true;
  } catch (...) {
    return false;
  }
}

bool T3dImage::SaveToFile(const char* fileName, uint8_t kind) {
  const std::string name = fileName != nullptr ? fileName : "";
  switch (kind) {
    case 0: SaveTarga(name); break;
    case 1: Writek3dTex(name, *this); break;
    default: break;
  }
  return true;
}

// Slice 0 into a TGA graphic, image row 0 as the picture's bottom row: luminance as an 8-bit
// grey picture, luminance and alpha as 24 bits (blue luminance, green alpha, red 0), RGB as 24
// and RGBA as 32 bits.
void T3dImage::SaveTarga(const std::string& fileName) {
  if (DataType != fdtByte) throw EConvertError("Only byte images can be saved as TGA");
  const int32_t width = RangeChecked<int32_t>(Width);
  const int32_t height = RangeChecked<int32_t>(Height);
  if (Data == nullptr && width > 0 && height > 0) throw EConvertError("The image has no pixels to save");
  TTargaGraphic graphic;
  graphic.SetPixelFormat(Format == ffLuminance ? pf8bit : Format == ffRGBA ? pf32bit : pf24bit);
  graphic.SetWidth(width);
  graphic.SetHeight(height);
  if (Format == ffLuminance) graphic.SetPalette(TColorManager().CreateGrayscalePalette());
  const size_t rowElements = size_t{Width} * Channels;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* in = static_cast<const uint8_t*>(Data) + static_cast<size_t>(height - 1 - r) * rowElements;
    auto* out = static_cast<uint8_t*>(graphic.ScanLine(r));
    for (int32_t c = 0; c < width; ++c, in += Channels) {
      switch (Format) {
        case ffLuminance: *out++ = in[0]; break;
        case ffLuminanceAlpha:
          *out++ = in[0];
          *out++ = in[1];
          *out++ = 0;
          break;
        case ffRGB:
          *out++ = in[2];
          *out++ = in[1];
          *out++ = in[0];
          break;
        case ffRGBA:
          *out++ = in[2];
          *out++ = in[1];
          *out++ = in[0];
          *out++ = in[3];
          break;
      }
    }
  }
  graphic.SaveToFile(fileName);
}

// The context is kept even when its extents then prove negative.
bool T3dImage::AttachContext(TRef<I3dContext> context, TFlexibleDataType dataType, TFlexibleFormat format) {
  Context = context;
  const auto width = RangeChecked<uint32_t>(Context->GetWidth());
  const auto height = RangeChecked<uint32_t>(Context->GetHeight());
  const auto depth = RangeChecked<uint32_t>(Context->GetDepth());
  Init(nullptr, width, height, depth, dataType, format);
  return true;
}

// Texel (column i, row e) of a face holds the direction from the cube's centre through it, with
// h = (Size - 1) / 2 the half extent; a Face beyond the six writes no texel.
bool T3dImage::MakeNormalizationCubeFace(int32_t size, T3dCubeFace face) {
  const int32_t last = CheckedSub(size, int32_t{1});
  if (size < 0) throw ERangeError();
  Init(nullptr, static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1, fdtByte, ffRGB);
  if (face > cfNegativeZ) return true;
  const float h = Store(static_cast<long double>(last) / 2);
  auto* texel = static_cast<uint8_t*>(Data);
  for (int32_t e = 0; e < size; ++e) {
    for (int32_t i = 0; i < size; ++i, texel += 3) {
      const long double fe = e;
      const long double fi = i;
      TVector3f d{};
      switch (face) {
        case cfPositiveX: d = {h, Store(h - fe), Store(h - fi)}; break;
        case cfNegativeX: d = {-h, Store(h - fe), Store(fi - h)}; break;
        case cfPositiveY: d = {Store(fi - h), h, Store(fe - h)}; break;
        case cfNegativeY: d = {Store(fi - h), -h, Store(h - fe)}; break;
        case cfPositiveZ: d = {Store(fi - h), Store(h - fe), h}; break;
        case cfNegativeZ: d = {Store(h - fi), Store(h - fe), -h}; break;
      }
      const TVector3f n = TVector::Normalize(d);
      texel[0] = EncodeComponent(n.X);
      texel[1] = EncodeComponent(n.Y);
      texel[2] = EncodeComponent(n.Z);
    }
  }
  return true;
}

int32_t T3dImage::ReservedA(int32_t reserved) {
  (void)reserved;
  return 0;
}

bool T3dImage::Refresh(int32_t level) {
  (void)level;
  return true;
}
