// Hash-based noise: no state beyond the seed, so pictures do not depend on drawing order.
#include "assets/pictures/Noise.h"

#include <algorithm>
#include <cmath>

// Mixes integers into repeatable pseudo-random numbers and builds smooth noise on them. The noise
// functions blend hashed values at the grid corners around a point, and Fractal sums ValueNoise at
// finer and finer scales. These depend only on position and seed, whereas Random hashes a running
// counter, so its results depend on the order of its calls. AddGrain applies the position hash to
// an image's bytes.
uint32_t Hash32(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// The seed is hashed with y before x joins, so swapping x and y gives another value. The unsigned
// casts let negative coordinates wrap.
uint32_t Hash2(int32_t x, int32_t y, uint32_t seed) {
  return Hash32(static_cast<uint32_t>(x) * 0x9E3779B1u ^ Hash32(static_cast<uint32_t>(y) + seed * 0x85EBCA77u));
}

// Dividing by 2^32 keeps the result below 1; Lattice divides by 2^32 - 1 and can reach 1.
double Random::Next() { return Hash32(seed_ * 0x632BE5ABu + Hash32(counter_++)) / 4294967296.0; }

namespace {

double Ease(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double Lattice(int32_t x, int32_t y, uint32_t seed) { return Hash2(x, y, seed) / 4294967295.0; }

}  // namespace

double ValueNoise(double x, double y, uint32_t seed) {
  // Floor, not truncation, keeps the fraction in range below zero: x = -0.25 lies in cell -1 at
  // 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const double tx = Ease(x - fx), ty = Ease(y - fy);
  const double top = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
  const double bottom = Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

double TileableNoise(double x, double y, int32_t period, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  // Handles negative cells, which % would not: with period 4, -1 becomes 3. The period must be
  // positive.
  auto wrap = [period](double v) { return static_cast<int32_t>(v - std::floor(v / period) * period); };
  const int32_t x0 = wrap(fx), y0 = wrap(fy), x1 = (x0 + 1) % period, y1 = (y0 + 1) % period;
  const double tx = Ease(x - fx), ty = Ease(y - fy);
  const double top = Lattice(x0, y0, seed) + (Lattice(x1, y0, seed) - Lattice(x0, y0, seed)) * tx;
  const double bottom = Lattice(x0, y1, seed) + (Lattice(x1, y1, seed) - Lattice(x0, y1, seed)) * tx;
  return top + (bottom - top) * ty;
}

double Fractal(double x, double y, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101) * weight;
    total += weight;
    weight *= 0.5;
    x = x * 2 + 17.3;
    y = y * 2 + 5.1;
  }
  // Dividing by the summed weights, 1.75 for three octaves, keeps the range at 0 to 1. With no
  // octaves this would be 0/0.
  return sum / total;
}

void AddGrain(cairo_surface_t* surface, double amount, uint32_t seed) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = data + y * stride;
    for (int x = 0; x < w; ++x) {
      uint8_t* px = row + 4 * x;
      const int alpha = hasAlpha ? px[3] : 255;
      if (alpha == 0) continue;
      // Premultiplied colour: the grain is scaled by the coverage so it stays inside it.
      const double n = (Hash2(x, y, seed) / 4294967295.0 * 2 - 1) * amount * alpha / 255.0;
      // One offset for all three channels changes brightness, not hue. Capping at alpha keeps the
      // premultiplied colour valid.
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(px[c] + n)), 0, alpha));
    }
  }
  cairo_surface_mark_dirty(surface);
}
