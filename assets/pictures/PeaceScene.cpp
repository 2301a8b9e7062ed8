// The second scene, "peace": a still lake at night under a low moon, mist on the far shore.
// The top picture frames it with willow strands hanging from above and reeds at the water's
// edge, leaving the band the object glides through open.
#include <cmath>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"
#include "assets/pictures/Stage.h"

namespace {

constexpr double kHorizon = 400;
constexpr double kMoonX = 690, kMoonY = 150, kMoonR = 44;

Rgb NightSky(double x, double y) {
  Rgb sky = Ramp({{0.0, Hex(0x061326)}, {0.30, Hex(0x14304F)}, {0.46, Hex(0x3F6382)}, {0.52, Hex(0x8FAABC)}},
                 y / kLayerHeight);
  const double dx = (x - kMoonX) / 300, dy = (y - kMoonY) / 260;
  sky = Mix(sky, Hex(0x9DB6CC), 0.35 * std::exp(-(dx * dx + dy * dy) * 1.6));
  const double n = Fractal(x / 300, y / 60, 4, 61);
  return Mix(sky, Hex(0x6E8AA6), Smoothstep(0.58, 0.8, n) * 0.25 * Smoothstep(60, 300, y));
}

Rgb Water(double x, double y) {
  const double depth = (y - kHorizon) / (kLayerHeight - kHorizon);
  Rgb water = Ramp({{0.0, Hex(0x5E7F96)}, {0.08, Hex(0x1E3D55)}, {0.5, Hex(0x0D2436)}, {1.0, Hex(0x050F1A)}}, depth);
  // Ripples: long thin streaks, denser towards the horizon.
  const double ripple = Fractal(x / (90 + 260 * depth), (y - kHorizon) / (3 + 14 * depth), 3, 71);
  water = Mix(water, Hex(0x6F93AE), Smoothstep(0.6, 0.85, ripple) * 0.35);
  // The moon's path on the water: broken bright streaks under the moon.
  const double spread = 22 + 70 * depth;
  const double column = std::exp(-std::pow((x - kMoonX) / spread, 2));
  const double broken = Smoothstep(0.5, 0.72, Fractal(x / (6 + 10 * depth), (y - kHorizon) / (1.5 + 3 * depth), 3, 73));
  return Mix(water, Hex(0xE8EEE4), column * broken * (0.9 - 0.5 * depth));
}

void Moon(cairo_t* cr) {
  Glow(cr, kMoonX, kMoonY, 240, Hex(0xA8C4DA), 0.35);
  Glow(cr, kMoonX, kMoonY, 90, Hex(0xE6EEF0), 0.5);
  cairo_arc(cr, kMoonX, kMoonY, kMoonR, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(kMoonX - 14, kMoonY - 14, 4, kMoonX, kMoonY, kMoonR);
  AddStop(p, 0, Hex(0xFFFDF4));
  AddStop(p, 1, Hex(0xD9DCCF));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Seas: a few soft darker patches.
  Random rng(5);
  for (int i = 0; i < 7; ++i) {
    const double a = rng.Range(0, 2 * M_PI), r = rng.Range(0, kMoonR * 0.6);
    Glow(cr, kMoonX + r * std::cos(a), kMoonY + r * std::sin(a), rng.Range(8, 16), Hex(0x9AA39A), 0.35);
  }
}

// The far shore: low wooded hills, then the mist lying on the water.
void FarShore(cairo_t* cr) {
  Ridge(cr, 81, kHorizon - 18, 16, 120, kHorizon + 2, kLayerWidth, Hex(0x263E52));
  Ridge(cr, 83, kHorizon - 6, 10, 50, kHorizon + 2, kLayerWidth, Hex(0x12263A));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kHorizon - 30, 0, kHorizon + 40);
  AddStop(p, 0, Hex(0xB8CCD8), 0);
  AddStop(p, 0.5, Hex(0xB8CCD8), 0.35);
  AddStop(p, 1, Hex(0xB8CCD8), 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, kHorizon - 30, kLayerWidth, 70);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A willow strand: a hanging curve with narrow leaves along it.
void Strand(cairo_t* cr, Random& rng, double x, double top, double length, double sway) {
  const int leaves = static_cast<int>(length / 9);
  for (int i = 0; i < leaves; ++i) {
    const double t = (i + 0.5) / leaves;
    const double px = x + sway * t * t, py = top + length * t;
    const double side = (i % 2 == 0) ? 1 : -1;
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, M_PI / 2 + side * (0.5 + 0.3 * rng.Next()) + sway * 0.002);
    cairo_scale(cr, 9 + 5 * rng.Next(), 2.2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 1, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  }
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, x, top);
  cairo_curve_to(cr, x, top + length * 0.4, x + sway * 0.5, top + length * 0.8, x + sway, top + length);
  cairo_stroke(cr);
}

// A reed with its seed head, rising from the bottom edge.
void Reed(cairo_t* cr, double x, double height, double lean, bool head) {
  const double tipX = x + lean, tipY = kLayerHeight - height;
  cairo_set_line_width(cr, 2.2);
  cairo_move_to(cr, x, kLayerHeight);
  cairo_curve_to(cr, x, kLayerHeight - height * 0.5, tipX - lean * 0.3, tipY + height * 0.2, tipX, tipY);
  cairo_stroke(cr);
  if (!head) return;
  cairo_save(cr);
  cairo_translate(cr, tipX - lean * 0.1, tipY + 10);
  cairo_rotate(cr, std::atan2(lean, height) * 0.6);
  cairo_scale(cr, 3.2, 10);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
}

Rgb Lake(double x, double y) { return y < kHorizon ? NightSky(x, y) : Water(x, y); }

// The stars, the moon and the far shore over the lake.
void DrawPeaceBack(cairo_t* cr) {
  Stars(cr, 67, 160, 0, 0, kLayerWidth, kHorizon - 80, 1.2, true);
  Moon(cr);
  FarShore(cr);
}

// Willow strands hanging from a dark canopy, reeds along the near shore.
void DrawPeaceTop(cairo_t* cr) {
  const Rgb leaf = Hex(0x030A0E);

  // The canopy along the top edge.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 90);
  AddStop(shade, 0, leaf, 0.96);
  AddStop(shade, 1, leaf, 0);
  cairo_set_source(cr, shade);
  cairo_rectangle(cr, 0, 0, kLayerWidth, 90);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);

