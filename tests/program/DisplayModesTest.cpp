// The display-mode list over a recorded set of modes: what is kept, the order, the sub-lists.
#include "show/DisplayModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "tests/support/RecordingDisplayBackend.h"

namespace {

// Enumerated out of order, with modes below 8 bits per pixel among them.
const std::vector<TDisplayMode> kModes = {
    {1024, 768, 32, 85}, {640, 480, 8, 60},   {1024, 768, 8, 75},  {1024, 768, 4, 60},  {1280, 1024, 32, 60},
    {1024, 768, 16, 75}, {1024, 768, 8, 60},  {800, 600, 16, 60},  {1024, 768, 32, 60}, {1024, 768, 16, 60},
    {640, 480, 32, 60},  {1024, 768, 8, 85},  {1024, 768, 8, 70},  {800, 600, 1, 60},   {1280, 1024, 32, 75},
};

using TKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

// Both overloads give the same tuple type, so a listed setting compares directly with a recorded
// mode. Tuples compare width first, then height, depth and frequency, which is also the order the
// list must have.
TKey KeyOf(const TDisplaySetting& s) { return {s.Width, s.Height, s.BitsPerPixel, s.Frequency}; }
TKey KeyOf(const TDisplayMode& m) { return {m.Width, m.Height, m.BitsPerPel, m.Frequency}; }

// Keeps the list's own order, so comparing the result checks the sorting as well as the contents.
std::vector<TKey> Keys(const TDisplaySettings& list) {
  std::vector<TKey> keys;
  for (int32_t i = 0; i < list.Count(); ++i) keys.push_back(KeyOf(*list.SettingAt(i)));
  return keys;
}

class DisplayModesTest : public ::testing::Test {
 protected:
  // Called before a test builds its TDisplaySettings, so that the list enumerates these modes.
  void Offer(std::vector<TDisplayMode> modes) { display_.Offer(calls_, std::move(modes)); }

  // Declared before display_ so that it is destroyed after it; the display calls are recorded
  // here.
  std::vector<TDisplayCall> calls_;
  TDisplayBackendScope display_;
};

TEST_F(DisplayModesTest, KeepsTheModesOfEightBitsAndMoreSortedWithTheirEnumerationNumbers) {
  Offer(kModes);
  TDisplaySettings settings(true);
  std::vector<TKey> expected;
  // Drops the 4-bit and 1-bit entries, leaving 13 of the 15 modes.
  for (const TDisplayMode& m : kModes)
    if (m.BitsPerPel >= 8) expected.push_back(KeyOf(m));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Keys(settings), expected);
  // ModeIndex counts the modes as enumerated, dropped ones included. 640 x 480 at 32 bits is
  // number 10 in kModes; counting only the kept modes would give 9, a different mode.
  for (int32_t i = 0; i < settings.Count(); ++i) {
    const TDisplaySetting& s = *settings.SettingAt(i);
    // Asserted, not just expected, because the number indexes kModes below.
    ASSERT_GE(s.ModeIndex, 0);
    ASSERT_LT(static_cast<size_t>(s.ModeIndex), kModes.size());
    EXPECT_EQ(KeyOf(kModes[static_cast<size_t>(s.ModeIndex)]), KeyOf(s)) << "mode number " << s.ModeIndex;
  }
  EXPECT_TRUE(calls_.empty()) << "listing changes nothing";
}

TEST_F(DisplayModesTest, SizesHoldTheFirstModeOfEachSize) {
  Offer(kModes);
  TDisplaySettings settings(true);
  // The low depths are gone before the sizes are picked, so 800 x 600 starts at 16 bits and 1024 x
  // 768 at 8. The latter is item 3 of the full list, after two modes of 640 x 480 and one of 800 x
  // 600.
  EXPECT_EQ(Keys(*settings.Sizes()), (std::vector<TKey>{{640, 480, 8, 60}, {800, 600, 16, 60}, {1024, 768, 8, 60},
                                                          {1280, 1024, 32, 60}}));
  // The sub-list refers to the full list's items.
  EXPECT_EQ(settings.Sizes()->SettingAt(2), settings.SettingAt(3));
}

TEST_F(DisplayModesTest, DepthsForGivesEachDepthOfTheSizeAtItsLowestFrequency) {
  Offer(kModes);
  TDisplaySettings settings(true);
  const TDisplaySetting* size = settings.Sizes()->SettingAt(2);
  EXPECT_EQ(Keys(*settings.DepthsFor(size)),
            (std::vector<TKey>{{1024, 768, 8, 60}, {1024, 768, 16, 60}, {1024, 768, 32, 60}}));
  // A second call starts afresh.
  EXPECT_EQ(Keys(*settings.DepthsFor(settings.Sizes()->SettingAt(0))),
            (std::vector<TKey>{{640, 480, 8, 60}, {640, 480, 32, 60}}));
}

