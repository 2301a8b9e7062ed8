// Sound files for the sound tests.
#include "tests/support/SoundFiles.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/rtl/LittleEndian.h"
#include "tests/support/Mp3Decode.h"

// Values are interleaved: frame i of channel c sits at i * channels + c. The result holds frames *
// channels values, and zero frames give an empty vector.
std::vector<int16_t> Tone(int rate, int channels, int frames) {
  std::vector<int16_t> samples(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Channel 0 sounds at 440 Hz and channel 1 at 880 Hz, so swapped or mixed channels can be
      // told apart. The peak of 12000 stays well inside the 16-bit range.
      const double hz = 440.0 * (c + 1);
      samples[size_t(i) * size_t(channels) + size_t(c)] =
          int16_t(std::lround(12000.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    }
  return samples;
}

void WriteMp3(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels) {
  // The deleter closes the encoder on each path out, including the throws below.
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  lame_set_in_samplerate(lame.get(), rate);
  lame_set_out_samplerate(lame.get(), rate);
  lame_set_num_channels(lame.get(), channels);
  lame_set_mode(lame.get(), channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame.get(), 128);
  lame_set_quality(lame.get(), 5);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME refuses the parameters");
  const int frames = int(samples.size()) / channels;
  // LAME's worst case for one encode call is 1.25 * samples + 7200 bytes. Twice that is reserved
  // because the flush writes into the same buffer: 1000 frames give 8450 * 2 = 16900 bytes.
  std::vector<unsigned char> mp3(size_t(1.25 * frames + 7200) * 2);
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    left[size_t(i)] = samples[size_t(i) * size_t(channels)];
    // With one channel the offset channels - 1 is 0, so right repeats left; with two it picks the
    // odd values.
    right[size_t(i)] = samples[size_t(i) * size_t(channels) + size_t(channels - 1)];
  }
  int bytes = lame_encode_buffer(lame.get(), left.data(), right.data(), frames, mp3.data(), int(mp3.size()));
  if (bytes < 0) throw std::runtime_error("LAME cannot encode");
  const int tail = lame_encode_flush(lame.get(), mp3.data() + bytes, int(mp3.size()) - bytes);
  if (tail < 0) throw std::runtime_error("LAME cannot flush");
  bytes += tail;
  // The file is opened for reading as well as writing because lame_mp3_tags_fid goes back over
  // what was written.
  FILE* file = std::fopen(path.c_str(), "w+b");
  if (!file) throw std::runtime_error("cannot write " + path);
  std::fwrite(mp3.data(), 1, size_t(bytes), file);
  // The tag comes last: its totals are known only after the flush, and it replaces the frame
  // reserved at the start of the stream.
  lame_mp3_tags_fid(lame.get(), file);
  std::fclose(file);
}

// The decoding is finished before pcm is touched, so a std::runtime_error leaves pcm as it was.
// Other exceptions pass through to the caller.
bool DecodeMp3(const std::string& path, TPcm& pcm) {
  try {
    const DecodedMp3 decoded = DecodeMp3File(path);
    pcm.rate = decoded.rate;
    pcm.channels = decoded.channels;
    pcm.bits = 16;
    pcm.bytes.assign(reinterpret_cast<const char*>(decoded.samples.data()), decoded.samples.size() * sizeof(int16_t));
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Walks the chunks after the 12-byte RIFF header until the data chunk, skipping those it does not
// know. On false, pcm may already be partly filled.
bool ReadWav(const std::string& path, TPcm& pcm) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return false;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= file.size();) {
    const std::string id = file.substr(at, 4);
    const size_t size = GetU32LE(bytes + at + 4);
    const size_t body = at + 8;
    // A chunk that claims more bytes than the file holds is refused before its body is read.
    if (body + size > file.size()) return false;
    if (id == "fmt " && size >= 16) {
      if (GetU16LE(bytes + body) != 1) return false;  // PCM only
      pcm.channels = GetU16LE(bytes + body + 2);
      pcm.rate = long(GetU32LE(bytes + body + 4));
      pcm.bits = GetU16LE(bytes + body + 14);
      haveFormat = true;
    } else if (id == "data") {
      pcm.bytes = file.substr(body, size);
      // The format must come before the data; a data chunk met first gives false.
      return haveFormat;
    }
    // Chunks start at even offsets and the pad byte is not counted in the size: a 5-byte body at
    // 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  return false;
}
