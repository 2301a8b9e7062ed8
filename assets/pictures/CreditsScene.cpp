// The last scene, "credits and greetings": deep space, a nebula and a spiral galaxy. The top
// picture carries the title panel on the left; the greetings scroll past on its right.
#include <cmath>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"
#include "assets/pictures/Stage.h"

namespace {

constexpr double kGalaxyX = 800, kGalaxyY = 560, kGalaxyTilt = 0.42, kGalaxyTurn = -0.5;

// Brightness of the galaxy at a point: a core and two logarithmic arms.
Rgb Galaxy(double x, double y) {
  const double dx = x - kGalaxyX, dy = y - kGalaxyY;
  const double u = dx * std::cos(kGalaxyTurn) + dy * std::sin(kGalaxyTurn);
  const double v = (-dx * std::sin(kGalaxyTurn) + dy * std::cos(kGalaxyTurn)) / kGalaxyTilt;
  const double r = std::hypot(u, v) / 150, theta = std::atan2(v, u);
  if (r > 1.6) return {};
  const double arms = std::pow(0.5 + 0.5 * std::cos(2 * (theta - 2.6 * std::log(r + 0.05))), 3);
  const double clumps = 0.6 + 0.8 * Fractal(x / 9, y / 9, 3, 211);
  const double disc = std::exp(-r * 2.6) * (0.25 + arms * clumps);
  const double core = std::exp(-r * r * 60);
  Rgb c = Mix(Hex(0x7FA8FF), Hex(0xFFE2B0), std::min(1.0, core * 2 + std::exp(-r * 5)));
  const double level = disc * 1.1 + core;
  return {c.R * level, c.G * level, c.B * level};
}

Rgb Space(double x, double y) {
  Rgb sky = Ramp({{0.0, Hex(0x04020E)}, {0.6, Hex(0x0B0720)}, {1.0, Hex(0x120A26)}}, y / kLayerHeight);
  const double n1 = Fractal(x / 260, y / 200, 6, 221), n2 = Fractal(x / 180, y / 220, 5, 223);
  sky = Mix(sky, Hex(0x4A1E78), Smoothstep(0.48, 0.78, n1) * 0.55);
  sky = Mix(sky, Hex(0x145868), Smoothstep(0.55, 0.82, n2) * 0.45);
  const Rgb g = Galaxy(x, y);
  return {std::min(1.0, sky.R + g.R), std::min(1.0, sky.G + g.G), std::min(1.0, sky.B + g.B)};
}

// A brass rule across the picture with a small diamond in the middle.
void Rule(cairo_t* cr, double y, double from, double to) {
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, from, y);
  cairo_line_to(cr, to, y);
  BrassSource(cr, y - 2, y + 2);
  cairo_stroke(cr);
  const double mid = (from + to) / 2;
  cairo_move_to(cr, mid - 9, y);
  cairo_line_to(cr, mid, y - 5);
  cairo_line_to(cr, mid + 9, y);
  cairo_line_to(cr, mid, y + 5);
  cairo_close_path(cr);
  BrassSource(cr, y - 5, y + 5);
  cairo_fill(cr);
}

void TitlePanel(cairo_t* cr) {
  const double right = 390;
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, right - 20, 0);
  cairo_curve_to(cr, right + 10, 200, right + 10, 568, right - 20, kLayerHeight);
  cairo_line_to(cr, 0, kLayerHeight);
  cairo_close_path(cr);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, right, 0);
  AddStop(glass, 0, Hex(0x05030F), 0.92);
  AddStop(glass, 1, Hex(0x0C0820), 0.78);
  cairo_set_source(cr, glass);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(glass);
  cairo_set_line_width(cr, 2);
  BrassSource(cr, 0, kLayerHeight);
  cairo_stroke(cr);

  const double centre = 190;
  Glow(cr, centre, 220, 150, Hex(0xC89048), 0.18);
  Finch(cr, centre, 220, 220);
  UseFont(cr, Typeface::SerifBold, 38);
  SpacedTextPath(cr, "BRASSFINCH", centre, 372, 5);
  BrassSource(cr, 340, 375);
  cairo_fill(cr);
  Rule(cr, 398, 60, 320);
  UseFont(cr, Typeface::Sans, 21);
  SetColor(cr, Hex(0xD8CCE8));
  CentredTextPath(cr, "credits and greetings", centre, 436);
  cairo_fill(cr);
  UseFont(cr, Typeface::Sans, 16);
  SetColor(cr, Hex(0xA89CC0));
  const char* lines[] = {"a real-time show", "its pictures, shapes and music", "all made by its own code",
                         "on free software"};
  double y = 500;
  for (const char* line : lines) {
    CentredTextPath(cr, line, centre, y);
    y += 26;
  }
  cairo_fill(cr);
}

// Stars over the nebula and the galaxy.
void DrawCreditsBack(cairo_t* cr) { Stars(cr, 231, 520, 0, 0, kLayerWidth, kLayerHeight, 1.5, false); }

// The title panel on the left, brass rules above and below the greetings.
void DrawCreditsTop(cairo_t* cr) {
  TitlePanel(cr);
  Rule(cr, 30, 420, 1000);
  Rule(cr, kLayerHeight - 30, 420, 1000);
}

}  // namespace

Surface CreditsBack() { return BackLayer(Space, DrawCreditsBack, 2.0, 233); }

Surface CreditsTop() { return TopLayer(DrawCreditsTop, stage::kCredits); }
