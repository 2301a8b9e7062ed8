// Merging 200,000 vertices, half of them repeats of earlier ones, through the vertex list as the
// mesh reader does (normal, texture coordinates, position; merging on), against a hash map of
// the same vertex values answering the same lookups. Prints the ratio (goal: within 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Components/core/Korvo3dVertexList.h"
#include "tests/bench/RatioReporter.h"

namespace {

constexpr int kVertices = 200000;
constexpr int kFloats = 8;  // position, normal, texture coordinates, as a mesh file holds them

// The vertices in reading order: every other one repeats one read before it.
struct Vertices {
  std::vector<float> values;

  Vertices() {
    std::mt19937 rng(27);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::vector<int> fresh;
    for (int i = 0; i < kVertices; ++i) {
      if (i % 2 == 1) {
        const size_t from = static_cast<size_t>(fresh[rng() % fresh.size()]) * kFloats;
        values.insert(values.end(), values.begin() + static_cast<long>(from),
                      values.begin() + static_cast<long>(from + kFloats));
      } else {
        fresh.push_back(i);
        for (int k = 0; k < kFloats; ++k) values.push_back(coordinate(rng));
      }
    }
  }
  const float* Vertex(int i) const { return values.data() + static_cast<size_t>(i) * kFloats; }
};

const Vertices& Input() {
  static const Vertices v;
  return v;
}

// The mesh reader's layout: position, normal, colour, texture coordinates and two program
// attributes (18 values).
const T3dVertexFormat kFormat = {vaPosition, vaNormal, vaColor, vaTexCoord1, vaAttrib0, vaAttrib1};
const std::vector<int32_t> kTexDims = {2, 3, 3};

void BM_VertexListMerge(benchmark::State& state) {
  const Vertices& in = Input();
  for (auto _ : state) {
    TRef<T3dVertexList> list = new T3dVertexList;
    list->SetDedupe(true);
    list->SetTexCoordSizes(kTexDims);
    list->SetFormat(kFormat);
    for (int i = 0; i < kVertices; ++i) {
      const float* v = in.Vertex(i);
      list->Normalv(v + 3);
      list->TexCoord(1, v[6], v[7]);
      list->Vertex(v[0], v[1], v[2]);
      benchmark::DoNotOptimize(list->GetLastIndex());
    }
    if (list->GetCount() != kVertices / 2) state.SkipWithError("wrong merge");
  }
}

// The same vertices laid out the same way, looked up by their bytes in a hash map of views into
// a store of the distinct ones; a vertex not found is appended and gets the next index.
void BM_PlainHashMerge(benchmark::State& state) {
  const Vertices& in = Input();
  constexpr size_t kElement = 18;
  for (auto _ : state) {
    std::vector<float> store;
    store.reserve(kVertices * kElement);
    std::unordered_map<std::string_view, int32_t> index;
    float current[kElement] = {};
    for (int i = 0; i < kVertices; ++i) {
      const float* v = in.Vertex(i);
      std::memcpy(current, v, 6 * sizeof(float));  // position, normal
      std::memcpy(current + 10, v + 6, 2 * sizeof(float));  // texture coordinates after the colour
      const std::string_view key(reinterpret_cast<const char*>(current), sizeof current);
      auto found = index.find(key);
      if (found == index.end()) {
        const size_t at = store.size();
        store.insert(store.end(), current, current + kElement);
        found = index.emplace(std::string_view(reinterpret_cast<const char*>(store.data() + at), sizeof current),
                              static_cast<int32_t>(index.size()))
                    .first;
      }
      benchmark::DoNotOptimize(found->second);
    }
    if (index.size() != kVertices / 2) state.SkipWithError("wrong merge");
  }
}

// Repeated, so that the fastest run of each, the one least disturbed by other work on the
// machine, can be compared.
BENCHMARK(BM_VertexListMerge)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainHashMerge)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("vertex merging / plain hash map", "BM_VertexListMerge", "BM_PlainHashMerge", 2);
  benchmark::Shutdown();
  return 0;
}
