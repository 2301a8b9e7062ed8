// The third scene, "ripping": a dark red wall torn open down the middle, molten light
// pouring out of the tear and cracks running from it. The top picture frames it with torn
// paper, flaps hanging over the upper right where nothing passes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"
#include "assets/pictures/Stage.h"

namespace {

// The tear runs down the gap between the rising column on the left and the gem on the right.
double TearX(double y) { return 492 + 16 * std::sin(y / 53) + 44 * (Fractal(y / 90, 3.5, 4, 101) - 0.5); }
double TearHalfWidth(double y) {
  return 6 + 20 * Fractal(y / 70, 8.5, 3, 103) + 4 * (ValueNoise(y / 9, 1.5, 107) - 0.5);
}

Rgb Wall(double x, double y) {
  const double grit = Fractal(x / 70, y / 70, 5, 109);
  Rgb wall = Ramp({{0.0, Hex(0x070104)}, {0.5, Hex(0x1E050C)}, {1.0, Hex(0x3C0A14)}}, grit);
  // Streaks slanting across the wall.
  const double streak = Fractal((x + y * 0.6) / 8, (y - x * 0.6) / 260, 2, 113);
  wall = Mix(wall, Hex(0x4A0E18), Smoothstep(0.62, 0.9, streak) * 0.35);
  const double d = std::abs(x - TearX(y)) - TearHalfWidth(y);
  if (d < 0) {
    const double core = -d / TearHalfWidth(y);
    return Ramp({{0.0, Hex(0xFF5A14)}, {0.35, Hex(0xFFB040)}, {1.0, Hex(0xFFF6D0)}}, core);
  }
  // Light from the tear on the wall, and its hot rim.
  wall = Mix(wall, Hex(0xFF6A20), 0.85 * std::exp(-d / 10));
  wall = Mix(wall, Hex(0x9A1A10), 0.6 * std::exp(-d / 90));
  return wall;
}

// A crack from the tear's edge: a jagged path that forks now and then.
void Crack(cairo_t* cr, Random& rng, double x, double y, double direction, double length, double width) {
  const double startX = x, startY = y;
  cairo_move_to(cr, x, y);
  double angle = direction;
  for (double run = 0; run < length; run += 9) {
    angle += rng.Range(-0.45, 0.45);
    angle = direction + std::clamp(angle - direction, -0.9, 0.9);
    x += 9 * std::cos(angle);
    y += 9 * std::sin(angle);
    cairo_line_to(cr, x, y);
    if (rng.Next() < 0.06 && width > 0.6) {
      cairo_save(cr);
      cairo_new_path(cr);
      Crack(cr, rng, x, y, angle + rng.Range(-0.8, 0.8), (length - run) * 0.5, width * 0.6);
      cairo_restore(cr);
      cairo_move_to(cr, x, y);
    }
  }
  // Hot where it leaves the tear, cooling to a dark fissure along its run.
  auto fading = [&](Rgb colour, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(startX, startY, 0, startX, startY, length);
    AddStop(p, 0, colour, alpha);
    AddStop(p, 0.5, Mix(colour, Hex(0x300408), 0.6), alpha * 0.6);
    AddStop(p, 1, Hex(0x100004), alpha * 0.3);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width * 3);
  fading(Hex(0xFF5010), 0.3);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  fading(Hex(0xFFC060), 0.95);
  cairo_stroke(cr);
}

// Sparks thrown out of the tear: short bright streaks.
void Sparks(cairo_t* cr) {
  Random rng(127);
  for (int i = 0; i < 90; ++i) {
    const double y = rng.Range(20, kLayerHeight - 20);
    const double side = rng.Next() < 0.5 ? -1 : 1;
    const double reach = rng.Range(0, 60);
    const double x = TearX(y) + side * (TearHalfWidth(y) + reach * rng.Next());
    const double angle = (side < 0 ? M_PI : 0) + rng.Range(-0.9, 0.6);
    const double len = rng.Range(4, 18);
    cairo_set_line_width(cr, rng.Range(0.8, 2.0));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len * std::cos(angle), y + len * std::sin(angle));
    SetColor(cr, Hex(0xFFD890), rng.Range(0.4, 0.9));
    cairo_stroke(cr);
  }
}

