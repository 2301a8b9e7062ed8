// The interface lists of the object buffer: each item handed back as its buffer interface.
#include "Components/core/Korvo3dBase.h"

// The list's own index check raises for an index outside the list; an item that is not a
// vertex buffer gives none.
TRef<I3dVertexBuffer> T3dVertexBufferList::GetItem(int32_t Index) const {
  TRef<I3dVertexBuffer> buffer;
  Supports(Get(Index).Get(), buffer);
  return buffer;
}

TRef<I3dIndexBuffer> T3dIndexBufferList::GetItem(int32_t Index) const {
  TRef<I3dIndexBuffer> buffer;
  Supports(Get(Index).Get(), buffer);
  return buffer;
}
