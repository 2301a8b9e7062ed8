// A picture over the whole frame: it fades in over the first seconds of its activity window,
// fades out over its last ones and is alpha-blended over what was drawn before it. The layers
// of the show (Layers.h) differ only in the picture and the fade time.
#pragma once

#include <string>

#include "Components/demo/demo3d.h"

class TBgImage : public TDemoPart {
 public:
  // Loads the picture and builds the quad; a second Init replaces both.
  void Init() override;
  // Clears colour, depth and stencil when First, then blends the picture over the viewport.
  // Leaves unit 1 on with the picture, blending (one, zero), depth test and writes on, and
  // both matrices as they were.
  void Draw(bool First) override;

  // The picture's file name; the base leaves Name as it is.
  virtual void GetTextureName(std::string& Name);
  // Fade duration in seconds; negative: the layer never fades. The base answers 0.
  virtual float GetFadeTime();
  // A translation of the quad; (0, 0, 0).
  virtual void GetOffset(TVector3f& V);

  // The opacity now: rising over the first fade time after StartTime, falling over the last one
  // before EndTime, where the falling value wins unclamped; 1 for a layer that never fades.
  float Opacity();

  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dTexture> Texture;
};
