// Stand-in pictures for the text and logo view tests until the show's own pack is built: two
// text pictures with alpha, gradients across them and an alpha that changes with both
// coordinates, and a logo of one colour whose fifth is a whole number of 8-bit steps, so the
// logo's additive copies sum without rounding.
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/Pictures.h"

namespace {

void WriteText(const std::string& path, int w, int h, int seed) {
  TTgaHeader header;
  header.Width = static_cast<uint16_t>(w);
  header.Height = static_cast<uint16_t>(h);
  header.PixelDepth = 32;
  header.Descriptor = 8;
  std::string bytes = header.Bytes();
  for (int row = 0; row < h; ++row)  // bottom row first
    for (int x = 0; x < w; ++x) {
      bytes += static_cast<char>((seed * 60 + row * 4) % 256);  // blue
      bytes += static_cast<char>((row * 255) / (h - 1));        // green
      bytes += static_cast<char>((x * 255) / (w - 1));          // red
      bytes += static_cast<char>(255 - (x * 100) / (w - 1) - (row * 100) / (h - 1));
    }
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteLogo(const std::string& path, int w, int h) {
  TTgaHeader header;
  header.Width = static_cast<uint16_t>(w);
  header.Height = static_cast<uint16_t>(h);
  header.PixelDepth = 32;
  header.Descriptor = 8;
  std::string bytes = header.Bytes();
  for (int i = 0; i < w * h; ++i) {
    bytes += static_cast<char>(10);   // blue
    bytes += static_cast<char>(25);   // green
    bytes += static_cast<char>(50);   // red
    bytes += static_cast<char>(i % 256);  // alpha, which additive copies ignore
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  WriteText(dir + "/realtext.tga", 64, 64, 1);
  WriteText(dir + "/realtext1.tga", 48, 32, 2);
  WriteLogo(dir + "/marnocklogo.tga", 32, 8);
  return 0;
}
