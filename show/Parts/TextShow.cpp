// The logo flight.
#include "show/Parts/TextShow.h"

#include <cmath>

#include "show/Parts/TexturedQuad.h"

namespace {

// The path's keys before their times are stretched: time, then x, y, z and the roll angle.
struct TPathKey {
  float Time;
  float X, Y, Z, Angle;
};
constexpr TPathKey kPathKeys[] = {
    {-1.0f, -55.0f, 0.0f, -30.0f, 0.0f}, {0.0f, -45.0f, 0.0f, -30.0f, 0.0f},  {1.0f, -15.0f, 0.0f, -30.0f, 0.0f},
    {2.0f, -5.0f, 0.0f, -5.0f, 45.0f},   {3.0f, 5.0f, 0.0f, -5.0f, 0.0f},     {4.0f, 15.0f, 0.0f, -30.0f, -45.0f},
    {5.0f, 45.0f, 0.0f, -30.0f, -45.0f}, {6.0f, 55.0f, 0.0f, -30.0f, -45.0f},
};
// Each key time becomes four seconds of LocalTime.
constexpr float kTimeScale = 4.0f;
constexpr int kCopies = 21;

}  // namespace

void TTextShow::Init() {
  TDemoPart::Init();
  Device->LoadTexture("marnocklogo.tga", 0, 0, 0, mmBuild, true, wmClampToEdge, tfNone, tk2D, 0, Texture);
  Texture->Load();
  CreateTexturedQuad(Device, 8.0f, 2.0f, ObjectBuffer, FaceList);

  Path = std::make_unique<TAnim>();
  Path->SetValueCount(4);
  Path->AutoTangents = true;
  Path->Mode = amHermite;
  for (const TPathKey& key : kPathKeys)
    Path->Keys->Add(new TAnimKey(4, key.Time, {key.X, key.Y, key.Z, key.Angle}));
  Path->Scale(0, kTimeScale, 1.0f);
}

void TTextShow::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> context = Device->GetActiveContext();
  context->PushMatrix(mkModelView);
  Path->Evaluate(LocalTime);
  context->SetTexture(1, Texture);
  // Each copy adds a fifth of the logo's colour.
  context->SetTextureEnvColor(1, TColor4f{0.2f, 0.2f, 0.2f, 0.2f});
  context->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  context->SetAlphaMode(1, csTexture, coSrcAlpha, csPrevious, coSrcAlpha, csNone, coNone, cbReplace, 1.0f);
  context->SetBlendMode(bfOne, bfOne);
  SelectTexturedQuad(*Device, ObjectBuffer);
  context->SetDepthMode(dmOff);
  const TAnimValueArray& at = Path->Output;
  context->TranslateMatrix(mkModelView, static_cast<float>(at[0].Value), static_cast<float>(at[1].Value),
                           static_cast<float>(at[2].Value));
  context->RotateMatrix(mkModelView, static_cast<float>(at[3].Value), 0, 0, 1);
  // The scales accumulate: copy k is s^k times the quad. The pulse follows the demo clock.
  for (int copy = 0; copy < kCopies; ++copy) {
    const long double t = Timing->GetTotalTime();
    const auto s = static_cast<float>(1.0L + 0.02L + 0.02L * std::sin(4.0L * t));
    context->ScaleMatrix(mkModelView, s, s, 1.0f);
    Device->DrawFaceList(FaceList);
  }
  ReleaseTexturedQuad(*Device);
  RestoreOpaqueDrawing(*context);
  context->PopMatrix(mkModelView);
}
