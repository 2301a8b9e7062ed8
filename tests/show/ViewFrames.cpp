// The view tests' camera, pictures and path recorder.
#include "tests/show/ViewFrames.h"

#include <cmath>

namespace {

constexpr double kEyeZ = 9.0;
constexpr double kHalfFieldOfView = 30.0;
constexpr double kEdgeMargin = 1.5;  // pixels

double TanHalfFieldOfView() { return std::tan(kHalfFieldOfView * std::acos(-1.0) / 180); }

// Whether c lies within margin of 0 or of 1.
bool NearEdge(double c, double margin) { return std::abs(c) < margin || std::abs(c - 1) < margin; }

}  // namespace

// The camera's aspect is the context's, a float.
TPlanePoint TCameraView::At(int x, int y, double Z) const {
  const double distance = kEyeZ - Z;
  const double aspect = static_cast<double>(static_cast<float>(Width) / static_cast<float>(Height));
  const double ndcX = (x + 0.5) / Width * 2 - 1;
  const double ndcY = (y + 0.5) / Height * 2 - 1;
  return {ndcX * distance * TanHalfFieldOfView() * aspect, ndcY * distance * TanHalfFieldOfView()};
}

double TCameraView::PixelSize(double Z) const { return 2 * (kEyeZ - Z) * TanHalfFieldOfView() / Height; }

std::optional<TRgba> ViewPixel(const TPackPicture& picture, const TViewQuad& quad, const TCameraView& view, int x,
                               int y) {
  const TPlanePoint p = view.At(x, y, quad.Z);
  const double s = (p.X - quad.X) / quad.Width + 0.5;
  const double t = (p.Y - quad.Y) / quad.Height + 0.5;
  const double pixel = view.PixelSize(quad.Z);
  const double ms = kEdgeMargin * pixel / quad.Width;
  const double mt = kEdgeMargin * pixel / quad.Height;
  const bool inS = s > -ms && s < 1 + ms;
  const bool inT = t > -mt && t < 1 + mt;
  if ((inT && NearEdge(s, ms)) || (inS && NearEdge(t, mt))) return std::nullopt;
  if (s < 0 || s > 1 || t < 0 || t > 1) return TRgba{0, 0, 0, 0};
  return Blend(picture.Filtered(s, t, true), 1.0, TRgba{0, 0, 0, 0});
}

void TPathRecorder::Draw(bool First) {
  TDemoPart::Draw(First);
  std::vector<double>& values = Values[Timing->GetTotalTime()];
  values.clear();
  for (const TAnimValue& value : (*Path)->Output) values.push_back(value.Value);
}
