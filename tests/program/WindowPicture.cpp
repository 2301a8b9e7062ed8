// A window's pixels against a picture of the pack, with the show part tests' pictures and
// frame comparison.
#include "tests/program/WindowPicture.h"

#include <cstddef>

#include "tests/show/LayerFrames.h"

testing::AssertionResult ShowsPackPicture(const TWindowPixels& shown, const std::string& name, int tolerance) {
  const TPackPicture picture(name);
  // The window's rows top first; a frame's bottom first.
  TFramePixels frame;
  frame.Width = shown.Width;
  frame.Height = shown.Height;
  frame.Rgba.resize(size_t(shown.Width) * size_t(shown.Height) * 4);
  for (int y = 0; y < shown.Height; ++y)
    for (int x = 0; x < shown.Width; ++x)
      for (size_t c = 0; c < 3; ++c)
        frame.Rgba[(size_t(y) * size_t(shown.Width) + size_t(x)) * 4 + c] =
            shown.Rgb[(size_t(shown.Height - 1 - y) * size_t(shown.Width) + size_t(x)) * 3 + c];
  const TRgba black{0, 0, 0, 1};
  return FrameMatches(
      frame, [&](int x, int y) { return Blend(picture.Stretched(x, y, frame.Width, frame.Height), 1.0, black); },
      tolerance);
}
