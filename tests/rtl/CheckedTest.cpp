// Overflow-checked arithmetic at the limits of each integer width, the division errors and
// the range checks.
#include "platform/rtl/Checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/support/Raises.h"

namespace {

// Carries only the type parameter: each TYPED_TEST below is built once for every type in Widths.
// int16_t and uint8_t matter because C++ computes them as int, where passing their own limit does
// not overflow.
template <class T>
class CheckedArithmetic : public ::testing::Test {};

using Widths = ::testing::Types<int32_t, uint32_t, int64_t, uint64_t, int16_t, uint8_t>;
TYPED_TEST_SUITE(CheckedArithmetic, Widths);

// For uint8_t, 254 + 1 gives 255 and 255 + 1 raises. The limits are tried with the operands in
// both orders, since a check that looks at one operand alone could miss the other.
TYPED_TEST(CheckedArithmetic, AddAndSubStopAtTheLimits) {
  using T = TypeParam;
  constexpr T max = std::numeric_limits<T>::max();
  constexpr T min = std::numeric_limits<T>::min();
  EXPECT_EQ(CheckedAdd<T>(max - 1, 1), max);
  EXPECT_EQ(CheckedAdd<T>(max, 0), max);
  EXPECT_RAISES(CheckedAdd<T>(max, 1), EIntOverflow, "Integer overflow");
  EXPECT_RAISES(CheckedAdd<T>(1, max), EIntOverflow, "Integer overflow");
  EXPECT_EQ(CheckedSub<T>(min + 1, 1), min);
  EXPECT_RAISES(CheckedSub<T>(min, 1), EIntOverflow, "Integer overflow");
  if constexpr (std::is_signed_v<T>) {
    EXPECT_RAISES(CheckedAdd<T>(min, -1), EIntOverflow, "Integer overflow");
    // Operands of opposite sign cannot overflow a sum: for int16_t, -32768 + 32767 is -1.
    EXPECT_EQ(CheckedAdd<T>(min, max), T(-1));
    EXPECT_RAISES(CheckedSub<T>(max, -1), EIntOverflow, "Integer overflow");
    EXPECT_RAISES(CheckedSub<T>(0, min), EIntOverflow, "Integer overflow");  // -min is max + 1
    // The counterpart of 0 - min: starting one lower makes the result fit, for int16_t -1 + 32768
    // = 32767.
    EXPECT_EQ(CheckedSub<T>(-1, min), max);
  } else {
    EXPECT_RAISES(CheckedSub<T>(0, 1), EIntOverflow, "Integer overflow");
    EXPECT_RAISES(CheckedSub<T>(1, 2), EIntOverflow, "Integer overflow");
  }
}

TYPED_TEST(CheckedArithmetic, MulStopsAtTheLimits) {
  using T = TypeParam;
  constexpr T max = std::numeric_limits<T>::max();
  constexpr T min = std::numeric_limits<T>::min();
  EXPECT_EQ(CheckedMul<T>(max, 1), max);
  EXPECT_EQ(CheckedMul<T>(max, 0), T(0));
  EXPECT_RAISES(CheckedMul<T>(max, 2), EIntOverflow, "Integer overflow");
  // The smallest value whose double no longer fits: 128 * 2 = 256 for uint8_t, 16384 * 2 = 32768
  // for int16_t.
  EXPECT_RAISES(CheckedMul<T>(max / 2 + 1, 2), EIntOverflow, "Integer overflow");
  // max is odd, so halving it drops one and the product ends at max - 1: for uint8_t, 127 * 2 =
  // 254.
  EXPECT_EQ(CheckedMul<T>(max / 2, 2), T(max - 1));
  if constexpr (std::is_signed_v<T>) {
    // The negative range reaches one further than the positive, so -min does not fit. Both operand
    // orders are tried because the check must not depend on which side holds min.
    EXPECT_RAISES(CheckedMul<T>(min, -1), EIntOverflow, "Integer overflow");
    EXPECT_RAISES(CheckedMul<T>(-1, min), EIntOverflow, "Integer overflow");
    EXPECT_EQ(CheckedMul<T>(min / 2, 2), min);
    EXPECT_EQ(CheckedMul<T>(max, -1), T(min + 1));
  }
}

TYPED_TEST(CheckedArithmetic, DivisionByZeroAndTheOneOverflowingQuotient) {
  using T = TypeParam;
  constexpr T max = std::numeric_limits<T>::max();
  constexpr T min = std::numeric_limits<T>::min();
  EXPECT_RAISES(CheckedDiv<T>(1, 0), EDivByZero, "Division by zero");
  // Zero divided by zero counts as a division by zero too, whatever the dividend.
  EXPECT_RAISES(CheckedDiv<T>(0, 0), EDivByZero, "Division by zero");
  EXPECT_RAISES(CheckedMod<T>(1, 0), EDivByZero, "Division by zero");
  EXPECT_EQ(CheckedDiv<T>(max, 1), max);
  EXPECT_EQ(CheckedMod<T>(max, max), T(0));
  if constexpr (std::is_signed_v<T>) {
    EXPECT_RAISES(CheckedDiv<T>(min, -1), EIntOverflow, "Integer overflow");
    // The remainder of min by -1 is 0; the machine's division would trap.
    EXPECT_EQ(CheckedMod<T>(min, -1), T(0));
    EXPECT_EQ(CheckedDiv<T>(min, 1), min);
    EXPECT_EQ(CheckedDiv<T>(max, -1), T(-max));
    // One above min, the negation fits again: for int16_t, -32767 / -1 = 32767.
    EXPECT_EQ(CheckedDiv<T>(min + 1, -1), max);
  }
}

// EIntOverflow, EDivByZero and ERangeError are all integer errors.
TEST(Checked, ErrorsShareTheIntegerErrorClass) {
  // EXPECT_THROW also accepts classes derived from the one named, so these pass for the three
  // separate errors through their common base.
  EXPECT_THROW(CheckedAdd(std::numeric_limits<int32_t>::max(), 1), EIntError);
  EXPECT_THROW(CheckedDiv(1, 0), EIntError);
  EXPECT_THROW(RangeChecked<uint8_t>(256), EIntError);
}

// The remainder takes the sign of the dividend, so quotient * divisor + remainder gives the
// dividend back: -3 * 2 - 1 = -7, and -3 * -2 + 1 = 7. Rounding down would give -4 instead of -3.
TEST(Checked, DivisionTruncatesTowardZero) {
  EXPECT_EQ(CheckedDiv(-7, 2), -3);
  EXPECT_EQ(CheckedMod(-7, 2), -1);
  EXPECT_EQ(CheckedDiv(7, -2), -3);
  EXPECT_EQ(CheckedMod(7, -2), 1);
  EXPECT_EQ(CheckedMod(-7, -1), 0);
  EXPECT_EQ(CheckedDiv(7u, 2u), 3u);
}

TEST(Checked, RangeCheckedConvertsOnlyWhatFits) {
  constexpr int64_t max32 = std::numeric_limits<int32_t>::max();
  constexpr int64_t min32 = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(RangeChecked<int32_t>(max32), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RangeChecked<int32_t>(min32), std::numeric_limits<int32_t>::min());
  EXPECT_RAISES(RangeChecked<int32_t>(max32 + 1), ERangeError, "Range check error");
  EXPECT_RAISES(RangeChecked<int32_t>(min32 - 1), ERangeError, "Range check error");
  // Signed to unsigned and back: a negative value never fits an unsigned type.
  EXPECT_RAISES(RangeChecked<uint32_t>(-1), ERangeError, "Range check error");
  // Source and target are equally wide, so no bits would be lost; only the sign tells that the
  // value does not fit.
  EXPECT_RAISES(RangeChecked<uint64_t>(int64_t{-1}), ERangeError, "Range check error");
  // 0x80000000 is 2147483648, one more than int32_t holds; its bits read as int32_t would be the
  // lowest value.
  EXPECT_RAISES(RangeChecked<int32_t>(uint32_t{0x80000000u}), ERangeError, "Range check error");
  EXPECT_RAISES(RangeChecked<int64_t>(std::numeric_limits<uint64_t>::max()), ERangeError, "Range check error");
  EXPECT_EQ(RangeChecked<uint32_t>(int64_t{0xFFFFFFFF}), 0xFFFFFFFFu);
  EXPECT_RAISES(RangeChecked<uint32_t>(int64_t{0x100000000}), ERangeError, "Range check error");
  EXPECT_EQ(RangeChecked<uint8_t>(255), 255);
  EXPECT_EQ(RangeChecked<uint8_t>(0), 0);
  EXPECT_RAISES(RangeChecked<uint8_t>(256), ERangeError, "Range check error");
  EXPECT_RAISES(RangeChecked<uint8_t>(-1), ERangeError, "Range check error");
  EXPECT_EQ(RangeChecked<uint16_t>(65535), 65535);
  EXPECT_RAISES(RangeChecked<int16_t>(32768), ERangeError, "Range check error");
  EXPECT_EQ(RangeChecked<int16_t>(-32768), -32768);
}

TEST(Checked, CheckRangeIncludesBothBounds) {
  EXPECT_NO_THROW(CheckRange(0, 0, 5));
  EXPECT_NO_THROW(CheckRange(5, 0, 5));
  EXPECT_NO_THROW(CheckRange(7, 7, 7));
  EXPECT_RAISES(CheckRange(-1, 0, 5), ERangeError, "Range check error");
  EXPECT_RAISES(CheckRange(6, 0, 5), ERangeError, "Range check error");
  // An empty range (high below low) holds nothing.
  EXPECT_RAISES(CheckRange(0, 0, -1), ERangeError, "Range check error");
  constexpr int32_t min = std::numeric_limits<int32_t>::min();
  constexpr int32_t max = std::numeric_limits<int32_t>::max();
  // The bounds span all of int32_t; high - low would overflow that type, so the check has to hold
  // without such a width.
  EXPECT_NO_THROW(CheckRange(min, min, max));
  EXPECT_NO_THROW(CheckRange(max, min, max));
  // With unsigned bounds, 0 - 1 would wrap to a large value, yet 0 must still count as below 1.
  EXPECT_RAISES(CheckRange(0u, 1u, 8u), ERangeError, "Range check error");
  EXPECT_RAISES(CheckRange(9u, 1u, 8u), ERangeError, "Range check error");
}

}  // namespace

namespace {

TEST(Checked, TableLookupsAreRangeChecked) {
  constexpr int table[] = {10, 20, 30};
  EXPECT_EQ(CheckedAt(table, 0), 10);
  EXPECT_EQ(CheckedAt(table, 2), 30);
  EXPECT_THROW(CheckedAt(table, 3), ERangeError);
  // -1 becomes the largest size_t, so an index that went negative before its conversion is caught
  // by the upper bound.
  EXPECT_THROW(CheckedAt(table, static_cast<std::size_t>(-1)), ERangeError);
}

}  // namespace
