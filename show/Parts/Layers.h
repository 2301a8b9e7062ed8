// The show's picture layers: the loading picture, and four pairs of a back layer (drawn before
// the 3D parts, an opaque picture) and a top layer (drawn after them, a picture with alpha).
#pragma once

#include <string>

#include "show/Parts/BgImage.h"

// Shown once before the timeline starts and first in it; never fades.
class TLoading : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TBgLight : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TFgLight : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TBgPeace : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TFgPeace : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TBgRipping : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TFgRipping : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TBgCred : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};

class TFgCred : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override;
  float GetFadeTime() override;
};
