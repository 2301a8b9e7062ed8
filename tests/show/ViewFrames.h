// What the view tests compare with: pictures of their own in place of the pack's, where a pixel
// of the frame lands in the camera's space (the camera part's 60 degree perspective from 9 units
// in front of the origin, looking down -z), and the colour a text view's picture puts there;
// and a part that keeps what a view's path gave.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Components/demo/demo3d.h"
#include "Components/scene/Anim.h"
#include "tests/show/LayerFrames.h"
#include "tests/support/TempDir.h"

// While it lives, the views find the test's pictures under their own names as files in the
// working directory instead of the show's pack. The show's pictures are large and minified
// through mipmaps; these are small enough to be magnified, so a pixel is worked out from a
// picture by linear filtering: two text pictures with alpha, gradients across them and an alpha
// that changes with both coordinates, and a logo of one colour whose fifth is a whole number of
// 8-bit steps, (10, 5, 2), so the logo's additive copies sum without rounding.
class TViewPictures {
 public:
  TViewPictures();
  // Back to the old working directory and the show's pack.
  ~TViewPictures();
  TViewPictures(const TViewPictures&) = delete;
  TViewPictures& operator=(const TViewPictures&) = delete;

 private:
  TempDir dir_;
  std::filesystem::path home_;
};

// A point of a plane z = const of the camera's space.
struct TPlanePoint {
  double X, Y;
};

// The camera part's view on a frame of width x height.
class TCameraView {
 public:
  TCameraView(int width, int height) : Width(width), Height(height) {}

  // The point of the plane z = Z under the centre of pixel (x, y), y from the bottom.
  TPlanePoint At(int x, int y, double Z) const;
  // The extent of one pixel in the plane z = Z.
  double PixelSize(double Z) const;

  int Width;
  int Height;
};

// A text view's quad: its centre and size in the camera's space.
struct TViewQuad {
  double X, Y, Z;
  double Width, Height;
};

// The colour at pixel (x, y) of the picture on the quad, alpha-blended over black (black beside
// the quad); none within a pixel and a half of the quad's edges, where the pixel's cover is not
// worked out.
std::optional<TRgba> ViewPixel(const TPackPicture& picture, const TViewQuad& quad, const TCameraView& view, int x,
                               int y);

// Added right after a view, with the view's times: keeps the values the view's path gave it in
// each frame, by demo time.
class TPathRecorder : public TDemoPart {
 public:
  void Draw(bool First) override;

  const std::unique_ptr<TAnim>* Path = nullptr;
  std::map<double, std::vector<double>> Values;
};
