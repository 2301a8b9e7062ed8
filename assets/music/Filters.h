// The filters of the voices and the effects: a state-variable filter (the topology-preserving
// form, which stays stable while its cutoff moves) and one-pole low- and high-pass filters for
// damping and for taking out DC.
#pragma once

namespace music {

// A smooth saturation close to tanh (a Pade approximant, exact at 0 and reaching +-1 at +-3
// with zero slope), without tanh's cost.
inline float SoftClip(float x) {
  if (x <= -3.0f) return -1.0f;
  if (x >= 3.0f) return 1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

class StateVariableFilter {
 public:
  struct Outputs {
    float low, band, high;
  };

  StateVariableFilter() { Set(1000.0, 0.707); }
  // Cutoff in Hz (kept below half the sample rate) and resonance Q (0.5 smooth .. 5 sharp).
  void Set(double hz, double q);
  // Inline: it runs for most samples of most voices.
  [[gnu::always_inline]] Outputs Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
  }

 private:
  double k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

class OnePole {
 public:
  explicit OnePole(double hz = 1000.0) { Set(hz); }
  void Set(double hz);
  float LowPass(float x);
  float HighPass(float x) { return x - LowPass(x); }

 private:
  double a_ = 0, y_ = 0;
};

}  // namespace music
