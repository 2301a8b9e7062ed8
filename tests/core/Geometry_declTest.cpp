// Tests of the geometry records and the TVector, TMatrix and TQuaternion operations: long double
// intermediates, the pivoting and singular cases of the inverse, and the long-arc slerp.
#include "Components/core/Geometry_decl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

void ExpectMatrixEq(const TMatrix4f& actual, const TMatrix4f& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "m" << i;
}

void ExpectQuaternionNear(const TQuaternion4f& q, const TQuaternion4f& expected) {
  EXPECT_NEAR(q.W, expected.W, 1e-6f);
  EXPECT_NEAR(q.X, expected.X, 1e-6f);
  EXPECT_NEAR(q.Y, expected.Y, 1e-6f);
  EXPECT_NEAR(q.Z, expected.Z, 1e-6f);
}

void ExpectQuaternionEq(const TQuaternion4f& q, const TQuaternion4f& expected) {
  EXPECT_EQ(q.W, expected.W);
  EXPECT_EQ(q.X, expected.X);
  EXPECT_EQ(q.Y, expected.Y);
  EXPECT_EQ(q.Z, expected.Z);
}

TMatrix4f FromRows(std::initializer_list<float> values) {
  TMatrix4f m{};
  int i = 0;
  for (float v : values) m.m[i++] = v;
  return m;
}

TEST(Geometry_decl, AddKeepsExtendedPrecisionUntilTheStore) {
  const TVector3f sum = TVector::Add({1, 2, 3}, {0.5f, -2, 1e-8f});
  EXPECT_EQ(sum.X, 1.5f);
  EXPECT_EQ(sum.Y, 0.0f);
  EXPECT_EQ(sum.Z, 3.0f);
  const TVector3f scaled = TVector::Scale({1, -2, 3}, 1.5f);
  EXPECT_EQ(scaled.X, 1.5f);
  EXPECT_EQ(scaled.Y, -3.0f);
  EXPECT_EQ(scaled.Z, 4.5f);
}

TEST(Geometry_decl, NormalizeGivesUnitVectors) {
  const TVector3f n = TVector::Normalize({3, 0, 4});
  EXPECT_FLOAT_EQ(n.X, 0.6f);
  EXPECT_EQ(n.Y, 0.0f);
  EXPECT_FLOAT_EQ(n.Z, 0.8f);

  const TVector3f zero = TVector::Normalize(TVector::Zero());
  EXPECT_EQ(zero.X, 0.0f);
  EXPECT_EQ(zero.Y, 0.0f);
  EXPECT_EQ(zero.Z, 0.0f);
}

// The squares of 1e30 overflow a float but not the extended sum, so the length is still right.
TEST(Geometry_decl, NormalizeSumsSquaresInExtendedPrecision) {
  const TVector3f n = TVector::Normalize({1e30f, 1e30f, 0});
  EXPECT_FLOAT_EQ(n.X, 0.70710677f);
  EXPECT_FLOAT_EQ(n.Y, 0.70710677f);
  EXPECT_EQ(n.Z, 0.0f);
}

TEST(Geometry_decl, IdentityInvertsToItself) {
  const TMatrix4f identity = TMatrix::Identity();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity.m[i], i % 5 == 0 ? 1.0f : 0.0f) << "m" << i;
  TMatrix4f inverse{};
  TMatrix::Invert(identity, inverse);
  ExpectMatrixEq(inverse, identity);
}

// A cyclic permutation has a zero in the first pivot position; its inverse is its transpose.
TEST(Geometry_decl, InvertSwapsRowsForAZeroPivot) {
  const TMatrix4f m = FromRows({0, 1, 0, 0,  //
                                0, 0, 1, 0,  //
                                0, 0, 0, 1,  //
                                1, 0, 0, 0});
  const TMatrix4f transposed = FromRows({0, 0, 0, 1,  //
                                         1, 0, 0, 0,  //
                                         0, 1, 0, 0,  //
                                         0, 0, 1, 0});
  TMatrix4f inverse{};
  TMatrix::Invert(m, inverse);
  ExpectMatrixEq(inverse, transposed);
}

