// A ping-pong echo: the send comes back on the left after one delay, on the right after two,
// and so on, each repeat quieter and darker than the one before.
#pragma once

#include "assets/music/DelayLine.h"
#include "assets/music/Filters.h"
#include "assets/music/Signal.h"

namespace music {

struct EchoSettings {
  double delay = 0.375;     // seconds between repeats (a dotted eighth at 120 BPM)
  float feedback = 0.4f;    // level of each repeat against the one before
  double darkening = 4500;  // cutoff in Hz of the low-pass in the loop
};

class Echo {
 public:
  explicit Echo(const EchoSettings& settings);

  // Adds the repeats of the mono send to the stereo output.
  void Process(const Samples& send, StereoBuffer& out);

 private:
  EchoSettings settings_;
  DelayLine left_, right_;
  OnePole tone_;
};

}  // namespace music
