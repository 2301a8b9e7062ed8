// The p3d scene file loader. A p3d file is a flat run of chunks, each a 20-byte header (magic,
// tag, version, payload size, total size) and a payload whose layout the tag and version give;
// inside its total size a payload may be followed by nested chunks. The loader walks the
// chunks, hands each one to a new reader of the class registered for its (magic, tag, version)
// and keeps the readers; chunks without a class are skipped by their size.
//
// File data is not trusted: a size that would move the walk backwards, a count larger than the
// bytes left, or nesting deeper than kP3dMaxNesting stops the walk with an error or skips the
// chunk, never a read past the data.
//
// The standard readers are declared in korvo3dLoaderP3dReaders.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/scene/korvo3dScene.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"

// The value of a four-character code: its first character in the most significant byte. Stored
// little-endian, the characters appear in the file in reverse order.
constexpr uint32_t P3dCode(const char (&Code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(Code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(Code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(Code[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(Code[3]));
}

// The magic of every chunk, then the ten chunk tags.
inline constexpr uint32_t P3dChunkTags[11] = {
    P3dCode("QELT"), P3dCode("SCNE"), P3dCode("MESH"), P3dCode("MTRL"), P3dCode("TXTR"), P3dCode("MMAP"),
    P3dCode("IPRS"), P3dCode("CAMR"), P3dCode("CTRL"), P3dCode("LGHT"), P3dCode("HLPR"),
};
inline constexpr uint32_t kP3dQELT = P3dChunkTags[0];
inline constexpr uint32_t kP3dSCNE = P3dChunkTags[1];   // scene information
inline constexpr uint32_t kP3dMESH = P3dChunkTags[2];   // mesh
inline constexpr uint32_t kP3dMTRL = P3dChunkTags[3];   // material
inline constexpr uint32_t kP3dTXTR = P3dChunkTags[4];   // embedded texture image
inline constexpr uint32_t kP3dMMAP = P3dChunkTags[5];   // texture map, nested in its material
inline constexpr uint32_t kP3dIPRS = P3dChunkTags[6];   // node position, rotation, scale
inline constexpr uint32_t kP3dCAMR = P3dChunkTags[7];   // camera
inline constexpr uint32_t kP3dCTRL = P3dChunkTags[8];   // position and rotation keys
inline constexpr uint32_t kP3dLGHT = P3dChunkTags[9];   // light
inline constexpr uint32_t kP3dHLPR = P3dChunkTags[10];  // helper node

inline constexpr int32_t kP3dHeaderSize = 20;
// Chunks nested deeper than this below a top-level chunk are skipped by their size.
inline constexpr int32_t kP3dMaxNesting = 16;

struct Tp3dChunkHeader {
  uint32_t Magic;
  uint32_t Tag;
  uint32_t Version;
  uint32_t PayloadSize;  // not read by the loader
  uint32_t TotalSize;    // header, payload and nested chunks; a signed count to the loader
};
static_assert(sizeof(Tp3dChunkHeader) == kP3dHeaderSize);

// Reads the five header fields from the stream's position ("Stream read error" when short).
Tp3dChunkHeader ReadP3dChunkHeader(TStream& Stream);

class Tp3dLoader;

// A chunk reader: made for one chunk, it creates its scene object and fills it from the
// payload. It owns its scene object.
class Tp3dLoadObject : public TObject {
 public:
  explicit Tp3dLoadObject(Tk3dSceneContext* Context) { (void)Context; }

  // Reads the payload from the stream positioned right behind Header. Loader (when not null)
  // receives the scene object in its lists; Parent is the reader of the enclosing chunk.
  virtual void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                    Tk3dSceneContext* Context) = 0;

  int32_t ID = 0;
  int32_t ParentID = 0;
  std::unique_ptr<Tk3dBase> SceneObject;
};

// A reader whose payload begins with the named prefix: ID, ParentID, LinkID, the name's length
// and its bytes (cut at the first zero byte).
class Tp3dNamedLoadObject : public Tp3dLoadObject {
 public:
  using Tp3dLoadObject::Tp3dLoadObject;

  // Reads the prefix and copies ID, ParentID, Name and LinkID into the scene object. A name
  // length below 0 or beyond the bytes left is a read error.
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

  int32_t LinkID = 0;
  std::string Name;
};

// The base of the readers of helpers and meshes.
class Tp3dOwners : public Tp3dNamedLoadObject {
 public:
  using Tp3dNamedLoadObject::Tp3dNamedLoadObject;
};

// A class reference of a chunk reader: makes a new reader for a scene context.
using Tp3dLoadObjectClass = std::unique_ptr<Tp3dLoadObject> (*)(Tk3dSceneContext* Context);

// The class reference of reader class T, for RegisterClass.
template <class T>
std::unique_ptr<Tp3dLoadObject> LoadClassOf(Tk3dSceneContext* Context) {
  return std::make_unique<T>(Context);
}

// One registration: the reader class of a (magic, tag, version) triple.
class Tp3dLoaderClass : public TObject {
 public:
  Tp3dLoaderClass(Tp3dLoadObjectClass Class, uint32_t MagicCode, uint32_t TagCode, uint32_t VersionCode)
      : LoadClass(Class), Magic(MagicCode), Tag(TagCode), Version(VersionCode) {}

  Tp3dLoadObjectClass LoadClass;
  uint32_t Magic;
  uint32_t Tag;
  uint32_t Version;
};

// The loader's lists of scene objects, one kind each; they do not own the objects.
class Tk3dCameraList : public TList {};
class Tk3dPRSList : public TList {};
class Tk3dGeomList : public TList {};  // meshes and helpers
class Tk3dMaterialList : public TList {};
class Tk3dLightList : public TList {};
class Tk3dImageList : public TList {};
class Tk3dAnimPRSList : public TList {};

// The scene loader base with its lists of scene objects.
class Tk3dLoader : public TObject {
 public:
  // A new loader of class TLoader that has loaded FileName.
  template <class TLoader>
  static std::unique_ptr<TLoader> CreateFromFile(const std::string& FileName, Tk3dSceneContext* Context) {
    auto loader = std::make_unique<TLoader>();
    loader->LoadFromFile(FileName, Context);
    return loader;
  }

  // Opens the named asset as an asset stream, loads it and frees the stream, also when
  // loading raises.
  virtual void LoadFromFile(const std::string& FileName, Tk3dSceneContext* Context);
  virtual void LoadFromStream(TStream& Stream, Tk3dSceneContext* Context) = 0;
  virtual void RegisterClasses() = 0;

  Tk3dCameraList Cameras;
  Tk3dPRSList PRSs;
  Tk3dGeomList Geoms;
  Tk3dMaterialList Materials;
  Tk3dLightList Lights;
  Tk3dImageList Images;
  Tk3dSceneInfo* SceneInfo = nullptr;  // of the last scene chunk read
  Tk3dAnimPRSList AnimPRSs;
};

// The p3d loader: its registry of reader classes and every reader it made, in reading order.
// It owns both; the readers own the scene objects its lists hold.
class Tp3dLoader : public Tk3dLoader {
 public:
  Tp3dLoader() = default;
  ~Tp3dLoader() override;

  // Reads chunks from the stream's position while more than one header's worth of bytes
  // remains; 20 or fewer trailing bytes are left.
  void LoadFromStream(TStream& Stream, Tk3dSceneContext* Context) override;
  // Registers the standard readers.
  void RegisterClasses() override;

  // Reads one chunk and at most one chunk nested in it. ParentID is passed down, not used.
  void ReadChunk(TStream& Stream, int32_t ParentID, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                 Tk3dSceneContext* Context);
  // The class of the first registration of the header's triple; null when there is none.
  Tp3dLoadObjectClass FindClass(const Tp3dChunkHeader& Header) const;
  // Replaces every registration of the triple by one at the end of the registry.
  void RegisterClass(Tp3dLoadObjectClass LoadClass, uint32_t Magic, uint32_t Tag, uint32_t Version);

  TList Registry;  // of Tp3dLoaderClass
  TList Objects;   // of Tp3dLoadObject

 private:
  int32_t nesting_ = 0;  // depth of the chunk ReadChunk is reading; 0 at top level
};
