// The grid generator: a flat, regularly subdivided rectangle built into an object buffer and a
// face list, ready to be drawn through the device: positions, a constant normal, texture
// coordinates from 0 to 1 across it, 32-bit indices and one triangle strip per column.
#pragma once

#include <cstdint>
#include <vector>

#include "Components/core/Geometry_decl.h"
#include "Components/core/Korvo3dBase.h"

// Grid operations; never instantiated.
struct TGeomStuff {
  TGeomStuff() = delete;

  // Appends the vertex buffers that Flags asks for (position, normal, first texture coordinate
  // set, in that order) and an index buffer to ObjectBuffer (made by Device when empty), fills
  // them with an N1 x N2 grid of Width x Height in the plane Z = 0, centred on the origin and
  // facing +Z, and appends its strips to FaceList, which the caller creates. TexDims is not read.
  static void CreateGrid(TRef<I3dDevice> Device, T3dVertexFormat Flags, const std::vector<int32_t>& TexDims,
                         TRef<I3dObjectBuffer>& ObjectBuffer, TRef<I3dFaceList>& FaceList, float Width,
                         float Height, int32_t N1, int32_t N2);

  // Writes an N1 x N2 grid into the buffers whose attribute is in Flags, vertex numbers from
  // VertexBase and index positions from IndexBase, and appends one triangle-strip face per
  // column. Orientation 0..2 puts the grid in the XY, XZ or YZ plane at Offset; 3..5 do the same
  // with the winding reversed. Another orientation writes no positions, no indices and no faces.
  static void FillGrid(T3dVertexFormat Flags, int32_t VertexBase, TRef<I3dVertexBuffer> Positions,
                       TRef<I3dVertexBuffer> Normals, TRef<I3dVertexBuffer> TexCoords, int32_t IndexBase,
                       TRef<I3dIndexBuffer> Indices, TRef<I3dFaceList> FaceList, int32_t Orientation, float Offset,
                       const TVector3f& Normal, float Width, float Height, int32_t N1, int32_t N2);
};
