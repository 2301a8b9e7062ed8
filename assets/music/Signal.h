// The sample format of the soundtrack: 44.1 kHz, float samples in [-1, 1], a stereo buffer as
// two channels of equal length, and the conversions between seconds, frames and pitches.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace music {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

struct StereoBuffer {
  Samples left, right;

  StereoBuffer() = default;
  explicit StereoBuffer(size_t frames) : left(frames), right(frames) {}
  size_t Frames() const { return left.size(); }
};

// The frame at which a time in seconds falls (times before the start fall on frame 0).
inline size_t FrameAt(double seconds) {
  return seconds <= 0 ? 0 : static_cast<size_t>(std::llround(seconds * kSampleRate));
}

// Frames in a duration of seconds, at least one.
inline size_t FramesIn(double seconds) {
  const size_t frames = FrameAt(seconds);
  return frames == 0 ? 1 : frames;
}

// The frequency of a MIDI key in equal temperament (69 = A4 = 440 Hz); fractional keys bend.
inline double KeyToHz(double key) { return 440.0 * std::exp2((key - 69.0) / 12.0); }

}  // namespace music
