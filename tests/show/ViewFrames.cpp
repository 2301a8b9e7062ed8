// The view tests' camera, pictures and path recorder.
#include "tests/show/ViewFrames.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "Components/images/FlexibleLoader.h"
#include "tests/support/Pictures.h"

namespace {

constexpr double kEyeZ = 9.0;
constexpr double kHalfFieldOfView = 30.0;
constexpr double kEdgeMargin = 1.5;  // pixels

double TanHalfFieldOfView() { return std::tan(kHalfFieldOfView * std::acos(-1.0) / 180); }

// Whether c lies within margin of 0 or of 1.
bool NearEdge(double c, double margin) { return std::abs(c) < margin || std::abs(c - 1) < margin; }

// A 32-bit picture, bottom row first, of texel(x, row) as blue, green, red, alpha.
template <class Texel>
std::string Picture(int w, int h, Texel texel) {
  TTgaHeader header;
  header.Width = static_cast<uint16_t>(w);
  header.Height = static_cast<uint16_t>(h);
  header.PixelDepth = 32;
  header.Descriptor = 8;
  std::string bytes = header.Bytes();
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const auto [b, g, r, a] = texel(x, row);
      bytes += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
    }
  return bytes;
}

struct TBgra {
  int B, G, R, A;
};

// Red across, green up, a blue of its own, alpha falling from 255 to 55 towards the upper right.
std::string TextPicture(int w, int h, int blue) {
  return Picture(w, h, [=](int x, int row) {
    return TBgra{(blue + row * 4) % 256, (row * 255) / (h - 1), (x * 255) / (w - 1),
                 255 - (x * 100) / (w - 1) - (row * 100) / (h - 1)};
  });
}

}  // namespace

TViewPictures::TViewPictures() : home_(std::filesystem::current_path()) {
  dir_.Write("RealText.tga", TextPicture(64, 64, 60));
  dir_.Write("RealText1.tga", TextPicture(48, 32, 120));
  // Its alpha, which additive copies do not read, changes from texel to texel.
  dir_.Write("marnocklogo.tga", Picture(32, 8, [](int x, int row) { return TBgra{10, 25, 50, (x * 8 + row) % 256}; }));
  std::filesystem::current_path(dir_.Path());
  TFlexibleStream::SetLoadMode(lmFile);
}

TViewPictures::~TViewPictures() {
  std::filesystem::current_path(home_);
  TFlexibleStream::SetLoadMode(lmPackedResource);
}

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
