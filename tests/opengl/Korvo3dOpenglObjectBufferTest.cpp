// The system-memory object buffer: strides and block sizes of new buffers, caller memory, the
// order of the lists, publishing the data pointers, and the overflow check on block sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Components/opengl/Korvo3dOpenglObjectBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace {

// GoogleTest builds a new fixture for each test, so buffer_ starts with empty lists. It holds a
// counted reference, which the lifetime tests drop early with Reset() while they keep buffers of
// their own.
class ObjectBufferTest : public testing::Test {
 protected:
  TRef<T3dOpenglSystemObjectBuffer> buffer_{new T3dOpenglSystemObjectBuffer};
};

struct TStrideCase {
  uint8_t elementType, format;
  int32_t stride;
};

TEST_F(ObjectBufferTest, NewVertexBuffersArePackedElementsOnTheirOwnBlock) {
  // The stride is the component count times the component size, where type 1 takes four bytes and
  // type 0 takes one. Format 2 has three components, giving 12 or 3; formats 3 and 5 both have
  // four, giving 16 for type 1.
  const TStrideCase cases[] = {{1, 2, 12}, {1, 1, 8}, {1, 0, 4}, {1, 3, 16},
                               {1, 5, 16}, {0, 3, 4}, {0, 2, 3}, {0, 4, 1}};
  for (const TStrideCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{c.elementType} << " format " << int{c.format});
    TRef<I3dVertexBuffer> vertices;
    buffer_->CreateVertexBuffer(100, c.elementType, c.format, nullptr, vertices);
    ASSERT_TRUE(vertices);
    EXPECT_EQ(vertices->GetStride(), c.stride);
    EXPECT_EQ(vertices->GetCount(), 100);
    EXPECT_EQ(vertices->GetElementType(), c.elementType);
    EXPECT_EQ(vertices->GetFormat(), c.format);
    // The block exists from creation, but the data pointer stays null until UpdateBuffers
    // publishes it. Users of a new buffer must therefore write through GetMemory.
    EXPECT_EQ(vertices->GetData(), nullptr);
    ASSERT_NE(vertices->GetMemory(), nullptr);
    // The whole block is there to write (a short block shows under the address sanitizer).
    std::memset(vertices->GetMemory(), 0x5A, static_cast<size_t>(100 * c.stride));
  }
}

TEST_F(ObjectBufferTest, CallerMemoryAndStrideAreKept) {
  std::vector<uint8_t> block(10 * 32);
  TRef<I3dVertexBuffer> vertices;
  buffer_->CreateVertexBufferEx(10, 1, 2, 32, block.data(), vertices);
  EXPECT_EQ(vertices->GetMemory(), block.data());
  EXPECT_EQ(vertices->GetStride(), 32);

  // Without memory the block holds tightly packed elements, whatever the stride.
  TRef<I3dVertexBuffer> own;
  buffer_->CreateVertexBufferEx(10, 1, 2, 32, nullptr, own);
  EXPECT_EQ(own->GetStride(), 32);
  ASSERT_NE(own->GetMemory(), nullptr);
  // Ten packed elements of 12 bytes make 120 bytes, although the kept stride of 32 would suggest
  // 320. Writing more than 120 here would run past the block.
  std::memset(own->GetMemory(), 0, 10 * 12);

  uint32_t indices[6] = {};
  TRef<I3dIndexBuffer> callerIndices;
  buffer_->CreateIndexBuffer(6, indices, callerIndices);
  EXPECT_EQ(callerIndices->GetMemory(), indices);
  EXPECT_EQ(callerIndices->GetCount(), 6);
}

TEST_F(ObjectBufferTest, IndexBuffersHoldFourBytesPerIndex) {
  TRef<I3dIndexBuffer> indices;
  buffer_->CreateIndexBuffer(6, nullptr, indices);
  ASSERT_NE(indices->GetMemory(), nullptr);
  EXPECT_EQ(indices->GetData(), nullptr);
  std::memset(indices->GetMemory(), 0xFF, 24);
  // Six indices of four bytes fill the 24 bytes set above, so index 5, the last one, starts at
  // byte 20.
  EXPECT_EQ(indices->GetIndexAddress(5), static_cast<uint8_t*>(indices->GetMemory()) + 20);
}

TEST_F(ObjectBufferTest, BuffersAreIndexedInCreationOrderListByList) {
  TRef<I3dVertexBuffer> v0, v1, v2;
  TRef<I3dIndexBuffer> i0, i1;
  // Creation alternates between the two kinds to show that each list counts on its own: i0 is
  // index 0 although a vertex buffer was made before it.
  buffer_->CreateVertexBuffer(4, 1, 2, nullptr, v0);
  buffer_->CreateIndexBuffer(6, nullptr, i0);
  buffer_->CreateVertexBuffer(4, 1, 2, nullptr, v1);
  buffer_->CreateIndexBuffer(3, nullptr, i1);
  buffer_->CreateVertexBuffer(4, 1, 1, nullptr, v2);
  T3dVertexBufferList* vertices = buffer_->GetVertexBuffers();
  T3dIndexBufferList* indices = buffer_->GetIndexBuffers();
  EXPECT_EQ(vertices, buffer_->GetVertexBuffers()) << "the list itself, not a copy";
  ASSERT_EQ(vertices->Count(), 3);
  ASSERT_EQ(indices->Count(), 2);
  EXPECT_EQ(vertices->GetItem(0), v0);
  EXPECT_EQ(vertices->GetItem(1), v1);
  EXPECT_EQ(vertices->GetItem(2), v2);
  EXPECT_EQ(indices->GetItem(0), i0);
  EXPECT_EQ(indices->GetItem(1), i1);
}

