// Helpers of the p3d tests: a file written by the p3d writer loaded through a loader from
// memory, and the loader's list entries as the scene objects they hold.
#pragma once

#include <string>

#include "Components/scene/korvo3dLoaderP3d.h"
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
