// Helpers of the p3d tests: a file written by the p3d writer loaded through a loader from
// memory, a loader with the standard readers, and a mesh reader that keeps its lists.
#pragma once

#include <string>

#include "Components/core/Korvo3dBase.h"
#include "Components/scene/korvo3dLoaderP3d.h"
#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "platform/rtl/Streams.h"

// A memory stream holding bytes, positioned at 0.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(const std::string& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    SetPosition(0);
  }
};

// Walks bytes with the loader; answers where the walk left the stream.
inline int32_t LoadBytes(Tp3dLoader& loader, const std::string& bytes, Tk3dSceneContext* context = nullptr) {
  TBytesStream stream(bytes);
  loader.LoadFromStream(stream, context);
  return stream.GetPosition();
}

// A loader with the standard readers registered.
class TStandardLoader : public Tp3dLoader {
 public:
  TStandardLoader() { RegisterClasses(); }
};

// A mesh reader that keeps the lists it built, which the standard reader lets go.
class TKeepingGeom : public Tp3dGeom {
 public:
  using Tp3dGeom::Tp3dGeom;
  TRef<I3dVertexList> Vertices;
  TRef<I3dIndexList> Indices;

 protected:
  void CreateBuffers(I3dVertexList& vertices, I3dIndexList& indices, Tk3dSceneContext* context) override {
    Vertices = &vertices;
    Indices = &indices;
    Tp3dGeom::CreateBuffers(vertices, indices, context);
  }
};
