// Tests of the performance counter: the monotonic clock, and a counter put in its place.
#include "platform/win/Time.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

// A clock reading taken between two counter readings must lie between them, which holds only if
// both share the clock, its starting point and the unit. Equal values are allowed.
TEST(Time, CounterRunsInNanosecondsOfTheMonotonicClock) {
  int64_t frequency = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 1000000000);
  int64_t before = 0, after = 0;
  timespec clock = {};
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  clock_gettime(CLOCK_MONOTONIC, &clock);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  // The seconds are widened before multiplying: 5 s and 20 ns make 5000000020.
  const int64_t between = int64_t(clock.tv_sec) * 1000000000 + clock.tv_nsec;
  EXPECT_LE(before, between);
  EXPECT_LE(between, after);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

class SteppedCounter : public TPerformanceCounterSource {
 public:
  int64_t Frequency() override { return 1000; }
  // Adds before returning, so the first reading is 250. At a frequency of 1000, each reading moves
  // time on by a quarter of a second.
  int64_t Counter() override { return value += 250; }
  int64_t value = 0;
};

TEST(Time, ACounterOfTheTestTakesTheClocksPlace) {
  SteppedCounter counter;
  EXPECT_EQ(SetPerformanceCounterSource(&counter), nullptr);
  int64_t frequency = 0, first = 0, second = 0;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&first);
  QueryPerformanceCounter(&second);
  EXPECT_EQ(frequency, 1000);
  EXPECT_EQ(first, 250);
  EXPECT_EQ(second, 500);
  // The counter is a local object, so it must be taken out before the test returns. The setter
  // hands back the source it replaces, and null brings the monotonic clock back.
  EXPECT_EQ(SetPerformanceCounterSource(nullptr), &counter);
  QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(frequency, 1000000000);
}

}  // namespace
