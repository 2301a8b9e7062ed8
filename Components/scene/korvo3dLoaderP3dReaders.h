// The standard p3d chunk readers: each turns the payload of one chunk into one scene object and
// files it in the loader's lists (when there is a loader). Tp3dLoader::RegisterClasses
// registers them all with the magic QELT:
//   Tp3dGeom MESH 0x101, Tp3dCamera CAMR 0x101, Tp3dPRS IPRS 0x101, Tp3dPRS2 IPRS 0x201,
//   Tp3dHelper HLPR 0x101, Tp3dMaterial MTRL 0x101, Tp3dLight LGHT 0x101, Tp3dMap MMAP 0x101
//   and 0x102, Tp3dImage TXTR 0x101, Tp3dScene SCNE 0x101, Tp3dAnimPrs CTRL 0x101.
// A short read raises "Stream read error" (the mesh's vertex block "Read Error"); a count that
// the bytes left cannot hold is refused the same way before anything is allocated, and a
// controller's key records shorter than their kind needs with "Read Error".
#pragma once

#include <cstdint>
#include <memory>

#include "Components/scene/korvo3dLoaderP3d.h"

// SCNE: frames, rate, ticks and two colours; becomes the loader's SceneInfo.
class Tp3dScene : public Tp3dLoadObject {
 public:
  explicit Tp3dScene(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// IPRS 0x101: id, position, rotation quaternion (X, Y, Z, W) and an unused scale.
class Tp3dPRS : public Tp3dLoadObject {
 public:
  explicit Tp3dPRS(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

  TQuaternion4f Rotation{};
  TVector3f Position{};
};

// IPRS 0x201: the named prefix (a LinkID of -1 becomes the ID), then the fields of 0x101
// without the id.
class Tp3dPRS2 : public Tp3dNamedLoadObject {
 public:
  explicit Tp3dPRS2(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

  TQuaternion4f Rotation{};
  TVector3f Position{};
};

// MMAP 0x101 and 0x102 (4 bytes longer): a map of the material whose chunk it is nested in.
// Without a material reader as its parent the map is read and goes nowhere.
class Tp3dMap : public Tp3dLoadObject {
 public:
  explicit Tp3dMap(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// CTRL: key-framed position (Kind 2, 3 values a key) or position and rotation (Kind 4, 7 values
// a key) of a controller.
class Tp3dAnimPrs : public Tp3dLoadObject {
 public:
  // Values in one key record at most.
  static constexpr int32_t kMaxKeySize = 10;

  explicit Tp3dAnimPrs(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// TXTR: an embedded image with its pixels.
class Tp3dImage : public Tp3dNamedLoadObject {
 public:
  explicit Tp3dImage(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

 protected:
  // A new pixel block of Size bytes; null when it cannot be had. The image is then left as it
  // was and not filed, and its pixel bytes are passed over.
  virtual std::unique_ptr<uint8_t[]> AllocatePixels(int32_t Size);
};

// LGHT: the colour, its multiplier and the kind of light.
class Tp3dLight : public Tp3dNamedLoadObject {
 public:
  explicit Tp3dLight(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// HLPR: the named prefix and 4 unused bytes.
class Tp3dHelper : public Tp3dOwners {
 public:
  explicit Tp3dHelper(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// MESH: vertices merged where equal into a vertex list with one index per vertex read, and one
// face per group.
class Tp3dGeom : public Tp3dOwners {
 public:
  explicit Tp3dGeom(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

 protected:
  // Makes the mesh's vertex and index buffers from the lists built while reading, which live
  // only for the read; the lists' own CreateBuffer on the context's device.
  virtual void CreateBuffers(I3dVertexList& Vertices, I3dIndexList& Indices, Tk3dSceneContext* Context);
};

// CAMR: field of view, far and near planes; the camera's Up is (0, 0, 1).
class Tp3dCamera : public Tp3dNamedLoadObject {
 public:
  explicit Tp3dCamera(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;
};

// MTRL: the material's colours, shininess and specular level; its maps are nested chunks.
class Tp3dMaterial : public Tp3dNamedLoadObject {
 public:
  explicit Tp3dMaterial(Tk3dSceneContext* Context);
  void Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
            Tk3dSceneContext* Context) override;

  // As read; only the material record built from them is used.
  uint32_t Values[4] = {};
  TColor4f Ambient{};
  TColor4f Diffuse{};
  TColor4f Specular{};
  TColor4f Emission{};
  uint32_t Extra[2] = {};
  float Shininess = 0;
  float SpecularLevel = 0;
  TList MapList;  // not used
};
