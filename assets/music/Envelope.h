// An ADSR amplitude envelope without steps: the attack is a smoothstep rise from silence,
// decay and release are exponential curves that reach their goal in the time given, and a
// release starts from the current level whenever it comes. Percussive sounds use a sustain of
// 0: the envelope then ends when the decay reaches silence.
#pragma once

#include <cmath>
#include <cstddef>

#include "assets/music/Signal.h"

namespace music {

// e^(-t / seconds), sample by sample: one multiplication where an exp would cost a call.
class ExpDecay {
 public:
  explicit ExpDecay(double seconds) : factor_(std::exp(-1.0 / (seconds * kSampleRate))) {}
  double Next() {
    const double v = value_;
    value_ *= factor_;
    return v;
  }

 private:
  double value_ = 1, factor_;
};

struct Adsr {
  double attack = 0.005;   // seconds from 0 to full level
  double decay = 0.2;      // seconds from full level to the sustain level
  double sustain = 1.0;    // level held until the release, 0..1
  double release = 0.05;   // seconds from the level at release to silence
};

class Envelope {
 public:
  explicit Envelope(const Adsr& adsr);

  // The level of the next sample, 0..1. Inline: every voice calls it for every sample.
  [[gnu::always_inline]] float Next() {
    switch (stage_) {
      case Stage::Attack: {
        ++position_;
        const double x = position_ >= length_ ? 1.0 : static_cast<double>(position_) / static_cast<double>(length_);
        level_ = x * x * (3.0 - 2.0 * x);
        if (position_ >= length_) BeginCurve(Stage::Decay, adsr_.sustain, adsr_.decay);
        break;
      }
      case Stage::Decay:
      case Stage::Release:
        distance_ = (distance_ + overshoot_) * ratio_ - overshoot_;
        if (++position_ >= length_ || distance_ <= 0) distance_ = 0;
        level_ = goal_ < level_ ? goal_ + distance_ : goal_ - distance_;
        if (distance_ == 0) {
          level_ = goal_;
          stage_ = stage_ == Stage::Release || goal_ == 0 ? Stage::Done : Stage::Sustain;
        }
        break;
      case Stage::Sustain:
        break;
      case Stage::Done:
        return 0.0f;
    }
    return static_cast<float>(level_);
  }
  // Starts the release from the current level (again: nothing changes).
  void Release();
  // The release (or a percussive decay) has reached silence: every further sample is 0.
  bool Finished() const { return stage_ == Stage::Done; }

 private:
  enum class Stage { Attack, Decay, Sustain, Release, Done };

  void BeginCurve(Stage stage, double goal, double seconds);

  Adsr adsr_;
  Stage stage_ = Stage::Attack;
  double level_ = 0;
  // The segment in progress: its goal, length and position in samples, and for the
  // exponential curves the distance left, how far past the goal they aim and their ratio.
  double goal_ = 1;
  size_t length_ = 1, position_ = 0;
  double overshoot_ = 0, ratio_ = 1, distance_ = 0;
};

}  // namespace music
