/*
 * Turns cutoffs in Hz into filter coefficients and steps the one-pole filter.
 */
#include "assets/music/Filters.h"

#include <algorithm>
#include <cmath>

#include "assets/music/Signal.h"

namespace music {

void StateVariableFilter::Set(double hz, double q) {
  // The upper clamp keeps the tangent finite: it blows up at half the sample rate.
  const double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate);
  k_ = 1.0 / std::max(q, 0.1);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void OnePole::Set(double hz) { a_ = 1.0 - std::exp(-2.0 * kPi * hz / kSampleRate); }

float OnePole::LowPass(float x) {
  y_ += a_ * (x - y_);
  return static_cast<float>(y_);
}

}  // namespace music
