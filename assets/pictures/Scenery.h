// Drawing steps several of the show's pictures share: per-pixel shading, star fields, ridge
// silhouettes, light text with a dark halo, and the brass finch that is the show's emblem.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "assets/pictures/Cairo.h"
#include "assets/pictures/Text.h"

// The colour at t of a ramp of (offset, colour) stops in increasing offsets.
Rgb Ramp(std::initializer_list<std::pair<double, Rgb>> stops, double t);
// 0 below edge0, 1 above edge1, a smooth step between.
double Smoothstep(double edge0, double edge1, double x);

// Sets every pixel of an opaque surface to shade(x, y), x and y in the layer's 1024 x 768
// authoring space when layerSpace is set and in pixels otherwise.
void ShadePixels(cairo_surface_t* surface, bool layerSpace, const std::function<Rgb(double x, double y)>& shade);

// A four-pointed glint of light: thin rays of the given reach crossing at (x, y).
void Glint(cairo_t* cr, double x, double y, double reach, Rgb colour, double alpha);

// A back layer: every pixel shaded (in the layer's space), drawn over in that space, then
// given grain of up to +-grain levels.
Surface BackLayer(const std::function<Rgb(double x, double y)>& shade, const std::function<void(cairo_t*)>& draw,
                  double grain, uint32_t seed);
// A top layer: drawn in the layer's space on transparency, given grain when asked, then cut
// open where the action passes.
Surface TopLayer(const std::function<void(cairo_t*)>& draw, const std::vector<StageWindow>& windows,
                 double grain = 0, uint32_t seed = 0);

// Small stars scattered over a rectangle, fainter towards its bottom when fade is set.
void Stars(cairo_t* cr, uint32_t seed, int count, double left, double top, double right, double bottom,
           double maxRadius, bool fade);

// A hill line filled down to bottom: height varies by fractal noise around baseY.
void Ridge(cairo_t* cr, uint32_t seed, double baseY, double amplitude, double roughness, double bottom,
           double width, Rgb colour, double alpha = 1.0);

// One line of lettering: its typeface, size, colour and the baseline's distance below the
// previous line's.
struct TextLine {
  std::string Text;
  Typeface Face = Typeface::Sans;
  double Size = 30;
  Rgb Colour = Hex(0xE8EEF8);
  double Advance = 0;
};
// Draws lines of light text over a soft dark halo on a transparent surface, each centred on
// centreX (or starting at it when centred is false), the first baseline at top plus its advance.
// Returns the last baseline.
double HaloText(cairo_t* cr, const std::vector<TextLine>& lines, double centreX, double top, bool centred,
                double haloRadius, double haloAlpha);

// The finch, facing right, in brass: centre and size (its body length).
void Finch(cairo_t* cr, double x, double y, double size, double brightness = 1.0);
// Sets a brass gradient as the source, running from top to bottom.
void BrassSource(cairo_t* cr, double top, double bottom, double brightness = 1.0);
