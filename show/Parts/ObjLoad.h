// The show's own reader of mesh chunks: it puts a scene file's mesh straight into an object
// buffer and a face list the device draws from, instead of building the scene layer's objects.
// The object parts (ObjectViews.h) load their scene files with it.
//
// File data is not trusted: the reader takes only the two vertex layouts the show's files use
// (position and normal, with or without texture coordinates), whole triangles, indices inside
// the vertices, counts that the bytes left can hold, and one mesh per load. Anything else is
// refused before the shared buffers change.
#pragma once

#include <string>

#include "Components/core/Korvo3dBase.h"
#include "Components/scene/korvo3dLoaderP3d.h"

// What ObjLoad fills: each object part's Init replaces both with new, empty ones before it
// loads its scene file, and keeps them afterwards.
extern TRef<I3dObjectBuffer> SharedObjectBuffer;
extern TRef<I3dFaceList> SharedFaceList;

// MESH 0x101. Into SharedObjectBuffer: vertex buffers 0 (positions) and 1 (normals) and, for a
// layout with texture coordinates, 2, all over one block of the file's interleaved vertices
// that lives as long as the last of them; index buffer 0 with the file's indices. Into
// SharedFaceList: one triangle face over all indices. The pivot and the face groups are
// passed over.
class ObjLoad : public Tp3dNamedLoadObject {
 public:
  // Makes a plain scene object without a context; Context is not used.
  explicit ObjLoad(Tk3dSceneContext* Context);

  // Raises "Read Error" for a layout other than 0x0A or 0x4A, a negative count, an index count
  // that is no multiple of three, an index at or beyond the vertex count, or a second mesh in
  // the shared buffers; "Stream read error" when the bytes run out before a count is met.
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// Replaces SharedObjectBuffer (a new one of Device) and SharedFaceList with empty ones and
// reads the mesh of scene file FileName into them, with a loader that knows only ObjLoad; the
// file's other chunks are skipped. A file that is not there raises the asset stream's error.
void LoadSharedMesh(I3dDevice& Device, const std::string& FileName);
