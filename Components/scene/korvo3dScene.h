// The scene layer: the objects a scene file describes (maps, embedded images, materials,
// meshes, helpers, animated controllers, transform nodes, lights, cameras and the scene
// information), each applying itself to the rendering device through the same set of virtual
// operations. The layer has no traversal of its own: its user calls the operations.
//
// Two ways to a context: the current context is the device's primary one, reached through the
// device of the object's scene context; the active context is reached through the object's own
// device. Ids of the scene file are kept as read; nothing resolves them into references.
//
// Ownership: no object frees what it refers to (controllers, targets, maps); an image owns its
// pixel block and an animated controller its two animations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/core/Korvo3dBase.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Object.h"

class TAnim;

// What scene objects are created with: the device they draw on and the in-use flags of the
// light numbers 1 to 8 (light n at LightUsed[n - 1]).
struct Tk3dSceneContext {
  TRef<I3dDevice> Device;
  bool LightUsed[8] = {};
};

// The first light number n of 1..8 whose flag is clear, now taken; 0 when all eight are taken.
// Nothing gives a number back.
uint8_t AllocContextLight(Tk3dSceneContext& Context);

// The base of every scene object: the ids and name of the scene file, the scene context and
// the device taken from it at creation.
class Tk3dBase : public TObject {
 public:
  // Keeps Context; takes its device when there is one.
  explicit Tk3dBase(Tk3dSceneContext* SceneContext);

  virtual void BeginDraw() {}
  // Applies the object to the device (in the descendants).
  virtual void Action() {}
  // The argument is held for the call and not used.
  virtual void Render(TRef<IInterface> Argument);
  virtual void PreProcess() {}
  virtual void EndDraw() {}
  // Undoes Action (in the descendants).
  virtual void Restore() {}

  void SetLinkID(int32_t Value) { LinkID = Value; }

  // ---- fields, in declaration order ----
  int32_t ID = 0;
  int32_t ParentID = 0;
  std::string Name;
  Tk3dSceneContext* Context = nullptr;
  TRef<I3dDevice> Device;
  int32_t LinkID = 0;
};

// A texture map of a material: binds its texture to a free texture unit that multiplies the
// previous stage's colour by the texture.
class Tk3dMap : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  void Action() override;
  void PreProcess() override;
  void Restore() override;

  uint8_t TextureUnit = 0;  // 0: none
  int32_t MapKind = 0;
  int32_t MapParam = 0;
  uint32_t MapPair2[2] = {};
  uint32_t MapPair1[2] = {};
  TRef<I3dTexture> Texture;
};

// An image embedded in a scene file; it owns its pixel block.
class Tk3dImage : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  int32_t PixelSize = 0;
  int32_t RowSize = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::unique_ptr<uint8_t[]> Pixels;
  TRef<I3dImage> Image;  // not set by anything
};

// The maps of a material, in the order they were read; the list does not own them.
class Tk3dMapList : public TList {};

class Tk3dMaterial : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  // Sets the material record on the active context (with a device), then applies every map.
  void Action() override;
  // Undoes every map.
  void Restore() override;
  void SetMaterial(const T3dMaterial& Value) { Material = Value; }

  T3dMaterial Material{};
  Tk3dMapList Maps;
};

// A mesh: its faces are drawn from whatever object buffer, streams and index buffer the device
// has selected; the object's own buffers are not bound here.
class Tk3dObject : public Tk3dBase {
 public:
  explicit Tk3dObject(Tk3dSceneContext* SceneContext);

  void Action() override;
  // Lays the attributes of Format out as the vertex list does: attributes 0 to 20 in order,
  // 3 values for position and normal, 1 for attribute 2, 4 for the colours, the next entry of
  // TexDims for each attribute from 5 on (ERangeError when TexDims runs out).
  void SetFormat(const std::vector<int32_t>& TexDims);

  TRef<I3dFaceList> FaceList;
  TRef<I3dVertexBuffer> VertexBuffer;
  TRef<I3dIndexBuffer> IndexBuffer;
  T3dVertexFormat Format;
  int32_t Offsets[vaAttrib15 + 1] = {};  // in 32-bit values; -1 for an absent attribute
  int32_t Stride = 0;                    // in 32-bit values
};

class Tk3dHelper : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;
};

// Key-framed position (3 channels) and rotation (a quaternion X, Y, Z, W in 4 channels).
class Tk3dAnimPRS : public Tk3dBase {
 public:
  explicit Tk3dAnimPRS(Tk3dSceneContext* SceneContext);
  ~Tk3dAnimPRS() override;

  TAnim* PositionAnim = nullptr;
  TAnim* RotationAnim = nullptr;
};

// A transform node: translated by Position, then rotated by minus Rotation's angle about its
// axis; a controller's outputs replace both when it has one.
class Tk3dPRS : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  void BeginDraw() override;
  void Action() override;
  void PreProcess() override;
  void EndDraw() override;
  // The controller's position output when it has one, else Position.
  TVector3f GetWorldPosition();

  Tk3dAnimPRS* Controller = nullptr;
  TVector3f Position{};
  TAxisAngle4f Rotation{};
};

class Tk3dLight : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  // Takes a light number of the scene context and sets the light up on the active context.
  void Action() override;

  TVector4f Position{};  // W 0: a directional light
  bool IsSpot = false;
  float SpotCutoff = 0;
  float SpotExponent = 0;
  TVector3f SpotDirection{};
  TColor4f Diffuse{};
  TColor4f Specular{};
  TColor4f Ambient{};
};

class Tk3dCamera : public Tk3dBase {
 public:
  explicit Tk3dCamera(Tk3dSceneContext* SceneContext);

  // Sets the projection and the view on the current context; without one raises
  // "no context Assigned".
  void Action() override;
  void Render(TRef<IInterface> Argument) override;

  float FieldOfView = 60;  // degrees
  TVector3f Position{};
  float Aspect = 1;
  bool AutoAspect = true;
  float Far = 1000;
  float Near = 0.1f;
  Tk3dAnimPRS* Controller = nullptr;
  TAxisAngle4f Rotation{};
  Tk3dPRS* Target = nullptr;
  TVector3f TargetPosition{};
  TVector3f Up{};
};

class Tk3dSceneInfo : public Tk3dBase {
 public:
  using Tk3dBase::Tk3dBase;

  int32_t StartFrame = 0;
  int32_t FrameRate = 0;
  int32_t EndFrame = 0;
  int32_t TicksPerFrame = 0;
  TColor4f Color1{};
  TColor4f Color2{};
};
