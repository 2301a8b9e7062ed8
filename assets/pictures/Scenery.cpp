// Shared scenery: shading by pixel, stars, ridges, halo text and the emblem.
#include "assets/pictures/Scenery.h"

#include <algorithm>
#include <cmath>

#include "assets/pictures/Noise.h"

// Builds the layers from a per-pixel colour function, vector drawing or both, and supplies the
// shapes and text that go on them. BackLayer shades every pixel first, draws over that and then
// adds grain; TopLayer draws, adds grain if asked and cuts its windows last. The drawing helpers
// work in the context's current coordinates and leave their colour or gradient set as the source.
// Stars and Ridge take their shapes from a seed, so the same arguments repeat the same picture.
Rgb Ramp(std::initializer_list<std::pair<double, Rgb>> stops, double t) {
  const std::pair<double, Rgb>* previous = nullptr;
  for (const auto& stop : stops) {
    // Takes the first stop at or beyond t, so stops must be in ascending order. With stops at 0
    // and 0.30, t = 0.15 mixes the two colours half and half. Values outside the stops get the
    // nearest end colour.
    if (t <= stop.first) {
      if (!previous) return stop.second;
      return Mix(previous->second, stop.second, (t - previous->first) / (stop.first - previous->first));
    }
    previous = &stop;
  }
  return previous ? previous->second : Rgb{};
}

double Smoothstep(double edge0, double edge1, double x) {
  // The edges must differ. An x halfway between them gives 0.5, and the slope is zero at both
  // ends.
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

void ShadePixels(cairo_surface_t* surface, bool layerSpace, const std::function<Rgb(double x, double y)>& shade) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  // In layer space the shader sees the same coordinates whatever the pixel size of the surface, so
  // a picture's shapes stay in place.
  const double sx = layerSpace ? kLayerWidth / w : 1.0, sy = layerSpace ? kLayerHeight / h : 1.0;
  auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L)); };
  for (int y = 0; y < h; ++y) {
    uint8_t* row = data + y * stride;
    for (int x = 0; x < w; ++x) {
      // The half offset samples the centre of each pixel.
      const Rgb c = shade((x + 0.5) * sx, (y + 0.5) * sy);
      // Blue comes first because cairo stores a pixel as a native 32-bit word, low byte first on
      // little-endian machines.
      row[4 * x + 0] = byte(c.B);
      row[4 * x + 1] = byte(c.G);
      row[4 * x + 2] = byte(c.R);
      row[4 * x + 3] = 255;
    }
  }
  cairo_surface_mark_dirty(surface);
}

Surface BackLayer(const std::function<Rgb(double x, double y)>& shade, const std::function<void(cairo_t*)>& draw,
                  double grain, uint32_t seed) {
  Surface s = NewSurface(1024, 512, false);
  ShadePixels(s.get(), true, shade);
  {
    // The inner block ends the context's life before AddGrain works on the raw bytes.
    Context c = NewContext(s.get());
    UseLayerSpace(c.get());
    draw(c.get());
  }
  AddGrain(s.get(), grain, seed);
  return s;
}

Surface TopLayer(const std::function<void(cairo_t*)>& draw, const std::vector<StageWindow>& windows, double grain,
                 uint32_t seed) {
  Surface s = NewSurface(1024, 512, true);
  {
    Context c = NewContext(s.get());
    UseLayerSpace(c.get());
    draw(c.get());
  }
  if (grain > 0) AddGrain(s.get(), grain, seed);
  // Windows come after the grain, so they are cut from the finished picture.
  CutWindows(s.get(), windows, 12);
  return s;
}

void Glint(cairo_t* cr, double x, double y, double reach, Rgb colour, double alpha) {
  for (int i = 0; i < 2; ++i) {
    // Restoring before the fill is fine, as cairo keeps the path already transformed. Each ray is
    // a thin lens: a reach of 10 makes it 20 long and about 0.9 thick at the middle. The two cross
    // at right angles.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (i == 1) cairo_rotate(cr, M_PI / 2);
    cairo_move_to(cr, -reach, 0);
    cairo_curve_to(cr, -reach * 0.2, -reach * 0.06, reach * 0.2, -reach * 0.06, reach, 0);
    cairo_curve_to(cr, reach * 0.2, reach * 0.06, -reach * 0.2, reach * 0.06, -reach, 0);
    cairo_restore(cr);
    SetColor(cr, colour, alpha);
    cairo_fill(cr);
  }
}

