// The object parts: loading their meshes and textures, the textured view with its wireframe
// pass, and the one draw the three lit views share.
#include "show/Parts/ObjectViews.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "Components/core/Korvo3dBuffers.h"
#include "Components/opengl/newOpenGL.h"
#include "show/Parts/ObjLoad.h"

namespace {

// Spin rates are given per 6/5 seconds.
constexpr long double K = 5.0L / 6.0L;

// How far the wireframe copy stands out along the normals.
constexpr float kWireOffset = 10.0f;

// Vertex buffer descriptions: 32-bit floats of 3 components.
constexpr uint8_t kFloatElements = 1;
constexpr uint8_t kThreeComponents = 2;

const TVector4f kNoPlane{0, 0, 0, 0};

// An angle of L x K x rate degrees.
float Spin(double L, long double rate) { return static_cast<float>(static_cast<long double>(L) * K * rate); }

// Loads FileName's mesh into the shared buffers and takes them.
void LoadMesh(I3dDevice& device, const char* FileName, TRef<I3dObjectBuffer>& buffer, TRef<I3dFaceList>& faces) {
  LoadSharedMesh(device, FileName);
  buffer = SharedObjectBuffer;
  faces = SharedFaceList;
}

// A repeating, filtered 2D texture of the picture FileName, loaded now.
void LoadPicture(I3dDevice& device, const char* FileName, T3dMipmapMode mipmaps, TRef<I3dTexture>& texture) {
  device.LoadTexture(FileName, 0, 0, 0, mipmaps, true, wmRepeat, tfNone, tk2D, 0, texture);
  texture->Load();
}

void LoadEnvironment(I3dDevice& device, TRef<I3dTexture>& texture) {
  LoadPicture(device, "enviroment02.jpg", mmNone, texture);
}

// An index buffer over another buffer's indices, keeping that buffer (and so its memory) alive
// as long as itself.
class TSharedIndexBuffer : public TBaseIndexBuffer {
 public:
  explicit TSharedIndexBuffer(TRef<I3dIndexBuffer> Owner) : owner_(std::move(Owner)) {}

