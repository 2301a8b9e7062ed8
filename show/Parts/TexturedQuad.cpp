// The picture parts' textured quad.
#include "show/Parts/TexturedQuad.h"

#include "Components/core/Korvo3dLists.h"
#include "Components/scene/korvo3dCreators.h"

// The buffer and face list passed in are replaced by new ones, so a caller's earlier quad is
// dropped.
void CreateTexturedQuad(const TRef<I3dDevice>& device, float w, float h, TRef<I3dObjectBuffer>& buffer,
                        TRef<I3dFaceList>& faces) {
  device->CreateObjectBuffer(0, buffer);
  faces = TRef<I3dFaceList>(new T3dFaceList);
  // One cell each way gives a single quad; 3 and 2 are the floats per position and per texture
  // coordinate, in the format's order.
  TGeomStuff::CreateGrid(device, T3dVertexFormat{vaPosition, vaTexCoord1}, {3, 2}, buffer, faces,
                         w, h, 1, 1);
  buffer->UpdateBuffers();
}

void SelectTexturedQuad(I3dDevice& device, const TRef<I3dObjectBuffer>& buffer) {
  device.SetObjectBuffer(buffer);
  device.SetVertexStream(0, vaPosition);
  device.SetVertexStream(1, vaTexCoord1);
  device.SelectIndexBuffer(0);
}

void ReleaseTexturedQuad(I3dDevice& device) {
  // Must name the same arrays that SelectTexturedQuad attaches.
  device.SetVertexStream(-1, vaPosition);
  device.SetVertexStream(-1, vaTexCoord1);
}

void RestoreOpaqueDrawing(I3dContext& context) {
  // Source times one plus destination times zero.
  context.SetBlendMode(bfOne, bfZero);
  context.SetDepthMode(dmTestWrite);
}