TEST(Geometry_decl, InvertUndoesAScaleAndTranslation) {
  TMatrix4f m = TMatrix::Identity();
  m.m[0] = 2;
  m.m[5] = 4;
  m.m[10] = 0.5f;
  m.m[12] = 1;
  m.m[13] = 2;
  m.m[14] = 3;
  TMatrix4f expected = TMatrix::Identity();
  expected.m[0] = 0.5f;
  expected.m[5] = 0.25f;
  expected.m[10] = 2;
  expected.m[12] = -0.5f;
  expected.m[13] = -0.5f;
  expected.m[14] = -6;
  TMatrix4f inverse{};
  TMatrix::Invert(m, inverse);
  ExpectMatrixEq(inverse, expected);

  const TVector3f back = TMatrix::TransformPoint(TMatrix::TransformPoint({3, -1, 7}, m), inverse);
  EXPECT_EQ(back.X, 3.0f);
  EXPECT_EQ(back.Y, -1.0f);
  EXPECT_EQ(back.Z, 7.0f);
}

TEST(Geometry_decl, InvertAGeneralMatrixAndInPlace) {
  TMatrix4f m = FromRows({4, 7, 2, 3,  //
                          0, 5, 0, 1,  //
                          3, 1, 8, 0,  //
                          2, 0, 1, 6});
  const TMatrix4f original = m;
  TMatrix::Invert(m, m);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double{original.m[4 * i + k]} * m.m[4 * k + j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6) << i << "," << j;
    }
  }
}

// Only exact zeros are singular: a tiny pivot still inverts.
TEST(Geometry_decl, InvertHasNoTolerance) {
  TMatrix4f m = TMatrix::Identity();
  m.m[0] = 1e-30f;
  TMatrix4f inverse{};
  TMatrix::Invert(m, inverse);
  EXPECT_EQ(inverse.m[0], 1e30f);
  EXPECT_EQ(inverse.m[5], 1.0f);
}

// A singular matrix leaves the caller's result exactly as it was.
TEST(Geometry_decl, InvertOfSingularMatricesWritesNothing) {
  const TMatrix4f cases[] = {
      FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      // first four values zero, the rest non-zero: stops at the first step
      FromRows({0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}),
      // rows 0 and 1 dependent: the zero pivot appears at the second step
      FromRows({1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
      // NaN candidates never win the pivot search
      FromRows({NaN, 0, 0, 0, NaN, 1, 0, 0, 0, 0, 1, 0, NaN, 0, 0, 1}),
  };
  for (const TMatrix4f& m : cases) {
    TMatrix4f result;
    for (int i = 0; i < 16; ++i) result.m[i] = 100.0f + i;
    const TMatrix4f before = result;
    TMatrix::Invert(m, result);
    ExpectMatrixEq(result, before);
  }
}

TEST(Geometry_decl, TransformPointIgnoresTheProjectiveRow) {
  TMatrix4f m = FromRows({1, 2, 3, NaN, 4, 5, 6, NaN, 7, 8, 9, NaN, 10, 11, 12, NaN});
  const TVector3f origin = TMatrix::TransformPoint(TVector::Zero(), m);
  EXPECT_EQ(origin.X, 10.0f);
  EXPECT_EQ(origin.Y, 11.0f);
  EXPECT_EQ(origin.Z, 12.0f);
  const TVector3f p = TMatrix::TransformPoint({1, 1, 1}, m);
  EXPECT_EQ(p.X, 1 + 4 + 7 + 10.0f);
  EXPECT_EQ(p.Y, 2 + 5 + 8 + 11.0f);
  EXPECT_EQ(p.Z, 3 + 6 + 9 + 12.0f);
}

TEST(Geometry_decl, FromAxisAngle) {
  ExpectQuaternionEq(TQuaternion::FromAxisAngle({90, 0, 0, 1}), {0.70710677f, 0, 0, 0.70710677f});
  ExpectQuaternionEq(TQuaternion::FromAxisAngle({0, 1, 0, 0}), {1, 0, 0, 0});
  // The axis is not normalised: its length scales the vector part.
  const TQuaternion4f q = TQuaternion::FromAxisAngle({180, 0, 2, 0});
  EXPECT_NEAR(q.W, 0.0f, 1e-7f);
  EXPECT_EQ(q.Y, 2.0f);
}

TEST(Geometry_decl, ToAxisAngle) {
  const TAxisAngle4f none = TQuaternion::ToAxisAngle({1, 0, 0, 0});
  EXPECT_EQ(none.Angle, 0.0f);
  EXPECT_EQ(none.X, 1.0f);
  EXPECT_EQ(none.Y, 0.0f);
  EXPECT_EQ(none.Z, 0.0f);

  const TAxisAngle4f back = TQuaternion::ToAxisAngle(TQuaternion::FromAxisAngle({60, 0, 3, 4}));
  EXPECT_FLOAT_EQ(back.Angle, 60.0f);
  EXPECT_FLOAT_EQ(back.X, 0.0f);
  EXPECT_FLOAT_EQ(back.Y, 0.6f);
  EXPECT_FLOAT_EQ(back.Z, 0.8f);

  // W is not clamped: |W| > 1 gives a NaN angle but still a unit axis.
  const TAxisAngle4f wide = TQuaternion::ToAxisAngle({2, 0, 0, 0.5f});
  EXPECT_TRUE(std::isnan(wide.Angle));
  EXPECT_EQ(wide.Z, 1.0f);
}

// The products and the sum are kept at double precision, beyond a float.
TEST(Geometry_decl, DotIsDoublePrecision) {
  const float justAboveOne = 1.0f + 0x1p-23f;
  const TQuaternion4f q = TQuaternion::Make(justAboveOne, 0, 0, 0);
  EXPECT_EQ(TQuaternion::Dot(q, q), 1.0 + 0x1p-22 + 0x1p-46);
  EXPECT_EQ(TQuaternion::Dot({1, 2, 3, 4}, {5, 6, 7, 8}), 70.0);
}

TEST(Geometry_decl, SlerpOfEqualOrOppositeGivesTheFirst) {
  const TQuaternion4f q = TQuaternion::FromAxisAngle({40, 0.6f, 0, 0.8f});
  const TQuaternion4f minusQ{-q.W, -q.X, -q.Y, -q.Z};
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f, 2.0f}) {
    ExpectQuaternionEq(TQuaternion::Slerp(q, q, t), q);
    ExpectQuaternionEq(TQuaternion::Slerp(q, minusQ, t), q);
  }
}

