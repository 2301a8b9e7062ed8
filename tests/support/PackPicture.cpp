// The tests' decoded pack pictures.
#include "tests/support/PackPicture.h"

#include <algorithm>
#include <cmath>

#include "Components/images/FlexibleLoader.h"
#include "platform/graphics/Targa.h"

// Decodes a picture once into floating-point texels, then computes filtered colours from them on
// the CPU. The constructor turns the rows over and brings palette and direct-colour pixels to one
// RGBA form. Stretched converts a pixel to texture coordinates and calls Filtered, which blends
// four results of Texel.
TPackPicture::TPackPicture(const std::string& name) {
  TFlexibleStream stream(name);
  TTargaGraphic picture;
  picture.LoadFromStream(stream);
  Width = picture.GetWidth();
  Height = picture.GetHeight();
  const TPixelFormat format = picture.GetPixelFormat();
  HasAlpha = format == pf32bit;
  texels_.resize(static_cast<size_t>(Width) * Height);
  for (int top = 0; top < Height; ++top) {
    const auto* line = static_cast<const uint8_t*>(picture.ScanLine(top));
    TRgba* row = &texels_[static_cast<size_t>(Height - 1 - top) * Width];
    for (int x = 0; x < Width; ++x) {
      if (format == pf8bit) {
        const TPaletteEntry& grey = picture.GetPalette()[line[x]];
        row[x] = {grey.peRed / 255.0, grey.peGreen / 255.0, grey.peBlue / 255.0, 1.0};
      } else {
        // Formats other than pf8bit and pf32bit are read as three bytes per pixel, stored blue
        // first.
        const int size = HasAlpha ? 4 : 3;
        const uint8_t* p = line + x * size;
        row[x] = {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, HasAlpha ? p[3] / 255.0 : 1.0};
      }
    }
  }
}

TRgba TPackPicture::Texel(int column, int row) const {
  // The border colour takes the texture's format: a picture without alpha has an opaque border.
  if (column < 0 || row < 0 || column >= Width || row >= Height) return {0, 0, 0, HasAlpha ? 0.0 : 1.0};
  return texels_[static_cast<size_t>(row) * Width + column];
}

TRgba TPackPicture::Stretched(int x, int y, int width, int height) const {
  // Half a pixel is added to hit the centre; in a frame of the picture's own size this returns the
  // texel itself.
  return Filtered((x + 0.5) / width, (y + 0.5) / height, false);
}

TRgba TPackPicture::Filtered(double s, double t, bool clampToEdge) const {
  const double u = s * Width - 0.5;
  const double v = t * Height - 0.5;
  // floor, because a cast rounds towards zero: s = 0 gives u = -0.5, which must become column -1
  // with fu 0.5, not column 0 with a negative weight.
  const int i = static_cast<int>(std::floor(u));
  const int j = static_cast<int>(std::floor(v));
  const double fu = u - i;
  const double fv = v - j;
  const auto texel = [&](int column, int row) {
    return clampToEdge ? Texel(std::clamp(column, 0, Width - 1), std::clamp(row, 0, Height - 1)) : Texel(column, row);
  };
  const TRgba c00 = texel(i, j), c10 = texel(i + 1, j), c01 = texel(i, j + 1), c11 = texel(i + 1, j + 1);
  const auto mix = [&](double TRgba::*channel) {
    return (1 - fu) * (1 - fv) * c00.*channel + fu * (1 - fv) * c10.*channel + (1 - fu) * fv * c01.*channel +
           fu * fv * c11.*channel;
  };
  return {mix(&TRgba::R), mix(&TRgba::G), mix(&TRgba::B), mix(&TRgba::A)};
}
