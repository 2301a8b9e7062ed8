// The frame clock, driven by a performance counter the test moves (microsecond counts).
#include "Components/core/Korvo3dTiming.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Time.h"

namespace {

// A counter of microseconds that only the test moves.
class TTestCounter : public TPerformanceCounterSource {
 public:
  int64_t Frequency() override { return 1000000; }
  int64_t Counter() override { return now; }
  int64_t now = 5000000;
};

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPerformanceCounterSource(&counter_);
    timing_ = new T3dTiming;
    clock_ = timing_;
  }
  void TearDown() override { SetPerformanceCounterSource(nullptr); }
  // Lets a frame of the given milliseconds pass and ends it.
  void Frame(int64_t milliseconds, bool accumulated = false) {
    counter_.now += milliseconds * 1000;
    accumulated ? clock_->UpdateAccumulated() : clock_->Update();
  }

  TTestCounter counter_;
  T3dTiming* timing_ = nullptr;
  TRef<I3dTiming> clock_;
};

TEST_F(TimingTest, ResetStartsAnEmptyClock) {
  Frame(30);
  counter_.now += 7000;
  clock_->Reset();
  EXPECT_EQ(clock_->GetTotalTime(), 0.0);
  EXPECT_EQ(clock_->GetFrameCount(), 0u);
  EXPECT_EQ(clock_->GetFrameTime(), 0.0f);
  EXPECT_TRUE(std::isinf(clock_->GetFPS()));       // 1 / 0
  EXPECT_TRUE(std::isnan(clock_->GetRecentFPS()));  // 0 / 0
  EXPECT_TRUE(std::isnan(clock_->GetAverageFPS()));
  // The next frame is measured from the reset, not from the frame before it.
  Frame(16);
  EXPECT_FLOAT_EQ(clock_->GetFrameTime(), 0.016f);
}

TEST_F(TimingTest, TheFirstFrameRunsFromConstruction) {
  Frame(16);
  EXPECT_EQ(clock_->GetFrameCount(), 1u);
  EXPECT_EQ(clock_->GetFrameTime(), 0.016f);
  EXPECT_DOUBLE_EQ(clock_->GetTotalTime(), static_cast<double>(0.016f));
  EXPECT_EQ(clock_->GetRecentFPS(), clock_->GetFPS());
  EXPECT_FLOAT_EQ(clock_->GetFPS(), 62.5f);
  EXPECT_EQ(timing_->RingIndex, 1);  // the first frame writes entry 1
  EXPECT_EQ(timing_->Ring[1], 0.016f);
}

TEST_F(TimingTest, TheRecentRateCoversTheLast128Frames) {
  clock_->Reset();
  for (int i = 0; i < 100; ++i) Frame(20);
  for (int i = 0; i < 200; ++i) Frame(10);
  EXPECT_EQ(clock_->GetFrameCount(), 300u);
  EXPECT_NEAR(clock_->GetRecentFPS(), 100.0f, 0.01f);  // 128 / 1.28
  EXPECT_NEAR(clock_->GetAverageFPS(), 300.0 / 4.0, 0.01);
  EXPECT_EQ(timing_->Ring[128], 0.0f);
  // After 128 frames the ring wrapped: 300 frames end on entry 300 and 127.
  EXPECT_EQ(timing_->RingIndex, 300 & 127);
}

TEST_F(TimingTest, SetTotalTimeMovesTheDemoTimeOnly) {
  Frame(10);
  clock_->SetTotalTime(40.0);
  Frame(10);
  EXPECT_DOUBLE_EQ(clock_->GetTotalTime(), 40.0 + static_cast<double>(0.01f));
  EXPECT_EQ(clock_->GetFrameCount(), 2u);
  EXPECT_FLOAT_EQ(clock_->GetRecentFPS(), 100.0f);
}

TEST_F(TimingTest, UpdateAccumulatedAddsOnlyToTheFrameTime) {
  clock_->Reset();
  Frame(10, true);
  const double before = clock_->GetTotalTime();
  Frame(20, true);
  EXPECT_FLOAT_EQ(clock_->GetFrameTime(), 0.03f);
  EXPECT_NEAR(clock_->GetTotalTime() - before, 0.02, 1e-9);
  EXPECT_NEAR(timing_->RingSum, 0.03f, 1e-7);  // the ring took the plain frame times
}

TEST_F(TimingTest, OverflowsRaise) {
  timing_->Frames = 0xFFFFFFFFu;
  EXPECT_THROW(Frame(1), EIntOverflow);
  timing_->LastCounter = INT64_MIN;
  timing_->Frames = 0;
  EXPECT_THROW(clock_->Update(), EIntOverflow);
}

}  // namespace
