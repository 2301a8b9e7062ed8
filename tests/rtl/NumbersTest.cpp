// The runtime's generator against its defining recurrence, and rounding with halves to even.
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Draws from the generator are compared with a recurrence computed here in 64 bits, and rounding
// is checked on halves, under changed rounding modes and beyond the integer range. The generator's
// state is the global RandSeed, so a test sets it before drawing.
TEST(Numbers, RandomFollowsTheLinearCongruentialRecurrenceFromSeedZero) {
  RandSeed = 0;
  uint64_t seed = 0;
  for (int i = 0; i < 5000; ++i) {
    // The seed is below 2^32 and the factor below 2^28, so the product cannot wrap in 64 bits
    // before the modulo is taken.
    seed = (seed * 134775813u + 1u) % 4294967296u;
    const double expected = static_cast<double>(seed) / 4294967296.0;
    const double value = Random();
    // Exact comparison is sound because a 32-bit integer divided by 2^32 is exact in a double.
    ASSERT_EQ(value, expected) << "draw " << i;
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
  }
  EXPECT_EQ(RandSeed, seed);
}

TEST(Numbers, TheFirstDrawsOfARun) {
  RandSeed = 0;
  // The seed advances before it is scaled: 0 becomes 0 x 134775813 + 1 = 1, and that gives the
  // first draw.
  EXPECT_EQ(Random(), 1.0 / 4294967296.0);
  EXPECT_EQ(Random(), 134775814.0 / 4294967296.0);
  // 134775814 x 134775813 + 1 modulo 2^32.
  EXPECT_EQ(Random(), 3698175007.0 / 4294967296.0);
  EXPECT_EQ(RandSeed, 3698175007u);
}

TEST(Numbers, RoundTakesHalvesToTheEvenNeighbour) {
  struct Case {
    long double x;
    int64_t expected;
  };
  const Case cases[] = {
      {0.0L, 0},          {0.5L, 0},           {1.5L, 2},         {2.5L, 2},          {3.5L, 4},
      {-0.5L, 0},         {-1.5L, -2},         {-2.5L, -2},       {0.49999L, 0},      {2.50001L, 3},
      {-2.50001L, -3},    {1.4L, 1},           {-1.6L, -2},       {191.25L, 191},     {127.5L, 128},
      {-9223372036854775808.0L, std::numeric_limits<int64_t>::min()},
      {9223372036854775807.0L, std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(Numbers, RoundIsTheSameUnderAnyRoundingMode) {
  const int saved = std::fegetround();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(Round(2.5L), 2);
    EXPECT_EQ(Round(-3.5L), -4);
    // Following the mode would give 0 here when rounding down or toward zero, and -1 for -0.25
    // when rounding down.
    EXPECT_EQ(Round(0.75L), 1);
    EXPECT_EQ(Round(-0.25L), 0);
  }
  // The mode belongs to the thread, so later tests would inherit the last one set.
  std::fesetround(saved);
}

TEST(Numbers, RoundOfWhatNoIntegerHoldsIsTheIntegerIndefinite) {
  constexpr int64_t indefinite = std::numeric_limits<int64_t>::min();
  // The last value lies halfway between 2^63 - 1 and 2^63; the even neighbour is 2^63, one more
  // than an int64_t can hold.
  for (long double x : {std::nanl(""), std::numeric_limits<long double>::infinity(),
                        -std::numeric_limits<long double>::infinity(), 1e30L, -1e30L,
                        9223372036854775808.0L, 9223372036854775807.5L}) {
    EXPECT_EQ(Round(x), indefinite) << static_cast<double>(x);
  }
}

}  // namespace
