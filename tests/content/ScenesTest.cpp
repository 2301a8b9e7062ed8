// The show's scene files, read back field by field: scene information, a named node, one mesh
// and its material, each chunk ending where the next begins. The mesh keeps to what the show's
// mesh reader takes (flags 0x0A or 0x4A, indices inside the vertices, one triangle group) and
// to what makes it look right: unit normals, closed surfaces whose counter-clockwise faces
// look outwards, shapes of the size and detail the views were made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "platform/rtl/LittleEndian.h"
#include "tests/content/ShowPack.h"
#include "tests/scene/P3dTestSupport.h"

namespace {

constexpr uint32_t kMagic = 0x51454C54u, kScne = 0x53434E45u, kIprs = 0x49505253u, kMesh = 0x4D455348u,
                   kMtrl = 0x4D54524Cu;

struct SceneCase {
  const char* Name;
  uint32_t Flags;
  int32_t MinTriangles, MaxTriangles;
  double MinRadius, MaxRadius;
};

const SceneCase kScenes[] = {
    {"fenwray3.p3d", 0x0A, 8800, 9800, 80, 200},
    {"fenwray4.p3d", 0x0A, 2700, 3100, 80, 200},
    {"fenwray7.p3d", 0x0A, 900, 1100, 80, 200},
    {"fenwray_ful1.p3d", 0x4A, 80, 80, 80, 200},
};

using Point = std::array<float, 3>;

std::array<double, 3> Sub(const float* a, const float* b) { return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]}; }
std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const std::array<double, 3>& a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(ShowScenes, HoldSceneNodeMeshAndMaterialChunksBackToBack) {
  for (const SceneCase& s : kScenes) {
    SCOPED_TRACE(s.Name);
    const std::string file = PackedFile(s.Name);
    const std::vector<SceneChunk> chunks = WalkChunks(file);
    ASSERT_EQ(chunks.size(), 4u);
    const uint32_t tags[] = {kScne, kIprs, kMesh, kMtrl}, versions[] = {0x101, 0x201, 0x101, 0x101};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(chunks[i].Magic, kMagic);
      EXPECT_EQ(chunks[i].Tag, tags[i]);
      EXPECT_EQ(chunks[i].Version, versions[i]);
      EXPECT_EQ(chunks[i].PayloadSize + 20, chunks[i].TotalSize);
    }
    // SCNE: frames 0 to 100 at 30 per second, 160 ticks a frame, two black colours.
    EXPECT_EQ(chunks[0].TotalSize, 20u + 4 * 4 + 6 * 4);
    const auto* scene = reinterpret_cast<const uint8_t*>(file.data() + 20);
    const int32_t frames[4] = {0, 100, 30, 160};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetI32LE(scene + 4 * i), frames[i]);
    for (int i = 16; i < 40; ++i) EXPECT_EQ(scene[i], 0);
  }
}

TEST(ShowScenes, MeshesKeepToTheShowsMeshReader) {
  for (const SceneCase& s : kScenes) {
    SCOPED_TRACE(s.Name);
    const std::string file = PackedFile(s.Name);
    const std::vector<SceneChunk> chunks = WalkChunks(file);
    const MeshPayload m = ReadMesh(file, chunks[2]);
    EXPECT_EQ(m.Id, 1);
    EXPECT_EQ(m.ParentId, 0);
    EXPECT_EQ(m.LinkId, -1);
    EXPECT_FALSE(m.Name.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Pivot[i], 0.0f);  // the reader does not move by the pivot
    EXPECT_EQ(m.Flags, s.Flags);
    // The reader takes VertexCount vertices, IndexCount indices and skips the groups: the
    // chunk must end right there.
    EXPECT_EQ(m.End, chunks[2].Offset + chunks[2].TotalSize);
    EXPECT_EQ(m.IndexCount, m.VertexCount);
    EXPECT_EQ(m.IndexCount % 3, 0);
    for (int32_t i = 0; i < m.IndexCount; ++i) ASSERT_EQ(m.Indices[static_cast<size_t>(i)], static_cast<uint32_t>(i));
    ASSERT_EQ(m.GroupCount, 1);
    EXPECT_EQ(m.Groups[0].Kind, 4u);
    EXPECT_EQ(m.Groups[0].First, 0u);
    EXPECT_EQ(m.Groups[0].Count, static_cast<uint32_t>(m.IndexCount));
    const int32_t triangles = m.IndexCount / 3;
    EXPECT_GE(triangles, s.MinTriangles);
    EXPECT_LE(triangles, s.MaxTriangles);
    const double radius = MeshRadius(m);
    EXPECT_GE(radius, s.MinRadius);
    EXPECT_LE(radius, s.MaxRadius);
  }
  EXPECT_EQ(PackedMesh("fenwray_ful1.p3d").VertexCount, 240);
}

