// The engine's geometry values: 2-, 3- and 4-component float vectors, a 4x4 matrix, a quaternion
// and an axis-angle rotation, with the holders TVector, TMatrix and TQuaternion of class-level
// operations on them. Arithmetic runs in long double; every stored float is rounded on store.
#pragma once

#include <cstddef>

struct TVector2f {
  float X, Y;
};

// The engine's point, normal and RGB triple.
struct TVector3f {
  float X, Y, Z;
};

struct TVector4f {
  float X, Y, Z, W;
};

// Sixteen values in OpenGL order (column-major): the translation is m[12], m[13], m[14], and a
// point transforms as x' = x*m[0] + y*m[4] + z*m[8] + m[12].
struct TMatrix4f {
  float m[16];
};

// Scalar part first.
struct TQuaternion4f {
  float W, X, Y, Z;
};

// Angle in degrees, then the axis.
struct TAxisAngle4f {
  float Angle, X, Y, Z;
};

static_assert(sizeof(TVector2f) == 8);
static_assert(sizeof(TVector3f) == 12);
static_assert(sizeof(TVector4f) == 16);
static_assert(sizeof(TMatrix4f) == 64);
static_assert(sizeof(TQuaternion4f) == 16 && offsetof(TQuaternion4f, W) == 0);
static_assert(sizeof(TAxisAngle4f) == 16 && offsetof(TAxisAngle4f, Angle) == 0);

// Vector operations; never instantiated.
struct TVector {
  TVector() = delete;

  static TVector2f Make2(float X, float Y);
  static TVector3f Make3(float X, float Y, float Z);
  static TVector4f Make4(float X, float Y, float Z, float W);
  static TVector3f Add(const TVector3f& A, const TVector3f& B);
  static TVector3f Scale(const TVector3f& V, float Factor);
  // Unit vector of V; a zero vector gives (0, 0, 0).
  static TVector3f Normalize(const TVector3f& V);
  static TVector3f Zero();
};

// Matrix operations; never instantiated.
struct TMatrix {
  TMatrix() = delete;

  static TMatrix4f Identity();
  // Writes the inverse of M to Result; a singular M leaves Result as it was. Result may be M.
  static void Invert(const TMatrix4f& M, TMatrix4f& Result);
  // P through the affine part of M; no perspective divide, m[3], m[7], m[11], m[15] unread.
  static TVector3f TransformPoint(const TVector3f& P, const TMatrix4f& M);
};

// Quaternion operations; never instantiated.
struct TQuaternion {
  TQuaternion() = delete;

  static TQuaternion4f Make(float W, float X, float Y, float Z);
  // The rotation A as a quaternion; the axis is not normalised.
  static TQuaternion4f FromAxisAngle(const TAxisAngle4f& A);
  // The rotation Q as angle (degrees) and unit axis; no rotation axis gives (0, 1, 0, 0).
  static TAxisAngle4f ToAxisAngle(const TQuaternion4f& Q);
  static double Dot(const TQuaternion4f& Q1, const TQuaternion4f& Q2);
  // Spherical interpolation from Q1 (T = 0) to Q2 (T = 1), along the long arc when the dot
  // product is negative; nearly equal or opposite quaternions give Q1.
  static TQuaternion4f Slerp(const TQuaternion4f& Q1, const TQuaternion4f& Q2, float T);
};
