// Small pictures for the codec tests, the fuzz seeds and the benchmarks: TGA headers written
// field by field, k3dTex files, and JPEG data made by libjpeg's own compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 18 bytes that open a TGA file; the defaults describe a 1 x 1 uncompressed 24-bit picture
// stored bottom row first.
struct TTgaHeader {
  uint8_t IdLength = 0;
  uint8_t ColorMapType = 0;
  uint8_t ImageType = 2;
  uint16_t MapFirst = 0;
  uint16_t MapLength = 0;
  uint8_t MapEntrySize = 0;
  uint16_t Width = 1;
  uint16_t Height = 1;
  uint8_t PixelDepth = 24;
  uint8_t Descriptor = 0;

  std::string Bytes() const;
};

// A k3dTex file: the magic, the three extents and the given pixel bytes.
std::string K3dTexFile(int32_t width, int32_t height, int32_t depth, const std::string& pixels);

// JPEG data of a picture given as rows top first, with components bytes per pixel (3: red,
// green, blue; 1: grey). Progressive uses libjpeg's simple progression; fullChroma keeps the
// colour at full resolution (4:4:4) instead of halving it both ways.
std::string CompressJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& pixels, int32_t components,
                         bool progressive, int32_t quality = 95, bool fullChroma = true);
