// A small generator of our own (SplitMix64) for the noise of the drums and the start phases of
// the oscillators: the same numbers in every run, so the render comes out byte for byte alike.
#pragma once

#include <cstdint>

namespace music {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t NextBits() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1): white noise.
  float Bipolar() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

 private:
  uint64_t state_;
};

}  // namespace music
