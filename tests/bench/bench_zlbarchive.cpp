// Extracting every entry of a pack of about 20 MB of mixed content through the archive,
// against plain zlib inflating the same streams into buffers of the same sizes. Prints the
// ratio of the two (goal: within 1.1).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Components/images/ZLIBArchive.h"
#include "assets/packer/PackWriter.h"
#include "tests/bench/RatioReporter.h"

namespace {

// Content like the show's: pictures with smooth gradients and flat areas, scene data (floats),
// text, and noise that does not compress.
std::string MixedFile(size_t index, size_t size) {
  std::mt19937 rng(static_cast<uint32_t>(index));
  std::string s(size, '\0');
  switch (index % 4) {
    case 0:  // a picture: gradients with a little noise
      for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i % 1024) / 4 + (rng() % 3));
      break;
    case 1:  // scene data: floats with slow changes
      for (size_t i = 0; i + 4 <= size; i += 4) {
        const float f = static_cast<float>(i % 4096) * 0.01f;
        std::memcpy(&s[i], &f, 4);
      }
      break;
    case 2:  // text
      for (size_t i = 0; i < size; ++i) s[i] = "lorem ipsum dolor sit amet, consectetur "[(i * 7 + rng() % 2) % 40];
      break;
    default:  // noise
      for (char& c : s) c = static_cast<char>(rng());
  }
  return s;
}

struct Fixture {
  TPackWriter writer;
  std::vector<std::string> streams;  // each entry's zlib stream
  std::vector<uint32_t> sizes;
  TMemoryStream source;
  TZLBArchive archive{nullptr};

  Fixture() {
    writer.Commit();
    for (size_t i = 0; i < 20; ++i) writer.Add("file" + std::to_string(i) + ".bin", MixedFile(i, 1 << 20));
    writer.Commit();
    const std::string& bytes = writer.Bytes();
    for (const auto& e : writer.Entries()) {
      streams.push_back(bytes.substr(e.Offset, e.PackedSize));
      sizes.push_back(e.Size);
    }
    source.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    archive.OpenFromStream(&source);
  }
};

Fixture& Pack() {
  static Fixture f;
  return f;
}

void BM_ArchiveExtractAll(benchmark::State& state) {
  Fixture& f = Pack();
  for (auto _ : state) {
    for (int32_t i = 0; i < f.archive.EntryCount(); ++i) {
      // Sized beforehand, as the asset stream does.
      TMemoryStream out;
      out.SetSize(static_cast<int32_t>(f.sizes[static_cast<size_t>(i)]));
      f.archive.ExtractToStream(out, i);
      benchmark::DoNotOptimize(out.Memory());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20 * (1 << 20));
}

void BM_PlainZlibInflate(benchmark::State& state) {
  Fixture& f = Pack();
  for (auto _ : state) {
    for (size_t i = 0; i < f.streams.size(); ++i) {
      std::vector<uint8_t> out(f.sizes[i]);
      uLongf size = static_cast<uLongf>(out.size());
      if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(f.streams[i].data()),
                     static_cast<uLong>(f.streams[i].size())) != Z_OK)
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20 * (1 << 20));
}

// Repeated, so that the fastest run of each, the one least disturbed by other work on the
// machine, can be compared.
BENCHMARK(BM_ArchiveExtractAll)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainZlibInflate)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("archive extraction / plain zlib inflate", "BM_ArchiveExtractAll", "BM_PlainZlibInflate", 1.1);
  benchmark::Shutdown();
  return 0;
}
