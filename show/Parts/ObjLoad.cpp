// The show's mesh chunk reader and the loading of an object part's scene file.
#include "show/Parts/ObjLoad.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "Components/core/Korvo3dBuffers.h"
#include "Components/core/Korvo3dLists.h"
#include "Components/scene/korvo3dLoaderP3dFields.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"

using namespace p3dfields;

TRef<I3dObjectBuffer> SharedObjectBuffer;
TRef<I3dFaceList> SharedFaceList;

namespace {

// The vertex layouts of the show's files: position and normal, then texture coordinates.
constexpr uint32_t kPosition = 0x02;
constexpr uint32_t kNormal = 0x08;
constexpr uint32_t kTexCoord = 0x40;
constexpr uint32_t kPositionNormal = kPosition | kNormal;
constexpr uint32_t kPositionNormalTexCoord = kPosition | kNormal | kTexCoord;

constexpr int32_t kPivotBytes = 28;  // position and a quaternion, not used
constexpr int32_t kGroupBytes = 16;  // kind, material, first, count: not used

// Vertex buffer descriptions: 32-bit floats of 2 or 3 components.
constexpr uint8_t kFloatElements = 1;
constexpr uint8_t kTwoComponents = 1;
constexpr uint8_t kThreeComponents = 2;

// The vertex block goes to GL as it is stored.
static_assert(std::endian::native == std::endian::little);

[[noreturn]] void Refuse() { throw Exception("Read Error"); }

// Floats per vertex: 3 for the position, 3 for the normal, 2 for texture coordinates.
int32_t VertexFloats(uint32_t Flags) {
  int32_t floats = 0;
  if (Flags & kPosition) floats += 3;
  if (Flags & kNormal) floats += 3;
  if (Flags & kTexCoord) floats += 2;
  return floats;
}

// A vertex buffer over one attribute of a mesh's interleaved vertex block. Every buffer of the
// mesh shares the block, so it lives as long as the last of them, wherever they are held.
class TMeshVertexBuffer : public TBaseVertexBuffer {
 public:
  explicit TMeshVertexBuffer(std::shared_ptr<uint8_t[]> Block) : block_(std::move(Block)) {}

 private:
  std::shared_ptr<uint8_t[]> block_;
};

// Appends to Buffer a vertex buffer of Count float elements of Format, each Stride bytes from
// the last, the first at Offset bytes into Block; described as CreateVertexBufferEx describes
// caller memory.
void AddVertexBuffer(I3dObjectBuffer& Buffer, const std::shared_ptr<uint8_t[]>& Block, int32_t Count,
                     uint8_t Format, int32_t Stride, int32_t Offset) {
  TRef<I3dVertexBuffer> vertices(new TMeshVertexBuffer(Block));
  vertices->SetElementType(kFloatElements);
  vertices->SetFormat(Format);
  vertices->SetCount(Count);
  vertices->SetStride(Stride);
  vertices->SetMemory(Count > 0 ? Block.get() + Offset : nullptr);
  Buffer.GetVertexBuffers()->Add(TRef<IInterface>(vertices));
}

// Whether a mesh was read into the shared buffers already: the parts draw buffers 0 to 2 and
// index buffer 0 only, so a second mesh's face would index the first one's indices.
bool SharedBuffersHoldAMesh() {
  return SharedObjectBuffer->GetVertexBuffers()->Count() > 0 || SharedObjectBuffer->GetIndexBuffers()->Count() > 0 ||
         SharedFaceList->GetCount() > 0;
}

}  // namespace

ObjLoad::ObjLoad(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dBase>(nullptr);
}

// Everything is read and checked before the shared buffers change, so a refused mesh leaves
// them as they were.
void ObjLoad::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                   Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  if (SharedBuffersHoldAMesh()) Refuse();

  uint8_t pivot[kPivotBytes];
  Stream.ReadBuffer(pivot, kPivotBytes);
  const uint32_t flags = ReadUInt(Stream);
  const int32_t vertexCount = ReadInt(Stream);
  const int32_t indexCount = ReadInt(Stream);
  const int32_t groupCount = ReadInt(Stream);
  if (flags != kPositionNormal && flags != kPositionNormalTexCoord) Refuse();
  if (vertexCount < 0 || indexCount < 0 || groupCount < 0) Refuse();
  if (indexCount % 3 != 0) Refuse();

  const int32_t floats = VertexFloats(flags);
  const int32_t stride = CheckedMul(floats, int32_t{4});
  const int32_t blockBytes = CheckedMul(vertexCount, stride);
  CheckFits(Stream, blockBytes, 1);
  const auto block = std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(blockBytes));
  Stream.ReadBuffer(block.get(), blockBytes);

  const int32_t indexBytes = CheckedMul(indexCount, int32_t{4});
  CheckFits(Stream, indexBytes, 1);
  std::vector<uint8_t> indexData(static_cast<size_t>(indexBytes));
  Stream.ReadBuffer(indexData.data(), indexBytes);
  for (int32_t i = 0; i < indexCount; ++i)
    if (GetU32LE(&indexData[static_cast<size_t>(i) * 4]) >= static_cast<uint32_t>(vertexCount)) Refuse();

  const int32_t groupsBytes = CheckedMul(groupCount, kGroupBytes);
  CheckFits(Stream, groupsBytes, 1);
  Stream.Seek(groupsBytes, soFromCurrent);

  AddVertexBuffer(*SharedObjectBuffer, block, vertexCount, kThreeComponents, stride, 0);
  AddVertexBuffer(*SharedObjectBuffer, block, vertexCount, kThreeComponents, stride, 12);
  if (flags & kTexCoord) AddVertexBuffer(*SharedObjectBuffer, block, vertexCount, kTwoComponents, stride, 24);
  TRef<I3dIndexBuffer> indices;
  SharedObjectBuffer->CreateIndexBuffer(indexCount, nullptr, indices);
  auto* const memory = static_cast<uint32_t*>(indices->GetMemory());
  for (int32_t i = 0; i < indexCount; ++i) memory[i] = GetU32LE(&indexData[static_cast<size_t>(i) * 4]);

  SharedFaceList->AddPrimitives(0, indexCount, ptTriangles, 0);
  SharedObjectBuffer->UpdateBuffers();
}

void LoadSharedMesh(I3dDevice& Device, const std::string& FileName) {
  Device.CreateObjectBuffer(0, SharedObjectBuffer);
  SharedFaceList = TRef<I3dFaceList>(new T3dFaceList);
  Tp3dLoader loader;
  loader.RegisterClass(LoadClassOf<ObjLoad>, kP3dQELT, kP3dMESH, 0x101);
  loader.LoadFromFile(FileName, nullptr);
}
