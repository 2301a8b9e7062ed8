// The show's pictures as the tests work out what the screen shows of them: an entry of the open
// pack decoded by the test with the platform's TGA reader, and the colour linear filtering gives
// at a point of it, also stretched over a frame of any size.
#pragma once

#include <string>
#include <vector>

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