TEST(Geometry_decl, SlerpEndsHalfwayAndBeyond) {
  const TQuaternion4f identity = TQuaternion::Make(1, 0, 0, 0);
  const TQuaternion4f quarter = TQuaternion::FromAxisAngle({90, 0, 0, 1});
  ExpectQuaternionNear(TQuaternion::Slerp(identity, quarter, 0), identity);
  ExpectQuaternionNear(TQuaternion::Slerp(identity, quarter, 1), quarter);
  ExpectQuaternionNear(TQuaternion::Slerp(identity, quarter, 0.5f),
                       TQuaternion::FromAxisAngle({45, 0, 0, 1}));
  // T is not clamped: 2 runs on to a half turn.
  ExpectQuaternionNear(TQuaternion::Slerp(identity, quarter, 2), {0, 0, 0, 1});
}

// With a negative dot product the path runs the long way round: halfway from no rotation to a
// rotation of 270 degrees (-90 the short way) about Z is 135 degrees, not -45.
TEST(Geometry_decl, SlerpTakesTheLongArc) {
  const TQuaternion4f identity = TQuaternion::Make(1, 0, 0, 0);
  const TQuaternion4f threeQuarters = TQuaternion::FromAxisAngle({270, 0, 0, 1});
  ASSERT_LT(TQuaternion::Dot(identity, threeQuarters), 0.0);
  ExpectQuaternionNear(TQuaternion::Slerp(identity, threeQuarters, 0.5f),
                       TQuaternion::FromAxisAngle({135, 0, 0, 1}));
}

// The result is not renormalised: non-unit inputs give non-unit results.
TEST(Geometry_decl, SlerpDoesNotRenormalise) {
  const TQuaternion4f q = TQuaternion::Slerp({1, 0, 0, 0}, {0, 0, 0, 2}, 0.5f);
  EXPECT_NEAR(q.W, 0.70710677f, 1e-6f);
  EXPECT_NEAR(q.Z, 1.4142135f, 1e-6f);
}

}  // namespace
