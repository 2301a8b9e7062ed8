// The p3d loader: the chunk walk, the registry of reader classes and the named prefix.
#include "Components/scene/korvo3dLoaderP3d.h"

#include <algorithm>

#include "Components/images/FlexibleLoader.h"
#include "Components/scene/korvo3dLoaderP3dFields.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

using namespace p3dfields;

namespace {

// One level deeper for the lifetime of the scope.
class TNestingScope {
 public:
  explicit TNestingScope(int32_t& Depth) : depth_(Depth) { ++depth_; }
  ~TNestingScope() { --depth_; }
  TNestingScope(const TNestingScope&) = delete;
  TNestingScope& operator=(const TNestingScope&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

Tp3dChunkHeader ReadP3dChunkHeader(TStream& Stream) {
  Tp3dChunkHeader header;
  header.Magic = ReadUInt(Stream);
  header.Tag = ReadUInt(Stream);
  header.Version = ReadUInt(Stream);
  header.PayloadSize = ReadUInt(Stream);
  header.TotalSize = ReadUInt(Stream);
  return header;
}

// ---------------------------------------------------------------------------------------------
// Readers with the named prefix

void Tp3dNamedLoadObject::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader,
                               Tp3dLoadObject* Parent, Tk3dSceneContext* Context) {
  (void)Header;
  (void)Loader;
  (void)Parent;
  (void)Context;
  ID = ReadInt(Stream);
  ParentID = ReadInt(Stream);
  LinkID = ReadInt(Stream);
  const int32_t length = ReadInt(Stream);
  CheckFits(Stream, length, 1);
  std::string bytes(static_cast<size_t>(length), '\0');
  Stream.ReadBuffer(bytes.data(), length);
  Name = bytes.substr(0, bytes.find('\0'));
  if (SceneObject) {
    SceneObject->ID = ID;
    SceneObject->ParentID = ParentID;
    SceneObject->Name = Name;
    SceneObject->SetLinkID(LinkID);
  }
}

// ---------------------------------------------------------------------------------------------
// Loaders

void Tk3dLoader::LoadFromFile(const std::string& FileName, Tk3dSceneContext* Context) {
  TFlexibleStream stream(FileName);
  LoadFromStream(stream, Context);
}

Tp3dLoader::~Tp3dLoader() {
  for (int32_t i = 0; i < Objects.Count(); ++i) delete Objects.Get<Tp3dLoadObject>(i);
  for (int32_t i = 0; i < Registry.Count(); ++i) delete Registry.Get<Tp3dLoaderClass>(i);
}

void Tp3dLoader::LoadFromStream(TStream& Stream, Tk3dSceneContext* Context) {
  while (int64_t{Stream.GetPosition()} + kP3dHeaderSize < Stream.GetSize())
    ReadChunk(Stream, 0, this, nullptr, Context);
}

// Every path moves the position forward by at least one header: a TotalSize of 0 is a bare
// header; one that ends inside its own header (1 to 19, or negative as a signed count) cannot
// be skipped by and stops the walk with the stream's read error; a skip that would pass the
// end of the stream stops at the end. A reader's chunk is not cut to its size: what the reader
// leaves inside it is read as one nested chunk.
void Tp3dLoader::ReadChunk(TStream& Stream, int32_t ParentID, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                           Tk3dSceneContext* Context) {
  (void)ParentID;
  const int32_t start = Stream.GetPosition();
  const Tp3dChunkHeader header = ReadP3dChunkHeader(Stream);
  const Tp3dLoadObjectClass loadClass = FindClass(header);
  const auto total = static_cast<int32_t>(header.TotalSize);
  if (total == 0) return;
  if (total < kP3dHeaderSize) throw EReadError();
  const int32_t end = CheckedAdd(start, total);

  if (loadClass == nullptr || nesting_ > kP3dMaxNesting) {
    Stream.SetPosition(std::min(end, Stream.GetSize()));
    return;
  }

  std::unique_ptr<Tp3dLoadObject> reader = loadClass(Context);
  reader->Read(Stream, header, Loader, Parent, Context);
  Tp3dLoadObject* const read = reader.get();
  Objects.Add(read);
  reader.release();

  if (Stream.GetPosition() < end) {
    TNestingScope nested(nesting_);
    ReadChunk(Stream, read->ID, Loader, read, Context);
  }
}

Tp3dLoadObjectClass Tp3dLoader::FindClass(const Tp3dChunkHeader& Header) const {
  for (int32_t i = 0; i < Registry.Count(); ++i) {
    const auto* entry = Registry.Get<Tp3dLoaderClass>(i);
    if (entry->Magic == Header.Magic && entry->Tag == Header.Tag && entry->Version == Header.Version)
      return entry->LoadClass;
  }
  return nullptr;
}

void Tp3dLoader::RegisterClass(Tp3dLoadObjectClass LoadClass, uint32_t Magic, uint32_t Tag, uint32_t Version) {
  for (int32_t i = Registry.Count() - 1; i >= 0; --i) {
    auto* entry = Registry.Get<Tp3dLoaderClass>(i);
    if (entry->Magic == Magic && entry->Tag == Tag && entry->Version == Version) {
      Registry.Delete(i);
      delete entry;
    }
  }
  auto entry = std::make_unique<Tp3dLoaderClass>(LoadClass, Magic, Tag, Version);
  Registry.Add(entry.get());
  entry.release();
}
