// Memory vertex and index buffers: addressing, component sizes, the unpublished data pointer
// and blocks that outlive their buffers.
#include "Components/core/Korvo3dBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// Pointers are compared as integers, so an offset can be added freely and an address that no real
// memory backs, such as 0x1000, can be checked without reading it.
uintptr_t At(void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(Korvo3dBuffers, AddressesIgnoreLayoutAndCount) {
  alignas(16) static uint8_t block[256];
  TRef<I3dVertexBuffer> v = new TBaseVertexBuffer;
  v->SetMemory(block);
  // Stride, format and count are set to values that would change the results if the address
  // methods used them. With stride 40, GetAddress3f(2) would give 80, but 2 elements of 3 floats
  // give 24, and index 7 is accepted although the count is 1.
  v->SetStride(40);
  v->SetFormat(5);
  v->SetCount(1);
  const uintptr_t a = At(block);
  const struct {
    void* (I3dVertexBuffer::*op)(int32_t);
    int32_t index;
    uintptr_t offset;
  } cases[] = {
      {&I3dVertexBuffer::GetAddress2f, 3, 24},  {&I3dVertexBuffer::GetAddress3f, 2, 24},
      {&I3dVertexBuffer::GetAddress4f, 5, 80},  {&I3dVertexBuffer::GetByteAddress, 7, 7},
      {&I3dVertexBuffer::GetWordAddress, 7, 14}, {&I3dVertexBuffer::GetDWordAddress, 7, 28},
      {&I3dVertexBuffer::GetAddress3f, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(At(((*v).*c.op)(c.index)), a + c.offset) << c.index;

  TRef<I3dIndexBuffer> i = new TBaseIndexBuffer;
  i->SetMemory(block);
  EXPECT_EQ(At(i->GetIndexAddress(9)), a + 36);
}

TEST(Korvo3dBuffers, AddressArithmeticIsOverflowChecked) {
  TRef<I3dVertexBuffer> v = new TBaseVertexBuffer;
  v->SetMemory(reinterpret_cast<void*>(0x1000));
  EXPECT_THROW(v->GetAddress4f(0x10000000), EIntOverflow);  // 16 x 2^28 passes 32 bits
  // -2^31 times 12 bytes does not fit in 32 bits, so the product itself raises.
  EXPECT_THROW(v->GetAddress3f(INT32_MIN), EIntOverflow);
  EXPECT_THROW(v->GetByteAddress(-0x2000), EIntOverflow);   // below address 0
  // A negative index is accepted while the sum stays above zero: 0x1000 - 0x800 = 0x800.
  EXPECT_EQ(At(v->GetByteAddress(-0x800)), 0x800u);
}

TEST(Korvo3dBuffers, ElementTypeSetsTheComponentSize) {
  TBaseVertexBuffer* raw = new TBaseVertexBuffer;
  TRef<I3dVertexBuffer> v = raw;
  EXPECT_EQ(raw->ComponentSize(), 0);
  v->SetElementType(1);
  EXPECT_EQ(raw->ComponentSize(), 4);
  EXPECT_EQ(v->GetElementType(), 1);
  v->SetElementType(0);
  EXPECT_EQ(raw->ComponentSize(), 1);
}

TEST(Korvo3dBuffers, NewBuffersAreEmptyAndDataStaysUnpublished) {
  TRef<I3dVertexBuffer> v = new TBaseVertexBuffer;
  EXPECT_EQ(v->GetCount(), 0);
  EXPECT_EQ(v->GetStride(), 0);
  EXPECT_EQ(v->GetFormat(), 0);
  EXPECT_EQ(v->GetMemory(), nullptr);
  int block[4];
  v->SetMemory(block);
  // SetMemory and SetData fill separate pointers, so setting the memory leaves GetData null.
  EXPECT_EQ(v->GetData(), nullptr);
  TRef<I3dIndexBuffer> i = new TBaseIndexBuffer;
  EXPECT_EQ(i->GetCount(), 0);
  i->SetMemory(block);
  EXPECT_EQ(i->GetData(), nullptr);
  i->SetData(block);
  EXPECT_EQ(i->GetData(), block);
}

TEST(Korvo3dBuffers, ReleasingABufferLeavesItsBlock) {
  std::vector<float> block = {1, 2, 3};
  {
    TRef<I3dVertexBuffer> v = new TBaseVertexBuffer;
    v->SetMemory(block.data());
    // The 12 bytes are three floats written through the buffer's address straight into the
    // vector's own storage. They must still be readable once the inner scope has released the
    // buffer.
    std::memcpy(v->GetAddress3f(0), std::vector<float>{4, 5, 6}.data(), 12);
  }
  EXPECT_EQ(block, (std::vector<float>{4, 5, 6}));
}

}  // namespace
