// The system-memory object buffer: creating vertex and index buffers on caller memory or on
// blocks of its own, and publishing their memory as the data pointers the device draws from.
#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"

#include <memory>
#include <new>
#include <utility>

#include "Components/core/Korvo3dBuffers.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Bytes per component of an element type: 1 for bytes (0), 4 for floats (1), none otherwise.
int32_t ComponentBytes(uint8_t elementType) { return elementType == 0 ? 1 : elementType == 1 ? 4 : 0; }

// Components per element of a format; a format beyond the table has none.
int32_t ComponentCount(uint8_t format) { return format < 7 ? kVertexFormatComponents[format] : 0; }

// A new uninitialised block of size bytes; none for 0 bytes.
std::unique_ptr<uint8_t[]> AllocateBlock(int32_t size) {
  if (size < 0) throw ERangeError();
  if (size == 0) return nullptr;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!block) throw EOutOfMemory();
  return block;
}

// A buffer that keeps a block allocated here alive for as long as the buffer itself, so that
// whoever still holds the buffer after its object buffer is gone can use its memory. It
// describes the block as any buffer does.
template <class TBuffer>
class TBlockBuffer : public TBuffer {
 public:
  explicit TBlockBuffer(std::unique_ptr<uint8_t[]> block) : block_(std::move(block)) {}

 private:
  std::unique_ptr<uint8_t[]> block_;
};

// A new buffer, keeping Block when there is one.
template <class TBuffer>
TBuffer* NewBuffer(std::unique_ptr<uint8_t[]> block) {
  if (!block) return new TBuffer;
  return new TBlockBuffer<TBuffer>(std::move(block));
}

}  // namespace

T3dOpenglSystemObjectBuffer::~T3dOpenglSystemObjectBuffer() {
  VertexBuffers.Clear();
  IndexBuffers.Clear();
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
  std::unique_ptr<uint8_t[]> block;
  if (Data == nullptr)
    block = AllocateBlock(CheckedMul(CheckedMul(Count, ComponentCount(Format)), ComponentBytes(ElementType)));
  void* const memory = Data != nullptr ? Data : block.get();
  TRef<I3dVertexBuffer> buffer(NewBuffer<TBaseVertexBuffer>(std::move(block)));
  buffer->SetElementType(ElementType);
  buffer->SetFormat(Format);
  buffer->SetCount(Count);
  buffer->SetStride(Stride);
  buffer->SetMemory(memory);
  VertexBuffers.Add(TRef<IInterface>(buffer));
  Buffer = buffer;
}

void T3dOpenglSystemObjectBuffer::CreateIndexBuffer(int32_t Count, void* Data, TRef<I3dIndexBuffer>& Buffer) {
  Buffer.Reset();
  std::unique_ptr<uint8_t[]> block;
  if (Data == nullptr) block = AllocateBlock(CheckedMul(Count, int32_t{4}));
  void* const memory = Data != nullptr ? Data : block.get();
  TRef<I3dIndexBuffer> buffer(NewBuffer<TBaseIndexBuffer>(std::move(block)));
  buffer->SetCount(Count);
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
