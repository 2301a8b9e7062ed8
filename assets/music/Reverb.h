// A stereo reverb after Schroeder and Moorer: eight damped feedback combs in parallel make the
// tail, then a chain of four all-passes per side diffuses it; the right chain's delays are a
// little longer than the left's, so the sides decorrelate into a wide image.
#pragma once

#include <vector>

#include "assets/music/DelayLine.h"
#include "assets/music/Signal.h"

namespace music {

struct ReverbSettings {
  double feedback = 0.84;  // comb feedback: the length of the tail (below 1)
  double damping = 0.35;   // high-frequency loss per pass, 0..1
  float gain = 0.03f;      // input gain: the combs sum to a loud signal
};

class Reverb {
 public:
  explicit Reverb(const ReverbSettings& settings);

  // Adds the reverberated mono send to the stereo output, sample for sample.
  void Process(const Samples& send, StereoBuffer& out);

 private:
  struct Comb {
    DelayLine line;
    float store = 0;
  };

  static float Diffuse(std::vector<DelayLine>& chain, float x);

  ReverbSettings settings_;
  std::vector<Comb> combs_;
  std::vector<DelayLine> left_, right_;
};

}  // namespace music
