// The first scene, "light": dawn breaking over layered hills. The back picture is the sky
// and the land; the top picture frames it with the last of the night above and dark grass
// against the light below.
#include <cmath>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"
#include "assets/pictures/Stage.h"

namespace {

constexpr double kSunX = 700, kSunY = 628;

Rgb DawnSky(double x, double y) {
  Rgb sky = Ramp({{0.00, Hex(0x050920)},
                  {0.30, Hex(0x15225A)},
                  {0.55, Hex(0x4A4A8C)},
                  {0.72, Hex(0xB7718A)},
                  {0.82, Hex(0xF2A064)},
                  {0.86, Hex(0xFFD49A)}},
                 y / kLayerHeight);
  // Warmth around the sun, wider along the horizon than up the sky.
  const double dx = (x - kSunX) / 520, dy = (y - kSunY) / 300;
  sky = Mix(sky, Hex(0xFFB877), 0.6 * std::exp(-(dx * dx + dy * dy) * 2.2));
  // Long clouds, lit from below near the horizon and cool above.
  const double n = Fractal(x / 240, y / 46, 5, 11);
  const double cloud = Smoothstep(0.50, 0.74, n) * Smoothstep(90, 260, y) * (1 - Smoothstep(470, 590, y));
  const double lit = Smoothstep(250, 560, y) * (0.4 + 0.6 * std::exp(-std::abs(x - kSunX) / 420));
  const Rgb cloudColour = Mix(Hex(0x2A2452), Hex(0xFF9A6E), lit);
  return Mix(sky, cloudColour, cloud * 0.85);
}

// Soft rays fanning up from the sun, drawn apart, blurred and added to the sky.
void SunRays(cairo_t* target) {
  Surface rays = NewSurface(1024, 512, true);
  Context c = NewContext(rays.get());
  cairo_t* cr = c.get();
  UseLayerSpace(cr);
  Random rng(23);
  for (int i = 0; i < 26; ++i) {
    const double angle = -M_PI + 0.10 + (M_PI - 0.20) * (i + rng.Next() * 0.7) / 26;
    const double spread = 0.010 + 0.028 * rng.Next();
    cairo_pattern_t* p = cairo_pattern_create_radial(kSunX, kSunY, 30, kSunX, kSunY, 820);
    AddStop(p, 0, Hex(0xFFE0B0), 0.12 + 0.10 * rng.Next());
    AddStop(p, 0.4, Hex(0xFFD0A0), 0.05);
    AddStop(p, 1, Hex(0xFFC080), 0);
    cairo_set_source(cr, p);
    cairo_move_to(cr, kSunX, kSunY);
    cairo_arc(cr, kSunX, kSunY, 820, angle - spread, angle + spread);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  c.reset();
  Blur(rays.get(), 4);
  cairo_save(target);
  cairo_identity_matrix(target);
  cairo_set_operator(target, CAIRO_OPERATOR_ADD);
  cairo_set_source_surface(target, rays.get(), 0, 0);
  cairo_paint(target);
  cairo_restore(target);
}

void Sun(cairo_t* cr) {
  Glow(cr, kSunX, kSunY, 330, Hex(0xFFC27A), 0.55);
  Glow(cr, kSunX, kSunY, 120, Hex(0xFFE7BE), 0.8);
  cairo_arc(cr, kSunX, kSunY, 38, 0, 2 * M_PI);
  SetColor(cr, Hex(0xFFF6E2));
  cairo_fill(cr);
}

// Mist lying between two ranges of hills.
void Haze(cairo_t* cr, double y, double height, Rgb colour, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y - height, 0, y + height);
  AddStop(p, 0, colour, 0);
  AddStop(p, 0.5, colour, alpha);
  AddStop(p, 1, colour, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, y - height, kLayerWidth, 2 * height);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A blade of grass from its root, bending by lean, as a thin filled curve.
void Blade(cairo_t* cr, double x, double height, double lean, double width) {
  const double tipX = x + lean, tipY = kLayerHeight - height;
  cairo_move_to(cr, x - width, kLayerHeight);
  cairo_curve_to(cr, x - width * 0.5, kLayerHeight - height * 0.5, tipX - lean * 0.3, tipY + height * 0.2, tipX, tipY);
  cairo_curve_to(cr, tipX - lean * 0.25, tipY + height * 0.25, x + width * 0.6, kLayerHeight - height * 0.45, x + width,
                 kLayerHeight);
  cairo_close_path(cr);
}

// Stars fading into the dawn, the sun rising behind ranges of hills with mist between them.
void DrawLightBack(cairo_t* cr) {
  Stars(cr, 7, 240, 0, 0, kLayerWidth, 330, 1.3, true);
  SunRays(cr);
  Sun(cr);
  Ridge(cr, 31, 606, 44, 230, kLayerHeight, kLayerWidth, Hex(0x7A5F8E), 0.92);
  Haze(cr, 640, 26, Hex(0xF6B48A), 0.45);
  Ridge(cr, 37, 660, 40, 200, kLayerHeight, kLayerWidth, Hex(0x4A3A66));
  Haze(cr, 682, 22, Hex(0xC98A8A), 0.35);
  Ridge(cr, 41, 706, 36, 150, kLayerHeight, kLayerWidth, Hex(0x251C3C));
  Ridge(cr, 43, 748, 20, 110, kLayerHeight, kLayerWidth, Hex(0x120D22));
}

// Night lingering above, grass against the light below.
void DrawLightTop(cairo_t* cr) {
  // The last of the night above, with a thin gilded line and a few sparks along it.
  cairo_pattern_t* night = cairo_pattern_create_linear(0, 0, 0, 96);
  AddStop(night, 0, Hex(0x02030C), 0.97);
  AddStop(night, 0.55, Hex(0x040822), 0.8);
  AddStop(night, 1, Hex(0x081040), 0);
  cairo_set_source(cr, night);
  cairo_rectangle(cr, 0, 0, kLayerWidth, 96);
  cairo_fill(cr);
  cairo_pattern_destroy(night);
  cairo_set_line_width(cr, 1.6);
  cairo_move_to(cr, 0, 44);
  for (double x = 0; x <= kLayerWidth; x += 8) cairo_line_to(cr, x, 44 + 5 * std::sin(x / 60) * std::sin(x / 210));
  BrassSource(cr, 38, 50);
  cairo_stroke(cr);
  Random sparks(3);
  for (int i = 0; i < 18; ++i) {
    const double x = sparks.Range(10, kLayerWidth - 10);
    const double y = 44 + 5 * std::sin(x / 60) * std::sin(x / 210);
    const double size = 4 + 8 * sparks.Next();
    Glow(cr, x, y, size * 1.5, Hex(0xFFE2A8), 0.6);
    Glint(cr, x, y, size * 1.6, Hex(0xFFF4DC), 0.9);
  }

  // Grass against the light, darkest at the roots.
  Random grass(17);
  for (int i = 0; i < 520; ++i) {
    const double x = grass.Range(-10, kLayerWidth + 10);
    const double height = 14 + 58 * std::pow(grass.Next(), 1.8);
    const double lean = grass.Range(-26, 26);
    Blade(cr, x, height, lean, 1.2 + 2.4 * grass.Next());
  }
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, kLayerHeight - 80, 0, kLayerHeight);
  AddStop(ground, 0, Hex(0x0E0A1C));
  AddStop(ground, 1, Hex(0x020106));
  cairo_set_source(cr, ground);
  cairo_fill(cr);
  cairo_pattern_destroy(ground);
  // A few tall seed heads catching the sun.
  for (int i = 0; i < 9; ++i) {
    const double x = grass.Range(30, kLayerWidth - 30), top = kLayerHeight - grass.Range(62, 76);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, x, kLayerHeight);
    cairo_curve_to(cr, x + 4, kLayerHeight - 30, x - 6, top + 20, x + 3, top);
    SetColor(cr, Hex(0x0C0818));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 3, top + 4);
    cairo_rotate(cr, grass.Range(-0.3, 0.3));
    cairo_scale(cr, 2.6, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, Hex(0x1A1024));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xFFB070), 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
}

}  // namespace

Surface LightBack() { return BackLayer(DawnSky, DrawLightBack, 2.5, 5); }

Surface LightTop() { return TopLayer(DrawLightTop, stage::kLight); }
