// The scrolling texts.
#include "show/Parts/TextViews.h"

namespace {

// A linear three-channel path through two keys (x, y, z) at times 0 and EndTime.
void SetLinearPath(TAnim& path, float X, float FromY, float ToY, float Z, float EndTime) {
  path.SetValueCount(3);
  path.Mode = amLinear;
  path.Keys->Add(new TAnimKey(3, 0.0f, {X, FromY, Z}));
  path.Keys->Add(new TAnimKey(3, EndTime, {X, ToY, Z}));
}

}  // namespace

void TfirstView::SetupAnimation() {
  TImageView::SetupAnimation();
  SetLinearPath(*Path, 3.4f, -10.0f, 30.0f, 2.0f, 80.0f);
}

void TfirstView::GetTextureName(std::string& Name) { Name = "RealText.tga"; }

void TSecondView::SetupAnimation() {
  TImageView::SetupAnimation();
  SetLinearPath(*Path, 3.4f, -20.0f, 30.0f, -6.0f, 47.0f);
}

void TSecondView::GetTextureName(std::string& Name) { Name = "RealText1.tga"; }
