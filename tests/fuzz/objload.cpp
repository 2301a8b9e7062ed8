// Fuzz target: arbitrary bytes walked as a scene file by a loader that knows only the show's
// mesh reader, as the object parts load. The walk must end (or fail with one of the platform's
// exceptions) without reading past the data; whatever mesh was read must be drawable as the
// parts draw it: one triangle face over index buffer 0, every index inside the vertices, and
// every vertex buffer's elements inside memory that outlives the object buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Components/core/Korvo3dLists.h"
#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "show/Parts/ObjLoad.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads every element of the buffer, so that the sanitizer sees each byte a draw would read.
float Touch(I3dVertexBuffer& buffer) {
  const int32_t components = buffer.GetFormat() == 1 ? 2 : 3;
  float sum = 0;
  for (int32_t i = 0; i < buffer.GetCount(); ++i) {
    const auto* element = static_cast<const uint8_t*>(buffer.GetData()) + static_cast<size_t>(i) * buffer.GetStride();
    for (int32_t c = 0; c < components; ++c) {
      float value;
      std::memcpy(&value, element + c * 4, 4);
      sum += value;
    }
  }
  return sum;
}

void CheckMesh() {
  T3dVertexBufferList& vertices = *SharedObjectBuffer->GetVertexBuffers();
  T3dIndexBufferList& indices = *SharedObjectBuffer->GetIndexBuffers();
  if (SharedFaceList->GetCount() == 0) {
    Check(vertices.Count() == 0 && indices.Count() == 0);
    return;
  }
  Check(SharedFaceList->GetCount() == 1);
  Check(vertices.Count() == 2 || vertices.Count() == 3);
  Check(indices.Count() == 1);
  const auto* face = static_cast<const T3dFace*>(SharedFaceList->GetItem(0));
  const TRef<I3dIndexBuffer> index = indices.GetItem(0);
  Check(face->Kind == ptTriangles && face->First == 0 && face->Count == index->GetCount() && face->Count % 3 == 0);
  const int32_t count = vertices.GetItem(0)->GetCount();
  for (int32_t b = 1; b < vertices.Count(); ++b) Check(vertices.GetItem(b)->GetCount() == count);
  const auto* values = static_cast<const uint32_t*>(index->GetData());
  for (int32_t i = 0; i < index->GetCount(); ++i) Check(values[i] < static_cast<uint32_t>(count));

  // The buffers are kept past their object buffer, as a part may keep them.
  const TRef<I3dVertexBuffer> kept[3] = {vertices.GetItem(0), vertices.GetItem(1),
                                         vertices.Count() > 2 ? vertices.GetItem(2) : nullptr};
  SharedObjectBuffer.Reset();
  float sum = 0;
  for (const TRef<I3dVertexBuffer>& buffer : kept)
    if (buffer) sum += Touch(*buffer);
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  SharedObjectBuffer = TRef<I3dObjectBuffer>(new T3dOpenglSystemObjectBuffer);
  SharedFaceList = TRef<I3dFaceList>(new T3dFaceList);
  {
    Tp3dLoader loader;
    loader.RegisterClass(LoadClassOf<ObjLoad>, kP3dQELT, kP3dMESH, 0x101);
    try {
      loader.LoadFromStream(stream, nullptr);
    } catch (const Exception&) {
      // A refused mesh or a broken file stops the walk; what was read before stays.
    }
  }
  CheckMesh();
  SharedObjectBuffer.Reset();
  SharedFaceList.Reset();
  return 0;
}
