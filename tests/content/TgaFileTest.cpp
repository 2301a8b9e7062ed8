// The TGA encoder of the content: header fields, rows bottom first, straight alpha from
// Cairo's premultiplied pixels, colour carried under full transparency, and the footer.
#include "assets/pictures/TgaFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "assets/pictures/Cairo.h"

namespace {

// Writes premultiplied B, G, R, A bytes into pixel (x, y) of an ARGB32 or RGB24 surface.
void Put(cairo_surface_t* s, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  cairo_surface_flush(s);
  uint8_t* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
  p[3] = a;
  cairo_surface_mark_dirty(s);
}

uint8_t At(const std::string& file, size_t i) { return static_cast<uint8_t>(file[i]); }

TEST(TgaFile, OpaquePicturesAre24BitBottomRowFirst) {
  Surface s = NewSurface(2, 2, false);
  Put(s.get(), 0, 0, 1, 2, 3, 255);  // top left
  Put(s.get(), 1, 1, 7, 8, 9, 255);  // bottom right
  const std::string file = EncodeTga(s.get(), 24);
  ASSERT_EQ(file.size(), 18u + 12 + 26);
  EXPECT_EQ(At(file, 2), 2);
  EXPECT_EQ(At(file, 12), 2);
  EXPECT_EQ(At(file, 14), 2);
  EXPECT_EQ(At(file, 16), 24);
  EXPECT_EQ(At(file, 17), 0);
  // Bottom row first: its right pixel is the fourth to sixth bytes of the pixels.
  EXPECT_EQ(file.substr(18 + 3, 3), "\x07\x08\x09");
  EXPECT_EQ(file.substr(18 + 6, 3), "\x01\x02\x03");
  EXPECT_EQ(file.substr(file.size() - 18), std::string("TRUEVISION-XFILE.\0", 18));
}

TEST(TgaFile, AlphaPicturesStoreStraightColour) {
  Surface s = NewSurface(1, 2, true);
  Put(s.get(), 0, 0, 10, 64, 100, 128);  // half covered
  Put(s.get(), 0, 1, 0, 0, 255, 255);    // fully covered red
  const std::string file = EncodeTga(s.get(), 32);
  ASSERT_EQ(file.size(), 18u + 8 + 26);
  EXPECT_EQ(At(file, 16), 32);
  EXPECT_EQ(At(file, 17), 8);
  const size_t top = 18 + 4;  // the second stored row is the picture's top row
  EXPECT_EQ(At(file, top + 0), std::lround(10 * 255.0 / 128));
  EXPECT_EQ(At(file, top + 1), std::lround(64 * 255.0 / 128));
  EXPECT_EQ(At(file, top + 2), std::lround(100 * 255.0 / 128));
  EXPECT_EQ(At(file, top + 3), 128);
  EXPECT_EQ(file.substr(18, 4), std::string("\x00\x00\xFF\xFF", 4));
}

TEST(TgaFile, TransparentPixelsTakeTheColourAroundThem) {
  // Green ink in the middle of an empty picture: the clear pixels near it are green, not
  // black, so filtering at the ink's edge does not darken it.
  Surface s = NewSurface(16, 16, true);
  for (int y = 6; y < 10; ++y)
    for (int x = 6; x < 10; ++x) Put(s.get(), x, y, 0, 200, 0, 255);
  const std::string file = EncodeTga(s.get(), 32);
  const size_t px = 18 + (static_cast<size_t>(15 - 8) * 16 + 4) * 4;  // (4, 8): two pixels left of the ink
  EXPECT_EQ(At(file, px + 3), 0);
  EXPECT_LE(At(file, px + 0), 10);
  EXPECT_NEAR(At(file, px + 1), 200, 25);
  EXPECT_LE(At(file, px + 2), 10);
}

TEST(TgaFile, RefusesDepthsItDoesNotWrite) {
  Surface opaque = NewSurface(2, 2, false);
  EXPECT_THROW(EncodeTga(opaque.get(), 32), std::invalid_argument);
  EXPECT_THROW(EncodeTga(opaque.get(), 16), std::invalid_argument);
}

}  // namespace
