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

float Envelope::Next() {
  switch (stage_) {
    case Stage::Attack: {
      ++position_;
      const double x = std::min(static_cast<double>(position_) / static_cast<double>(length_), 1.0);
      level_ = x * x * (3.0 - 2.0 * x);
      if (position_ >= length_) {
        level_ = 1.0;
        BeginCurve(Stage::Decay, adsr_.sustain, adsr_.decay);
      }
      break;
    }
    case Stage::Decay:
    case Stage::Release: {
      distance_ = (distance_ + overshoot_) * ratio_ - overshoot_;
      if (++position_ >= length_ || distance_ <= 0) distance_ = 0;
      level_ = goal_ < level_ ? goal_ + distance_ : goal_ - distance_;
      if (distance_ == 0) {
        level_ = goal_;
        if (stage_ == Stage::Release || goal_ == 0) stage_ = Stage::Done;
        else stage_ = Stage::Sustain;
      }
      break;
    }
    case Stage::Sustain:
      break;
    case Stage::Done:
      return 0.0f;
  }
  return static_cast<float>(level_);
}

void Envelope::Release() {
  if (stage_ == Stage::Release || stage_ == Stage::Done) return;
  BeginCurve(Stage::Release, 0.0, adsr_.release);
}

}  // namespace music
