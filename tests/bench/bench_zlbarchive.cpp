// Extracting every entry of a pack of about 20 MB of mixed content through the archive,
// against plain zlib inflating the same streams into buffers of the same sizes; and looking up
// every name of a pack of 7,000 entries, against a hash map of the lower-cased names answering
// the same lookups. Prints the ratios of each pair (goals: within 1.05 and within 3).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Components/images/ZLIBArchive.h"
#include "assets/packer/PackWriter.h"
#include "platform/rtl/SysUtils.h"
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

// A pack of many small entries, and each name as a caller would spell it (other letter case,
// a folder in front).
struct ManyNames {
  static constexpr int kEntries = 7000;
  TPackWriter writer;
  TMemoryStream source;
  TZLBArchive archive{nullptr};
  std::vector<std::string> lookups;

  ManyNames() {
    for (int i = 0; i < kEntries; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Layer_%04d_top.tga", i);
      writer.Add(name, "x", /*stored=*/true);
      lookups.push_back(std::string("data\\") + UpperCase(name));
    }
    writer.Commit();
    source.WriteBuffer(writer.Bytes().data(), static_cast<int32_t>(writer.Bytes().size()));
    archive.OpenFromStream(&source);
  }
};

ManyNames& Names() {
  static ManyNames n;
  return n;
}

void BM_ArchiveFindEveryName(benchmark::State& state) {
  ManyNames& n = Names();
  for (auto _ : state)
    for (const std::string& name : n.lookups) benchmark::DoNotOptimize(n.archive.FindFile(name));
}

// The same lookups in a hash map of the lower-cased names: the file part lower-cased, found.
void BM_PlainHashLookup(benchmark::State& state) {
  ManyNames& n = Names();
  std::unordered_map<std::string, int32_t> index;
  for (int32_t i = 0; i < n.archive.EntryCount(); ++i)
    index.try_emplace(LowerCase(n.archive.Entries[static_cast<size_t>(i)].Name.Text()), i);
  for (auto _ : state)
    for (const std::string& name : n.lookups) {
      const auto found = index.find(LowerCase(name.substr(name.find_last_of('\\') + 1)));
      benchmark::DoNotOptimize(found == index.end() ? -1 : found->second);
    }
}

// Repeated, so that the fastest run of each, the one least disturbed by other work on the
// machine, can be compared.
BENCHMARK(BM_ArchiveExtractAll)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainZlibInflate)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ArchiveFindEveryName)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainHashLookup)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("archive extraction / plain zlib inflate", "BM_ArchiveExtractAll", "BM_PlainZlibInflate", 1.05);
  reporter.PrintRatio("archive lookup of every name / plain hash lookup", "BM_ArchiveFindEveryName",
                      "BM_PlainHashLookup", 3);
  benchmark::Shutdown();
  return 0;
}
