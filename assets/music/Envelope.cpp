#include "assets/music/Envelope.h"

#include <algorithm>
#include <cmath>

#include "assets/music/Signal.h"

namespace music {

namespace {

// An exponential curve that would fall another 60 dB after reaching its goal: steep at the
// start, gentle where it meets the goal.
constexpr double kOvershoot = 0.001;

}  // namespace

Envelope::Envelope(const Adsr& adsr) : adsr_(adsr) { length_ = FramesIn(adsr_.attack); }

void Envelope::BeginCurve(Stage stage, double goal, double seconds) {
  stage_ = stage;
  goal_ = goal;
  length_ = FramesIn(seconds);
  position_ = 0;
  distance_ = std::fabs(level_ - goal);
  overshoot_ = distance_ * kOvershoot;
  ratio_ = std::pow(kOvershoot / (1.0 + kOvershoot), 1.0 / static_cast<double>(length_));
}

void Envelope::Release() {
  if (stage_ == Stage::Release || stage_ == Stage::Done) return;
  BeginCurve(Stage::Release, 0.0, adsr_.release);
}

}  // namespace music
