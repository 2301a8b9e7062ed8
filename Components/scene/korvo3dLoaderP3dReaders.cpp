// The standard p3d chunk readers and their registration.
//
// Sections: registration; scene, nodes and helpers; materials and maps; images; lights and
// cameras; meshes; controllers.
#include "Components/scene/korvo3dLoaderP3dReaders.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/core/Korvo3dVertexList.h"
#include "Components/scene/Anim.h"
#include "Components/scene/korvo3dLoaderP3dFields.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

using namespace p3dfields;

namespace {

// The scene object of a reader, as the class the reader made it.
template <class T>
T& ObjectOf(Tp3dLoadObject& Reader) {
  return static_cast<T&>(*Reader.SceneObject);
}

// Mesh flags and the values each adds to a vertex.
constexpr uint32_t kMeshPosition = 0x02;  // 3
constexpr uint32_t kMeshNormal = 0x08;    // 3
constexpr uint32_t kMeshColor = 0x10;     // 3: R, G, B
constexpr uint32_t kMeshFour = 0x20;      // 4, not read
constexpr uint32_t kMeshTexCoord = 0x40;  // 2: U, V

int32_t MeshVertexValues(uint32_t Flags) {
  int32_t values = 0;
  if (Flags & kMeshPosition) values += 3;
  if (Flags & kMeshNormal) values += 3;
  if (Flags & kMeshColor) values += 3;
  if (Flags & kMeshFour) values += 4;
  if (Flags & kMeshTexCoord) values += 2;
  return values;
}

// Texture coordinate sizes of the mesh layout: set 1, then program attributes 0 and 1.
const std::vector<int32_t> kMeshTexDims = {2, 3, 3};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registration

void Tp3dLoader::RegisterClasses() {
  RegisterClass(LoadClassOf<Tp3dGeom>, kP3dQELT, kP3dMESH, 0x101);
  RegisterClass(LoadClassOf<Tp3dCamera>, kP3dQELT, kP3dCAMR, 0x101);
  RegisterClass(LoadClassOf<Tp3dPRS>, kP3dQELT, kP3dIPRS, 0x101);
  RegisterClass(LoadClassOf<Tp3dPRS2>, kP3dQELT, kP3dIPRS, 0x201);
  RegisterClass(LoadClassOf<Tp3dHelper>, kP3dQELT, kP3dHLPR, 0x101);
  RegisterClass(LoadClassOf<Tp3dMaterial>, kP3dQELT, kP3dMTRL, 0x101);
  RegisterClass(LoadClassOf<Tp3dLight>, kP3dQELT, kP3dLGHT, 0x101);
  RegisterClass(LoadClassOf<Tp3dMap>, kP3dQELT, kP3dMMAP, 0x101);
  RegisterClass(LoadClassOf<Tp3dMap>, kP3dQELT, kP3dMMAP, 0x102);
  RegisterClass(LoadClassOf<Tp3dImage>, kP3dQELT, kP3dTXTR, 0x101);
  RegisterClass(LoadClassOf<Tp3dScene>, kP3dQELT, kP3dSCNE, 0x101);
  RegisterClass(LoadClassOf<Tp3dAnimPrs>, kP3dQELT, kP3dCTRL, 0x101);
}

// ---------------------------------------------------------------------------------------------
// Scene, nodes and helpers

Tp3dScene::Tp3dScene(Tk3dSceneContext* Context) : Tp3dLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dSceneInfo>(Context);
}

// The first colour read is Color2, the second Color1; both with alpha 0.
void Tp3dScene::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                     Tk3dSceneContext* Context) {
  (void)Header;
  (void)Parent;
  (void)Context;
  auto& info = ObjectOf<Tk3dSceneInfo>(*this);
  info.StartFrame = ReadInt(Stream);
  info.EndFrame = ReadInt(Stream);
  info.FrameRate = ReadInt(Stream);
  info.TicksPerFrame = ReadInt(Stream);
  const TVector3f second = ReadVector3(Stream);
  const TVector3f first = ReadVector3(Stream);
  info.Color2 = {second.X, second.Y, second.Z, 0};
  info.Color1 = {first.X, first.Y, first.Z, 0};
  if (Loader != nullptr) Loader->SceneInfo = &info;
}

namespace {

// Position, rotation and the unused scale of a node chunk, into the reader and its node.
void ReadNodeFields(TStream& Stream, TVector3f& Position, TQuaternion4f& Rotation, Tk3dPRS& Node) {
  Position = ReadVector3(Stream);
  Rotation = ReadQuaternionXYZW(Stream);
  ReadVector3(Stream);
  Node.Position = Position;
  Node.Rotation = TQuaternion::ToAxisAngle(Rotation);
}

}  // namespace

