// A note as the voices take it, and the loop every voice runs: its envelope from the note's
// start through the release to silence.
#pragma once

#include <algorithm>
#include <cstddef>

#include "assets/music/Envelope.h"
#include "assets/music/Signal.h"

namespace music {

struct Note {
  double length = 0.5;  // seconds from the start to the release
  double key = 60;      // MIDI key (69 = A4)
  float velocity = 1;   // 0..1
};

// At least as many frames as RunEnvelope runs for a note of that length: room to reserve.
inline size_t MostFrames(const Adsr& adsr, double length) {
  return FramesIn(std::max(length, adsr.attack + adsr.decay)) + FramesIn(adsr.release) + 2;
}

inline void Reserve(Samples& out, size_t frames) { out.reserve(frames); }
inline void Reserve(StereoBuffer& out, size_t frames) {
  out.left.reserve(frames);
  out.right.reserve(frames);
}

// Calls step(frame, level) for every frame from the note's start until the envelope has
// released to silence (or, with a sustain of 0, decayed to it), having made room in out for
// the samples that step appends.
template <typename Out, typename Step>
void RunEnvelope(const Adsr& adsr, double length, Out& out, Step step) {
  Reserve(out, MostFrames(adsr, length));
  Envelope envelope(adsr);
  const size_t release = FramesIn(length);
  for (size_t frame = 0; !envelope.Finished(); ++frame) {
    if (frame == release) envelope.Release();
    step(frame, envelope.Next());
  }
}

}  // namespace music
