// Cairo helpers: surfaces, colours, glows, the layers' authoring space and the cut-outs.
#include "assets/pictures/Cairo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Makes and checks Cairo objects, sets up colours and the layer transform, and blurs or cuts
// finished pixels. Drawing helpers work on the caller's context and leave their source set on it.
// Blur bypasses Cairo and edits the pixel memory, running a row pass and then a column pass three
// times. CutWindows joins both ways of working: it draws a coverage mask, blurs it and uses it to
// erase the picture. Cairo reports failure through an object's status rather than a null pointer,
// so both makers ask for the status before handing the object out.
Surface NewSurface(int width, int height, bool alpha) {
  Surface s(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot make a surface");
  return s;
}

Context NewContext(cairo_surface_t* surface) {
  Context c(cairo_create(surface));
  if (cairo_status(c.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot make a context");
  return c;
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range run past them. From 0.2 to
// 0.6, a t of 0.25 gives 0.3.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha); }

void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.R, c.G, c.B, alpha);
}

void UseLayerSpace(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  // Scales by the target's real size, so a 1024 x 512 picture gets 1 across and 2/3 down, and y
  // 768 lands on its bottom edge. The scale multiplies the current transform, so calling this
  // twice on one context would squash twice.
  cairo_scale(cr, cairo_image_surface_get_width(target) / kLayerWidth,
              cairo_image_surface_get_height(target) / kLayerHeight);
}

void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  AddStop(p, 0, c, alpha);
  // The middle stop makes the light drop fast near the centre and trail off slowly: an alpha of
  // 0.8 is down to 0.36 at 35% of the radius.
  AddStop(p, 0.35, c, alpha * 0.45);
  AddStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(p);
}

namespace {

// One running-sum box pass along each row, all channels at once: out[x] is the mean of
// in[x - radius .. x + radius], the ends held.
void RowPass(uint8_t* row, int width, int channels, int radius, std::vector<int>& padded) {
  // One more than the radius on both sides, because the last step of the sum below reads one pixel
  // past its window.
  const int span = width + 2 * radius + 1;
  padded.resize(static_cast<size_t>(span) * channels);
  for (int i = 0; i < span; ++i) {
    const uint8_t* from = row + std::clamp(i - radius, 0, width - 1) * channels;
    for (int c = 0; c < channels; ++c) padded[static_cast<size_t>(i * channels + c)] = from[c];
  }
  const int window = 2 * radius + 1;
  for (int c = 0; c < channels; ++c) {
    const int* in = padded.data() + c;
    int sum = 0;
    for (int i = 0; i < window; ++i) sum += in[i * channels];
    for (int x = 0; x < width; ++x) {
      // Adding half the window rounds to nearest. With radius 1 and the row 10, 20, 60, the first
      // pixel sums 10 + 10 + 20 = 40 and becomes 41 / 3 = 13.
      row[x * channels + c] = static_cast<uint8_t>((sum + window / 2) / window);
      sum += in[(x + window) * channels] - in[x * channels];
    }
  }
}

// The same down the columns, a whole row of sums moving down the picture at a time.
void ColumnPass(uint8_t* data, int width, int height, int stride, int channels, int radius, std::vector<uint8_t>& copy,
                std::vector<int>& sums) {
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  // The sums later drop rows that have already been overwritten in the picture, so they must read
  // from an untouched copy.
  copy.resize(rowBytes * height);
  for (int y = 0; y < height; ++y) std::copy(data + y * stride, data + y * stride + rowBytes, &copy[rowBytes * y]);
  auto row = [&](int y) { return &copy[rowBytes * static_cast<size_t>(std::clamp(y, 0, height - 1))]; };
  const int window = 2 * radius + 1;
  sums.assign(rowBytes, 0);
  for (int i = -radius; i <= radius; ++i) {
    const uint8_t* r = row(i);
    for (size_t k = 0; k < rowBytes; ++k) sums[k] += r[k];
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* out = data + y * stride;
    const uint8_t* add = row(y + radius + 1);
    const uint8_t* drop = row(y - radius);
    for (size_t k = 0; k < rowBytes; ++k) {
      out[k] = static_cast<uint8_t>((sums[k] + window / 2) / window);
      sums[k] += add[k] - drop[k];
    }
  }
}

}  // namespace

void Blur(cairo_surface_t* surface, int radius) {
  if (radius <= 0) return;
  // Cairo must finish pending drawing before the pixels are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
  uint8_t* data = cairo_image_surface_get_data(surface);
  std::vector<int> line, sums;
  std::vector<uint8_t> copy;
  // Repeated box passes come close to a Gaussian, and each can spread a pixel by radius, so radius
  // 4 reaches up to 12 pixels.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) RowPass(data + y * stride, w, channels, radius, line);
    ColumnPass(data, w, h, stride, channels, radius, copy, sums);
  }
  cairo_surface_mark_dirty(surface);
}

void CutWindows(cairo_surface_t* surface, const std::vector<StageWindow>& windows, int feather) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  // Whole pixels: a pixel the window only touches is cleared too.
  auto fillWindows = [&](cairo_t* cr, int grow) {
    for (const StageWindow& win : windows) {
      // Edges round outwards: on a width of 1024, a window from 0.1 to 0.3 (102.4 to 307.2) covers
      // 102 to 308 before growing.
      const double left = std::floor(win.Left * w) - grow, top = std::floor(win.Top * h) - grow;
      cairo_rectangle(cr, left, top, std::ceil(win.Right * w) + grow - left, std::ceil(win.Bottom * h) + grow - top);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
  };
  {
    Context cr = NewContext(mask.get());
    fillWindows(cr.get(), feather / 2);
  }
  // With feather 12 the rectangles grow by 6 and the blur radius is 4, so the softening reaches up
  // to 12 pixels either side of the grown edge, which is also 6 into the window.
  Blur(mask.get(), feather / 3);
  {
    // The windows themselves stay fully covered whatever the blur took away at their edges.
    Context cr = NewContext(mask.get());
    fillWindows(cr.get(), 0);
  }
  Context cr = NewContext(surface);
  // DEST_OUT keeps the picture in proportion to what the mask leaves uncovered: full coverage
  // clears a pixel, half coverage halves it, and the source colour plays no part.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
  cairo_mask_surface(cr.get(), mask.get(), 0, 0);
}
