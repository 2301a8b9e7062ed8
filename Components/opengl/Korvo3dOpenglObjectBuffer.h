// The system-memory object buffer: the vertex and index buffers the device draws from, kept in
// creation order (a buffer's position is the index the device binds it by), with the blocks it
// allocates for them; UpdateBuffers publishes every block as its buffer's data pointer.
#pragma once

#include <cstdint>

#include "Components/core/Korvo3dBase.h"

class T3dOpenglSystemObjectBuffer : public TInterfaced<I3dObjectBuffer> {
 public:
  // Releases the buffers. A block allocated here is freed with the last reference to its
  // buffer, so a buffer kept beyond its object buffer still has its memory.
  ~T3dOpenglSystemObjectBuffer() override;

  void ReservedA() override {}
  void ReservedB() override {}
  void ReservedC() override {}
  void ReservedD() override {}
  void ReservedE(int32_t Reserved) override { (void)Reserved; }
  T3dVertexBufferList* GetVertexBuffers() override { return &VertexBuffers; }
  T3dIndexBufferList* GetIndexBuffers() override { return &IndexBuffers; }
  void CreateVertexBuffer(int32_t Count, uint8_t ElementType, uint8_t Format, void* Data,
                          TRef<I3dVertexBuffer>& Buffer) override;
  void CreateVertexBufferEx(int32_t Count, uint8_t ElementType, uint8_t Format, int32_t Stride, void* Data,
                            TRef<I3dVertexBuffer>& Buffer) override;
  void CreateIndexBuffer(int32_t Count, void* Data, TRef<I3dIndexBuffer>& Buffer) override;
  void UpdateBuffers() override;

  // ---- fields, in declaration order ----
  T3dVertexBufferList VertexBuffers;
  T3dIndexBufferList IndexBuffers;
};