Tp3dPRS::Tp3dPRS(Tk3dSceneContext* Context) : Tp3dLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dPRS>(Context);
}

void Tp3dPRS::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                   Tk3dSceneContext* Context) {
  (void)Header;
  (void)Parent;
  (void)Context;
  auto& node = ObjectOf<Tk3dPRS>(*this);
  ID = ReadInt(Stream);
  node.ID = ID;
  node.SetLinkID(ID);
  ReadNodeFields(Stream, Position, Rotation, node);
  if (Loader != nullptr) Loader->PRSs.Add(&node);
}

Tp3dPRS2::Tp3dPRS2(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dPRS>(Context);
}

void Tp3dPRS2::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                    Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  auto& node = ObjectOf<Tk3dPRS>(*this);
  if (LinkID == -1) {
    LinkID = ID;
    node.SetLinkID(ID);
  }
  ReadNodeFields(Stream, Position, Rotation, node);
  if (Loader != nullptr) Loader->PRSs.Add(&node);
}

Tp3dHelper::Tp3dHelper(Tk3dSceneContext* Context) : Tp3dOwners(Context) {
  SceneObject = std::make_unique<Tk3dHelper>(Context);
}

void Tp3dHelper::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                      Tk3dSceneContext* Context) {
  Tp3dOwners::Read(Stream, Header, Loader, Parent, Context);
  ReadUInt(Stream);
  if (Loader != nullptr) Loader->Geoms.Add(SceneObject.get());
}

// ---------------------------------------------------------------------------------------------
// Materials and maps

Tp3dMaterial::Tp3dMaterial(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dMaterial>(Context);
}

// The specular colour's R, G and B are scaled by the specular level; shininess 0..1 becomes
// 0..100.
void Tp3dMaterial::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                        Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  for (uint32_t& value : Values) value = ReadUInt(Stream);
  Ambient = ReadColor4(Stream);
  Diffuse = ReadColor4(Stream);
  Specular = ReadColor4(Stream);
  Emission = ReadColor4(Stream);
  Shininess = ReadFloat(Stream);
  SpecularLevel = ReadFloat(Stream);
  for (uint32_t& value : Extra) value = ReadUInt(Stream);

  T3dMaterial record{};
  record.Face = mfFront;
  record.Ambient = Ambient;
  record.Diffuse = Diffuse;
  record.Specular = {Specular.R * SpecularLevel, Specular.G * SpecularLevel, Specular.B * SpecularLevel, Specular.A};
  record.Emission = Emission;
  record.Shininess = Shininess * 100;
  auto& material = ObjectOf<Tk3dMaterial>(*this);
  material.SetMaterial(record);
  if (Loader != nullptr) Loader->Materials.Add(&material);
}

Tp3dMap::Tp3dMap(Tk3dSceneContext* Context) : Tp3dLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dMap>(Context);
}

// A map of kind 1 turns its material's ambient, diffuse and specular colours to (1, 1, 1, 0).
void Tp3dMap::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                   Tk3dSceneContext* Context) {
  (void)Loader;
  (void)Context;
  auto& map = ObjectOf<Tk3dMap>(*this);
  map.MapKind = ReadInt(Stream);
  map.MapParam = ReadInt(Stream);
  for (uint32_t& value : map.MapPair1) value = ReadUInt(Stream);
  for (uint32_t& value : map.MapPair2) value = ReadUInt(Stream);
  if (Header.Version == 0x102) ReadInt(Stream);

  auto* owner = dynamic_cast<Tp3dMaterial*>(Parent);
  if (owner == nullptr) return;
  auto& material = ObjectOf<Tk3dMaterial>(*owner);
  if (map.MapKind == 1) {
    T3dMaterial record = material.Material;
    record.Ambient = {1, 1, 1, 0};
    record.Diffuse = {1, 1, 1, 0};
    record.Specular = {1, 1, 1, 0};
    material.SetMaterial(record);
  }
  material.Maps.Add(&map);
}

// ---------------------------------------------------------------------------------------------
// Images

Tp3dImage::Tp3dImage(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dImage>(Context);
}

std::unique_ptr<uint8_t[]> Tp3dImage::AllocatePixels(int32_t Size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(Size)]);
}

