// Sound files for the sound tests: a tone encoded to mp3 by LAME, the same file decoded by
// libmpg123 directly, and the RIFF WAVE files that out123's writer makes, read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples: frames * channels values, channel c at a tone of its own.
std::vector<int16_t> Tone(int rate, int channels, int frames);
// Encodes interleaved samples to an mp3 file (constant bit rate, with the encoder's tag that
// tells decoders its delay and padding, so the decoded length is exact).
void WriteMp3(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels);

struct TPcm {
  long rate = 0;
  int channels = 0;
  int bits = 0;
  std::string bytes;  // the sample data as it would be written out
};

// The whole file decoded to 16-bit samples; false when it cannot be decoded.
bool DecodeMp3(const std::string& path, TPcm& pcm);
// A WAVE file's format and data chunk; false when the file is missing or not a PCM WAVE file.
bool ReadWav(const std::string& path, TPcm& pcm);