void Stars(cairo_t* cr, uint32_t seed, int count, double left, double top, double right, double bottom,
           double maxRadius, bool fade) {
  Random rng(seed);
  for (int i = 0; i < count; ++i) {
    const double x = rng.Range(left, right), y = rng.Range(top, bottom);
    // Cubing makes small stars far more common. A size above 0.6 needs a draw above about 0.84, so
    // roughly one star in six gets a glow and a glint.
    const double size = std::pow(rng.Next(), 3.0);
    const double r = 0.4 + size * maxRadius;
    double alpha = 0.35 + 0.65 * rng.Next();
    // Fades from full strength at top to nothing at bottom.
    if (fade) alpha *= 1.0 - (y - top) / (bottom - top);
    // Each star uses five draws whether or not it fades or glows, so changing those choices does
    // not move the later stars.
    const Rgb tint = Mix(Hex(0xBFD4FF), Hex(0xFFF1D6), rng.Next());
    if (size > 0.6) {
      Glow(cr, x, y, r * 5, tint, alpha * 0.25);
      Glint(cr, x, y, r * 6, tint, alpha * 0.6);
    }
    SetColor(cr, tint, alpha);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void Ridge(cairo_t* cr, uint32_t seed, double baseY, double amplitude, double roughness, double bottom,
           double width, Rgb colour, double alpha) {
  cairo_move_to(cr, 0, bottom);
  for (double x = 0; x <= width; x += 4) {
    // A fixed second coordinate takes one line through the noise as the skyline. Roughness is a
    // horizontal scale, so a larger value gives broader hills.
    const double n = Fractal(x / roughness, 0.5, 5, seed);
    // Noise of 0 to 1 becomes baseY plus or minus amplitude: 382 with amplitude 16 stays between
    // 366 and 398.
    cairo_line_to(cr, x, baseY - (n - 0.5) * 2 * amplitude);
  }
  cairo_line_to(cr, width, bottom);
  cairo_close_path(cr);
  SetColor(cr, colour, alpha);
  cairo_fill(cr);
}

double HaloText(cairo_t* cr, const std::vector<TextLine>& lines, double centreX, double top, bool centred,
                double haloRadius, double haloAlpha) {
  // The target must be an image surface, since the halo is made at its pixel size.
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  // Adds each line's outline to c's path and calls done after each; returns the last baseline.
  auto addPaths = [&](cairo_t* c, const std::function<void(const TextLine&)>& done) {
    double y = top;
    for (const TextLine& line : lines) {
      // Advancing before the empty check lets a blank line still take up space. The first baseline
      // is at top plus the first Advance.
      y += line.Advance;
      if (line.Text.empty()) continue;
      UseFont(c, line.Face, line.Size);
      if (centred) CentredTextPath(c, line.Text, centreX, y);
      else TextPath(c, line.Text, centreX, y);
      // The callback decides whether outlines pile up: the halo pass leaves them all in one path,
      // while the final pass fills each line at once in its own colour.
      done(line);
    }
    return y;
  };
  // The halo: the letters blurred into a shadow below them.
  Surface halo = NewSurface(w, h, true);
  {
    Context hc = NewContext(halo.get());
    cairo_matrix_t m;
    // Copying the caller's transform makes the halo letters land on the same pixels as the sharp
    // ones.
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(hc.get(), &m);
    addPaths(hc.get(), [](const TextLine&) {});
    cairo_set_source_rgba(hc.get(), 0.01, 0.01, 0.03, 1);
    // Half the stroke lies outside the outline, so a radius of 10 thickens the letters by 3 on
    // each side before the blur.
    cairo_set_line_width(hc.get(), haloRadius * 0.6);
    cairo_set_line_join(hc.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(hc.get());
    cairo_fill(hc.get());
  }
  Blur(halo.get(), static_cast<int>(haloRadius / 2));
  cairo_save(cr);
  // The halo is already in device pixels; painting it under the caller's transform would scale and
  // move it a second time.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, halo.get(), 0, 0);
  cairo_paint_with_alpha(cr, haloAlpha);
  cairo_restore(cr);

  // The sharp letters go on after the halo so that they lie over it.
  return addPaths(cr, [&](const TextLine& line) {
    SetColor(cr, line.Colour);
    cairo_fill(cr);
  });
}

void BrassSource(cairo_t* cr, double top, double bottom, double brightness) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  // Brightness scales the channels of each stop alike. The dark stop at 0.55 between lighter ones
  // gives the banded look of polished metal.
  auto stop = [&](double at, uint32_t hex) {
    const Rgb c = Hex(hex);
    AddStop(p, at, {c.R * brightness, c.G * brightness, c.B * brightness});
  };
  stop(0.0, 0xFFF0C0);
  stop(0.35, 0xD9A95A);
  stop(0.55, 0x8A5A24);
  stop(0.75, 0xC89048);
  stop(1.0, 0x5A3812);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so releasing this one leaves the source
  // usable.
  cairo_pattern_destroy(p);
}

void Finch(cairo_t* cr, double x, double y, double size, double brightness) {
  // Drawn in a unit space: the body runs from -0.5 (tail tip) to 0.5 (beak tip).
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Scaling after the translation leaves x and y in the caller's units, while size becomes the
  // length from tail to beak.
  cairo_scale(cr, size, size);
  // Tail.
  cairo_move_to(cr, -0.18, 0.02);
  cairo_curve_to(cr, -0.30, 0.06, -0.42, 0.14, -0.50, 0.22);
  cairo_curve_to(cr, -0.40, 0.22, -0.30, 0.18, -0.16, 0.12);
  cairo_close_path(cr);
  // Tail and body use the same gradient span, so the shading runs on from one to the other.
  BrassSource(cr, -0.24, 0.22, brightness);
  cairo_fill(cr);
  // Body and head in one outline: back, crown, beak, throat, breast, belly.
  cairo_move_to(cr, -0.22, 0.04);
  cairo_curve_to(cr, -0.10, -0.14, 0.10, -0.20, 0.22, -0.16);
  cairo_curve_to(cr, 0.28, -0.24, 0.38, -0.24, 0.42, -0.16);
  cairo_line_to(cr, 0.50, -0.12);
  cairo_line_to(cr, 0.42, -0.08);
  cairo_curve_to(cr, 0.40, -0.02, 0.34, 0.04, 0.28, 0.08);
  cairo_curve_to(cr, 0.20, 0.18, 0.02, 0.20, -0.08, 0.14);
  cairo_close_path(cr);
  BrassSource(cr, -0.24, 0.22, brightness);
  cairo_fill(cr);
  // Wing, a darker sweep over the body, and the eye.
  cairo_move_to(cr, -0.14, 0.00);
  cairo_curve_to(cr, -0.02, -0.10, 0.14, -0.10, 0.20, -0.04);
  cairo_curve_to(cr, 0.12, 0.04, 0.00, 0.08, -0.14, 0.00);
  cairo_close_path(cr);
  // Partly transparent, so the brass shows through the wing.
  cairo_set_source_rgba(cr, 0.25 * brightness, 0.14 * brightness, 0.04 * brightness, 0.8);
  cairo_fill(cr);
  cairo_arc(cr, 0.355, -0.155, 0.018, 0, 2 * M_PI);
  // The eye ignores brightness and stays nearly black.
  cairo_set_source_rgba(cr, 0.05, 0.03, 0.01, 1);
  cairo_fill(cr);
  // Legs on a short perch.
  cairo_set_line_width(cr, 0.018);
  cairo_set_source_rgba(cr, 0.55 * brightness, 0.36 * brightness, 0.14 * brightness, 1);
  cairo_move_to(cr, 0.04, 0.18);
  cairo_line_to(cr, 0.02, 0.27);
  cairo_move_to(cr, 0.12, 0.16);
  cairo_line_to(cr, 0.12, 0.27);
  cairo_move_to(cr, -0.14, 0.27);
  cairo_line_to(cr, 0.30, 0.27);
  // Stroked before the restore, so the line width scales with the bird: 1.8 units at size 100.
  cairo_stroke(cr);
  cairo_restore(cr);
}
