// The p3d writer: codes stored with their characters reversed, exact sizes for plain and
// nested chunks, the named prefix and a mesh payload read back field by field.
#include "assets/p3d/P3dWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

#include "platform/rtl/LittleEndian.h"

namespace {

// Does no bounds check: offset + 4 must not exceed the size of bytes.
uint32_t U32At(const std::string& bytes, size_t offset) {
  return GetU32LE(reinterpret_cast<const uint8_t*>(bytes.data() + offset));
}
// Reinterprets the stored bits without converting, so exact comparison with the written float is
// right.
float FloatAt(const std::string& bytes, size_t offset) { return std::bit_cast<float>(U32At(bytes, offset)); }

TEST(P3dWriter, StoresTheCodesWithTheirCharactersReversed) {
  // The first character sits in the highest byte: 53 43 4E 45 is S, C, N, E. Stored low byte
  // first, a code therefore reads backwards in the file.
  EXPECT_EQ(p3d::kScne, 0x53434E45u);
  p3d::P3dWriter w;
  w.BeginChunk(p3d::kMesh, 0x101);
  w.EndChunk();
  // Bytes 0 to 3 are QELT backwards, bytes 4 to 7 the chunk's own code, MESH, backwards.
  EXPECT_EQ(w.Data().substr(0, 8), "TLEQHSEM");
}

// The header takes 20 bytes: the code at 4, the version at 8, the payload size at 12 and the total
// size at 16.
TEST(P3dWriter, ChunkSizesCountTheHeaderPayloadAndNestedChunks) {
  p3d::P3dWriter w;
  w.BeginChunk(p3d::kMtrl, 0x101);
  w.Int(7);
  w.BeginChunk(p3d::kMmap, 0x102);
  w.Int(1);
  w.Int(2);
  w.EndChunk();
  w.EndChunk();
  w.BeginChunk(p3d::kHlpr, 0x101);
  w.EndChunk();
  const std::string& d = w.Data();
  // Outer header 20, its Int 4, the nested chunk 20 + 8 = 28, then the empty third chunk 20: 72 in
  // all.
  ASSERT_EQ(d.size(), 20u + 4 + 28 + 20);
  EXPECT_EQ(U32At(d, 8), 0x101u);
  EXPECT_EQ(U32At(d, 16), 52u);  // outer total: header, payload, nested chunk
  // The payload size counts the nested chunk whole, header included: 4 + 28 = 32, which is the
  // total of 52 less the header.
  EXPECT_EQ(U32At(d, 12), 32u);
  // The nested chunk starts at 24, after the outer header and one Int; the next top-level chunk
  // starts at 52, the outer total.
  EXPECT_EQ(U32At(d, 24 + 8), 0x102u);
  EXPECT_EQ(U32At(d, 24 + 16), 28u);
  EXPECT_EQ(U32At(d, 24 + 12), 8u);
  EXPECT_EQ(U32At(d, 52 + 16), 20u);
  EXPECT_EQ(U32At(d, 52 + 12), 0u);
}

TEST(P3dWriter, RefusesToHandOutBytesWhileAChunkIsOpenOrToCloseNone) {
  p3d::P3dWriter w;
  // The failed close leaves the writer usable: the same object opens a chunk next.
  EXPECT_THROW(w.EndChunk(), std::logic_error);
  w.BeginChunk(p3d::kScne, 0x101);
  // An open chunk can still grow, so its sizes are not final until EndChunk.
  EXPECT_THROW(w.Data(), std::logic_error);
}

TEST(P3dWriter, MeshPayloadFollowsThePrefixPivotFlagsCountsVerticesIndicesAndGroups) {
  const float pivot[7] = {1, 2, 3, 0, 0, 0, 1};
  // Three vertices of six floats each, the vertex size that flags 0x0A stand for.
  const float vertices[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const uint32_t indices[] = {0, 1, 2};
  const p3d::FaceGroup groups[] = {{4, -1, 0, 3}};
  p3d::P3dWriter w;
  p3d::WriteMesh(w, 1, 0, -1, "knot", pivot, 0x0A, 3, vertices, indices, groups);
  const std::string& d = w.Data();
  // p walks the payload field by field, starting just past the chunk header.
  size_t p = 20;
  EXPECT_EQ(U32At(d, p), 1u);
  EXPECT_EQ(U32At(d, p + 4), 0u);
  // The -1 is stored as a 32-bit two's complement value, so it reads back unsigned as all ones.
  EXPECT_EQ(U32At(d, p + 8), 0xFFFFFFFFu);
  ASSERT_EQ(U32At(d, p + 12), 4u);
  EXPECT_EQ(d.substr(p + 16, 4), "knot");
  // Three 4-byte values, the name's length and its 4 characters make 20; the name has no
  // terminator.
  p += 20;
  EXPECT_EQ(FloatAt(d, p), 1.0f);
  EXPECT_EQ(FloatAt(d, p + 8), 3.0f);
  // The pivot is 7 floats, 28 bytes.
  p += 28;
  EXPECT_EQ(U32At(d, p), 0x0Au);
  // Vertex, index and group counts follow the flags, all ahead of the data they describe.
  EXPECT_EQ(U32At(d, p + 4), 3u);
  EXPECT_EQ(U32At(d, p + 8), 3u);
  EXPECT_EQ(U32At(d, p + 12), 1u);
  p += 16;
  EXPECT_EQ(FloatAt(d, p + 6 * 4), 1.0f);  // second vertex's X
  p += 18 * 4;
  // The third index; the three take 12 bytes.
  EXPECT_EQ(U32At(d, p + 8), 2u);
  p += 12;
  EXPECT_EQ(U32At(d, p), 4u);
  EXPECT_EQ(U32At(d, p + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(d, p + 12), 3u);
  p += 16;
  // Ending exactly at the end shows that nothing follows the groups: 20 + 20 + 28 + 16 + 72 + 12 +
  // 16 = 184.
  EXPECT_EQ(p, d.size());
  EXPECT_EQ(U32At(d, 16), d.size());
}

TEST(P3dWriter, MeshVertexDataMustMatchItsFlags) {
  // Sizes are in floats per vertex. From case to case, bit 0x08 adds 3, bit 0x40 adds 2, and bits
  // 0x10 and 0x20 together add 7.
  struct Case {
    uint32_t flags;
    int32_t size;
  } cases[] = {{0x02, 3}, {0x0A, 6}, {0x4A, 8}, {0x7A, 15}};
  for (const Case& c : cases) EXPECT_EQ(p3d::MeshVertexSize(c.flags), c.size) << c.flags;
  const float pivot[7] = {};
  const float vertices[] = {0, 0, 0, 0, 0, 1};
  p3d::P3dWriter w;
  // Flags 0x4A need 8 floats for the one vertex, but only 6 are given.
  EXPECT_THROW(p3d::WriteMesh(w, 1, 0, -1, "m", pivot, 0x4A, 1, vertices, {}, {}), std::invalid_argument);
}

// Payload sizes of the other chunks: prefix (16 bytes and the name) where named, then fields.
TEST(P3dWriter, ThePayloadsHaveTheirFormatsSizes) {
  // Payloads leave out the 20-byte header. The unnamed node, for example, has one Int and 3 + 4 +
  // 3 floats: 4 + 40 = 44. The lambdas must stay without captures to convert to the function
  // pointer.
  struct Case {
    const char* what;
    void (*write)(p3d::P3dWriter&);
    uint32_t tag, version, payload;
  } cases[] = {
      {"unnamed node", [](p3d::P3dWriter& w) { p3d::WriteUnnamedNode(w, 1, {1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}); },
       p3d::kIprs, 0x101, 44},
      {"camera", [](p3d::P3dWriter& w) { p3d::WriteCamera(w, 1, 0, -1, "cam", 60, 1000, 1); }, p3d::kCamr, 0x101,
       16 + 3 + 16},
      {"helper", [](p3d::P3dWriter& w) { p3d::WriteHelper(w, 1, 0, -1, "h"); }, p3d::kHlpr, 0x101, 16 + 1 + 4},
      {"light", [](p3d::P3dWriter& w) { p3d::WriteLight(w, 1, 0, -1, "l", p3d::Light{}); }, p3d::kLght, 0x101,
       16 + 1 + 96},
      {"map 0x101", [](p3d::P3dWriter& w) { p3d::WriteMap(w, 0x101, 1, 0, {1, 2}, {3, 4}); }, p3d::kMmap, 0x101, 24},
      {"map 0x102", [](p3d::P3dWriter& w) { p3d::WriteMap(w, 0x102, 1, 0, {1, 2}, {3, 4}); }, p3d::kMmap, 0x102, 28},
      {"image", [](p3d::P3dWriter& w) { p3d::WriteImage(w, 1, 0, -1, "i", 1, 2, 1, 3, 2, "abcdef"); }, p3d::kTxtr,
       0x101, 16 + 1 + 4 + 16 + 6},
      {"image without pixels", [](p3d::P3dWriter& w) { p3d::WriteImage(w, 1, 0, -1, "i", 0, 2, 1, 3, 2, ""); },
       p3d::kTxtr, 0x101, 16 + 1 + 4},
      {"controller without keys",
       [](p3d::P3dWriter& w) {
         p3d::Controller c;
         // Without keys the fixed part is 20 bytes, 8 fewer than in the next case.
         c.HasKeys = 0;
         p3d::WriteController(w, c, {});
       },
       p3d::kCtrl, 0x101, 20},
      {"controller with a key",
       [](p3d::P3dWriter& w) {
         p3d::Controller c;
         c.KeyCount = 1;
         // One key is seven floats, the second 28 of the expected payload.
         const float values[7] = {1, 2, 3, 0, 0, 0, 1};
         p3d::WriteController(w, c, values);
       },
       p3d::kCtrl, 0x101, 28 + 28},
  };
  for (const Case& c : cases) {
    // A new writer for each case puts its chunk at offset 0, where the checks below read the
    // header.
    p3d::P3dWriter w;
    c.write(w);
    const std::string& d = w.Data();
    EXPECT_EQ(U32At(d, 4), c.tag) << c.what;
    EXPECT_EQ(U32At(d, 8), c.version) << c.what;
    EXPECT_EQ(U32At(d, 12), c.payload) << c.what;
    EXPECT_EQ(d.size(), c.payload + 20) << c.what;
  }
}

TEST(P3dWriter, TheLightBlockHoldsItsFieldsAtTheirOffsets) {
  // The fields set get distinct values, so two swapped fields would fail the checks.
  p3d::Light light;
  light.Spot = 1;
  light.Directional = 2;
  light.Color[1] = 0.5f;
  light.Multiplier = 3;
  light.DiffuseOn = 4;
  light.SpecularOn = 5;
  light.ConeAngle = 64;
  p3d::P3dWriter w;
  p3d::WriteLight(w, 1, 0, -1, "", light);
  const std::string& d = w.Data();
  // With an empty name the prefix is exactly 16 bytes, so the block starts at 36.
  const size_t block = 20 + 16;
  EXPECT_EQ(U32At(d, block + 8), 1u);
  EXPECT_EQ(U32At(d, block + 12), 2u);
  // Color starts at offset 16, so its second float is at 20.
  EXPECT_EQ(FloatAt(d, block + 20), 0.5f);
  EXPECT_EQ(FloatAt(d, block + 28), 3.0f);
  EXPECT_EQ(U32At(d, block + 40), 4u);
  EXPECT_EQ(U32At(d, block + 44), 5u);
  EXPECT_EQ(FloatAt(d, block + 64), 64.0f);
  // The last 4 bytes of the 96-byte block, expected zero since the test sets nothing there.
  EXPECT_EQ(U32At(d, block + 92), 0u);
}

}  // namespace
