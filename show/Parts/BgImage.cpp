// The full-frame picture layer.
#include "show/Parts/BgImage.h"

#include "Components/core/Korvo3dLists.h"
#include "Components/core/smallMath.h"
#include "Components/scene/korvo3dCreators.h"

void TBgImage::Init() {
  TDemoPart::Init();
  std::string name;
  GetTextureName(name);
  Device->LoadTexture(name.c_str(), 0, 0, 0, mmNone, true, wmClamp, tfNone, tk2D, 0, Texture);
  Texture->Load();
  Device->CreateObjectBuffer(0, ObjectBuffer);
  FaceList = TRef<I3dFaceList>(new T3dFaceList);
  // One cell of 1 x 1 units centred on the origin, texture coordinates 0..1 across it.
  TGeomStuff::CreateGrid(Device, T3dVertexFormat{vaPosition, vaTexCoord1}, {3, 2}, ObjectBuffer, FaceList, 1.0f,
                         1.0f, 1, 1);
  ObjectBuffer->UpdateBuffers();
}

void TBgImage::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> context = Device->GetActiveContext();
  if (First) context->Clear(T3dClearBuffers{clColor, clDepth, clStencil});
  context->PushMatrix(mkProjection);
  context->PushMatrix(mkModelView);
  context->SetDepthMode(dmOff);
  // The unit quad fills the viewport exactly, y up.
  context->LoadIdentity(mkProjection);
  context->Ortho(mkProjection, -0.5f, 0.5f, 0.5f, -0.5f, -1.0f, 1.0f);
  TVector3f offset{};
  GetOffset(offset);
  context->LoadIdentity(mkModelView);
  context->TranslateMatrix(mkModelView, offset.X, offset.Y, offset.Z);
  context->SetTexture(1, Texture);
  const float a = Opacity();
  // The picture's colour, and its alpha times the opacity.
  context->SetTextureEnvColor(1, TColor4f{1, 1, 1, a});
  context->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  context->SetAlphaMode(1, csConstant, coSrcAlpha, csTexture, coSrcAlpha, csNone, coNone, cbModulate, 1.0f);
  context->SetBlendMode(bfSrcAlpha, bfOneMinusSrcAlpha);

  Device->SetObjectBuffer(ObjectBuffer);
  Device->SetVertexStream(0, vaPosition);
  Device->SetVertexStream(1, vaTexCoord1);
  Device->SelectIndexBuffer(0);
  Device->DrawFaceList(FaceList);
  Device->SetVertexStream(-1, vaPosition);
  Device->SetVertexStream(-1, vaTexCoord1);

  context->SetBlendMode(bfOne, bfZero);
  context->SetDepthMode(dmTestWrite);
  context->PopMatrix(mkProjection);
  context->PopMatrix(mkModelView);
}

void TBgImage::GetTextureName(std::string&) {}

float TBgImage::GetFadeTime() { return 0.0f; }

void TBgImage::GetOffset(TVector3f& V) { V = TVector3f{0, 0, 0}; }

// The fade time is asked anew at each use; the clock is read here, during the draw.
float TBgImage::Opacity() {
  const double t = Timing->GetTotalTime();
  long double a = Max(static_cast<long double>(LocalTime) / GetFadeTime(), 0.0L);
  if (!(a < 1)) a = 1;
  if (EndTime <= static_cast<long double>(t) + GetFadeTime()) a = (EndTime - static_cast<long double>(t)) / GetFadeTime();
  if (!(GetFadeTime() >= 0)) a = 1;
  return static_cast<float>(a);
}