// Paper torn along a jagged line: the sheet lies on the side given by below (true: below the
// edge, the sheet covering the bottom), with a pale fibrous rim and a shadow on the picture.
void TornEdge(cairo_t* cr, uint32_t seed, double edgeY, double roughness, bool below, double from, double to) {
  std::vector<std::pair<double, double>> edge;
  Random rng(seed);
  double wander = 0;
  for (double x = from; x <= to + 6; x += 6) {
    wander = std::clamp(wander + rng.Range(-1, 1) * roughness * 0.35, -roughness, roughness);
    edge.emplace_back(x, edgeY + wander + (ValueNoise(x / 40, 0.5, seed) - 0.5) * roughness);
  }
  const double far = below ? kLayerHeight : 0;
  auto sheet = [&](double shift) {
    cairo_move_to(cr, from, far);
    for (const auto& [x, y] : edge) cairo_line_to(cr, x, y + shift);
    cairo_line_to(cr, to, far);
    cairo_close_path(cr);
  };
  // Shadow cast on the picture.
  for (int i = 3; i >= 1; --i) {
    sheet(below ? -2.0 * i : 2.0 * i);
    SetColor(cr, Hex(0x000000), 0.18);
    cairo_fill(cr);
  }
  // The sheet: dark card with a little grain of light.
  sheet(0);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, far, 0, edgeY);
  AddStop(p, 0, Hex(0x120A0C));
  AddStop(p, 1, Hex(0x2A1C1E));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The torn fibres: a pale rim just inside the edge.
  cairo_move_to(cr, edge.front().first, edge.front().second);
  for (const auto& [x, y] : edge) cairo_line_to(cr, x, y + (below ? 1.5 : -1.5));
  cairo_set_line_width(cr, 2.4);
  SetColor(cr, Hex(0xD8C4B0), 0.75);
  cairo_stroke(cr);
}

// A corner of paper over the upper right, torn along its lower edge and slashed through by
// three claw marks that show the wall behind.
void SlashedCorner(cairo_t* cr) {
  Random rng(141);
  cairo_move_to(cr, 560, 0);
  for (double t = 0; t <= 1.0001; t += 0.02) {
    const double x = 560 + (kLayerWidth - 560) * t;
    const double y = 40 + 190 * std::sin(t * M_PI / 2) + rng.Range(-7, 7);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, kLayerWidth, 0);
  cairo_close_path(cr);
  for (int i = 0; i < 3; ++i) {
    // Each slash a narrow ragged lens from upper left to lower right, cut out of the sheet.
    const double x0 = 700 + 80 * i, y0 = 50 + 6 * i, x1 = x0 + 150, y1 = y0 + 120;
    const int steps = 24;
    cairo_new_sub_path(cr);
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps, w = 9 * std::sin(t * M_PI) + rng.Range(-1.5, 1.5);
      cairo_line_to(cr, x0 + (x1 - x0) * t + w * 0.6, y0 + (y1 - y0) * t - w * 0.8);
    }
    for (int k = steps; k >= 0; --k) {
      const double t = static_cast<double>(k) / steps, w = 9 * std::sin(t * M_PI) + rng.Range(-1.5, 1.5);
      cairo_line_to(cr, x0 + (x1 - x0) * t - w * 0.6, y0 + (y1 - y0) * t + w * 0.8);
    }
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_pattern_t* p = cairo_pattern_create_linear(560, 0, kLayerWidth, 240);
  AddStop(p, 0, Hex(0x2A1C1E));
  AddStop(p, 0.5, Hex(0x3A2A2C));
  AddStop(p, 1, Hex(0x181012));
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 2.0);
  SetColor(cr, Hex(0xD8C4B0), 0.7);
  cairo_stroke(cr);
}

// Cracks running out of the tear, and its sparks.
void DrawRippingBack(cairo_t* cr) {
  Random rng(131);
  for (int i = 0; i < 26; ++i) {
    const double y = rng.Range(30, kLayerHeight - 30);
    const double side = i % 2 == 0 ? -1 : 1;
    const double x = TearX(y) + side * TearHalfWidth(y);
    const double length = rng.Range(60, 240);
    Crack(cr, rng, x, y, side < 0 ? M_PI : 0, length, rng.Range(0.8, 1.8));
  }
  Sparks(cr);
}

// Torn paper along the top and bottom, its slashed corner over the upper right.
void DrawRippingTop(cairo_t* cr) {
  SlashedCorner(cr);
  TornEdge(cr, 151, 50, 14, false, 0, kLayerWidth);
  TornEdge(cr, 157, kLayerHeight - 44, 12, true, 0, kLayerWidth);
}

}  // namespace

Surface RippingBack() { return BackLayer(Wall, DrawRippingBack, 3.0, 137); }

Surface RippingTop() { return TopLayer(DrawRippingTop, stage::kRipping, 3.0, 159); }
