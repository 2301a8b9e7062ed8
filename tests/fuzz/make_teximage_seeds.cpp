// Writes the seed corpus of the texture image fuzz target: a small picture of every kind the
// loader knows (TGA of each kind and both row orders, baseline, progressive and grey JPEG,
// k3dTex).
//   make_teximage_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/Targa.h"
#include "tests/support/Pictures.h"

namespace {

// The folder must exist already, since ofstream creates files but no folders. Binary mode keeps
// bytes such as 0x0A from being translated on platforms that rewrite line ends.
void Save(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// n bytes of a pattern with runs in it.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // Groups of five bytes alternate between a ramp and the constant 200. The cast keeps the low
  // byte of the ramp: i = 1 gives 37, i = 7 gives 200, and i = 10 gives 370 - 256 = 114.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i / 5) % 2 ? 200 : i * 37);
  return s;
}

// A bitmap of the pattern written by the TGA writer (run-length encoded).
std::string Written(TPixelFormat format, size_t pixelBytes, bool colourPalette) {
  // pixelBytes must match format (3 for pf24bit, 4 for pf32bit, 1 for pf8bit), because it sets how
  // many bytes are copied into each row.
  TTargaGraphic graphic;
  graphic.SetPixelFormat(format);
  graphic.SetWidth(6);
  graphic.SetHeight(4);
  if (colourPalette) {
    TPaletteEntries palette{};
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i), 0};
    graphic.SetPalette(palette);
  }
  const std::string pixels = Pattern(6 * pixelBytes);
  // All four rows get the same bytes. Only the pixels are copied: a 24-bit row takes 6 * 3 = 18
  // bytes, and its padding stays as the bitmap made it.
  for (int32_t y = 0; y < 4; ++y) pixels.copy(static_cast<char*>(graphic.ScanLine(y)), pixels.size());
  TMemoryStream out;
  graphic.SaveToStream(out);
  return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<size_t>(out.GetSize()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_teximage_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];

  Save(folder, "tga-24-bottom-left", TTgaHeader{.Width = 4, .Height = 3}.Bytes() + Pattern(4 * 3 * 3));
  // In the descriptor, 0x20 puts the top row first and the low bits give 8 alpha bits. The 48
  // bytes are twelve pixels of four.
  Save(folder, "tga-32-top-left",
       TTgaHeader{.Width = 4, .Height = 3, .PixelDepth = 32, .Descriptor = 0x28}.Bytes() + Pattern(48));
  Save(folder, "tga-16-right-to-left",
       TTgaHeader{.Width = 4, .Height = 3, .PixelDepth = 16, .Descriptor = 0x10}.Bytes() + Pattern(24));
  Save(folder, "tga-grey-8",
       TTgaHeader{.ImageType = 3, .Width = 4, .Height = 3, .PixelDepth = 8}.Bytes() + Pattern(12));
  Save(folder, "tga-grey-16",
       TTgaHeader{.ImageType = 3, .Width = 4, .Height = 3, .PixelDepth = 16}.Bytes() + Pattern(24));
  // The colour map comes first, 4 entries of 3 bytes, then one index for each of the 12 pixels.
  // The explicit length is needed because the literal starts with a zero byte, which would
  // otherwise end the string.
  Save(folder, "tga-mapped-8",
       TTgaHeader{.ColorMapType = 1,
                  .ImageType = 1,
                  .MapLength = 4,
                  .MapEntrySize = 24,
                  .Width = 4,
                  .Height = 3,
                  .PixelDepth = 8}
               .Bytes() +
           Pattern(12) + std::string("\x00\x01\x02\x03\x03\x02\x01\x00\x01\x01\x02\x02", 12));
  // The map's two entries are numbered from MapFirst, so the valid indices are 1 and 2. Stored low
  // byte first, the pixels read 1, 2, 2, 1.
  Save(folder, "tga-mapped-16-index",
       TTgaHeader{.ColorMapType = 1,
                  .ImageType = 1,
                  .MapFirst = 1,
                  .MapLength = 2,
                  .MapEntrySize = 32,
                  .Width = 2,
                  .Height = 2,
                  .PixelDepth = 16}
               .Bytes() +
           Pattern(8) + std::string("\x01\x00\x02\x00\x02\x00\x01\x00", 8));
  Save(folder, "tga-rle-24", Written(pf24bit, 3, false));
  Save(folder, "tga-rle-32", Written(pf32bit, 4, false));
  Save(folder, "tga-rle-grey", Written(pf8bit, 1, false));
  Save(folder, "tga-rle-mapped", Written(pf8bit, 1, true));
  // Packets that run from one row into the next.
  Save(folder, "tga-rle-across-rows",
       TTgaHeader{.ImageType = 10, .Width = 3, .Height = 2}.Bytes() +
           std::string("\x01\x01\x02\x03\x04\x05\x06\x82\x07\x08\x09\x00\x0A\x0B\x0C", 15));

  std::vector<uint8_t> rgb, grey;
  for (int i = 0; i < 16 * 8; ++i) {
    // With i up to 127, red ends at 254 and green at 128, so no value wraps.
    rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i), 64});
    grey.push_back(static_cast<uint8_t>(i));
  }
  Save(folder, "jpeg-baseline", CompressJpeg(16, 8, rgb, 3, false, 75, false));
  Save(folder, "jpeg-progressive", CompressJpeg(16, 8, rgb, 3, true, 75, false));
  Save(folder, "jpeg-grey", CompressJpeg(16, 8, grey, 1, false, 75));

  // 2 * 2 * 1 and 1 * 2 * 2 both make four elements, so 16 bytes fill either file.
  Save(folder, "k3dtex", K3dTexFile(2, 2, 1, Pattern(16)));
  Save(folder, "k3dtex-slices", K3dTexFile(1, 2, 2, Pattern(16)));
  return 0;
}
