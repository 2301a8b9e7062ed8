// The engine's small math unit: angle conversion, arc tangent and cosine, minimum and maximum.
#include "Components/core/smallMath.h"

#include <cmath>

long double DegToRad(long double x) { return x * 0.017453292519943295769L; }

long double RadToDeg(long double x) { return x * 57.295779513082320877L; }

long double ArcTan2(long double Y, long double X) { return std::atan2(Y, X); }

// The square root of a negative number is NaN, so |x| > 1 gives NaN rather than raising.
long double ArcCos(long double x) { return ArcTan2(std::sqrt(1.0L - x * x), x); }

int64_t Min(int64_t A, int64_t B) { return A < B ? A : B; }

float Min(float A, float B) { return A < B ? A : B; }

int32_t Max(int32_t A, int32_t B) { return A > B ? A : B; }

int64_t Max(int64_t A, int64_t B) { return A > B ? A : B; }

float Max(float A, float B) { return A > B ? A : B; }

long double Max(long double A, long double B) { return A > B ? A : B; }
