// TGA encoding from Cairo's image surfaces (native-endian 32-bit pixels, premultiplied alpha).
#include "assets/pictures/TgaFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "assets/pictures/Cairo.h"
#include "platform/rtl/LittleEndian.h"

// Cairo keeps a pixel as one native 32-bit word; its bytes are B, G, R, A only on little-endian hosts.
static_assert(std::endian::native == std::endian::little);

namespace {

// Straight colour from premultiplied bytes.
uint8_t Unpremultiply(uint8_t c, uint8_t a) {
  return static_cast<uint8_t>(std::min(255L, std::lround(c * 255.0 / a)));
}

// Straight RGBA rows (top first) of an ARGB32 surface; pixels of alpha 0 take the colour of an
// alpha-weighted blur of the picture, so they continue the colour of what is near them.
std::vector<uint8_t> StraightRgba(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Surface spread = NewSurface(w, h, true);
  {
    Context cr = NewContext(spread.get());
    cairo_set_source_surface(cr.get(), surface, 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  Blur(spread.get(), 12);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const uint8_t* wide = cairo_image_surface_get_data(spread.get());
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = data + y * stride + 4 * x;  // B, G, R, A in memory
      const uint8_t* near = wide + y * stride + 4 * x;
      uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      const uint8_t* from = px[3] != 0 ? px : near;
      for (int c = 0; c < 3; ++c) o[c] = from[3] != 0 ? Unpremultiply(from[2 - c], from[3]) : 0;
      o[3] = px[3];
    }
  }
  return out;
}

}  // namespace

std::string EncodeTga(cairo_surface_t* surface, int bits) {
  if (bits != 24 && bits != 32) throw std::invalid_argument("TGA: 24 or 32 bits per pixel");
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) throw std::invalid_argument("TGA: size out of range");
  if (bits == 32 && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    throw std::invalid_argument("TGA: 32 bits need a surface with alpha");

  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  PutU16LE(header + 12, static_cast<uint16_t>(w));
  PutU16LE(header + 14, static_cast<uint16_t>(h));
  header[16] = static_cast<uint8_t>(bits);
  header[17] = bits == 32 ? 8 : 0;  // alpha bits; origin bottom left
  std::string file(reinterpret_cast<const char*>(header), sizeof header);

  const int channels = bits / 8;
  file.reserve(file.size() + static_cast<size_t>(w) * h * channels + 26);
  if (bits == 32) {
    const std::vector<uint8_t> rgba = StraightRgba(surface);
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        const char px[4] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                            static_cast<char>(p[3])};
        file.append(px, 4);
      }
    }
  } else {
    // An opaque picture: the colour as drawn over black (which is what premultiplied bytes are).
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* row = data + y * stride;
      for (int x = 0; x < w; ++x) file.append(reinterpret_cast<const char*>(row + 4 * x), 3);
    }
  }

  uint8_t footer[26] = {};  // no extension area, no developer area
  const char signature[] = "TRUEVISION-XFILE.";
  std::copy(signature, signature + sizeof signature, footer + 8);
  file.append(reinterpret_cast<const char*>(footer), sizeof footer);
  return file;
}
