// The limiter: no sample leaves above the ceiling, the gain moves in ramps (no clicks), both
// channels get the same gain, and what is under the ceiling far from any peak is untouched.
#include "assets/music/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using music::LimiterSettings;
using music::StereoBuffer;

constexpr LimiterSettings kSettings{0.89f, 0.005, 0.2};
const size_t kLookahead = music::FrameAt(kSettings.lookahead);

// A 0.5 sine on the left, 0.3 on the right, with a burst of six times the level from frame
// burstFrom for burstLength frames.
StereoBuffer WithBurst(size_t frames, size_t burstFrom, size_t burstLength) {
  StereoBuffer b(frames);
  for (size_t i = 0; i < frames; ++i) {
    const float scale = i >= burstFrom && i < burstFrom + burstLength ? 6.0f : 1.0f;
    const float s = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    b.left[i] = 0.5f * s * scale;
    b.right[i] = 0.3f * s * scale;
  }
  return b;
}

float Peak(const StereoBuffer& b) {
  float peak = 0;
  for (size_t i = 0; i < b.Frames(); ++i) peak = std::max({peak, std::fabs(b.left[i]), std::fabs(b.right[i])});
  return peak;
}

struct BurstCase {
  size_t from, length;
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << "burst at " << c.from << " for " << c.length; }

class LimiterBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(LimiterBurst, KeepsEveryPeakUnderTheCeilingWithASmoothGain) {
  const auto [from, length] = GetParam();
  const StereoBuffer in = WithBurst(44100, from, length);
  StereoBuffer out = in;
  music::LimitPeaks(out, kSettings);
  EXPECT_LE(Peak(out), kSettings.ceiling * (1 + 1e-6f));
  // The gain, read where the input is clear of zero, is shared and never steps by more than
  // one look-ahead's worth per frame.
  double previous = -1;
  size_t previousFrame = 0;
  for (size_t i = 0; i < in.Frames(); ++i) {
    if (std::fabs(in.left[i]) < 0.05f) continue;
    const double gain = out.left[i] / in.left[i];
    ASSERT_NEAR(out.right[i] / in.right[i], gain, 1e-5) << "at " << i;
    ASSERT_LE(gain, 1.0 + 1e-7);
    if (previous >= 0) {
      ASSERT_LE(std::fabs(gain - previous), 1.5 * static_cast<double>(i - previousFrame) / (kLookahead / 2.0))
          << "at " << i;
    }
    previous = gain;
    previousFrame = i;
  }
}

INSTANTIATE_TEST_SUITE_P(Bursts, LimiterBurst,
                         ::testing::Values(BurstCase{20000, 2000}, BurstCase{20000, 1}, BurstCase{0, 300},
                                           BurstCase{44100 - 300, 300}));

TEST(Limiter, LeavesWhatIsUnderTheCeilingUntouchedAndRecovers) {
  const StereoBuffer in = WithBurst(3 * 44100, 40000, 100);
  StereoBuffer out = in;
  music::LimitPeaks(out, kSettings);
  // Until the look-ahead and the smoothing (half a look-ahead) reach the burst, every sample
  // is exactly as it was.
  for (size_t i = 0; i < 40000 - kLookahead * 3 / 2; ++i) {
    ASSERT_EQ(out.left[i], in.left[i]) << "at " << i;
    ASSERT_EQ(out.right[i], in.right[i]) << "at " << i;
  }
  // The gain has fallen ahead of the burst, and five release times later it is back.
  EXPECT_LT(out.left[40000 - 10] / in.left[40000 - 10], 0.95f);
  const size_t later = 40100 + 5 * 8820;
  EXPECT_GT(out.left[later] / in.left[later], 0.99f);
}

TEST(Limiter, TakesAnEmptyBuffer) {
  StereoBuffer empty;
  music::LimitPeaks(empty, kSettings);
  EXPECT_EQ(empty.Frames(), 0u);
}

}  // namespace