  // Strands hang long at the sides and short over the middle, clear of the object's band.
  Random rng(91);
  SetColor(cr, leaf, 0.97);
  for (int i = 0; i < 70; ++i) {
    const double x = rng.Range(-20, kLayerWidth + 20);
    const double side = std::min(x, kLayerWidth - x) / (kLayerWidth / 2);  // 0 at the edges, 1 in the middle
    const double length = 40 + (250 - 200 * side) * (0.6 + 0.4 * rng.Next());
    Strand(cr, rng, x, 0, length, rng.Range(-18, 18));
  }

  // Reeds along the near shore.
  SetColor(cr, leaf);
  Random reeds(97);
  for (int i = 0; i < 120; ++i) {
    const double x = reeds.Range(-10, kLayerWidth + 10);
    const double height = 18 + 52 * std::pow(reeds.Next(), 1.5);
    const double lean = reeds.Range(-16, 16);
    Reed(cr, x, height, lean, reeds.Next() < 0.2);
  }
  cairo_rectangle(cr, 0, kLayerHeight - 12, kLayerWidth, 12);
  cairo_fill(cr);
}

}  // namespace

Surface PeaceBack() { return BackLayer(Lake, DrawPeaceBack, 2.0, 9); }

Surface PeaceTop() { return TopLayer(DrawPeaceTop, stage::kPeace); }