TEST_F(DisplayModesTest, FrequenciesForGivesEveryModeOfTheSizeAndDepth) {
  Offer(kModes);
  TDisplaySettings settings(true);
  const TDisplaySetting* size = settings.Sizes()->SettingAt(2);
  // The item from Sizes carries a depth too, here 8 bits, so only the 8-bit frequencies come back.
  EXPECT_EQ(Keys(*settings.FrequenciesFor(size)),
            (std::vector<TKey>{{1024, 768, 8, 60}, {1024, 768, 8, 70}, {1024, 768, 8, 75}, {1024, 768, 8, 85}}));
  const TDisplaySetting* deep = settings.DepthsFor(size)->SettingAt(2);
  EXPECT_EQ(Keys(*settings.FrequenciesFor(deep)), (std::vector<TKey>{{1024, 768, 32, 60}, {1024, 768, 32, 85}}));
}

TEST_F(DisplayModesTest, SettingAtAnswersNullOutsideTheList) {
  Offer(kModes);
  TDisplaySettings settings(true);
  EXPECT_EQ(settings.SettingAt(-1), nullptr);
  EXPECT_EQ(settings.SettingAt(settings.Count()), nullptr);
  EXPECT_NE(settings.SettingAt(settings.Count() - 1), nullptr);
}

TEST_F(DisplayModesTest, NoModesGiveEmptyListsThroughout) {
  // Covers both ways to an empty list: nothing enumerated, and every mode below 8 bits.
  for (const auto& modes : {std::vector<TDisplayMode>{}, std::vector<TDisplayMode>{{1024, 768, 4, 60}, {800, 600, 1, 0}}}) {
    Offer(modes);
    TDisplaySettings settings(true);
    EXPECT_EQ(settings.Count(), 0);
    EXPECT_EQ(settings.Sizes()->Count(), 0);
    // Null is what SettingAt gives for an empty list, so a caller may pass its answer straight on.
    EXPECT_EQ(settings.DepthsFor(nullptr)->Count(), 0);
    EXPECT_EQ(settings.FrequenciesFor(nullptr)->Count(), 0);
  }
}

TEST_F(DisplayModesTest, AListWithoutEnumerationOwnsNothing) {
  TDisplaySetting mode;
  mode.Width = 640;
  {
    // The inner block destroys the list before mode is read again.
    TDisplaySettings list(false);
    list.AddSetting(&mode);
    EXPECT_EQ(list.Count(), 1);
    // Without enumeration Sizes is null, not an empty list, so it must be checked before use.
    EXPECT_EQ(list.Sizes(), nullptr);
  }
  EXPECT_EQ(mode.Width, 640u) << "still alive: the list did not free it";
}

struct TCompareCase {
  TKey a, b;
  int sign;
};

TEST(CompareDisplaySettings, OrdersByWidthHeightDepthAndFrequencyAsUnsignedValues) {
  // The last two cases fail under signed arithmetic: 0x80000000 would be negative and sort before
  // 1, and 0xffffffff minus 0 would come out as -1.
  const TCompareCase cases[] = {
      {{640, 480, 32, 85}, {800, 600, 8, 60}, -1},       {{800, 480, 8, 60}, {800, 600, 8, 60}, -1},
      {{800, 600, 32, 60}, {800, 600, 16, 85}, 1},       {{800, 600, 16, 60}, {800, 600, 16, 85}, -1},
      {{800, 600, 16, 60}, {800, 600, 16, 60}, 0},       {{0x80000000u, 1, 1, 1}, {1, 1, 1, 1}, 1},
      {{1, 1, 1, 0xffffffffu}, {1, 1, 1, 0}, 1},
  };
  for (const TCompareCase& c : cases) {
    TDisplaySetting a, b;
    std::tie(a.Width, a.Height, a.BitsPerPixel, a.Frequency) = c.a;
    std::tie(b.Width, b.Height, b.BitsPerPixel, b.Frequency) = c.b;
    const int forward = CompareDisplaySettings(&a, &b);
    const int backward = CompareDisplaySettings(&b, &a);
    // Reduces the result to -1, 0 or 1, since only its sign matters. Swapping the arguments must
    // reverse it, as sorting relies on a consistent order.
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << std::get<0>(c.a) << " " << std::get<3>(c.a);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
  }
}

}  // namespace
