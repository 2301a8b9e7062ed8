// What the layer tests compare with: the show's pictures read from the pack and decoded by the
// test with the platform's TGA reader, the colour a layer puts at a pixel worked out from them
// (linear filtering of the picture stretched over the frame, blending at an opacity over a known
// colour), and frames read back from the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Components/core/Korvo3dBase.h"

// A colour with channels in 0..1.
struct TRgba {
  double R, G, B, A;
};

class TPackPicture {
 public:
  // Reads the entry name of the open pack and decodes it.
  explicit TPackPicture(const std::string& name);

  // Texel (column, row) with row 0 at the bottom, as textures are uploaded; outside the picture
  // the border colour black, which a clamped texture filters in at its edges (transparent for a
  // picture with alpha, opaque for one without).
  TRgba Texel(int column, int row) const;
  // The picture linearly filtered at the centre of pixel (x, y) of a frame of width x height it
  // is stretched over, y from the bottom.
  TRgba Stretched(int x, int y, int width, int height) const;
  // The picture linearly filtered at texture coordinates (s, t), (0, 0) at its lower left
  // corner; outside it the border colour, or the nearest edge texel when clampToEdge.
  TRgba Filtered(double s, double t, bool clampToEdge) const;

  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;

 private:
  std::vector<TRgba> texels_;  // bottom row first
};

// The colour of picture colour c with alpha c.A x opacity blended over backdrop.
TRgba Blend(const TRgba& c, double opacity, const TRgba& backdrop);

// RGBA bytes of the back buffer, bottom row first.
struct TFramePixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;

  const uint8_t* At(int x, int y) const { return &Rgba[(static_cast<size_t>(y) * Width + x) * 4]; }
};
TFramePixels ReadFrame(I3dContext& context, int width, int height);

// Whether every byte of a depth or stencil read-back is value; the failure names how many are not.
testing::AssertionResult AllBytesAre(const std::vector<uint8_t>& bytes, uint8_t value);

// Whether every pixel's red, green and blue are within tolerance (of 255) of expected(x, y);
// the failure names how many differ and the first few.
testing::AssertionResult FrameMatches(const TFramePixels& frame, const std::function<TRgba(int x, int y)>& expected,
                                      int tolerance);

// FrameMatches over the pixels for which expected has a colour only; at least minimum of them
// must be compared.
testing::AssertionResult FrameMatchesWhereKnown(const TFramePixels& frame,
                                                const std::function<std::optional<TRgba>(int x, int y)>& expected,
                                                int tolerance, int minimum);
