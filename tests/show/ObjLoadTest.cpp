// The show's mesh reader: what it builds from the two vertex layouts, what it passes over, the
// meshes it refuses and what a refusal leaves, the vertex block's lifetime, and the loading of
// a scene file from the pack.
#include "show/Parts/ObjLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "assets/p3d/P3dWriter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/show/MeshFrames.h"
#include "tests/show/ShowPlayer.h"
#include "tests/support/Raises.h"

namespace {

// The fields of one mesh chunk, written as given, whether they agree or not.
struct TMeshChunk {
  // Positions and normals without texture coordinates, so six floats a vertex. Changing this alone
  // does not reshape Vertices; SetTriangle must run again.
  uint32_t Flags = 0x0A;
  // The three counts are independent of the vectors below, so that a test can make the header
  // disagree with the data.
  int32_t VertexCount = 3;
  int32_t IndexCount = 3;
  int32_t GroupCount = 1;
  std::vector<float> Vertices;
  std::vector<uint32_t> Indices = {0, 1, 2};
  // How many group records really follow, as opposed to GroupCount, which is only what the header
  // claims.
  int32_t GroupsWritten = 1;

  // A triangle in the plane z = 0 facing +z, with texture coordinates for flags 0x4A.
  TMeshChunk() { SetTriangle(); }
  void SetTriangle() {
    Vertices.clear();
    const float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& c : corners) {
      Vertices.insert(Vertices.end(), {c[0], c[1], 0, 0, 0, 1});
      // Scaled by different factors so that swapped or misplaced coordinates show: corner (1, 0)
      // gets (0.5, 0) and corner (0, 1) gets (0, 0.25).
      if (Flags & 0x40) Vertices.insert(Vertices.end(), {c[0] / 2, c[1] / 4});
    }
  }

  // Keeps the field order that TPackMesh reads back: prefix, pivot, flags, three counts, vertices,
  // indices, groups. Nothing is checked here, since refusing bad values is the reader's task.
  void Write(p3d::P3dWriter& w) const {
    w.BeginChunk(p3d::kMesh, 0x101);
    w.NamedPrefix(1, 0, -1, "Tri");
    const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
    w.Floats(pivot);
    w.UInt(Flags);
    w.Int(VertexCount);
    w.Int(IndexCount);
    w.Int(GroupCount);
    w.Floats(Vertices);
    for (uint32_t i : Indices) w.UInt(i);
    // Each group takes four 4-byte fields, 16 bytes in all.
    for (int32_t g = 0; g < GroupsWritten; ++g) {
      w.UInt(4);
      w.Int(-1);
      w.UInt(0);
      w.UInt(static_cast<uint32_t>(Indices.size()));
    }
    w.EndChunk();
  }
  std::string File() const {
    p3d::P3dWriter w;
    Write(w);
    return w.Data();
  }
};

void Fill(TMemoryStream& stream, const std::string& bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position at the end, so without the rewind a reader would find nothing.
  stream.SetPosition(0);
}

class ObjLoadTest : public ShowPlayerTest {
 protected:
  void SetUp() override {
    ShowPlayerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before player_ is used.
    if (HasFatalFailure()) return;
    FreshBuffers();
  }
  void TearDown() override {
    // The shared buffers outlive a single test, so they are dropped here, while the player whose
    // device made them still exists.
    SharedObjectBuffer.Reset();
    SharedFaceList.Reset();
    ShowPlayerTest::TearDown();
  }

  // New, empty shared buffers, as an object part makes them before it loads.
  void FreshBuffers() {
    // Tests that load more than once call this before each load, because a mesh is refused when
    // the shared buffers already hold one.
    player_->GetDevice()->CreateObjectBuffer(0, SharedObjectBuffer);
    SharedFaceList = TRef<I3dFaceList>(new T3dFaceList);
  }

  // Walks bytes with a loader that knows only the mesh reader, as the object parts load.
  static void Load(const std::string& bytes) {
    TMemoryStream stream;
    Fill(stream, bytes);
    Tp3dLoader loader;
    // Bound to one chunk kind and version, so the walk hands only mesh chunks of version 0x101 to
    // ObjLoad.
    loader.RegisterClass(LoadClassOf<ObjLoad>, kP3dQELT, kP3dMESH, 0x101);
    loader.LoadFromStream(stream, nullptr);
  }