// An image without pixels is filed as it is. Negative extents are a read error; an image whose
// pixel block cannot be had is not filed, and its pixels are passed over so that they are not
// taken for chunks.
void Tp3dImage::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                     Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  auto& image = ObjectOf<Tk3dImage>(*this);
  image.Name = Name;
  if (ReadInt(Stream) <= 0) {
    if (Loader != nullptr) Loader->Images.Add(&image);
    return;
  }
  const int32_t width = ReadInt(Stream);
  const int32_t height = ReadInt(Stream);
  const int32_t pixelSize = ReadInt(Stream);
  const int32_t rowLength = ReadInt(Stream);
  if (width < 0 || height < 0 || pixelSize < 0) throw EReadError();
  const int32_t size = CheckedMul(CheckedMul(width, height), pixelSize);
  const int32_t rowSize = CheckedMul(rowLength, pixelSize);
  CheckFits(Stream, size, 1);
  std::unique_ptr<uint8_t[]> pixels = AllocatePixels(size);
  if (!pixels) {
    Stream.Seek(size, soFromCurrent);
    return;
  }
  Stream.ReadBuffer(pixels.get(), size);
  image.Width = width;
  image.Height = height;
  image.PixelSize = pixelSize;
  image.RowSize = rowSize;
  image.Pixels = std::move(pixels);
  if (Loader != nullptr) Loader->Images.Add(&image);
}

// ---------------------------------------------------------------------------------------------
// Lights and cameras

Tp3dLight::Tp3dLight(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dLight>(Context);
}

// The colour times the multiplier is the diffuse and specular colour where they are on; a spot
// light's cutoff is half its cone and its exponent 128 / sqrt(cone / 4).
void Tp3dLight::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                     Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  uint8_t block[96];
  Stream.ReadBuffer(block, sizeof block);
  const int32_t spot = GetI32LE(block + 8);
  const int32_t directional = GetI32LE(block + 12);
  const float multiplier = FloatAt(block, 28);
  const TColor4f color = {FloatAt(block, 16) * multiplier, FloatAt(block, 20) * multiplier,
                          FloatAt(block, 24) * multiplier, 0};
  const bool diffuseOn = GetI32LE(block + 40) > 0;
  const bool specularOn = GetI32LE(block + 44) > 0;
  const float coneAngle = FloatAt(block, 64);

  auto& light = ObjectOf<Tk3dLight>(*this);
  light.Ambient = {0, 0, 0, 0};
  light.Diffuse = diffuseOn ? color : TColor4f{0, 0, 0, 0};
  light.Specular = specularOn ? color : TColor4f{0, 0, 0, 0};
  light.Position = directional > 0 ? TVector4f{0, 0, 1, 0} : TVector4f{0, 0, 0, 1};
  if (spot > 0) {
    light.IsSpot = true;
    light.SpotCutoff = coneAngle / 2;
    light.SpotExponent = static_cast<float>(128.0L / std::sqrt(static_cast<long double>(coneAngle) / 4));
    light.SpotDirection = {0, 0, -1};
  }
  if (Loader != nullptr) Loader->Lights.Add(&light);
}

Tp3dCamera::Tp3dCamera(Tk3dSceneContext* Context) : Tp3dNamedLoadObject(Context) {
  auto camera = std::make_unique<Tk3dCamera>(Context);
  camera->Up = {0, 0, 1};
  SceneObject = std::move(camera);
}

void Tp3dCamera::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                      Tk3dSceneContext* Context) {
  Tp3dNamedLoadObject::Read(Stream, Header, Loader, Parent, Context);
  auto& camera = ObjectOf<Tk3dCamera>(*this);
  camera.FieldOfView = ReadFloat(Stream);
  camera.Far = ReadFloat(Stream);
  const float nearPlane = ReadFloat(Stream);
  camera.Near = nearPlane < 0.001f ? 0.001f : nearPlane;
  ReadUInt(Stream);
  camera.AutoAspect = true;
  camera.Position = {0, 0, 0};
  if (Loader != nullptr) Loader->Cameras.Add(&camera);
}

// ---------------------------------------------------------------------------------------------
// Meshes

Tp3dGeom::Tp3dGeom(Tk3dSceneContext* Context) : Tp3dOwners(Context) {
  SceneObject = std::make_unique<Tk3dObject>(Context);
}

void Tp3dGeom::CreateBuffers(I3dVertexList& Vertices, I3dIndexList& Indices, Tk3dSceneContext* Context) {
  auto& mesh = ObjectOf<Tk3dObject>(*this);
  const TRef<I3dDevice> device = Context != nullptr ? Context->Device : nullptr;
  Vertices.CreateBuffer(device, mesh.VertexBuffer);
  Indices.CreateBuffer(device, mesh.IndexBuffer);
}

