// contactsheet: one PNG showing every file of the show's content, for looking at it.
//   contactsheet <content folder> <out.png>
// Pictures are decoded by the engine's texture image, as the show sees them; layers are shown
// stretched to 4:3 as on screen, pictures with alpha over a checkerboard. Scene files are read
// back chunk by chunk and their mesh drawn flat-shaded from above and to the side.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Components/images/TextureImage.h"
#include "assets/content/Content.h"
#include "assets/pictures/Cairo.h"
#include "assets/pictures/Text.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/rtl/Streams.h"

namespace {

// Draws the content files as a grid of labelled tiles. main takes the names and their order from
// ContentFiles(), reads the bytes from the given folder, and sends each file by its extension to
// the mesh path or the picture path. Both paths draw with the origin at the tile's top left corner
// and fill the about string that main prints below the tile. An exception from reading or drawing
// a file ends the run before the PNG is written.
constexpr int kTileW = 320, kTileH = 240, kLabel = 34, kColumns = 5;

// Binary mode keeps Windows from translating line ends inside the data. An empty file gives an
// empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Checker(cairo_t* cr, double w, double h) {
  for (int y = 0; y < h; y += 10)
    for (int x = 0; x < w; x += 10) {
      // Integer division numbers the squares, and an odd sum takes the darker grey: x 10, y 0
      // gives 1, so 0.30.
      const double g = (x / 10 + y / 10) % 2 ? 0.30 : 0.38;
      cairo_set_source_rgb(cr, g, g, g);
      cairo_rectangle(cr, x, y, 10, 10);
      cairo_fill(cr);
    }
}

// The picture as the engine decodes it, into an ARGB surface (row 0 of the image is the
// picture's bottom row).
Surface DecodePicture(const std::string& bytes, std::string& about) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing left the position behind the last byte; loading has to start at the first.
  stream.SetPosition(0);
  TRef<I3dImage> image = new T3dImage;
  image->LoadFromStream(stream);
  const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
  const bool alpha = image->GetFormat() == ffRGBA;
  about = std::to_string(w) + " x " + std::to_string(h) + (alpha ? " RGBA" : " RGB");
  Surface s = NewSurface(w, h, true);
  uint8_t* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Turns the picture upright: with h 512, surface row 0 comes from image row 511.
      const auto iy = static_cast<uint32_t>(h - 1 - y), ix = static_cast<uint32_t>(x);
      const int a = alpha ? image->GetByte(ix, iy, 0, 3) : 255;
      uint8_t* px = data + y * stride + 4 * x;
      // Cairo's ARGB pixels are premultiplied native-endian words, so on a little-endian machine
      // the bytes run B, G, R, A and channel 0 lands in px[2]. A value of 200 with alpha 128 is
      // stored as 100.
      for (int c = 0; c < 3; ++c) px[2 - c] = static_cast<uint8_t>(image->GetByte(ix, iy, 0, static_cast<uint8_t>(c)) * a / 255);
      px[3] = static_cast<uint8_t>(a);
    }
  }
  // Cairo must be told that the pixels were changed without it, or it may use stale cached data.
  cairo_surface_mark_dirty(s.get());
  return s;
}

void DrawPicture(cairo_t* cr, const std::string& name, const std::string& bytes, std::string& about) {
  Surface picture = DecodePicture(bytes, about);
  const double w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
  const bool layer = w == 1024 && h == 512;
  // Layers are seen stretched over a 4:3 window; the other pictures keep their shape.
  const double shownH = layer ? w * 0.75 : h;
  // The tighter side decides the scale. A 1024 x 512 layer counts as 768 high, so both ratios are
  // 0.3125 and it fills the 320 x 240 tile; a 256 x 256 picture gets 0.9375 and becomes 240 x 240.
  const double scale = std::min(kTileW / w, kTileH / shownH);
  const double dw = w * scale, dh = shownH * scale;
  cairo_save(cr);
  cairo_translate(cr, (kTileW - dw) / 2, (kTileH - dh) / 2);
  // Drawn before the picture's own scale is set, so the squares have the same size behind every
  // picture.
  Checker(cr, dw, dh);
  cairo_scale(cr, dw / w, dh / h);
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  (void)name;
}

// Indexed by corner, then by axis (x, y, z).
struct Triangle {
  std::array<std::array<float, 3>, 3> P;
};

// The triangles of a scene file's mesh chunk (tag MESH, version 0x101).
std::vector<Triangle> ReadMesh(const std::string& bytes, std::string& about) {
  auto u32 = [&](size_t at) {
    if (at + 4 > bytes.size()) throw std::runtime_error("scene file cut short");
    return GetU32LE(reinterpret_cast<const uint8_t*>(bytes.data() + at));
  };
  auto f32 = [&](size_t at) { return std::bit_cast<float>(u32(at)); };
  // A chunk's size, at offset 16, counts its 20-byte header too, so adding it leads to the next
  // chunk.
  for (size_t chunk = 0; chunk + 20 <= bytes.size(); chunk += u32(chunk + 16)) {
    if (u32(chunk + 4) != 0x4D455348u || u32(chunk + 8) != 0x101) {
      // A size of 0 would keep the loop on this chunk for ever.
      if (u32(chunk + 16) == 0) break;
      continue;
    }
    // Skips the header and 12 more bytes to reach the name's length. A name of 4 bytes puts the
    // flags at chunk + 68 and the vertices at chunk + 84.
    size_t at = chunk + 20 + 12;
    at += 4 + u32(at);  // the name
    at += 28;           // the pivot
    const uint32_t flags = u32(at), vertices = u32(at + 4), indices = u32(at + 8);
    at += 16;
    // Flags 0x4A give 4 * (3 + 3 + 2) = 32 bytes a vertex, 0x0A gives 24. The position comes
    // first, so the rest is only stepped over.
    const size_t stride = 4 * (3 + (flags & 0x08 ? 3 : 0) + (flags & 0x40 ? 2 : 0));
    const size_t indexAt = at + stride * vertices;
    std::vector<Triangle> mesh;
    // One or two indices left over at the end make no triangle.
    for (uint32_t i = 0; i + 2 < indices; i += 3) {
      Triangle t;
      for (int k = 0; k < 3; ++k) {
        const size_t v = at + stride * u32(indexAt + 4 * (i + static_cast<uint32_t>(k)));
        t.P[static_cast<size_t>(k)] = {f32(v), f32(v + 4), f32(v + 8)};
      }
      mesh.push_back(t);
    }
    about = std::to_string(mesh.size()) + " triangles, flags 0x" + (flags == 0x4A ? "4A" : "0A");
    return mesh;
  }
  throw std::runtime_error("no mesh chunk");
}