  // Index 0 holds the positions, 1 the normals and 2, when present, the texture coordinates.
  static TRef<I3dVertexBuffer> Vertices(int32_t index) { return SharedObjectBuffer->GetVertexBuffers()->GetItem(index); }
};

TEST_F(ObjLoadTest, EachLayoutGivesItsBuffersOverOneInterleavedBlock) {
  struct Case {
    uint32_t flags;
    int32_t buffers;
    int32_t stride;
  };
  // The strides follow from the floats per vertex: 6 * 4 = 24 bytes, or 8 * 4 = 32 with texture
  // coordinates.
  for (const Case c : {Case{0x0A, 2, 24}, Case{0x4A, 3, 32}}) {
    SCOPED_TRACE(c.flags);
    FreshBuffers();
    TMeshChunk mesh;
    mesh.Flags = c.flags;
    // The constructor filled the vertices for the default flags, so they are rebuilt for the flags
    // just set.
    mesh.SetTriangle();
    // Out of ascending order, so a reader that numbered the corners itself would not pass.
    mesh.Indices = {2, 0, 1};
    Load(mesh.File());

    ASSERT_EQ(SharedObjectBuffer->GetVertexBuffers()->Count(), c.buffers);
    // Positions sit at offset 0, so the first buffer's address is also the start of the
    // interleaved block.
    const auto* block = static_cast<const uint8_t*>(Vertices(0)->GetData());
    const int32_t offsets[3] = {0, 12, 24};
    const uint8_t formats[3] = {2, 2, 1};
    for (int32_t b = 0; b < c.buffers; ++b) {
      SCOPED_TRACE(b);
      const TRef<I3dVertexBuffer> buffer = Vertices(b);
      EXPECT_EQ(buffer->GetCount(), 3);
      EXPECT_EQ(buffer->GetStride(), c.stride);
      EXPECT_EQ(buffer->GetElementType(), 1);
      EXPECT_EQ(buffer->GetFormat(), formats[b]);
      // Compares addresses, not contents: the buffers must be views into one block, not separate
      // copies.
      EXPECT_EQ(static_cast<const uint8_t*>(buffer->GetData()), block + offsets[b]);
    }
    // Every float of the file's vertices, in place.
    for (size_t v = 0; v < mesh.Vertices.size(); ++v) {
      float value;
      std::memcpy(&value, block + v * 4, 4);
      EXPECT_EQ(value, mesh.Vertices[v]) << v;
    }

    ASSERT_EQ(SharedObjectBuffer->GetIndexBuffers()->Count(), 1);
    const TRef<I3dIndexBuffer> indices = SharedObjectBuffer->GetIndexBuffers()->GetItem(0);
    ASSERT_EQ(indices->GetCount(), 3);
    const auto* index = static_cast<const uint32_t*>(indices->GetData());
    EXPECT_EQ(std::vector<uint32_t>(index, index + 3), mesh.Indices);

    ASSERT_EQ(SharedFaceList->GetCount(), 1);
    const auto* face = static_cast<const T3dFace*>(SharedFaceList->GetItem(0));
    EXPECT_EQ(face->First, 0);
    EXPECT_EQ(face->Count, 3);
    EXPECT_EQ(face->Kind, ptTriangles);
  }
}

TEST_F(ObjLoadTest, ThePrefixNamesTheSceneObjectAndTheGroupsArePassedOver) {
  TMeshChunk mesh;
  mesh.GroupCount = 3;
  mesh.GroupsWritten = 3;
  // Six indices form two triangles, while the header announces three groups; the single face
  // checked at the end has to span all six regardless.
  mesh.Indices = {0, 1, 2, 2, 1, 0};
  mesh.IndexCount = 6;
  TMemoryStream stream;
  Fill(stream, mesh.File());
  // ObjLoad::Read is called directly here, without the loader, so the test must consume the chunk
  // header itself and pass it on.
  const Tp3dChunkHeader header = ReadP3dChunkHeader(stream);
  ObjLoad reader(nullptr);
  reader.Read(stream, header, nullptr, nullptr, nullptr);

  EXPECT_EQ(stream.GetPosition(), stream.GetSize());  // 48 bytes past the indices
  ASSERT_TRUE(reader.SceneObject);
  EXPECT_EQ(reader.SceneObject->Name, "Tri");
  EXPECT_EQ(reader.SceneObject->ID, 1);
  EXPECT_EQ(reader.SceneObject->LinkID, -1);
  ASSERT_EQ(SharedFaceList->GetCount(), 1);
  EXPECT_EQ(static_cast<const T3dFace*>(SharedFaceList->GetItem(0))->Count, 6);
}

