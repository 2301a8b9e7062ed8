// The engine's RGBA colour record and the TColors holder of colour operations. Channels are 0..1
// by convention; nothing clamps them.
#pragma once

#include "Components/core/Geometry_decl.h"

struct TColor4f {
  float R, G, B, A;
};

static_assert(sizeof(TColor4f) == 16);

// Colour operations; never instantiated. Luminance and Scale take the first three channels of a
// colour as a TVector3f (X = R, Y = G, Z = B).
struct TColors {
  TColors() = delete;

  static TColor4f MakeRGBA(float R, float G, float B, float A);
  static TColor4f MakeColor(float R, float G, float B, float A);
  // Weighted sum 0.3412 R + 0.498 G + 0.161 B, at most 1.0 and with no lower bound.
  static float Luminance(const TVector3f& C);
  static TVector3f Scale(const TVector3f& C, float Factor);
};
