// The part that opens every frame: it clears the frame and sets the perspective projection and
// the camera that the 3D parts after it draw with.
#pragma once

#include "Components/demo/demo3d.h"

class TCamera : public TDemoPart {
 public:
  // Switches separate specular on and takes the run's first 606 random values.
  void Init() override;
  // Clears colour, depth and stencil when First; leaves a 60 degree perspective and a camera 9
  // units in front of the origin, looking down -z.
  void Draw(bool First) override;
};
