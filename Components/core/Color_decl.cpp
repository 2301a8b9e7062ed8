// Operations of the TColors holder.
#include "Components/core/Color_decl.h"

TColor4f TColors::MakeRGBA(float R, float G, float B, float A) { return {R, G, B, A}; }

TColor4f TColors::MakeColor(float R, float G, float B, float A) { return MakeRGBA(R, G, B, A); }

// Each weighted channel is rounded to a float before the sum; the weights add up to 1.0002, so
// the upper bound keeps white at exactly 1.0.
float TColors::Luminance(const TVector3f& C) {
  const float r = static_cast<float>(0.3412L * C.X);
  const float g = static_cast<float>(0.498L * C.Y);
  const float b = static_cast<float>(0.161L * C.Z);
  const float sum = static_cast<float>(static_cast<long double>(r) + g + b);
  return sum > 1.0f ? 1.0f : sum;
}

TVector3f TColors::Scale(const TVector3f& C, float Factor) { return TVector::Scale(C, Factor); }
