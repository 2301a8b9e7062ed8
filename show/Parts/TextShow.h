// The logo flight: the logo picture flies across the view along a keyed path with a roll, drawn
// as 21 additive copies, each a little larger than the one before, whose size pulses with the
// demo clock: a glowing trail.
#pragma once

#include <memory>

#include "Components/demo/demo3d.h"
#include "Components/scene/Anim.h"

class TTextShow : public TDemoPart {
 public:
  // Loads the logo, builds its 8 x 2 quad and the path (x, y, z and the roll in degrees).
  void Init() override;
  // Draws the copies at the path's position for LocalTime. Leaves unit 1 on with the logo,
  // blending (one, zero), depth test and writes on, and the model-view matrix as it was.
  void Draw(bool First) override;

  std::unique_ptr<TAnim> Path;
  TRef<I3dObjectBuffer> ObjectBuffer;
  TRef<I3dFaceList> FaceList;
  TRef<I3dTexture> Texture;
};
