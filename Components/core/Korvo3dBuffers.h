// Memory vertex and index buffers (part of the engine's base unit): describe a block of
// vertex components or 32-bit indices that the device draws from. They own no memory; the
// data pointer handed to the graphics API stays null until the object buffer publishes it.
#pragma once

#include <cstdint>

#include "Components/core/Korvo3dBase.h"

// The address of element index of elementSize bytes from memory; the arithmetic is
// overflow-checked (EIntOverflow), the index is not checked against any count.
void* ElementAddress(void* memory, int32_t index, int32_t elementSize);

// Components per element of the vertex formats 0..6.
constexpr int32_t kVertexFormatComponents[7] = {1, 2, 3, 4, 1, 4, 0};

class TBaseVertexBuffer : public TInterfaced<I3dVertexBuffer> {
 public:
  void SetElementType(uint8_t ElementType) override;
  uint8_t GetElementType() override { return ElementType_; }
  void SetFormat(uint8_t Format) override { Format_ = Format; }
  uint8_t GetFormat() override { return Format_; }
  void SetData(void* Data) override { Data_ = Data; }
  void* GetData() override { return Data_; }
  void SetMemory(void* Memory) override { Memory_ = Memory; }
  void* GetMemory() override { return Memory_; }
  void ReservedA() override {}
  void ReservedB() override {}
  void SetCount(int32_t Count) override { Count_ = Count; }
  int32_t GetCount() override { return Count_; }
  void SetStride(int32_t Stride) override { Stride_ = Stride; }
  int32_t GetStride() override { return Stride_; }
  void* GetAddress2f(int32_t Index) override { return ElementAddress(Memory_, Index, 8); }
  void* GetAddress3f(int32_t Index) override { return ElementAddress(Memory_, Index, 12); }
  void* GetAddress4f(int32_t Index) override { return ElementAddress(Memory_, Index, 16); }
  void* GetByteAddress(int32_t Index) override { return ElementAddress(Memory_, Index, 1); }
  void* GetWordAddress(int32_t Index) override { return ElementAddress(Memory_, Index, 2); }
  void* GetDWordAddress(int32_t Index) override { return ElementAddress(Memory_, Index, 4); }
  void ReservedC() override {}

  // Bytes per component: 1 for element type 0 (bytes), 4 for type 1 (floats).
  int32_t ComponentSize() const { return ComponentSize_; }

 private:
  int32_t Count_ = 0;
  int32_t Stride_ = 0;
  void* Data_ = nullptr;
  void* Memory_ = nullptr;
  uint8_t ElementType_ = 0;
  uint8_t Format_ = 0;
  int32_t ComponentSize_ = 0;
};

class TBaseIndexBuffer : public TInterfaced<I3dIndexBuffer> {
 public:
  void SetData(void* Data) override { Data_ = Data; }
  void* GetData() override { return Data_; }
  void SetMemory(void* Memory) override { Memory_ = Memory; }
  void* GetMemory() override { return Memory_; }
  void ReservedA() override {}
  void ReservedB() override {}
  void SetCount(int32_t Count) override { Count_ = Count; }
  int32_t GetCount() override { return Count_; }
  void* GetIndexAddress(int32_t Index) override { return ElementAddress(Memory_, Index, 4); }
  void ReservedC() override {}

 private:
  int32_t Count_ = 0;
  void* Data_ = nullptr;
  void* Memory_ = nullptr;
};