// Positions are moved by minus the pivot position. The position is the first three values of a
// vertex; the normal, colour and texture coordinates follow, each present one right behind the
// last present one (the four values of flag 0x20 are counted in the vertex, not read). A mesh
// without the position flag has no position values to read; one whose flags give a vertex no
// values at all can have no vertices. Group kinds other than 4, 5 and 6 keep the kind before
// them; the first group's starts as triangles.
void Tp3dGeom::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                    Tk3dSceneContext* Context) {
  Tp3dOwners::Read(Stream, Header, Loader, Parent, Context);
  auto& mesh = ObjectOf<Tk3dObject>(*this);
  const TRef<T3dVertexList> vertices = new T3dVertexList;
  const TRef<T3dIndexList> indices = new T3dIndexList;

  float pivot[7];
  for (float& value : pivot) value = ReadFloat(Stream);
  const uint32_t flags = ReadUInt(Stream);
  const int32_t vertexCount = ReadInt(Stream);
  const int32_t indexCount = ReadInt(Stream);
  const int32_t groupCount = ReadInt(Stream);
  TMatrix4f toPivot = TMatrix::Identity();
  toPivot.m[12] = pivot[0];
  toPivot.m[13] = pivot[1];
  toPivot.m[14] = pivot[2];
  TMatrix4f fromPivot = toPivot;
  TMatrix::Invert(toPivot, fromPivot);

  T3dVertexFormat format;
  if (flags & kMeshPosition) format.Include(vaPosition);
  if (flags & kMeshNormal) format.Include(vaNormal);
  if (flags & (kMeshColor | kMeshFour)) format.Include(vaColor);
  if (flags & kMeshTexCoord) format.Include(vaTexCoord1);
  format.Include(vaColor);
  format.Include(vaAttrib0);
  format.Include(vaAttrib1);
  mesh.Format = format;
  mesh.SetFormat(kMeshTexDims);
  vertices->SetDedupe(true);
  vertices->SetTexCoordSizes(kMeshTexDims);
  vertices->SetFormat(format);

  const int32_t stride = MeshVertexValues(flags);
  const int32_t blockBytes = CheckedMul(CheckedMul(vertexCount, stride), int32_t{4});
  // Vertices without values could not be checked against the bytes left.
  if (vertexCount < 0 || (stride == 0 && vertexCount > 0) || !Fits(Stream, blockBytes, 1))
    throw Exception("Read Error");
  std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
  if (blockBytes > 0 && Stream.Read(block.data(), blockBytes) != blockBytes) throw Exception("Read Error");

  int32_t at = 0;
  const int32_t position = (flags & kMeshPosition) ? std::exchange(at, at + 3) : -1;
  const int32_t normal = (flags & kMeshNormal) ? std::exchange(at, at + 3) : -1;
  const int32_t color = (flags & kMeshColor) ? std::exchange(at, at + 3) : -1;
  const int32_t texCoord = (flags & kMeshTexCoord) ? at : -1;
  for (int32_t v = 0; v < vertexCount; ++v) {
    const uint8_t* vertex = block.data() + static_cast<size_t>(v) * static_cast<size_t>(stride) * 4;
    const auto value = [vertex](int32_t Index) { return FloatAt(vertex, static_cast<size_t>(Index) * 4); };
    if (normal >= 0) {
      const float n[3] = {value(normal), value(normal + 1), value(normal + 2)};
      vertices->Normalv(n);
    }
    if (color >= 0) vertices->Color(value(color), value(color + 1), value(color + 2), 0);
    if (texCoord >= 0) vertices->TexCoord(1, value(texCoord), value(texCoord + 1));
    TVector3f p{};
    if (position >= 0) p = {value(position), value(position + 1), value(position + 2)};
    p = TMatrix::TransformPoint(p, fromPivot);
    vertices->Vertex(p.X, p.Y, p.Z);
    indices->AddIndex(vertices->GetLastIndex());
  }
  block = {};

  CheckFits(Stream, indexCount, 4);
  Stream.Seek(indexCount * 4, soFromCurrent);
  CreateBuffers(*vertices, *indices, Context);

  if (groupCount > 0) CheckFits(Stream, groupCount, 16);
  T3dPrimitive kind = ptTriangles;
  for (int32_t g = 0; g < groupCount; ++g) {
    const uint32_t groupKind = ReadUInt(Stream);
    const int32_t material = ReadInt(Stream);
    const uint32_t first = ReadUInt(Stream);
    const uint32_t count = ReadUInt(Stream);
    if (groupKind == ptTriangles || groupKind == ptTriangleStrip || groupKind == ptTriangleFan)
      kind = static_cast<T3dPrimitive>(groupKind);
    mesh.FaceList->AddPrimitives(static_cast<int32_t>(first), static_cast<int32_t>(count), kind, material);
  }
  if (Loader != nullptr) Loader->Geoms.Add(&mesh);
}

