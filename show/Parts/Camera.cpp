// The camera part.
#include "show/Parts/Camera.h"

#include "platform/rtl/Numbers.h"

namespace {

// 101 groups of six values, drawn for nothing the frame shows. They still matter: the noise
// image of the render-to-texture parts is built from the values that follow them.
constexpr int kRandomGroups = 101;
constexpr int kRandomGroupSize = 6;

}  // namespace

void TCamera::Init() {
  TDemoPart::Init();
  Device->GetActiveContext()->SetSeparateSpecular(true);
  for (int group = 0; group < kRandomGroups; ++group)
    for (int value = 0; value < kRandomGroupSize; ++value) Random();
}

void TCamera::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> context = Device->GetActiveContext();
  T3dClearValues clear{};
  clear.Flags = {cvColor};
  clear.Color = TColor4f{0, 0, 0, 0};
  context->SetClearValues(clear);
  if (First) context->Clear(T3dClearBuffers{clColor, clDepth, clStencil});
  context->LoadIdentity(mkProjection);
  context->Perspective(mkProjection, 60.0f, context->GetAspect(), 0.1f, 1000.0f);
  context->LoadIdentity(mkModelView);
  context->TranslateMatrix(mkModelView, 0, 0, -9.0f);
}
