// A phase-accumulating oscillator. Saw and square carry PolyBLEP corrections at their steps,
// so high notes do not fold harsh aliases back into the audible band. Inline: dozens of them
// run for every sample of the piece.
#pragma once

#include <cmath>

#include "assets/music/Signal.h"

namespace music {

// The fractional part of a phase in cycles, [0, 1). A truncation instead of std::floor, which
// is a library call on the baseline x86-64 instruction set.
inline double WrapPhase(double cycles) {
  const double f = cycles - static_cast<double>(static_cast<long long>(cycles));
  return f < 0 ? f + 1.0 : f;
}

// sin(2 pi cycles) from its Taylor series over a quarter cycle: within 1e-7 of std::sin and a
// good deal cheaper.
inline double SineOfCycles(double cycles) {
  double x = WrapPhase(cycles);
  x = x < 0.25 ? x : x < 0.75 ? 0.5 - x : x - 1.0;  // a point of equal sine in [-1/4, 1/4]
  const double z = 2.0 * kPi * x;
  const double z2 = z * z;
  constexpr double c3 = -1.0 / 6, c5 = 1.0 / 120, c7 = -1.0 / 5040, c9 = 1.0 / 362880, c11 = -1.0 / 39916800,
                   c13 = 1.0 / 6227020800.0;
  return z * (1 + z2 * (c3 + z2 * (c5 + z2 * (c7 + z2 * (c9 + z2 * (c11 + z2 * c13))))));
}

class Oscillator {
 public:
  enum class Shape { Sine, Triangle, Saw, Square };

  // phase in cycles, [0, 1).
  explicit Oscillator(Shape shape, double phase = 0) : shape_(shape), phase_(phase) {}

  // The next sample in [-1, 1] at a frequency in Hz (below half the sample rate), then
  // advances the phase.
  [[gnu::always_inline]] float Next(double hz) {
    const double dt = hz * (1.0 / kSampleRate);
    const double t = phase_;
    double v = 0;
    switch (shape_) {
      case Shape::Sine:
        v = SineOfCycles(t);
        break;
      case Shape::Triangle:
        v = 4.0 * std::fabs(t - 0.5) - 1.0;
        break;
      case Shape::Saw:
        v = 2.0 * t - 1.0 - PolyBlep(t, dt);
        break;
      case Shape::Square:
        v = (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(t < 0.5 ? t + 0.5 : t - 0.5, dt);
        break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(v);
  }

 private:
  // The residual that turns a naive unit step at phase 0 into a band-limited one; t is the
  // phase and dt the phase increment per sample.
  static double PolyBlep(double t, double dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }

  Shape shape_;
  double phase_;
};

}  // namespace music