TEST_F(ObjLoadTest, MalformedMeshesAreRefusedAndLeaveTheSharedBuffersEmpty) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer; each one spoils
    // a fresh, valid chunk.
    void (*change)(TMeshChunk&);
    const char* message;
  };
  // Fields that contradict each other give "Read Error", counts beyond the data give "Stream read
  // error", and sizes past 32 bits give "Integer overflow": 0x10000000 groups of 16 bytes come to
  // exactly 2^32. The oversized index counts, 999 and 2147483646, are multiples of three, so the
  // whole-triangle rule does not catch them first.
  const Case cases[] = {
      {"position only", [](TMeshChunk& m) { m.Flags = 0x02; }, "Read Error"},
      {"normal only", [](TMeshChunk& m) { m.Flags = 0x08; }, "Read Error"},
      {"colours", [](TMeshChunk& m) { m.Flags = 0x1A; }, "Read Error"},
      {"four more values", [](TMeshChunk& m) { m.Flags = 0x2A; }, "Read Error"},
      {"texture coordinates without normals", [](TMeshChunk& m) { m.Flags = 0x42; }, "Read Error"},
      {"an unknown bit", [](TMeshChunk& m) { m.Flags = 0x4B; }, "Read Error"},
      {"an index at the vertex count", [](TMeshChunk& m) { m.Indices = {0, 1, 3}; }, "Read Error"},
      {"an index far beyond", [](TMeshChunk& m) { m.Indices = {0, 0xFFFFFFFFu, 1}; }, "Read Error"},
      {"four indices",
       [](TMeshChunk& m) {
         m.Indices = {0, 1, 2, 0};
         // The count is kept equal to the indices written, so the only thing wrong is that four is
         // no multiple of three.
         m.IndexCount = 4;
       },
       "Read Error"},
      {"two indices",
       [](TMeshChunk& m) {
         m.Indices = {0, 1};
         m.IndexCount = 2;
       },
       "Read Error"},
      {"a negative vertex count", [](TMeshChunk& m) { m.VertexCount = -1; }, "Read Error"},
      {"a negative index count", [](TMeshChunk& m) { m.IndexCount = -3; }, "Read Error"},
      {"a negative group count, which would move the walk back", [](TMeshChunk& m) { m.GroupCount = -2; },
       "Read Error"},
      {"more vertices than bytes", [](TMeshChunk& m) { m.VertexCount = 1000000; }, "Stream read error"},
      {"a vertex block past 32 bits", [](TMeshChunk& m) { m.VertexCount = 0x7FFFFFFF; }, "Integer overflow"},
      {"more indices than bytes", [](TMeshChunk& m) { m.IndexCount = 999; }, "Stream read error"},
      {"an index block past 32 bits", [](TMeshChunk& m) { m.IndexCount = 2147483646; }, "Integer overflow"},
      {"more groups than bytes", [](TMeshChunk& m) { m.GroupCount = 1000; }, "Stream read error"},
      {"a group block past 32 bits", [](TMeshChunk& m) { m.GroupCount = 0x10000000; }, "Integer overflow"},
      {"a file cut inside the vertices",
       [](TMeshChunk& m) {
         // Leaves 10 of the 18 floats the header promises; indices and groups are dropped as well,
         // since their bytes would otherwise be read as the missing vertices.
         m.Vertices.resize(10);
         m.Indices.clear();
         m.GroupsWritten = 0;
       },
       "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives every case its own buffers, so the zero counts below speak for this load alone.
    FreshBuffers();
    TMeshChunk mesh;
    c.change(mesh);
    EXPECT_RAISES(Load(mesh.File()), Exception, c.message);
    EXPECT_EQ(SharedObjectBuffer->GetVertexBuffers()->Count(), 0);
    EXPECT_EQ(SharedObjectBuffer->GetIndexBuffers()->Count(), 0);
    EXPECT_EQ(SharedFaceList->GetCount(), 0);
  }
}

