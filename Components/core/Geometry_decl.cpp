// Operations of the geometry holders TVector, TMatrix and TQuaternion. Intermediates are long
// double; each float component is rounded to the nearest float as it is stored. Divisions by zero
// and invalid operations give infinities and NaNs; nothing raises.
#include "Components/core/Geometry_decl.h"

#include <cmath>
#include <utility>

#include "Components/core/smallMath.h"

namespace {

using Extended = long double;

// Rounds an extended intermediate to the float it is stored as.
float Store(Extended value) { return static_cast<float>(value); }

}  // namespace

TVector2f TVector::Make2(float X, float Y) { return {X, Y}; }

TVector3f TVector::Make3(float X, float Y, float Z) { return {X, Y, Z}; }

TVector4f TVector::Make4(float X, float Y, float Z, float W) { return {X, Y, Z, W}; }

TVector3f TVector::Add(const TVector3f& A, const TVector3f& B) {
  return {Store(Extended{A.X} + B.X), Store(Extended{A.Y} + B.Y), Store(Extended{A.Z} + B.Z)};
}

TVector3f TVector::Scale(const TVector3f& V, float Factor) {
  return {Store(Extended{V.X} * Factor), Store(Extended{V.Y} * Factor),
          Store(Extended{V.Z} * Factor)};
}

// The length falls back to 1e-7 when it is 0 or NaN, so a zero vector stays (0, 0, 0) instead of
// becoming NaNs.
TVector3f TVector::Normalize(const TVector3f& V) {
  const Extended sum = Extended{V.X} * V.X + Extended{V.Y} * V.Y + Extended{V.Z} * V.Z;
  float length = Store(std::sqrt(sum));
  if (length == 0.0f || std::isnan(length)) length = 1e-7f;
  const float inverse = Store(1.0L / length);
  return {Store(Extended{V.X} * inverse), Store(Extended{V.Y} * inverse),
          Store(Extended{V.Z} * inverse)};
}

TVector3f TVector::Zero() { return {0.0f, 0.0f, 0.0f}; }

TMatrix4f TMatrix::Identity() {
  TMatrix4f result{};
  result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0f;
  return result;
}

// Gauss-Jordan elimination with partial pivoting on a[i][j] = m[4i + j]. The inverse of the
// transpose is the transposed inverse, so this serves either storage order. Only exact zeros (or
// NaNs) in every pivot candidate count as singular; then Result is not written.
void TMatrix::Invert(const TMatrix4f& M, TMatrix4f& Result) {
  float a[4][4];
  float b[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      a[i][j] = M.m[4 * i + j];
      b[i][j] = i == j ? 1.0f : 0.0f;
    }
  }

  for (int k = 0; k < 4; ++k) {
    // The first row of largest magnitude wins; a NaN never compares greater.
    float best = -1.0f;
    int p = k;
    for (int r = k; r < 4; ++r) {
      const float magnitude = std::fabs(a[r][k]);
      if (magnitude > best) {
        best = magnitude;
        p = r;
      }
    }
    if (best <= 0.0f) return;

    if (p != k) {
      for (int c = k; c < 4; ++c) std::swap(a[k][c], a[p][c]);
      for (int c = 0; c < 4; ++c) std::swap(b[k][c], b[p][c]);
    }

    // a[k][k] is left undivided: it is never read again.
    const float pivot = a[k][k];
    for (int c = k + 1; c < 4; ++c) a[k][c] = Store(Extended{a[k][c]} / pivot);
    for (int c = 0; c < 4; ++c) b[k][c] = Store(Extended{b[k][c]} / pivot);

    for (int r = k + 1; r < 4; ++r) {
      const float f = a[r][k];
      for (int c = k + 1; c < 4; ++c) a[r][c] = Store(a[r][c] - Extended{a[k][c]} * f);
      for (int c = 0; c < 4; ++c) b[r][c] = Store(b[r][c] - Extended{b[k][c]} * f);
    }
  }

  for (int k = 3; k >= 1; --k) {
    for (int r = 0; r < k; ++r) {
      const float f = a[r][k];
      for (int c = 0; c < 4; ++c) b[r][c] = Store(b[r][c] - Extended{b[k][c]} * f);
    }
  }

  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) Result.m[4 * i + j] = b[i][j];
  }
}

TVector3f TMatrix::TransformPoint(const TVector3f& P, const TMatrix4f& M) {
  const float* m = M.m;
  return {Store(Extended{P.X} * m[0] + Extended{P.Y} * m[4] + Extended{P.Z} * m[8] + m[12]),
          Store(Extended{P.X} * m[1] + Extended{P.Y} * m[5] + Extended{P.Z} * m[9] + m[13]),
          Store(Extended{P.X} * m[2] + Extended{P.Y} * m[6] + Extended{P.Z} * m[10] + m[14])};
}

TQuaternion4f TQuaternion::Make(float W, float X, float Y, float Z) { return {W, X, Y, Z}; }

// W = cos(angle / 2), the axis times sin(angle / 2); the half angle and its sine are doubles.
TQuaternion4f TQuaternion::FromAxisAngle(const TAxisAngle4f& A) {
  const double half = static_cast<double>(DegToRad(A.Angle) * 0.5L);
  const double s = static_cast<double>(std::sin(Extended{half}));
  return {Store(std::cos(Extended{half})), Store(Extended{s} * A.X), Store(Extended{s} * A.Y),
          Store(Extended{s} * A.Z)};
}

// W is not clamped, so |W| > 1 gives a NaN angle.
TAxisAngle4f TQuaternion::ToAxisAngle(const TQuaternion4f& Q) {
  const double q =
      static_cast<double>(Extended{Q.X} * Q.X + Extended{Q.Y} * Q.Y + Extended{Q.Z} * Q.Z);
  if (!(q > 0.0)) return {0.0f, 1.0f, 0.0f, 0.0f};
  const double inverse = static_cast<double>(1.0L / std::sqrt(Extended{q}));
  return {Store(RadToDeg(2.0L * ArcCos(Q.W))), Store(Extended{Q.X} * inverse),
          Store(Extended{Q.Y} * inverse), Store(Extended{Q.Z} * inverse)};
}

double TQuaternion::Dot(const TQuaternion4f& Q1, const TQuaternion4f& Q2) {
  return static_cast<double>(Extended{Q1.W} * Q2.W + Extended{Q1.X} * Q2.X +
                             Extended{Q1.Y} * Q2.Y + Extended{Q1.Z} * Q2.Z);
}

// No sign flip toward the shorter arc and no renormalisation; T is not clamped. A sine of the
// angle below 0.001 (nearly equal or nearly opposite) returns Q1 unchanged.
TQuaternion4f TQuaternion::Slerp(const TQuaternion4f& Q1, const TQuaternion4f& Q2, float T) {
  double d = Dot(Q1, Q2);
  if (d < -1.0) {
    d = -1.0;
  } else if (d > 1.0) {
    d = 1.0;
  }
  const double omega = static_cast<double>(ArcCos(d));
  const double s = static_cast<double>(std::sin(Extended{omega}));
  if (s < 0.001) return Q1;

  const double inverse = static_cast<double>(1.0L / s);
  const double a = static_cast<double>(std::sin((1.0L - T) * omega) * inverse);
  const double b = static_cast<double>(std::sin(Extended{T} * omega) * inverse);
  return {Store(a * Extended{Q1.W} + b * Extended{Q2.W}),
          Store(a * Extended{Q1.X} + b * Extended{Q2.X}),
          Store(a * Extended{Q1.Y} + b * Extended{Q2.Y}),
          Store(a * Extended{Q1.Z} + b * Extended{Q2.Z})};
}
