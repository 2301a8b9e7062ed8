// The system-memory object buffer: creating vertex and index buffers on caller memory or on
// blocks of its own, and publishing their memory as the data pointers the device draws from.
#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"

#include <new>

#include "Components/core/Korvo3dBuffers.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Bytes per component of an element type: 1 for bytes (0), 4 for floats (1), none otherwise.
int32_t ComponentBytes(uint8_t elementType) { return elementType == 0 ? 1 : elementType == 1 ? 4 : 0; }

// Components per element of a format; a format beyond the table has none.
int32_t ComponentCount(uint8_t format) { return format < 7 ? kVertexFormatComponents[format] : 0; }

}  // namespace

T3dOpenglSystemObjectBuffer::~T3dOpenglSystemObjectBuffer() {
  VertexBuffers.Clear();
  IndexBuffers.Clear();
}

void* T3dOpenglSystemObjectBuffer::AllocateBlock(int32_t Size) {
  if (Size < 0) throw ERangeError();
  if (Size == 0) return nullptr;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(Size)]);
  if (!block) throw EOutOfMemory();
  blocks_.push_back(std::move(block));
  return blocks_.back().get();
}

// The stride of one tightly packed element.
void T3dOpenglSystemObjectBuffer::CreateVertexBuffer(int32_t Count, uint8_t ElementType, uint8_t Format, void* Data,
                                                     TRef<I3dVertexBuffer>& Buffer) {
  const int32_t stride = ComponentBytes(ElementType) * ComponentCount(Format);
  CreateVertexBufferEx(Count, ElementType, Format, stride, Data, Buffer);
}

// The block size is checked before anything is added, so an overflowing count leaves the list
// as it was.
void T3dOpenglSystemObjectBuffer::CreateVertexBufferEx(int32_t Count, uint8_t ElementType, uint8_t Format,
                                                       int32_t Stride, void* Data, TRef<I3dVertexBuffer>& Buffer) {
  Buffer.Reset();
  TRef<I3dVertexBuffer> buffer(new TBaseVertexBuffer);
  buffer->SetElementType(ElementType);
  buffer->SetFormat(Format);
  buffer->SetCount(Count);
  buffer->SetStride(Stride);
  void* memory = Data;
  if (memory == nullptr)
    memory = AllocateBlock(CheckedMul(CheckedMul(Count, ComponentCount(Format)), ComponentBytes(ElementType)));
  buffer->SetMemory(memory);
  VertexBuffers.Add(TRef<IInterface>(buffer));
  Buffer = buffer;
}

void T3dOpenglSystemObjectBuffer::CreateIndexBuffer(int32_t Count, void* Data, TRef<I3dIndexBuffer>& Buffer) {
  Buffer.Reset();
  TRef<I3dIndexBuffer> buffer(new TBaseIndexBuffer);
  buffer->SetCount(Count);
  void* memory = Data;
  if (memory == nullptr) memory = AllocateBlock(CheckedMul(Count, int32_t{4}));
  buffer->SetMemory(memory);
  IndexBuffers.Add(TRef<IInterface>(buffer));
  Buffer = buffer;
}

void T3dOpenglSystemObjectBuffer::UpdateBuffers() {
  for (int32_t i = 0; i < VertexBuffers.Count(); ++i) {
    const TRef<I3dVertexBuffer> buffer = VertexBuffers.GetItem(i);
    buffer->SetData(buffer->GetMemory());
  }
  for (int32_t i = 0; i < IndexBuffers.Count(); ++i) {
    const TRef<I3dIndexBuffer> buffer = IndexBuffers.GetItem(i);
    buffer->SetData(buffer->GetMemory());
  }
}
