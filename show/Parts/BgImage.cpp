// The full-frame picture layer.
#include "show/Parts/BgImage.h"

#include "Components/core/smallMath.h"
#include "show/Parts/TexturedQuad.h"

void TBgImage::Init() {
  TDemoPart::Init();
  std::string name;
  GetTextureName(name);
  Device->LoadTexture(name.c_str(), 0, 0, 0, mmNone, true, wmClamp, tfNone, tk2D, 0, Texture);
  Texture->Load();
  // One by one, the size of the orthographic view that Draw sets up; the two must change together.
  CreateTexturedQuad(Device, 1.0f, 1.0f, ObjectBuffer, FaceList);
}

void TBgImage::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> context = Device->GetActiveContext();
  // A layer that is not first must not clear, or it would wipe what it has to blend over.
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
  // An opaque pixel at opacity 0.25 gives a quarter picture and three quarters of what was there.
  context->SetBlendMode(bfSrcAlpha, bfOneMinusSrcAlpha);

  SelectTexturedQuad(*Device, ObjectBuffer);
  Device->DrawFaceList(FaceList);
  ReleaseTexturedQuad(*Device);

  RestoreOpaqueDrawing(*context);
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
  // Written this way round so that the infinity from a zero fade time, and a NaN, also end at 1.
  if (!(a < 1)) a = 1;
  // With a fade time of 4 and EndTime 50, t = 48 gives 0.5. In a 6 second window the value jumps:
  // after 2 seconds the rise is at 0.5, but (6 - 2) / 4 sets 1.
  if (EndTime <= static_cast<long double>(t) + GetFadeTime()) a = (EndTime - static_cast<long double>(t)) / GetFadeTime();
  // Comes last to override both ramps, which mean nothing for a negative fade time.
  if (!(GetFadeTime() >= 0)) a = 1;
  return static_cast<float>(a);
}
