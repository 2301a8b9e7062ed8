// The engine's small math unit: angle conversion, a full-quadrant arc tangent, an arc cosine built
// on it, and minimum and maximum routines. Angles here are in radians; "extended" values are long
// double. Nothing here raises: invalid operations give NaN.
#pragma once

#include <cstdint>

// x in degrees to radians: x * pi / 180.
long double DegToRad(long double x);
// x in radians to degrees: x * 180 / pi.
long double RadToDeg(long double x);
// Arc tangent of Y / X that takes the signs of both into account.
long double ArcTan2(long double Y, long double X);
// Arc cosine as ArcTan2(Sqrt(1 - x*x), x); NaN when |x| > 1.
long double ArcCos(long double x);

// A when A < B, otherwise B: equal arguments give B (seen only in the sign of a zero).
int64_t Min(int64_t A, int64_t B);
float Min(float A, float B);

// A when A > B, otherwise B: equal arguments give B (seen only in the sign of a zero).
int32_t Max(int32_t A, int32_t B);
int64_t Max(int64_t A, int64_t B);
float Max(float A, float B);
long double Max(long double A, long double B);