 private:
  TRef<I3dIndexBuffer> owner_;
};

// Appends to Buffer an index buffer of Indices' count over Indices' memory, described as
// CreateIndexBuffer describes caller memory.
void AddSharedIndexBuffer(I3dObjectBuffer& Buffer, const TRef<I3dIndexBuffer>& Indices) {
  TRef<I3dIndexBuffer> shared(new TSharedIndexBuffer(Indices));
  shared->SetCount(Indices->GetCount());
  shared->SetMemory(Indices->GetMemory());
  Buffer.GetIndexBuffers()->Add(TRef<IInterface>(shared));
}

// What sets the three lit parts apart.
struct TLitLook {
  T3dMaterialFace Face;  // of the diffuse and specular colour
  TColor4f Color;        // diffuse and specular
  float Shininess;       // of the front faces
  bool Additive;         // no depth test and blending (one, one) while drawing
};

struct TRotation {
  float Angle;
  float X, Y, Z;
};

const TLitLook kWhite{mfFront, {1, 1, 1, 1}, 40.0f, false};
const TLitLook kFaintPurple{mfFrontAndBack, {0.03f, 0.01f, 0.04f, 1.0f}, 1.0f, true};

// Draws a mesh lit by light 1 with Look's material, translated, then turned by the three
// rotations in order; with Environment sphere-mapped on unit 1, or unit 1 off without one.
void DrawLit(I3dDevice& device, const TLitLook& look, const TVector3f& translation, const TRotation (&rotations)[3],
             const TRef<I3dTexture>& environment, const TRef<I3dObjectBuffer>& buffer,
             const TRef<I3dFaceList>& faces) {
  const TRef<I3dContext> c = device.GetActiveContext();
  c->SetLighting(true);
  c->EnableLight(1, true);
  if (look.Additive) c->SetDepthMode(dmOff);
  c->SetSeparateSpecular(true);
  c->SetMaterialColor(look.Face, lcDiffuse, look.Color);
  c->SetMaterialColor(look.Face, lcSpecular, look.Color);
  c->SetMaterialShininess(mfFront, look.Shininess);

  c->PushMatrix(mkModelView);
  c->TranslateMatrix(mkModelView, translation.X, translation.Y, translation.Z);
  for (const TRotation& r : rotations) c->RotateMatrix(mkModelView, r.Angle, r.X, r.Y, r.Z);

  if (environment) {
    c->SetTexture(1, environment);
    c->SetRGBMode(1, csTexture, coSrcColor, csPrevious, coSrcColor, csNone, coNone, cbModulate, 1.0f);
    c->SetCoordGeneration(1, tcS, tgSphereMap, kNoPlane);
    c->SetCoordGeneration(1, tcT, tgSphereMap, kNoPlane);
  } else {
    c->SetTexture(1, nullptr);
  }

  device.SetObjectBuffer(buffer);
  device.SetVertexStream(0, vaPosition);
  device.SetVertexStream(1, vaNormal);
  device.SelectIndexBuffer(0);
  if (look.Additive) c->SetBlendMode(bfOne, bfOne);
  device.DrawFaceList(faces);
  if (look.Additive) c->SetBlendMode(bfOne, bfZero);
  device.SetVertexStream(-1, vaPosition);
  device.SetVertexStream(-1, vaNormal);

  if (environment) {
    c->SetCoordGeneration(1, tcS, tgNone, kNoPlane);
    c->SetCoordGeneration(1, tcT, tgNone, kNoPlane);
  }
  c->SetLighting(false);
  c->PopMatrix(mkModelView);
  if (look.Additive) c->SetDepthMode(dmTestWrite);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The textured view with its wireframe copy

void TObjectView::Init() {
  TDemoPart::Init();
  LoadMesh(*Device, "fenwray_ful1.p3d", ObjectBuffer, FaceList);

  const TRef<I3dVertexBuffer> positions = ObjectBuffer->GetVertexBuffers()->GetItem(0);
  const TRef<I3dVertexBuffer> normals = ObjectBuffer->GetVertexBuffers()->GetItem(1);
  const int32_t count = positions->GetCount();
  Device->CreateObjectBuffer(0, WireBuffer);
  TRef<I3dVertexBuffer> wire;
  WireBuffer->CreateVertexBuffer(count, kFloatElements, kThreeComponents, nullptr, wire);
  for (int32_t i = 0; i < count; ++i) {
    const auto* p = static_cast<const float*>(ElementAddress(positions->GetData(), i, positions->GetStride()));
    const auto* n = static_cast<const float*>(ElementAddress(normals->GetData(), i, normals->GetStride()));
    auto* out = static_cast<float*>(ElementAddress(wire->GetMemory(), i, wire->GetStride()));
    for (int axis = 0; axis < 3; ++axis) out[axis] = p[axis] + kWireOffset * n[axis];
  }
  AddSharedIndexBuffer(*WireBuffer, ObjectBuffer->GetIndexBuffers()->GetItem(0));
  WireBuffer->UpdateBuffers();

  LoadEnvironment(*Device, EnvTexture);
  LoadPicture(*Device, "mf.tga", mmBuild, DetailTexture);

  // Tangents stay 0, so the path eases in and out of every key.
  Path = std::make_unique<TAnim>();
  Path->SetValueCount(3);
  Path->Mode = amHermite;
  const float keys[6][4] = {{-1.0f, 520.0f, -35.0f, -300.0f}, {0.0f, 500.0f, -35.0f, -300.0f},
                            {10.0f, 100.0f, -35.0f, -300.0f}, {20.0f, 100.0f, -35.0f, -300.0f},
                            {30.0f, 500.0f, -35.0f, -300.0f}, {32.0f, 520.0f, -35.0f, -300.0f}};
  for (const auto& key : keys) Path->Keys->Add(new TAnimKey(3, key[0], {key[1], key[2], key[3]}));
}

void TObjectView::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> c = Device->GetActiveContext();
  newOpenGL::glColor3f(1, 1, 1);
  c->PushMatrix(mkModelView);
  Path->Evaluate(LocalTime);
  c->TranslateMatrix(mkModelView, static_cast<float>(Path->Output[0].Value), static_cast<float>(Path->Output[1].Value),
                     static_cast<float>(Path->Output[2].Value));
  c->RotateMatrix(mkModelView, 70.0f, 0, 1, 0);
  c->RotateMatrix(mkModelView, Spin(LocalTime, 40.0L), 0, 0, 1);
  c->RotateMatrix(mkModelView, Spin(LocalTime, 20.0L), 1, 0, 0);

  // Twice the detail texture, times the environment seen as a sphere map.
  c->SetTexture(1, DetailTexture);
  c->SetRGBMode(1, csTexture, coSrcColor, csPrevious, coSrcColor, csNone, coNone, cbModulate, 2.0f);
  c->SetTexture(2, EnvTexture);
  c->SetRGBMode(2, csTexture, coSrcColor, csPrevious, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  c->SetCoordGeneration(2, tcS, tgSphereMap, kNoPlane);
  c->SetCoordGeneration(2, tcT, tgSphereMap, kNoPlane);

  Device->SetObjectBuffer(ObjectBuffer);
  Device->SetVertexStream(0, vaPosition);
  Device->SetVertexStream(1, vaNormal);
  Device->SetVertexStream(2, vaTexCoord1);
  Device->SelectIndexBuffer(0);
  Device->DrawFaceList(FaceList);
  Device->SetVertexStream(-1, vaPosition);
  Device->SetVertexStream(-1, vaNormal);
  Device->SetVertexStream(-1, vaTexCoord1);
  c->SetTexture(1, nullptr);
  c->SetTexture(2, nullptr);

  // The wireframe copy, untextured in the current colour, with the depth test as it was.
  c->SetPointSize(2.0f);
  newOpenGL::glColor3f(1, 1, 1);
  newOpenGL::glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  Device->SetObjectBuffer(WireBuffer);
  Device->SetVertexStream(0, vaPosition);
  Device->SelectIndexBuffer(0);
  const int32_t n = WireBuffer->GetIndexBuffers()->GetItem(0)->GetCount();
  Device->DrawIndexed(ptTriangles, 0, n, 0, n);
  Device->SetVertexStream(-1, vaPosition);

  c->SetCoordGeneration(2, tcS, tgNone, kNoPlane);
  c->SetCoordGeneration(2, tcT, tgNone, kNoPlane);
  // Both faces: an off-screen context does not cull back faces, and lines there would carry
  // over to every later part.
  newOpenGL::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  c->PopMatrix(mkModelView);
}

// ---------------------------------------------------------------------------------------------
// The lit views

void TObjectView2::Init() {
  TDemoPart::Init();
  LoadMesh(*Device, "fenwray4.p3d", ObjectBuffer, FaceList);
  LoadEnvironment(*Device, EnvTexture);
}

void TObjectView2::Draw(bool First) {
  TDemoPart::Draw(First);
  const double L = LocalTime;
  const TRotation rotations[3] = {{70.0f, 0, 1, 0}, {Spin(L, 30.0L), 0, 0, 1}, {Spin(L, 50.0L), 0, 1, 0}};
  DrawLit(*Device, kWhite, {-250.0f, static_cast<float>(400.0 - 20.0 * L), -460.0f}, rotations, EnvTexture,
          ObjectBuffer, FaceList);
}

void TObjectView3::Init() {
  TDemoPart::Init();
  LoadMesh(*Device, "fenwray7.p3d", ObjectBuffer, FaceList);
}

void TObjectView3::Draw(bool First) {
  TDemoPart::Draw(First);
  const double L = LocalTime;
  const TRotation rotations[3] = {{70.0f, 0, 1, 0}, {Spin(L, 30.0L), 0, 0, 1}, {Spin(L, 50.0L), 0, 1, 0}};
  DrawLit(*Device, kFaintPurple, {-250.0f, static_cast<float>(60.0 * L - 900.0), -660.0f}, rotations, nullptr,
          ObjectBuffer, FaceList);
}

void TObjectView4::Init() {
  TDemoPart::Init();
  LoadMesh(*Device, "fenwray3.p3d", ObjectBuffer, FaceList);
  LoadEnvironment(*Device, EnvTexture);
}

void TObjectView4::Draw(bool First) {
  TDemoPart::Draw(First);
  const double L = LocalTime;
  const TRotation rotations[3] = {{70.0f, 0, 1, 0}, {45.0f, 1, 0, 0}, {Spin(L, 30.0L), 0, 0, 1}};
  DrawLit(*Device, kWhite, {static_cast<float>(850.0 - 80.0 * L), -100.0f, -460.0f}, rotations, EnvTexture,
          ObjectBuffer, FaceList);
}
