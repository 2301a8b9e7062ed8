// What the layer tests compare with: the show's pictures read from the pack and decoded by the
// test (tests/support/PackPicture.h), the colour a layer puts at a pixel worked out from them
// (blending at an opacity over a known colour), and frames read back from the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Components/core/Korvo3dBase.h"
#include "tests/support/PackPicture.h"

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
