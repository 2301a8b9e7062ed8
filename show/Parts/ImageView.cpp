// The moving text picture.
#include "show/Parts/ImageView.h"

#include <cstddef>

#include "show/Parts/TexturedQuad.h"

namespace {

constexpr float kWidth = 10.0f;

// Coordinate i of the path's position; one the path does not have (a path without channels,
// which evaluates to nothing) counts as 0, so such a view stays at the origin.
float Coordinate(const TAnim& path, size_t i) {
  return i < path.Output.size() ? static_cast<float>(path.Output[i].Value) : 0.0f;
}

}  // namespace

void TImageView::Init() {
  TDemoPart::Init();
  std::string name;
  GetTextureName(name);
  Device->LoadTexture(name.c_str(), 0, 0, 0, mmBuild, true, wmClampToEdge, tfNone, tk2D, 0, Texture);
  Texture->Load();
  CreateTexturedQuad(Device, kWidth, kWidth * GetScale(), ObjectBuffer, FaceList);
  Path = std::make_unique<TAnim>();
  SetupAnimation();
}

void TImageView::Draw(bool First) {
  TDemoPart::Draw(First);
  const TRef<I3dContext> context = Device->GetActiveContext();
  context->SetDepthMode(dmOff);
  context->PushMatrix(mkModelView);
  Path->Evaluate(LocalTime);
  context->SetTexture(1, Texture);
  // The picture's colour and alpha as they are.
  context->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbReplace, 1.0f);
  context->SetAlphaMode(1, csTexture, coSrcAlpha, csPrevious, coSrcAlpha, csNone, coNone, cbReplace, 1.0f);
  SelectTexturedQuad(*Device, ObjectBuffer);
  context->TranslateMatrix(mkModelView, Coordinate(*Path, 0), Coordinate(*Path, 1), Coordinate(*Path, 2));
  context->SetBlendMode(bfSrcAlpha, bfOneMinusSrcAlpha);
  Device->DrawFaceList(FaceList);
  ReleaseTexturedQuad(*Device);
  RestoreOpaqueDrawing(*context);
  context->PopMatrix(mkModelView);
}

void TImageView::SetupAnimation() {}

void TImageView::GetTextureName(std::string&) {}

float TImageView::GetScale() { return 1.0f; }
