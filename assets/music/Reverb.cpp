/*
 * Sends the scaled mono input through all combs in parallel, sums their outputs into one tail, and
 * runs that tail through a separate chain of all-passes for each side. The combs are shared, so
 * the reverb's left and right differ only through their chains.
 */
#include "assets/music/Reverb.h"

#include <algorithm>
#include <cstddef>

namespace music {

namespace {

// Mutually prime lengths in samples at 44.1 kHz (25 to 37 ms for the combs), so the echoes do
// not pile up on common multiples and ring.
constexpr size_t kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t kAllPasses[] = {556, 441, 341, 225};
// Added to each length of the right chain: 556 becomes 579, 225 becomes 248.
constexpr size_t kSpread = 23;
constexpr float kAllPassFeedback = 0.5f;

}  // namespace

Reverb::Reverb(const ReverbSettings& settings) : settings_(settings) {
  for (size_t length : kCombs) combs_.push_back({DelayLine(length), 0});
  for (size_t length : kAllPasses) {
    left_.emplace_back(length);
    right_.emplace_back(length + kSpread);
  }
}

float Reverb::Diffuse(std::vector<DelayLine>& chain, float x) {
  for (DelayLine& allPass : chain) {
    const float delayed = allPass.Read();
    allPass.Write(x + delayed * kAllPassFeedback);
    x = delayed - x;
  }
  return x;
}

void Reverb::Process(const Samples& send, StereoBuffer& out) {
  const auto feedback = static_cast<float>(settings_.feedback);
  const auto damping = static_cast<float>(settings_.damping);
  const size_t frames = std::min(send.size(), out.Frames());
  for (size_t i = 0; i < frames; ++i) {
    const float in = send[i] * settings_.gain;
    float tail = 0;
    for (Comb& comb : combs_) {
      const float delayed = comb.line.Read();
      // A one-pole low-pass inside the loop: highs fade faster than lows with each round, and a
      // damping of 0 leaves the signal as it is.
      comb.store = delayed * (1.0f - damping) + comb.store * damping;
      comb.line.Write(in + comb.store * feedback);
      tail += delayed;
    }
    out.left[i] += Diffuse(left_, tail);
    out.right[i] += Diffuse(right_, tail);
  }
}

}  // namespace music
