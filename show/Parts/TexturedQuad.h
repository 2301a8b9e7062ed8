// The textured quad the picture parts draw: one grid cell of positions and first-unit texture
// coordinates, set up for drawing and released again, and the opaque, depth-tested drawing the
// next part expects after a blended one.
#pragma once

#include "Components/demo/demo3d.h"

// A w x h cell centred on the origin, its texture coordinates 0..1 across it, into a new
// object buffer and face list of device.
void CreateTexturedQuad(const TRef<I3dDevice>& device, float w, float h, TRef<I3dObjectBuffer>& buffer,
                        TRef<I3dFaceList>& faces);
// Selects the quad's buffer, its position and texture-coordinate streams and its index buffer.
void SelectTexturedQuad(I3dDevice& device, const TRef<I3dObjectBuffer>& buffer);
// Releases both streams again.
void ReleaseTexturedQuad(I3dDevice& device);
// Blending back to replacing, depth test and writes back on.
void RestoreOpaqueDrawing(I3dContext& context);
