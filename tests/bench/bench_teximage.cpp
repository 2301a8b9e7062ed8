// Loading a 1024 x 512 texture through the texture image, against the plain work it stands
// for: uncompressed 24- and 32-bit TGAs stored bottom row first (the two kinds the data pack
// holds) against a bare TGA read, and a baseline JPEG against plain libjpeg decoding. Both
// sides produce the same thing, RGB or RGBA bytes with the picture's bottom row first, into new
// memory. Prints the three ratios (goal: within 1.1).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Components/images/TextureImage.h"
#include "platform/graphics/PixelOrder.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/bench/RatioReporter.h"
#include "tests/support/Pictures.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 512;

// A picture like the show's textures: smooth gradients with a little noise. Rows top first, RGB.
std::vector<uint8_t> Picture() {
  std::mt19937 rng(7);
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      rgb.insert(rgb.end(), {static_cast<uint8_t>(x / 4 + rng() % 4), static_cast<uint8_t>(y / 2 + rng() % 4),
                             static_cast<uint8_t>((x + y) / 6)});
  return rgb;
}

// The picture as an uncompressed TGA of 24 or 32 bits, bottom row stored first, pixels blue,
// green, red (and alpha, here a gradient of its own, with the descriptor's 8 alpha bits).
std::string Tga(const std::vector<uint8_t>& rgb, uint8_t bits) {
  std::string tga = TTgaHeader{.Width = kWidth, .Height = kHeight, .PixelDepth = bits,
                               .Descriptor = static_cast<uint8_t>(bits == 32 ? 8 : 0)}
                        .Bytes();
  for (int32_t y = kHeight - 1; y >= 0; --y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      tga += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
      if (bits == 32) tga += static_cast<char>((x + 2 * y) / 8);
    }
  return tga;
}

struct Fixture {
  std::map<int, std::string> tga;  // by bits per pixel
  std::string jpeg;
  std::map<int, TMemoryStream> tgaStream;
  TMemoryStream jpegStream;

  Fixture() {
    const std::vector<uint8_t> rgb = Picture();
    for (uint8_t bits : {24, 32}) {
      tga[bits] = Tga(rgb, bits);
      tgaStream[bits].WriteBuffer(tga[bits].data(), static_cast<int32_t>(tga[bits].size()));
    }
    jpeg = CompressJpeg(kWidth, kHeight, rgb, 3, false, 90, false);
    jpegStream.WriteBuffer(jpeg.data(), static_cast<int32_t>(jpeg.size()));
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

// The TGA of state.range(0) bits per pixel through the texture image.
void BM_TextureImageTga(benchmark::State& state) {
  TMemoryStream& tga = Data().tgaStream[static_cast<int>(state.range(0))];
  for (auto _ : state) {
    tga.SetPosition(0);
    TRef<I3dImage> image = new T3dImage;
    image->LoadFromStream(tga);
    benchmark::DoNotOptimize(image->GetData());
  }
}

// The least a reader must do: check the header, then turn the stored rows' blue, green, red
// (and alpha) into red, green, blue (and alpha) in new memory (not cleared first: every byte is
// written), with the conversions the texture image uses too, so the ratio shows the cost of
// the path around them.
void BM_BareTgaRead(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const auto* file = reinterpret_cast<const uint8_t*>(Data().tga[bits].data());
  for (auto _ : state) {
    const int32_t width = GetU16LE(file + 12);
    const int32_t height = GetU16LE(file + 14);
    if (file[2] != 2 || file[16] != bits || (file[17] & 0x20) != 0) state.SkipWithError("not the expected TGA");
    const size_t pixels = static_cast<size_t>(width) * height;
    const std::unique_ptr<uint8_t[]> out(new uint8_t[pixels * (bits / 8)]);
    if (bits == 24)
      SwapRedBlue24(file + 18 + file[0], out.get(), pixels);
    else
      SwapRedBlue32(file + 18 + file[0], out.get(), pixels);
    benchmark::DoNotOptimize(out.get());
  }
}

void BM_TextureImageJpeg(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    f.jpegStream.SetPosition(0);
    TRef<I3dImage> image = new T3dImage;
    image->LoadFromStream(f.jpegStream);
    benchmark::DoNotOptimize(image->GetData());
  }
}

// libjpeg with its default settings (the accurate transform, smooth upsampling), rows placed
// bottom row first as they are decoded into new memory, not cleared first.
void BM_PlainLibjpeg(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(f.jpeg.data()), f.jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
    const std::unique_ptr<uint8_t[]> out(new uint8_t[rowBytes * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = out.get() + (cinfo.output_height - 1 - cinfo.output_scanline) * rowBytes;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.get());
  }
}

// Repeated, so that the fastest run of each, the one least disturbed by other work on the
// machine, can be compared.
BENCHMARK(BM_TextureImageTga)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_BareTgaRead)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_TextureImageJpeg)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PlainLibjpeg)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  // Freed blocks stay with malloc. Otherwise glibc hands the larger loop's memory back to the
  // kernel after every iteration and both sides would mostly time the kernel clearing fresh pages.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("texture image TGA / bare TGA read, 24 bits", "BM_TextureImageTga/24", "BM_BareTgaRead/24", 1.1);
  reporter.PrintRatio("texture image TGA / bare TGA read, 32 bits", "BM_TextureImageTga/32", "BM_BareTgaRead/32", 1.1);
  reporter.PrintRatio("texture image JPEG / plain libjpeg", "BM_TextureImageJpeg", "BM_PlainLibjpeg", 1.1);
  benchmark::Shutdown();
  return 0;
}
