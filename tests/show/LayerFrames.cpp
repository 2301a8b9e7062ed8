// The layer tests' pictures and frames.
#include "tests/show/LayerFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Components/images/FlexibleLoader.h"
#include "platform/graphics/Targa.h"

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
  return Filtered((x + 0.5) / width, (y + 0.5) / height, false);
}

TRgba TPackPicture::Filtered(double s, double t, bool clampToEdge) const {
  const double u = s * Width - 0.5;
  const double v = t * Height - 0.5;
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

TRgba Blend(const TRgba& c, double opacity, const TRgba& backdrop) {
  const double a = c.A * opacity;
  return {c.R * a + backdrop.R * (1 - a), c.G * a + backdrop.G * (1 - a), c.B * a + backdrop.B * (1 - a), a};
}

TFramePixels ReadFrame(I3dContext& context, int width, int height) {
  TFramePixels frame;
  frame.Width = width;
  frame.Height = height;
  frame.Rgba.resize(static_cast<size_t>(width) * height * 4);
  context.ReadBackBuffer(0, 0, width, height, frame.Rgba.data());
  return frame;
}

testing::AssertionResult FrameMatches(const TFramePixels& frame, const std::function<TRgba(int x, int y)>& expected,
                                      int tolerance) {
  return FrameMatchesWhereKnown(frame, [&expected](int x, int y) { return std::optional<TRgba>(expected(x, y)); },
                                tolerance, 0);
}

testing::AssertionResult FrameMatchesWhereKnown(const TFramePixels& frame,
                                                const std::function<std::optional<TRgba>(int x, int y)>& expected,
                                                int tolerance, int minimum) {
  int compared = 0;
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x) {
      const std::optional<TRgba> e = expected(x, y);
      if (!e) continue;
      ++compared;
      const double want[3] = {e->R * 255, e->G * 255, e->B * 255};
      const uint8_t* got = frame.At(x, y);
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(got[c] - want[c]) > tolerance;
      if (!differs) continue;
      if (++differing <= 5)
        first << " (" << x << ", " << y << "): " << int{got[0]} << " " << int{got[1]} << " " << int{got[2]}
              << " for " << want[0] << " " << want[1] << " " << want[2] << ";";
    }
  if (compared < minimum)
    return testing::AssertionFailure() << "only " << compared << " pixels compared, fewer than " << minimum;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " of " << compared << " pixels differ by more than "
                                     << tolerance << ":" << first.str();
}

testing::AssertionResult AllBytesAre(const std::vector<uint8_t>& bytes, uint8_t value) {
  size_t differing = 0;
  int first = -1;
  for (uint8_t b : bytes)
    if (b != value && differing++ == 0) first = b;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " of " << bytes.size() << " bytes are not " << int{value}
                                     << ", the first is " << first;
}
