// The top layers leave the action in view: wherever a text, the logo or an object is on
// screen while a top layer is showing (its opacity above 0), that layer is fully transparent.
// Where each is on screen is worked out here from the parts' own placements: the camera's
// 60-degree perspective over a 4:3 window from 9 units back, each part's path and quad, the
// meshes' radii read from the scene files and the texts' and logo's inked areas read from
// their pictures. Frames may cover what enters or leaves through the top and bottom tenth.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/content/ShowPack.h"

namespace {

constexpr double kAspect = 4.0 / 3.0, kStageTop = 0.10, kStageBottom = 0.90;
const double kFocal = 1 / std::tan(30 * M_PI / 180);

struct ScreenPoint {
  double X, Y;  // fractions of the window from the left and from the top
};
using Outline = std::vector<ScreenPoint>;  // convex, any order of points

// A point in the parts' model space (after the camera's own translation) on screen.
ScreenPoint Project(double x, double y, double z) {
  const double depth = 9 - z;  // the camera moves everything 9 units away
  return {0.5 + 0.5 * kFocal / kAspect * x / depth, 0.5 - 0.5 * kFocal * y / depth};
}

// The convex hull of points (monotone chain).
Outline Hull(Outline p) {
  std::sort(p.begin(), p.end(), [](const ScreenPoint& a, const ScreenPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  auto turn = [](const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
  };
  Outline h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// A sphere on screen: the hull of many points of its surface.
Outline Sphere(double x, double y, double z, double radius) {
  Outline points;
  for (int i = 0; i <= 12; ++i) {
    const double lat = M_PI * i / 12 - M_PI / 2;
    for (int j = 0; j < 24; ++j) {
      const double lon = 2 * M_PI * j / 24;
      points.push_back(Project(x + radius * std::cos(lat) * std::cos(lon), y + radius * std::sin(lat),
                               z + radius * std::cos(lat) * std::sin(lon)));
    }
  }
  return Hull(points);
}

// The part of a picture where anything is drawn, in its texture coordinates (v up).
struct Inked {
  double U0 = 1, V0 = 1, U1 = 0, V1 = 0;
};
Inked InkedArea(const std::string& name, bool byAlpha) {
  TRef<I3dImage> image = PackedPicture(name);
  const uint32_t w = image->GetWidth(), h = image->GetHeight();
  Inked box;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool ink = byAlpha ? image->GetByte(x, y, 0, 3) > 0
                               : std::max({image->GetByte(x, y, 0, 0), image->GetByte(x, y, 0, 1), image->GetByte(x, y, 0, 2)}) > 8;
      if (!ink) continue;
      box.U0 = std::min(box.U0, double(x) / w);
      box.U1 = std::max(box.U1, double(x + 1) / w);
      box.V0 = std::min(box.V0, double(y) / h);  // image row 0 is the picture's bottom row
      box.V1 = std::max(box.V1, double(y + 1) / h);
    }
  return box;
}

// A flat quad of width by height centred at (x, y, z), rolled by angle degrees about z, its
// inked part on screen.
Outline Quad(double x, double y, double z, double width, double height, double angle, const Inked& ink) {
  const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
  Outline points;
  for (double u : {ink.U0, ink.U1})
    for (double v : {ink.V0, ink.V1}) {
      const double qx = (u - 0.5) * width, qy = (v - 0.5) * height;
      points.push_back(Project(x + qx * c - qy * s, y + qx * s + qy * c, z));
    }
  return Hull(points);
}

// A keyframed path sampled as the animation does: Hermite segments with tangents of half the
// difference across two keys (or none), holding the end keys outside them.
struct Key {
  double Time;
  std::vector<double> Values;
};
std::vector<double> Hermite(const std::vector<Key>& keys, double t, bool autoTangents) {
  if (t <= keys.front().Time) return keys.front().Values;
  if (t >= keys.back().Time) return keys.back().Values;
  size_t k = 0;
  while (keys[k + 1].Time < t) ++k;
  const Key& k0 = keys[k];
  const Key& k1 = keys[k + 1];
  const Key& kp = keys[k > 0 ? k - 1 : k];
  const Key& kn = keys[k + 2 < keys.size() ? k + 2 : k + 1];
  const double s = (t - k0.Time) / (k1.Time - k0.Time), s2 = s * s, s3 = s2 * s;
  const double h1 = 2 * s3 - 3 * s2 + 1, h2 = -2 * s3 + 3 * s2, h3 = s3 - 2 * s2 + s, h4 = s3 - s2;
  std::vector<double> out;
  for (size_t c = 0; c < k0.Values.size(); ++c) {
    const double t0 = autoTangents ? (k1.Values[c] - kp.Values[c]) * 0.5 : 0;
    const double t1 = autoTangents ? (kn.Values[c] - k0.Values[c]) * 0.5 : 0;
    out.push_back(h1 * k0.Values[c] + h2 * k1.Values[c] + h3 * t0 + h4 * t1);
  }
  return out;
}

// One of the parts drawn between the back and top layers.
struct View {
  std::string Name;
  double Start, End;
  std::function<Outline(double time, double local)> Where;
};

std::vector<View> Views() {
  const double knot = MeshRadius(PackedMesh("fenwray3.p3d"));
  const double shell = MeshRadius(PackedMesh("fenwray4.p3d"));
  const double spikes = MeshRadius(PackedMesh("fenwray7.p3d"));
  const double gem = MeshRadius(PackedMesh("fenwray_ful1.p3d")) + 10;  // its wire copy floats 10 out
  const Inked logo = InkedArea("marnocklogo.tga", false);
  const Inked first = InkedArea("realtext.tga", true), second = InkedArea("realtext1.tga", true);

  std::vector<Key> logoPath;
  const double logoKeys[8][5] = {{-1, -55, 0, -30, 0}, {0, -45, 0, -30, 0},  {1, -15, 0, -30, 0},
                                 {2, -5, 0, -5, 45},   {3, 5, 0, -5, 0},     {4, 15, 0, -30, -45},
                                 {5, 45, 0, -30, -45}, {6, 55, 0, -30, -45}};
  for (const auto& k : logoKeys) logoPath.push_back({k[0] * 4, {k[1], k[2], k[3], k[4]}});
  std::vector<Key> gemPath;
  const double gemKeys[6][2] = {{-1, 520}, {0, 500}, {10, 100}, {20, 100}, {30, 500}, {32, 520}};
  for (const auto& k : gemKeys) gemPath.push_back({k[0], {k[1]}});

  return {
      {"logo", 10, 40,
       [=](double t, double l) {
         const auto p = Hermite(logoPath, l, true);
         // The largest of its 21 copies, each 1.02 + 0.02 sin(4t) times the last.
         const double grow = std::pow(1.02 + 0.02 * std::sin(4 * t), 21);
         return Quad(p[0], p[1], p[2], 8 * grow, 2 * grow, p[3], logo);
       }},
      {"falling shell", 20, 58, [=](double, double l) { return Sphere(-250, 400 - 20 * l, -460, shell); }},
      {"first text", 20, 100,
       [=](double, double l) { return Quad(3.4, -10 + 0.5 * std::min(l, 80.0), 2, 10, 10, 0, first); }},
      {"second text", 92, 195,
       [=](double, double l) { return Quad(3.4, -20 + 50.0 / 47 * std::min(l, 47.0), -6, 10, 10, 0, second); }},
      {"sweeping knot", 49, 70, [=](double, double l) { return Sphere(850 - 80 * l, -100, -460, knot); }},
      {"rising spikes", 70, 97, [=](double, double l) { return Sphere(-250, 60 * l - 900, -660, spikes); }},
      {"gliding gem", 70, 97,
       [=](double, double l) { return Sphere(Hermite(gemPath, l, false)[0], -35, -300, gem); }},
  };
}

// A top layer: its picture, its time on screen and its fade, with a table of how many pixels
// of each row up to each column are not fully transparent.
struct TopLayer {
  std::string Name;
  double Start, End, Fade;
  std::vector<std::vector<int>> Covered;  // [row from the top][columns before]

  double Opacity(double t) const {
    double a = std::clamp((t - Start) / Fade, 0.0, 1.0);
    if (End <= t + Fade) a = (End - t) / Fade;
    return a;
  }
};

TopLayer LoadTop(const std::string& name, double start, double end) {
  TopLayer layer{name, start, end, 4.0, {}};
  TRef<I3dImage> image = PackedPicture(name);
  const uint32_t w = image->GetWidth(), h = image->GetHeight();
  layer.Covered.assign(h, std::vector<int>(w + 1, 0));
  for (uint32_t r = 0; r < h; ++r)
    for (uint32_t x = 0; x < w; ++x)
      layer.Covered[r][x + 1] = layer.Covered[r][x] + (image->GetByte(x, h - 1 - r, 0, 3) != 0 ? 1 : 0);
  return layer;
}

// Pixels of the layer inside the outline, within the stage's rows, that are not transparent.
int CoveredInside(const TopLayer& layer, const Outline& outline, int& firstColumn, int& firstRow) {
  const int h = static_cast<int>(layer.Covered.size()), w = static_cast<int>(layer.Covered[0].size()) - 1;
  int covered = 0;
  for (int r = 0; r < h; ++r) {
    const double y = (r + 0.5) / h;
    if (y < kStageTop || y > kStageBottom) continue;
    double x0 = 2, x1 = -1;
    for (size_t i = 0; i < outline.size(); ++i) {
      const ScreenPoint& a = outline[i];
      const ScreenPoint& b = outline[(i + 1) % outline.size()];
      if ((a.Y - y) * (b.Y - y) > 0 || a.Y == b.Y) continue;
      const double x = a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
    }
    const int c0 = std::max(0, static_cast<int>(std::ceil(x0 * w - 0.5)));
    const int c1 = std::min(w - 1, static_cast<int>(std::floor(x1 * w - 0.5)));
    if (c1 < c0) continue;
    const int here = layer.Covered[static_cast<size_t>(r)][static_cast<size_t>(c1) + 1] -
                     layer.Covered[static_cast<size_t>(r)][static_cast<size_t>(c0)];
    if (here > 0 && covered == 0) {
      firstRow = r;
      firstColumn = c0;
      while (layer.Covered[static_cast<size_t>(r)][static_cast<size_t>(firstColumn) + 1] ==
             layer.Covered[static_cast<size_t>(r)][static_cast<size_t>(c0)])
        ++firstColumn;
    }
    covered += here;
  }
  return covered;
}

TEST(ShowStage, TopLayersAreTransparentWhereverTheActionIsSeen) {
  const std::vector<TopLayer> layers = {LoadTop("light_top_layer.tga", 2, 60), LoadTop("peace_top_layer.tga", 56, 74),
                                        LoadTop("ripping_top_layer.tga", 70, 98),
                                        LoadTop("credits_greets_top_layer.tga", 94, 127)};
  const std::vector<View> views = Views();
  int failures = 0;
  for (double t = 2.0; t < 127.0; t += 0.2) {
    for (const TopLayer& layer : layers) {
      if (t < layer.Start || t >= layer.End || layer.Opacity(t) <= 0) continue;
      for (const View& view : views) {
        if (t < view.Start || t >= view.End) continue;
        int column = 0, row = 0;
        const int covered = CoveredInside(layer, view.Where(t, t - view.Start), column, row);
        if (covered > 0 && failures++ < 20)
          ADD_FAILURE() << layer.Name << " covers the " << view.Name << " at " << t << " s: " << covered
                        << " pixels, the first at column " << column << ", row " << row << " from the top";
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(ShowStage, TheViewsAreOnScreenWhereTheLayersExpectThem) {
  // The placements above put the action where the layers were drawn for it (the middle of
  // each outline; perspective widens a sphere outwards, hence the slack).
  const std::vector<View> views = Views();
  auto centre = [&](const std::string& name, double t) {
    for (const View& v : views)
      if (v.Name == name) {
        double x0 = 2, x1 = -1, y0 = 2, y1 = -1;
        for (const ScreenPoint& p : v.Where(t, t - v.Start)) {
          x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        }
        return ScreenPoint{(x0 + x1) / 2, (y0 + y1) / 2};
      }
    return ScreenPoint{-1, -1};
  };
  EXPECT_NEAR(centre("falling shell", 30).X, 0.15, 0.025);
  EXPECT_NEAR(centre("sweeping knot", 60).Y, 0.68, 0.025);
  EXPECT_NEAR(centre("rising spikes", 85).X, 0.26, 0.025);
  EXPECT_NEAR(centre("gliding gem", 85).X, 0.71, 0.025);
  EXPECT_NEAR(centre("gliding gem", 85).Y, 0.60, 0.025);
  EXPECT_NEAR(centre("second text", 110).X, (0.43 + 0.86) / 2, 0.05);
}

}  // namespace