TEST_F(ObjectBufferTest, UpdateBuffersPublishesEveryBlockAsItsDataPointer) {
  std::vector<float> caller(3 * 4);
  TRef<I3dVertexBuffer> own, borrowed;
  TRef<I3dIndexBuffer> indices;
  buffer_->CreateVertexBuffer(4, 1, 2, nullptr, own);
  // The twelve floats of the caller are 48 bytes, exactly four vertices of 12 bytes. Caller memory
  // is also held back until the publication, just like memory the buffer allocates itself.
  buffer_->CreateVertexBuffer(4, 1, 2, caller.data(), borrowed);
  buffer_->CreateIndexBuffer(6, nullptr, indices);
  EXPECT_EQ(own->GetData(), nullptr);
  EXPECT_EQ(borrowed->GetData(), nullptr);
  EXPECT_EQ(indices->GetData(), nullptr);
  buffer_->UpdateBuffers();
  EXPECT_EQ(own->GetData(), own->GetMemory());
  EXPECT_EQ(borrowed->GetData(), caller.data());
  EXPECT_EQ(indices->GetData(), indices->GetMemory());

  // A buffer made after the publication waits for the next one.
  TRef<I3dVertexBuffer> later;
  buffer_->CreateVertexBuffer(4, 1, 1, nullptr, later);
  EXPECT_EQ(later->GetData(), nullptr);
  buffer_->UpdateBuffers();
  EXPECT_EQ(later->GetData(), later->GetMemory());
}

TEST_F(ObjectBufferTest, ABlockSizeBeyond32BitsRaisesAndAddsNothing) {
  TRef<I3dVertexBuffer> vertices;
  // 0x10000000 elements of 12 bytes need 0xC0000000 bytes, beyond the signed 32-bit maximum of
  // 0x7FFFFFFF. The size must be checked before the buffer joins the list, or a failed creation
  // would leave an entry behind.
  EXPECT_THROW(buffer_->CreateVertexBuffer(0x10000000, 1, 2, nullptr, vertices), EIntOverflow);
  EXPECT_FALSE(vertices);
  EXPECT_EQ(buffer_->GetVertexBuffers()->Count(), 0);
  TRef<I3dIndexBuffer> indices;
  // 0x20000000 indices of four bytes need 0x80000000 bytes, just one more than a signed 32-bit
  // size can hold.
  EXPECT_THROW(buffer_->CreateIndexBuffer(0x20000000, nullptr, indices), EIntOverflow);
  EXPECT_FALSE(indices);
  EXPECT_EQ(buffer_->GetIndexBuffers()->Count(), 0);
  // With caller memory nothing is sized, so nothing overflows.
  float block[3];
  buffer_->CreateVertexBuffer(0x10000000, 1, 2, block, vertices);
  EXPECT_EQ(vertices->GetCount(), 0x10000000);
}

TEST_F(ObjectBufferTest, AFormatBeyondTheTableHasNoComponents) {
  TRef<I3dVertexBuffer> vertices;
  // No components means a stride of 0, so the block size is 8 * 0 = 0 and GetMemory stays null
  // instead of pointing at an empty block.
  buffer_->CreateVertexBuffer(8, 1, 200, nullptr, vertices);
  EXPECT_EQ(vertices->GetStride(), 0);
  EXPECT_EQ(vertices->GetMemory(), nullptr);
  EXPECT_THROW(buffer_->CreateVertexBuffer(-1, 1, 2, nullptr, vertices), ERangeError);
}

TEST_F(ObjectBufferTest, ReleasingTheObjectBufferReleasesItsBuffers) {
  TRef<I3dVertexBuffer> vertices;
  buffer_->CreateVertexBuffer(4, 1, 2, nullptr, vertices);
  // References besides ours, counted by adding one and releasing it again.
  auto others = [&] {
    // _Release returns the count that remains, which includes our own reference; subtracting one
    // leaves the others. With ours and the list's the count goes 2, 3, 2, and the result is 1.
    vertices->_AddRef();
    return vertices->_Release() - 1;
  };
  EXPECT_EQ(others(), 1) << "the list's";
  buffer_.Reset();
  EXPECT_EQ(others(), 0);
}

// A buffer held beyond its object buffer still has its block: writing and reading the whole
// block is fine (a freed block shows under the address sanitizer).
TEST_F(ObjectBufferTest, ABufferKeptBeyondItsObjectBufferKeepsItsBlock) {
  TRef<I3dVertexBuffer> vertices;
  TRef<I3dIndexBuffer> indices;
  buffer_->CreateVertexBuffer(16, 1, 2, nullptr, vertices);
  buffer_->CreateIndexBuffer(8, nullptr, indices);
  buffer_->UpdateBuffers();
  buffer_.Reset();
  // The volatile pointers keep the compiler from dropping the writes and reads below, which have
  // to touch the memory to prove that it is still there.
  auto* v = static_cast<volatile uint8_t*>(vertices->GetMemory());
  auto* i = static_cast<volatile uint8_t*>(indices->GetMemory());
  for (size_t k = 0; k < 16 * 12; ++k) v[k] = static_cast<uint8_t>(k);
  for (size_t k = 0; k < 8 * 4; ++k) i[k] = static_cast<uint8_t>(k + 1);
  EXPECT_EQ(v[16 * 12 - 1], static_cast<uint8_t>(16 * 12 - 1));
  EXPECT_EQ(i[8 * 4 - 1], 32);
  EXPECT_EQ(vertices->GetData(), vertices->GetMemory());
}

}  // namespace
