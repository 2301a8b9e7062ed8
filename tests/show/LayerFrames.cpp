// The layer tests' pictures and frames.
#include "tests/show/LayerFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Components/images/FlexibleLoader.h"

// Works out the colour a blended layer should give, reads the back buffer into bytes, and compares
// the two with a failure message that helps find the fault. Expected colours are fractions of 1
// and are scaled to 255 only inside the comparison. Both frame comparisons share one loop, which
// looks at red, green and blue but not at alpha.
TRgba Blend(const TRgba& c, double opacity, const TRgba& backdrop) {
  // Picture alpha 0.5 at opacity 0.5 gives a = 0.25, so a red of 1 over 0.2 becomes 0.25 + 0.15 =
  // 0.4.
  const double a = c.A * opacity;
  return {c.R * a + backdrop.R * (1 - a), c.G * a + backdrop.G * (1 - a), c.B * a + backdrop.B * (1 - a), a};
}

TFramePixels ReadFrame(I3dContext& context, int width, int height) {
  TFramePixels frame;
  frame.Width = width;
  frame.Height = height;
  // The buffer must have its full size, four bytes a pixel, before the read writes through its
  // pointer.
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
      // Left unrounded: 0.5 becomes 127.5, which no byte equals, so tolerance 0 suits only colours
      // that fall on whole bytes.
      const double want[3] = {e->R * 255, e->G * 255, e->B * 255};
      const uint8_t* got = frame.At(x, y);
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(got[c] - want[c]) > tolerance;
      if (!differs) continue;
      // Counting goes on past five; only the message stops there.
      if (++differing <= 5)
        first << " (" << x << ", " << y << "): " << int{got[0]} << " " << int{got[1]} << " " << int{got[2]}
              << " for " << want[0] << " " << want[1] << " " << want[2] << ";";
    }
  // Checked first, so that a frame with too few known pixels can't pass for lack of differences.
  if (compared < minimum)
    return testing::AssertionFailure() << "only " << compared << " pixels compared, fewer than " << minimum;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " of " << compared << " pixels differ by more than "
                                     << tolerance << ":" << first.str();
}

testing::AssertionResult AllBytesAre(const std::vector<uint8_t>& bytes, uint8_t value) {
  size_t differing = 0;
  int first = -1;
  // The count rises only on a mismatch, and first keeps the earliest one; an empty vector passes.
  for (uint8_t b : bytes)
    if (b != value && differing++ == 0) first = b;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " of " << bytes.size() << " bytes are not " << int{value}
                                     << ", the first is " << first;
}