TEST(ShowScenes, NormalsAreUnitAndFacesCounterClockwiseFromOutside) {
  for (const SceneCase& s : kScenes) {
    SCOPED_TRACE(s.Name);
    const MeshPayload m = PackedMesh(s.Name);
    for (int32_t i = 0; i < m.VertexCount; ++i) {
      const float* n = m.Normal(static_cast<uint32_t>(i));
      ASSERT_NEAR(std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]), 1.0, 1e-3) << i;
    }
    double volume = 0;
    std::map<std::pair<Point, Point>, int> edges;  // directed edges, by exact position
    for (int32_t t = 0; t < m.IndexCount; t += 3) {
      const float* a = m.Position(m.Indices[static_cast<size_t>(t)]);
      const float* b = m.Position(m.Indices[static_cast<size_t>(t) + 1]);
      const float* c = m.Position(m.Indices[static_cast<size_t>(t) + 2]);
      const auto face = Cross(Sub(b, a), Sub(c, a));
      const double area = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]) / 2;
      ASSERT_GT(area, 1e-3) << "triangle " << t / 3;
      // The front (counter-clockwise) side faces the way the vertices' normals point.
      double facing = 0;
      for (int k = 0; k < 3; ++k) facing += Dot(face, m.Normal(m.Indices[static_cast<size_t>(t + k)]));
      ASSERT_GT(facing, 0) << "triangle " << t / 3;
      volume += (a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) - a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                 a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6;
      const Point pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]}, pc{c[0], c[1], c[2]};
      ++edges[{pa, pb}];
      ++edges[{pb, pc}];
      ++edges[{pc, pa}];
    }
    // Closed and consistently wound: every edge is met once each way.
    size_t unmatched = 0;
    for (const auto& [edge, count] : edges) {
      const auto back = edges.find({edge.second, edge.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0u);
    // And wound so that the faces look outwards: the enclosed volume counts positive.
    EXPECT_GT(volume, 0);
  }
}

TEST(ShowScenes, TheTexturedGemTilesItsDetailTexture) {
  const MeshPayload m = PackedMesh("fenwray_ful1.p3d");
  float low = 1e9f, high = -1e9f;
  for (int32_t t = 0; t < m.IndexCount; t += 3) {
    const float* a = m.TexCoord(static_cast<uint32_t>(t));
    const float* b = m.TexCoord(static_cast<uint32_t>(t + 1));
    const float* c = m.TexCoord(static_cast<uint32_t>(t + 2));
    const double area = ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    EXPECT_GT(std::abs(area), 0.1) << "triangle " << t / 3 << " squeezes the texture";
    for (const float* uv : {a, b, c}) {
      low = std::min({low, uv[0], uv[1]});
      high = std::max({high, uv[0], uv[1]});
    }
  }
  EXPECT_GT(high - low, 1.0f) << "the texture repeats across a facet";
}

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

bool SameBits(const float* a, const float* b, int n) { return std::memcmp(a, b, static_cast<size_t>(n) * 4) == 0; }

