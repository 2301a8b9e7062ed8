// The show's two scrolling texts: each picture moves straight up at a constant speed along its
// two keys and stays at the last one afterwards.
#pragma once

#include <string>

#include "show/Parts/ImageView.h"

// "RealText.tga", from (3.4, -10, 2) to (3.4, 30, 2) over 80 seconds.
class TfirstView : public TImageView {
 public:
  void SetupAnimation() override;
  void GetTextureName(std::string& Name) override;
};

// "RealText1.tga", from (3.4, -20, -6) to (3.4, 30, -6) over 47 seconds.
class TSecondView : public TImageView {
 public:
  void SetupAnimation() override;
  void GetTextureName(std::string& Name) override;
};