// ---------------------------------------------------------------------------------------------
// Controllers

Tp3dAnimPrs::Tp3dAnimPrs(Tk3dSceneContext* Context) : Tp3dLoadObject(Context) {
  SceneObject = std::make_unique<Tk3dAnimPRS>(Context);
}

namespace {

// A track of Channels values per key, with automatic tangents, in Mode.
void SetUpTrack(TAnim& Anim, int32_t Channels, TAnimMode Mode) {
  Anim.SetValueCount(Channels);
  Anim.AutoTangents = true;
  Anim.Mode = Mode;
}

// Values a key record of the kind must hold: the position, then for kind 4 the rotation.
int32_t KeyValuesOf(int32_t Kind) { return Kind == 4 ? 7 : 3; }

// Q scaled to unit length, computed in extended precision. Without a turn (no vector part, the
// zero key among them) it is the identity, as an axis-angle of angle 0 gives.
TQuaternion4f UnitQuaternion(const TQuaternion4f& Q) {
  using Extended = long double;
  const Extended vector = Extended{Q.X} * Q.X + Extended{Q.Y} * Q.Y + Extended{Q.Z} * Q.Z;
  if (!(vector > 0)) return TQuaternion::Make(1, 0, 0, 0);
  const Extended inverse = 1 / std::sqrt(vector + Extended{Q.W} * Q.W);
  return TQuaternion::Make(static_cast<float>(Q.W * inverse), static_cast<float>(Q.X * inverse),
                           static_cast<float>(Q.Y * inverse), static_cast<float>(Q.Z * inverse));
}

}  // namespace

// Key k is at k * TimeStep. Rotation keys are scaled to unit length, and their sign flips
// wherever a key points into the other hemisphere from the one before, so the stored
// quaternions never turn the long way. A key record holds at least the values its kind needs
// ("Read Error" otherwise: a short record would make key objects out of a few bytes each) and
// at most kMaxKeySize.
void Tp3dAnimPrs::Read(TStream& Stream, const Tp3dChunkHeader& Header, Tp3dLoader* Loader, Tp3dLoadObject* Parent,
                       Tk3dSceneContext* Context) {
  (void)Header;
  (void)Parent;
  (void)Context;
  auto& controller = ObjectOf<Tk3dAnimPRS>(*this);
  ID = ReadInt(Stream);
  controller.ID = ID;
  controller.SetLinkID(ReadInt(Stream));
  const int32_t kind = ReadInt(Stream);
  const int32_t hasKeys = ReadInt(Stream);
  const int32_t keySize = ReadInt(Stream);
  if (hasKeys != 1) return;
  const int32_t keyCount = ReadInt(Stream);
  const int32_t timeStep = ReadInt(Stream);

  if (kind == 2 || kind == 4) {
    SetUpTrack(*controller.PositionAnim, 3, amHermite);
    if (kind == 4) SetUpTrack(*controller.RotationAnim, 4, amSlerp);
    if (keyCount > 0) {
      if (keySize < KeyValuesOf(kind)) throw Exception("Read Error");
      if (keySize > kMaxKeySize) throw EReadError();
      CheckFits(Stream, keyCount, int64_t{keySize} * 4);
    }
    float sign = 1;
    TQuaternion4f previous{};
    for (int32_t k = 0; k < keyCount; ++k) {
      uint8_t record[kMaxKeySize * 4];
      Stream.ReadBuffer(record, keySize * 4);
      const auto value = [&record](int32_t Index) { return FloatAt(record, static_cast<size_t>(Index) * 4); };
      const auto time = static_cast<float>(CheckedMul(k, timeStep));
      TAnimKey* position = controller.PositionAnim->Keys->AddKey();
      position->Time = time;
      for (int32_t c = 0; c < 3; ++c) position->Values[static_cast<size_t>(c)].Value = value(c);
      if (kind != 4) continue;

      TAnimKey* rotation = controller.RotationAnim->Keys->AddKey();
      rotation->Time = time;
      const TQuaternion4f read = TQuaternion::Make(value(6), value(3), value(4), value(5));
      const TQuaternion4f q = UnitQuaternion(read);
      if (k > 0 && TQuaternion::Dot(q, previous) < 0) sign = -sign;
      previous = q;
      rotation->Values[0].Value = q.X * sign;
      rotation->Values[1].Value = q.Y * sign;
      rotation->Values[2].Value = q.Z * sign;
      rotation->Values[3].Value = q.W * sign;
    }
  }
  if (Loader != nullptr) Loader->AnimPRSs.Add(&controller);
}
