// Tests of the small math unit: angle conversion, arc tangent and cosine, Min and Max (including
// which argument wins on equality, seen in the sign of a zero).
#include "Components/core/smallMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

TEST(smallMath, AngleConversionRoundTrips) {
  EXPECT_NEAR(DegToRad(180.0L), Pi, 2 * LDBL_EPSILON);
  EXPECT_NEAR(DegToRad(-90.0L), -Pi / 2, 2 * LDBL_EPSILON);
  EXPECT_NEAR(RadToDeg(Pi), 180.0L, 180 * 2 * LDBL_EPSILON);
  EXPECT_EQ(DegToRad(0.0L), 0.0L);
  EXPECT_NEAR(RadToDeg(DegToRad(33.0L)), 33.0L, 33 * 4 * LDBL_EPSILON);
}

TEST(smallMath, ArcTan2CoversEveryQuadrant) {
  struct Case {
    long double Y, X, Expected;
  };
  const Case cases[] = {
      {1, 1, Pi / 4},        {1, -1, 3 * Pi / 4}, {-1, -1, -3 * Pi / 4}, {-1, 1, -Pi / 4},
      {1, 0, Pi / 2},        {-1, 0, -Pi / 2},    {0, -1, Pi},           {0, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ArcTan2(c.Y, c.X), c.Expected, 4 * LDBL_EPSILON) << c.Y << ", " << c.X;
  }
}

TEST(smallMath, ArcCosEndsAndOutOfRange) {
  EXPECT_EQ(ArcCos(1.0L), 0.0L);
  EXPECT_EQ(ArcCos(-1.0L), Pi);
  EXPECT_NEAR(ArcCos(0.5L), Pi / 3, 4 * LDBL_EPSILON);
  EXPECT_NEAR(ArcCos(0.0L), Pi / 2, 4 * LDBL_EPSILON);
  EXPECT_TRUE(std::isnan(ArcCos(1.5L)));
  EXPECT_TRUE(std::isnan(ArcCos(-1.0001L)));
}

TEST(smallMath, MinAndMaxPickTheRightArgument) {
  EXPECT_EQ(Min(int64_t{3}, int64_t{-5}), -5);
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(Min(lowest, int64_t{0}), lowest);
  EXPECT_EQ(Min(1.5f, 2.5f), 1.5f);
  EXPECT_EQ(Max(int32_t{1}, int32_t{0}), 1);
  EXPECT_EQ(Max(int32_t{1}, int32_t{7}), 7);
  EXPECT_EQ(Max(int64_t{1} << 40, int64_t{1}), int64_t{1} << 40);
  EXPECT_EQ(Max(1.5f, 2.5f), 2.5f);
  EXPECT_EQ(Max(-1.5L, -2.5L), -1.5L);
}

// Equal arguments give the second one: -0.0 and +0.0 compare equal, so the sign shows which.
TEST(smallMath, EqualArgumentsGiveTheSecond) {
  EXPECT_FALSE(std::signbit(Min(-0.0f, +0.0f)));
  EXPECT_TRUE(std::signbit(Min(+0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(Max(-0.0f, +0.0f)));
  EXPECT_TRUE(std::signbit(Max(+0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(Max(-0.0L, +0.0L)));
  EXPECT_TRUE(std::signbit(Max(+0.0L, -0.0L)));
  EXPECT_EQ(Min(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Max(2.0L, 2.0L), 2.0L);
}

// A NaN never compares less or greater, so the second argument comes back.
TEST(smallMath, NaNComparisonsFallToTheSecond) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Min(nan, 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(Min(1.0f, nan)));
  EXPECT_EQ(Max(nan, 1.0f), 1.0f);
  EXPECT_TRUE(std::isnan(Max(1.0f, nan)));
}

}  // namespace
