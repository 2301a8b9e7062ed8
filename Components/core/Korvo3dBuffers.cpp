// Memory vertex and index buffers.
#include "Components/core/Korvo3dBuffers.h"

#include "platform/rtl/Checked.h"

void* ElementAddress(void* memory, int32_t index, int32_t elementSize) {
  const int32_t offset = CheckedMul(index, elementSize);
  const auto base = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t address = offset >= 0 ? CheckedAdd(base, static_cast<uintptr_t>(offset))
                                        : CheckedSub(base, static_cast<uintptr_t>(-static_cast<int64_t>(offset)));
  return reinterpret_cast<void*>(address);
}

void TBaseVertexBuffer::SetElementType(uint8_t ElementType) {
  ElementType_ = ElementType;
  // The component size is defined for bytes (0) and floats (1) only.
  ComponentSize_ = ElementType == 0 ? 1 : ElementType == 1 ? 4 : 0;
}
