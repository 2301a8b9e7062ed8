// Owned Cairo surfaces and contexts, colours, and the drawing steps the pictures share:
// the layers' 4:3 authoring space, soft glows and feathered cut-outs.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A new surface: transparent black with alpha (ARGB32), black without (RGB24).
Surface NewSurface(int width, int height, bool alpha);
Context NewContext(cairo_surface_t* surface);

struct Rgb {
  double R = 0, G = 0, B = 0;
};
// A colour from 0xRRGGBB.
constexpr Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// The layers are seen stretched over a 4:3 window: they are drawn in a 1024 x 768 space that
// this transform squashes onto the 1024 x 512 picture.
inline constexpr double kLayerWidth = 1024, kLayerHeight = 768;
void UseLayerSpace(cairo_t* cr);

// A radial glow: the colour at the centre fading to nothing at the radius.
void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha);

// A window of the stage in fractions of the picture: from the left and from the top.
struct StageWindow {
  double Left, Top, Right, Bottom;
};
// Makes the picture fully transparent (alpha 0) inside the windows, with the alpha rising
// back to what was drawn over feather pixels outside them.
void CutWindows(cairo_surface_t* surface, const std::vector<StageWindow>& windows, int feather);

// Box-blurs an A8 or ARGB32 surface in place, radius pixels each way, three passes.
void Blur(cairo_surface_t* surface, int radius);
