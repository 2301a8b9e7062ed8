// Stand-in pictures for the layer tests until the show's own pack is built: the nine layer
// pictures, 24-bit for the back layers and the loading picture, 32-bit with alpha for the top
// layers, each with gradients and a few sharp edges.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/Pictures.h"

namespace {

void Write(const std::string& dir, const std::string& name, int w, int h, bool alpha, int seed) {
  TTgaHeader header;
  header.Width = static_cast<uint16_t>(w);
  header.Height = static_cast<uint16_t>(h);
  header.PixelDepth = alpha ? 32 : 24;
  header.Descriptor = alpha ? 8 : 0;
  std::string bytes = header.Bytes();
  for (int row = 0; row < h; ++row)  // bottom row first
    for (int x = 0; x < w; ++x) {
      const int r = (x * 255) / (w - 1);
      const int g = (row * 255) / (h - 1);
      const int b = ((x / 8 + row / 8 + seed) % 2) ? 220 : 40;
      bytes += static_cast<char>(b);
      bytes += static_cast<char>(g);
      bytes += static_cast<char>(r);
      if (alpha) bytes += static_cast<char>(((x + row) * 255) / (w + h - 2));
    }
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  Write(dir, "loader.tga", 80, 60, false, 0);
  Write(dir, "light_backr_layer.tga", 64, 48, false, 1);
  Write(dir, "light_top_layer.tga", 64, 48, true, 0);
  Write(dir, "peace_backr_layer.tga", 40, 30, false, 0);
  Write(dir, "peace_top_layer.tga", 40, 30, true, 1);
  Write(dir, "ripping_backr_layer.tga", 32, 24, false, 1);
  Write(dir, "ripping_top_layer.tga", 32, 24, true, 0);
  Write(dir, "credits_greets_backgr_layer.tga", 48, 36, false, 0);
  Write(dir, "credits_greets_top_layer.tga", 48, 36, true, 1);
  return 0;
}
