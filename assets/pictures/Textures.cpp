// The textures of the objects: the gem's tiling detail and the environment seen in a
// reflective ball, which the show maps onto its objects as a sphere map.
#include <algorithm>
#include <cmath>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"

namespace {

constexpr int kDetail = 256, kPlates = 4, kPlate = kDetail / kPlates;

// A brass plate's shading at a point inside it (u, v from 0 to 1): bevelled edges lit from
// the upper left, rivets at its corners.
double PlateShade(double u, double v) {
  const double edge = 0.07;
  double shade = 0;
  if (u < edge) shade += 0.22 * (1 - u / edge);
  if (v < edge) shade += 0.22 * (1 - v / edge);
  if (u > 1 - edge) shade -= 0.25 * (1 - (1 - u) / edge);
  if (v > 1 - edge) shade -= 0.25 * (1 - (1 - v) / edge);
  for (double cu : {0.16, 0.84}) {
    for (double cv : {0.16, 0.84}) {
      const double du = (u - cu) / 0.045, dv = (v - cv) / 0.045, d = du * du + dv * dv;
      if (d < 1) shade += 0.35 * (-(du + dv) * 0.5) * std::sqrt(1 - d) + 0.08;
    }
  }
  return shade;
}

// The sphere map: what a mirrored ball in a bright room reflects at a direction (y up, z
// towards the viewer): a pale ceiling with two broad lights, a band of windows around the
// horizon and a darker floor.
Rgb Room(double x, double y, double z) {
  Rgb c;
  if (y > 0) {
    c = Mix(Hex(0x7E838C), Hex(0xA8ADB6), std::min(1.0, y * 1.4));
  } else {
    c = Mix(Hex(0x6A5E52), Hex(0x2E2822), std::min(1.0, -y * 2.2));
  }
  const double around = std::atan2(x, -z);
  // Windows: bright panes in the band just above the horizon.
  if (y > 0.04 && y < 0.26) {
    const double pane = std::fmod(around / (2 * M_PI) * 10 + 10.25, 1.0);
    if (pane > 0.2 && pane < 0.8) c = Mix(c, Hex(0xF4F8FF), 0.85 * Smoothstep(0.04, 0.08, y) * (1 - Smoothstep(0.2, 0.26, y)));
  }
  // Two broad lights overhead, one behind the viewer's left shoulder.
  auto light = [&](double lx, double ly, double lz, double size, double strength) {
    const double d = x * lx + y * ly + z * lz;
    return strength * Smoothstep(1 - size, 1 - size * 0.4, d);
  };
  const double n = std::sqrt(0.3 * 0.3 + 0.9 * 0.9 + 0.3 * 0.3);
  c = Mix(c, Hex(0xFFFFFF), light(-0.3 / n, 0.9 / n, 0.3 / n, 0.08, 1.0));
  const double m = std::sqrt(0.7 * 0.7 + 0.5 * 0.5 + 0.5 * 0.5);
  c = Mix(c, Hex(0xFFF4E0), light(0.7 / m, 0.5 / m, -0.5 / m, 0.05, 0.9));
  return c;
}

}  // namespace

Surface DetailTexture() {
  Surface s = NewSurface(kDetail, kDetail, false);
  ShadePixels(s.get(), false, [](double x, double y) {
    const int px = static_cast<int>(x) / kPlate, py = static_cast<int>(y) / kPlate;
    const double u = std::fmod(x, kPlate) / kPlate, v = std::fmod(y, kPlate) / kPlate;
    // Each plate a slightly different alloy; brushed along its rows.
    const double alloy = (Hash2(px, py, 401) % 1000) / 1000.0;
    const double brushed = TileableNoise(x / 32, y * 1.5, kDetail / 32, 403) - 0.5;  // 384 rows of noise: whole periods
    const double grain = TileableNoise(x / 4, y / 4, kDetail / 4, 409) - 0.5;
    double level = 0.52 + 0.06 * (alloy - 0.5) + 0.05 * brushed + 0.03 * grain + PlateShade(u, v);
    // The seams between the plates.
    if (u < 0.015 || v < 0.015) level = 0.22;
    level = std::clamp(level, 0.0, 1.0);
    return Rgb{level * 1.12, level * 0.98, level * 0.78};
  });
  return s;
}

Surface EnvironmentMap() {
  constexpr int kSize = 256;
  Surface s = NewSurface(kSize, kSize, false);
  ShadePixels(s.get(), false, [](double px, double py) {
    // The ball's normal under the pixel, then the view ray reflected by it.
    const double nx = (px - kSize / 2.0) / (kSize / 2.0), ny = (kSize / 2.0 - py) / (kSize / 2.0);
    const double r2 = nx * nx + ny * ny;
    const double edge = std::min(r2, 1.0);
    const double nz = std::sqrt(1 - edge);
    const double scale = r2 > 1 ? 1 / std::sqrt(r2) : 1;
    const double rx = 2 * nz * nx * scale, ry = 2 * nz * ny * scale, rz = 2 * nz * nz - 1;
    return Room(rx, ry, rz);
  });
  return s;
}