TEST_F(ObjLoadTest, ASecondMeshIsRefusedAndTheFirstStaysAsItWas) {
  TMeshChunk first;
  TMeshChunk second;
  // A fourth vertex and a second triangle give this mesh counts of 4 and 6 against the first one's
  // 3 and 3, so a replaced or mixed mesh would show in the checks.
  second.Vertices.insert(second.Vertices.end(), {1, 1, 0, 0, 0, 1});
  second.VertexCount = 4;
  second.Indices = {0, 1, 2, 1, 3, 2};
  second.IndexCount = 6;
  // Both chunks go into one file, so a single walk meets the second mesh after the first has
  // already been stored.
  p3d::P3dWriter w;
  first.Write(w);
  second.Write(w);
  EXPECT_RAISES(Load(w.Data()), Exception, "Read Error");
  // Two buffers are the first mesh's positions and normals; appending the second mesh would have
  // made four.
  EXPECT_EQ(SharedObjectBuffer->GetVertexBuffers()->Count(), 2);
  EXPECT_EQ(Vertices(0)->GetCount(), 3);
  ASSERT_EQ(SharedObjectBuffer->GetIndexBuffers()->Count(), 1);
  EXPECT_EQ(SharedObjectBuffer->GetIndexBuffers()->GetItem(0)->GetCount(), 3);
  ASSERT_EQ(SharedFaceList->GetCount(), 1);
  EXPECT_EQ(static_cast<const T3dFace*>(SharedFaceList->GetItem(0))->Count, 3);
}

TEST_F(ObjLoadTest, TheVertexBlockLivesAsLongAsAnyBufferOverIt) {
  TMeshChunk mesh;
  Load(mesh.File());
  // This reference is taken before the object buffer is let go, and from then on it is what the
  // test relies on to keep the block alive.
  const TRef<I3dVertexBuffer> normals = Vertices(1);
  SharedObjectBuffer.Reset();
  for (int32_t v = 0; v < 3; ++v) {
    // GetData already points at the first normal, so stepping by six floats, the 24-byte stride,
    // reaches the next vertex's normal.
    const auto* n = static_cast<const float*>(normals->GetData()) + v * 6;
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], 1.0f);
  }
}

TEST_F(ObjLoadTest, ASceneFileFromThePackGivesItsMeshAndNothingElse) {
  // Parsed by the test's own reader, so the expected values do not pass through ObjLoad.
  const TPackMesh mesh("fenwray4.p3d");
  LoadSharedMesh(*player_->GetDevice(), "fenwray4.p3d");
  // Two buffers mean that this file's mesh carries no texture coordinates, which is why the loop
  // below steps six floats a vertex.
  ASSERT_EQ(SharedObjectBuffer->GetVertexBuffers()->Count(), 2);
  const TRef<I3dVertexBuffer> positions = Vertices(0);
  ASSERT_EQ(positions->GetCount(), static_cast<int32_t>(mesh.Positions.size()));
  for (size_t v = 0; v < mesh.Positions.size(); ++v) {
    const auto* p = static_cast<const float*>(positions->GetData()) + v * 6;
    // Exact equality is right here: both sides come from the same file float, and widening it to
    // double loses nothing.
    EXPECT_EQ(p[0], mesh.Positions[v].X);
    EXPECT_EQ(p[1], mesh.Positions[v].Y);
    EXPECT_EQ(p[2], mesh.Positions[v].Z);
  }
  ASSERT_EQ(SharedFaceList->GetCount(), 1);
  // One face takes in every index of the file's mesh, however many groups the file divides it
  // into.
  EXPECT_EQ(static_cast<const T3dFace*>(SharedFaceList->GetItem(0))->Count, static_cast<int32_t>(mesh.Indices.size()));
}

TEST_F(ObjLoadTest, AFileThatIsNotThereStopsTheLoad) {
  // A missing file has to raise out of LoadSharedMesh; returning quietly with empty buffers would
  // fail the test.
  EXPECT_RAISES(LoadSharedMesh(*player_->GetDevice(), "nowhere.p3d"), Exception, "Must open a stream");
}

}  // namespace
