// The filters: the state-variable low-pass passes what is under its cutoff and takes out what
// is far over it, and stays bounded while its cutoff jumps about; the soft clip is bounded and
// smooth.
#include "assets/music/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assets/music/Random.h"
#include "assets/music/Signal.h"

namespace {

// The peak of a unit sine at hz through a 1 kHz low-pass, after the filter has settled.
double LowPassPeak(double hz) {
  music::StateVariableFilter f;
  f.Set(1000, 0.707);
  double peak = 0;
  for (int i = 0; i < music::kSampleRate; ++i) {
    const float y = f.Process(static_cast<float>(std::sin(2.0 * music::kPi * hz * i / music::kSampleRate))).low;
    if (i > music::kSampleRate / 2) peak = std::max(peak, static_cast<double>(std::fabs(y)));
  }
  return peak;
}

TEST(StateVariableFilter, PassesTheBassAndTakesOutTheTreble) {
  EXPECT_NEAR(LowPassPeak(100), 1.0, 0.02);
  EXPECT_NEAR(LowPassPeak(1000), 0.707, 0.02);  // -3 dB at the cutoff for Q = 0.707
  EXPECT_LT(LowPassPeak(10000), 0.02);          // 12 dB per octave: about -40 dB
}

TEST(StateVariableFilter, StaysBoundedWhileItsCutoffJumps) {
  music::StateVariableFilter f;
  music::Random random(7);
  double peak = 0;
  for (int i = 0; i < music::kSampleRate; ++i) {
    if (i % 16 == 0) f.Set(50 + random.Uniform() * 15000, 0.5 + random.Uniform() * 4);
    const auto out = f.Process(random.Bipolar());
    peak = std::max({peak, static_cast<double>(std::fabs(out.low)), static_cast<double>(std::fabs(out.band))});
  }
  EXPECT_LT(peak, 10.0);
}

TEST(SoftClip, IsBoundedOddAndMeetsItsLimitsSmoothly) {
  EXPECT_EQ(music::SoftClip(0.0f), 0.0f);
  EXPECT_EQ(music::SoftClip(3.0f), 1.0f);
  EXPECT_EQ(music::SoftClip(10.0f), 1.0f);
  EXPECT_EQ(music::SoftClip(-10.0f), -1.0f);
  EXPECT_NEAR(music::SoftClip(0.1f), std::tanh(0.1f), 1e-4);
  float previous = music::SoftClip(-4.0f);
  for (float x = -4.0f; x <= 4.0f; x += 0.001f) {
    const float y = music::SoftClip(x);
    ASSERT_GE(y, previous - 1e-6f) << "at " << x;
    ASSERT_LE(y - previous, 0.0011f) << "at " << x;
    previous = y;
  }
}

}  // namespace