// Turns the mesh about y, then about x, and drops z for the projection. The radius is measured
// after the turn and starts at 1, so an empty mesh cannot cause a division by zero and a tiny one
// is not blown up.
void DrawMesh(cairo_t* cr, const std::string& bytes, std::string& about) {
  std::vector<Triangle> mesh = ReadMesh(bytes, about);
  const double yaw = 0.6, pitch = 0.45;
  float radius = 1;
  for (Triangle& t : mesh) {
    for (auto& p : t.P) {
      const double x = p[0] * std::cos(yaw) + p[2] * std::sin(yaw), z = -p[0] * std::sin(yaw) + p[2] * std::cos(yaw);
      const double y = p[1] * std::cos(pitch) - z * std::sin(pitch), z2 = p[1] * std::sin(pitch) + z * std::cos(pitch);
      p = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z2)};
      radius = std::max(radius, std::hypot(p[0], p[1]));
    }
  }
  // Cairo has no depth buffer, so triangles are painted from far to near. Larger z is nearer, and
  // the sum of the corners orders them as their average would.
  std::sort(mesh.begin(), mesh.end(), [](const Triangle& a, const Triangle& b) {
    return a.P[0][2] + a.P[1][2] + a.P[2][2] < b.P[0][2] + b.P[1][2] + b.P[2][2];
  });
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, kTileW, kTileH);
  cairo_set_source_rgb(cr, 0.08, 0.09, 0.12);
  cairo_fill(cr);
  cairo_translate(cr, kTileW / 2.0, kTileH / 2.0);
  const double scale = (kTileH / 2.0 - 8) / radius;
  // The negative y scale makes the mesh's y point up, since Cairo's points down.
  cairo_scale(cr, scale, -scale);
  // With smoothing, the background would show through as thin seams along shared edges.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const Triangle& t : mesh) {
    const std::array<double, 3> e1{t.P[1][0] - t.P[0][0], t.P[1][1] - t.P[0][1], t.P[1][2] - t.P[0][2]};
    const std::array<double, 3> e2{t.P[2][0] - t.P[0][0], t.P[2][1] - t.P[0][1], t.P[2][2] - t.P[0][2]};
    std::array<double, 3> n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::hypot(n[0], n[1], n[2]);
    if (length == 0 || n[2] <= 0) continue;  // back faces (counter-clockwise is the front)
    // A face turned straight to the viewer gets 0.8 / 0.995, about 0.80; one turned away from the
    // light gets 0 and keeps the base colour.
    const double light = std::max(0.0, (n[0] * -0.3 + n[1] * 0.5 + n[2] * 0.8) / length / 0.995);
    cairo_move_to(cr, t.P[0][0], t.P[0][1]);
    cairo_line_to(cr, t.P[1][0], t.P[1][1]);
    cairo_line_to(cr, t.P[2][0], t.P[2][1]);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.15 + 0.75 * light, 0.14 + 0.66 * light, 0.12 + 0.5 * light);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: contactsheet <content folder> <out.png>\n");
    return 2;
  }
  try {
    const auto& files = ContentFiles();
    // Rounds up: 19 files in 5 columns give 23 / 5 = 4 rows, and a sheet of 1660 x 1146.
    const int rows = (static_cast<int>(files.size()) + kColumns - 1) / kColumns;
    Surface sheet = NewSurface(kColumns * (kTileW + 10) + 10, rows * (kTileH + kLabel + 10) + 10, false);
    Context c = NewContext(sheet.get());
    cairo_t* cr = c.get();
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.17);
    cairo_paint(cr);
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string name = files[i].Name;
      const std::string bytes = ReadBytes(std::filesystem::path(argv[1]) / name);
      cairo_save(cr);
      // File 7 goes to column 2, row 1, with its corner at (670, 294).
      cairo_translate(cr, 10 + static_cast<double>(i % kColumns) * (kTileW + 10),
                      10 + static_cast<double>(i / kColumns) * (kTileH + kLabel + 10));
      std::string about;
      if (name.ends_with(".p3d")) DrawMesh(cr, bytes, about);
      else DrawPicture(cr, name, bytes, about);
      UseFont(cr, Typeface::Sans, 13);
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_move_to(cr, 2, kTileH + 15);
      cairo_show_text(cr, name.c_str());
      cairo_set_source_rgb(cr, 0.6, 0.6, 0.62);
      cairo_move_to(cr, 2, kTileH + 30);
      cairo_show_text(cr, (about + ", " + std::to_string(bytes.size()) + " bytes").c_str());
      cairo_restore(cr);
    }
    // Releases the context before the surface is written; cr is not valid after this.
    c.reset();
    if (cairo_surface_write_to_png(sheet.get(), argv[2]) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contactsheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
