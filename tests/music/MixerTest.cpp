// The mixer: equal-power panning and the stereo balance, voices placed at their frame and cut
// at the end, sends that reach the effects, and the master level applied in the mix-down.
#include "assets/music/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using music::Mixer;
using music::Placement;
using music::Samples;

double Energy(const Samples& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) sum += s[i] * s[i];
  return sum;
}

TEST(PanLaw, KeepsThePowerConstantAcrossTheImage) {
  for (float pan = -1.0f; pan <= 1.0f; pan += 0.125f) {
    const music::PanGains g = music::PanLaw(pan);
    EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0, 1e-6) << pan;
  }
  EXPECT_NEAR(music::PanLaw(0).left, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(music::PanLaw(0).right, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(music::PanLaw(-1).right, 0.0, 1e-6);
  EXPECT_NEAR(music::PanLaw(1).left, 0.0, 1e-6);
}

TEST(Balance, TurnsDownOnlyTheSideItMovesAwayFrom) {
  const struct {
    float pan, left, right;
  } cases[] = {{0, 1, 1}, {-1, 1, 0}, {1, 0, 1}, {0.5f, 0.5f, 1}, {-0.25f, 1, 0.75f}, {-3, 1, 0}};
  for (const auto& c : cases) {
    const music::PanGains g = music::Balance(c.pan);
    EXPECT_FLOAT_EQ(g.left, c.left) << c.pan;
    EXPECT_FLOAT_EQ(g.right, c.right) << c.pan;
  }
}

TEST(Mixer, PlacesAVoiceAtItsFrameOnItsSideAndCutsItAtTheEnd) {
  Mixer mixer(1000);
  mixer.Add(900, Samples(500, 0.5f), {1.0f, -1.0f, 0, 0});
  music::MasterSettings master;
  master.limiter.ceiling = 1.0f;
  const music::StereoBuffer mix = mixer.MixDown(master);
  ASSERT_EQ(mix.Frames(), 1000u);
  EXPECT_EQ(Energy(mix.left, 0, 900), 0.0);
  EXPECT_GT(Energy(mix.left, 900, 1000), 100 * 0.1);
  EXPECT_LT(Energy(mix.right, 0, 1000), 1e-12);
}

// A short burst dry, then the same burst sent only to the reverb or the echo: only the sends
// leave sound after it has ended.
TEST(Mixer, SendsReachTheEffectsAndLeaveTails) {
  const size_t frames = 44100;
  const Samples burst(441, 0.5f);
  const Placement placements[] = {{1.0f, 0, 0, 0}, {1.0f, 0, 1.0f, 0}, {1.0f, 0, 0, 1.0f}};
  double tails[3];
  for (int i = 0; i < 3; ++i) {
    Mixer mixer(frames);
    mixer.Add(0, burst, placements[i]);
    const music::StereoBuffer mix = mixer.MixDown({});
    tails[i] = Energy(mix.left, 22050, frames) + Energy(mix.right, 22050, frames);
  }
  EXPECT_LT(tails[0], 1e-6);
  EXPECT_GT(tails[1], 1e-3);
  EXPECT_GT(tails[2], 1e-3);
}

TEST(Mixer, AppliesTheMasterLevelOverTime) {
  Mixer mixer(44100);
  mixer.Add(0, Samples(44100, 0.25f), {1.0f, 0, 0, 0});
  music::MasterSettings master;
  master.level = [](double t) { return t < 0.5 ? 1.0 : 0.0; };
  const music::StereoBuffer mix = mixer.MixDown(master);
  EXPECT_GT(Energy(mix.left, 0, 22000), 0.0);
  EXPECT_EQ(Energy(mix.left, 22051, 44100), 0.0);
}

}  // namespace
