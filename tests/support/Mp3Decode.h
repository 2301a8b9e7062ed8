// Decodes mp3 files for the tests with libmpg123, at the stream's own rate and channel count,
// as signed 16-bit samples, and measures what came out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedMp3 {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved

  size_t Frames() const { return channels == 0 ? 0 : samples.size() / static_cast<size_t>(channels); }
  double Seconds() const { return rate == 0 ? 0 : static_cast<double>(Frames()) / static_cast<double>(rate); }
  // The sample of a channel at a frame, in [-1, 1).
  double At(size_t frame, int channel) const {
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)] / 32768.0;
  }
};

// Raises std::runtime_error with libmpg123's message when the file cannot be decoded.
DecodedMp3 DecodeMp3File(const std::string& path);

// RMS over all channels of the frames from one time to another (cut at the end), in dBFS;
// -300 for silence.
double RmsDb(const DecodedMp3& pcm, double from, double to);
