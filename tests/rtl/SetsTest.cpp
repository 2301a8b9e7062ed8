// Tests of the enumeration set: bit n for member n, the set operations, and the stored widths.
#include "platform/rtl/Sets.h"

#include <gtest/gtest.h>

namespace {

// Sets over two small enumerations are built from member lists or raw bits, then changed and
// combined, with results compared as bits or as whole sets. One uses the default storage, the
// other a 32-bit word, so that both ends of a wider range are covered.
enum TFruit : uint8_t { frApple, frPear, frPlum, frFig };
using TFruits = TSet<TFruit>;

// Member 31 takes the top bit of the uint32_t storage.
enum TWide : uint8_t { wdFirst, wdMiddle = 15, wdLast = 31 };
using TWides = TSet<TWide, uint32_t>;

static_assert(sizeof(TFruits) == 1 && sizeof(TWides) == 4);
static_assert(std::is_trivially_copyable_v<TFruits> && std::is_standard_layout_v<TWides>);

TEST(Sets, MemberNIsBitN) {
  EXPECT_EQ(TFruits{}.ToBits(), 0);
  EXPECT_EQ((TFruits{frApple}.ToBits()), 0x01);
  // frPear is 1 and frFig is 3, so the bits are 2 + 8 = 0x0A. The outer parentheses keep the comma
  // in the braces from splitting the macro's arguments.
  EXPECT_EQ((TFruits{frPear, frFig}.ToBits()), 0x0A);
  EXPECT_EQ((TWides{wdFirst, wdMiddle, wdLast}.ToBits()), 0x80008001u);
  EXPECT_EQ(TFruits::FromBits(0x05), (TFruits{frApple, frPlum}));
}

TEST(Sets, MembershipAndEmptiness) {
  TFruits fruits{frPear, frPlum};
  EXPECT_TRUE(fruits.Contains(frPear));
  EXPECT_TRUE(fruits.Contains(frPlum));
  EXPECT_FALSE(fruits.Contains(frApple));
  EXPECT_FALSE(fruits.Contains(frFig));
  EXPECT_FALSE(fruits.Empty());
  EXPECT_TRUE(TFruits{}.Empty());

  // The calls chain on the same set; excluding frApple, which is not in it, changes nothing.
  fruits.Include(frFig).Exclude(frPear).Exclude(frApple);
  EXPECT_EQ(fruits, (TFruits{frPlum, frFig}));
  EXPECT_TRUE(TWides{wdLast}.Contains(wdLast));
  EXPECT_FALSE(TWides{wdLast}.Contains(wdMiddle));
}

TEST(Sets, UnionDifferenceIntersection) {
  const TFruits a{frApple, frPear};
  const TFruits b{frPear, frFig};
  EXPECT_EQ(a + b, (TFruits{frApple, frPear, frFig}));
  // frFig is only in b, so subtracting it has no effect and just the shared frPear goes.
  EXPECT_EQ(a - b, TFruits{frApple});
  EXPECT_EQ(a * b, TFruits{frPear});
  EXPECT_TRUE((a * TFruits{frPlum}).Empty());

  TWides w{wdFirst};
  w += TWides{wdLast};
  EXPECT_EQ(w.ToBits(), 0x80000001u);
  w -= TWides{wdFirst, wdMiddle};
  EXPECT_EQ(w, TWides{wdLast});
}

}  // namespace
