// The envelope: every way a note can be released leaves a curve without steps that starts and
// ends in silence, and the segments take the times they are given.
#include "assets/music/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "assets/music/Signal.h"

namespace {

using music::Adsr;
using music::Envelope;

// The levels of an envelope released after releaseAt frames, until it finishes.
std::vector<float> Levels(const Adsr& adsr, size_t releaseAt) {
  Envelope e(adsr);
  std::vector<float> levels;
  for (size_t frame = 0; !e.Finished() && frame < 10 * music::kSampleRate; ++frame) {
    if (frame == releaseAt) e.Release();
    levels.push_back(e.Next());
  }
  EXPECT_TRUE(e.Finished());
  return levels;
}

struct ReleaseCase {
  const char* name;
  Adsr adsr;
  size_t releaseAt;
};
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class EnvelopeRelease : public ::testing::TestWithParam<ReleaseCase> {};

// 10 ms attack, 100 ms decay to 0.6, 50 ms release: the shortest segment is 441 frames, and
// no curve of that length needs a step of more than a few times 1/441.
TEST_P(EnvelopeRelease, MovesWithoutStepsFromSilenceToSilence) {
  const ReleaseCase& c = GetParam();
  const std::vector<float> levels = Levels(c.adsr, c.releaseAt);
  ASSERT_FALSE(levels.empty());
  const double bound = 8.0 / 441.0;
  EXPECT_LE(levels.front(), bound);
  EXPECT_EQ(levels.back(), 0.0f);
  for (size_t i = 1; i < levels.size(); ++i) {
    ASSERT_LE(std::fabs(levels[i] - levels[i - 1]), bound) << "at frame " << i;
    ASSERT_GE(levels[i], 0.0f);
    ASSERT_LE(levels[i], 1.0f);
  }
}

constexpr Adsr kShape{0.01, 0.1, 0.6, 0.05};

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeRelease,
                         ::testing::Values(ReleaseCase{"DuringTheAttack", kShape, 200},
                                           ReleaseCase{"DuringTheDecay", kShape, 441 + 1000},
                                           ReleaseCase{"InTheSustain", kShape, 20000},
                                           ReleaseCase{"AtTheFirstFrame", kShape, 0},
                                           ReleaseCase{"Percussive", {0.01, 0.1, 0.0, 0.05}, 1000000}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Envelope, ReachesEachGoalInTheTimeGiven) {
  const std::vector<float> levels = Levels(kShape, 20000);
  EXPECT_EQ(levels[440], 1.0f);  // the 441st frame ends the 10 ms attack
  EXPECT_LT(levels[439], 1.0f);
  EXPECT_NEAR(levels[441 + 4410 + 10], 0.6f, 1e-6);  // 100 ms later the sustain holds
  EXPECT_EQ(levels[19999], 0.6f);
  // The release takes 50 ms (2205 frames) from the sustain level to silence.
  EXPECT_EQ(levels.size(), 20000u + 2205u);
  EXPECT_GT(levels[20000 + 2203], 0.0f);
}

TEST(Envelope, APercussiveEnvelopeEndsWithoutARelease) {
  Envelope e({0.001, 0.05, 0.0, 0.5});
  size_t frames = 0;
  while (!e.Finished() && frames < 100000) {
    e.Next();
    ++frames;
  }
  EXPECT_EQ(frames, 44u + 2205u);
  EXPECT_EQ(e.Next(), 0.0f);
}

TEST(ExpDecay, FallsByOneOverEInItsTime) {
  music::ExpDecay d(0.01);
  EXPECT_EQ(d.Next(), 1.0);
  double v = 1;
  for (int i = 0; i < 441; ++i) v = d.Next();
  EXPECT_NEAR(v, std::exp(-1.0), 1e-9);
}

}  // namespace