// The engine's standard mesh reader on the show's meshes: each vertex read is merged with the
// first one before it of the same position, normal and texture coordinates, and the merged
// vertices keep the values read.
TEST(ShowScenes, TheStandardMeshReaderMergesEachMeshsEqualVertices) {
  int32_t merged = 0;
  for (const SceneCase& s : kScenes) {
    SCOPED_TRACE(s.Name);
    const MeshPayload m = PackedMesh(s.Name);
    const bool textured = (m.Flags & 0x40) != 0;
    // The expected merge, by the values read: the reader's pivot of 0 turns -0 into +0.
    std::map<std::vector<uint32_t>, int32_t> firstOf;
    std::vector<int32_t> expected, fileVertex;
    for (int32_t v = 0; v < m.VertexCount; ++v) {
      const float* p = m.Position(static_cast<uint32_t>(v));
      std::vector<uint32_t> key = {Bits(p[0] + 0.0f), Bits(p[1] + 0.0f), Bits(p[2] + 0.0f)};
      for (int i = 3; i < m.Stride(); ++i) key.push_back(Bits(p[i]));
      const auto [at, added] = firstOf.try_emplace(key, static_cast<int32_t>(fileVertex.size()));
      if (added) fileVertex.push_back(v);
      expected.push_back(at->second);
    }
    merged += m.VertexCount - static_cast<int32_t>(fileVertex.size());

    Tp3dLoader loader;
    loader.RegisterClass(LoadClassOf<TKeepingGeom>, kP3dQELT, kP3dMESH, 0x101);
    const std::string file = PackedFile(s.Name);
    EXPECT_EQ(LoadBytes(loader, file), static_cast<int32_t>(file.size()));
    ASSERT_EQ(loader.Objects.Count(), 1);
    auto* reader = dynamic_cast<TKeepingGeom*>(loader.Objects.Get<Tp3dLoadObject>(0));
    ASSERT_NE(reader, nullptr);
    I3dVertexList& vertices = *reader->Vertices;
    ASSERT_EQ(vertices.GetCount(), static_cast<int32_t>(fileVertex.size()));
    for (int32_t j = 0; j < vertices.GetCount(); ++j) {
      const auto v = static_cast<uint32_t>(fileVertex[static_cast<size_t>(j)]);
      const float* p = m.Position(v);
      const float* got = vertices.GetPosition(j);
      ASSERT_TRUE(got[0] == p[0] && got[1] == p[1] && got[2] == p[2]) << j;
      ASSERT_TRUE(SameBits(vertices.GetNormal(j), m.Normal(v), 3)) << j;
      if (textured) {
        ASSERT_TRUE(SameBits(vertices.GetTexCoord(j), m.TexCoord(v), 2)) << j;
      }
    }
    ASSERT_EQ(reader->Indices->GetCount(), m.VertexCount);
    const T3dValueArray& indices = reader->Indices->GetData();
    for (int32_t i = 0; i < m.VertexCount; ++i)
      ASSERT_EQ(Bits(indices[static_cast<size_t>(i)]), static_cast<uint32_t>(expected[static_cast<size_t>(i)])) << i;
  }
  EXPECT_GT(merged, 0) << "some of the show's meshes share vertices";
}

TEST(ShowScenes, MaterialAndNodeAreNamedWithTheirIds) {
  for (const SceneCase& s : kScenes) {
    SCOPED_TRACE(s.Name);
    const std::string file = PackedFile(s.Name);
    const std::vector<SceneChunk> chunks = WalkChunks(file);
    auto i32 = [&](size_t at) { return GetI32LE(reinterpret_cast<const uint8_t*>(file.data() + at)); };
    const size_t node = chunks[1].Offset + 20, material = chunks[3].Offset + 20;
    EXPECT_EQ(i32(node), 1);
    EXPECT_EQ(i32(node + 4), 0);
    EXPECT_EQ(i32(node + 8), -1);
    const int32_t nameLength = i32(node + 12);
    EXPECT_GT(nameLength, 0);
    // Position, rotation quaternion and scale follow the name: 40 bytes to the chunk's end.
    EXPECT_EQ(node + 16 + static_cast<size_t>(nameLength) + 40, chunks[1].Offset + chunks[1].TotalSize);
    EXPECT_EQ(i32(material), 0);
    EXPECT_EQ(i32(material + 4), -1);
    EXPECT_EQ(i32(material + 8), -1);
    // Four kept values, four colours, shininess, level and two kept values follow the name.
    EXPECT_EQ(material + 16 + static_cast<size_t>(i32(material + 12)) + 16 + 64 + 8 + 8,
              chunks[3].Offset + chunks[3].TotalSize);
  }
}

}  // namespace
