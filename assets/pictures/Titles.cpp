// The show's title pictures: the loading screen, the logo that flies through the first scene
// and the small title card.
#include <cmath>

#include "assets/pictures/Noise.h"
#include "assets/pictures/Pictures.h"
#include "assets/pictures/Scenery.h"

namespace {

// The loading screen's ground: dark bronze lit from the middle, engraved with fine rings.
Rgb Engraved(double x, double y) {
  const double r = std::hypot(x - 512, (y - 300) * 1.1);
  const double light = std::exp(-r / 380);
  Rgb c = Mix(Hex(0x040302), Hex(0x2A1C0E), light);
  const double rings = 0.5 + 0.5 * std::sin(r / 3.2);
  return Mix(c, Hex(0x4A3418), rings * 0.12 * light);
}

// The finch over the title and a line under it, at the sizes of one picture.
struct Lockup {
  double FinchY, FinchSize, GlowRadius;
  double TitleY, TitleSize, TitleSpacing;
  double LineY, LineSize, LineSpacing;
  bool Shadow;
};

void DrawLockup(cairo_t* cr, double x, const Lockup& l) {
  Glow(cr, x, l.FinchY, l.GlowRadius, Hex(0xD89A48), 0.22);
  Finch(cr, x, l.FinchY, l.FinchSize);
  UseFont(cr, Typeface::SerifBold, l.TitleSize);
  if (l.Shadow) {
    SpacedTextPath(cr, "BRASSFINCH", x + l.TitleSize / 39, l.TitleY + l.TitleSize / 19, l.TitleSpacing);
    SetColor(cr, Hex(0x000000), 0.6);
    cairo_fill(cr);
  }
  SpacedTextPath(cr, "BRASSFINCH", x, l.TitleY, l.TitleSpacing);
  BrassSource(cr, l.TitleY - l.TitleSize * 0.77, l.TitleY + l.TitleSize * 0.05);
  cairo_fill(cr);
  UseFont(cr, Typeface::Sans, l.LineSize);
  SetColor(cr, Hex(0xCDB890));
  SpacedTextPath(cr, "a real-time show", x, l.LineY, l.LineSpacing);
  cairo_fill(cr);
}

}  // namespace

Surface LoadingPicture() {
  Surface s = NewSurface(1024, 512, false);
  ShadePixels(s.get(), true, Engraved);
  Context c = NewContext(s.get());
  cairo_t* cr = c.get();
  UseLayerSpace(cr);
  DrawLockup(cr, 512, {250, 300, 260, 470, 78, 9, 520, 24, 3, true});

  // The loading bar: a brass groove with a glowing first stretch.
  UseFont(cr, Typeface::Sans, 15);
  SetColor(cr, Hex(0x9A8660));
  SpacedTextPath(cr, "LOADING", 512, 640, 6);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_rectangle(cr, 312, 660, 400, 8);
  BrassSource(cr, 660, 668, 0.7);
  cairo_stroke(cr);
  cairo_pattern_t* fill = cairo_pattern_create_linear(312, 0, 452, 0);
  AddStop(fill, 0, Hex(0x8A5A24));
  AddStop(fill, 1, Hex(0xFFE0A0));
  cairo_set_source(cr, fill);
  cairo_rectangle(cr, 314, 662, 138, 4);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  Glow(cr, 452, 664, 18, Hex(0xFFE8B8), 0.6);
  c.reset();
  AddGrain(s.get(), 2.0, 301);
  return s;
}

Surface Logo() {
  // Under a quarter of full brightness: the show adds it up to 21 times at a fifth.
  constexpr double kBrightness = 0.23;
  Surface s = NewSurface(512, 128, false);
  Surface glow = NewSurface(512, 128, true);
  auto draw = [&](cairo_t* cr, double brightness) {
    Finch(cr, 70, 64, 92, brightness);
    UseFont(cr, Typeface::SerifBold, 42);
    SpacedTextPath(cr, "BRASSFINCH", 308, 80, 3);
    BrassSource(cr, 50, 82, brightness);
    cairo_fill(cr);
  };
  {
    Context cr = NewContext(glow.get());
    draw(cr.get(), kBrightness);
  }
  Blur(glow.get(), 6);
  Context c = NewContext(s.get());
  cairo_set_source_surface(c.get(), glow.get(), 0, 0);
  cairo_paint_with_alpha(c.get(), 0.8);
  draw(c.get(), kBrightness);
  return s;
}

Surface TitleCard() {
  Surface s = NewSurface(256, 256, false);
  Context cr = NewContext(s.get());
  DrawLockup(cr.get(), 128, {100, 150, 110, 196, 25, 2, 222, 12, 1.5, false});
  return s;
}
