// Loading a 1024 x 512 texture through the texture image, against the plain work it stands
// for: an uncompressed 24-bit TGA (the kind the data pack holds) against a bare TGA read, and
// a baseline JPEG against plain libjpeg decoding. Both sides produce the same thing, RGB bytes
// with the picture's bottom row first, into new memory. Prints the two ratios (goal: within 1.1).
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

struct Fixture {
  std::string tga;
  std::string jpeg;
  TMemoryStream tgaStream;
  TMemoryStream jpegStream;

  Fixture() {
    const std::vector<uint8_t> rgb = Picture();
    // Uncompressed, bottom row stored first, pixels blue, green, red.
    tga = TTgaHeader{.Width = kWidth, .Height = kHeight}.Bytes();
    for (int32_t y = kHeight - 1; y >= 0; --y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        tga += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
      }
    jpeg = CompressJpeg(kWidth, kHeight, rgb, 3, false, 90, false);
    tgaStream.WriteBuffer(tga.data(), static_cast<int32_t>(tga.size()));
    jpegStream.WriteBuffer(jpeg.data(), static_cast<int32_t>(jpeg.size()));
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_TextureImageTga(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    f.tgaStream.SetPosition(0);
    TRef<I3dImage> image = new T3dImage;
    image->LoadFromStream(f.tgaStream);
    benchmark::DoNotOptimize(image->GetData());
  }
}

// The least a reader must do: check the header, then turn the stored rows' blue, green, red
// into red, green, blue in new memory (not cleared first: every byte is written), with the
// conversion the texture image uses too, so the ratio shows the cost of the path around it.
void BM_BareTgaRead(benchmark::State& state) {
  Fixture& f = Data();
  const auto* file = reinterpret_cast<const uint8_t*>(f.tga.data());
  for (auto _ : state) {
    const int32_t width = GetU16LE(file + 12);
    const int32_t height = GetU16LE(file + 14);
    if (file[2] != 2 || file[16] != 24 || (file[17] & 0x20) != 0) state.SkipWithError("not the expected TGA");
    const std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(width) * height * 3]);
    SwapRedBlue24(file + 18 + file[0], out.get(), static_cast<size_t>(width) * height);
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
BENCHMARK(BM_TextureImageTga)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_BareTgaRead)->Unit(benchmark::kMicrosecond)->Repetitions(5);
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
  reporter.PrintRatio("texture image TGA / bare TGA read", "BM_TextureImageTga", "BM_BareTgaRead", 1.1);
  reporter.PrintRatio("texture image JPEG / plain libjpeg", "BM_TextureImageJpeg", "BM_PlainLibjpeg", 1.1);
  benchmark::Shutdown();
  return 0;
}
