// The tests' mp3 decoder.
#include "tests/support/Mp3Decode.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Decodes a whole mp3 into interleaved 16-bit samples and measures loudness over a span of them.
// DecodeMp3File sets the handle's output formats before opening the file, takes the rate and
// channel count from the stream, then reads until the end. Errors throw through Check, and the
// unique_ptr with this deleter releases the handle on those paths too.
struct HandleDeleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

void Check(mpg123_handle* h, int result, const char* what) {
  if (result != MPG123_OK) throw std::runtime_error(std::string(what) + ": " + mpg123_strerror(h));
}

}  // namespace

DecodedMp3 DecodeMp3File(const std::string& path) {
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
  if (!handle) throw std::runtime_error(std::string("mpg123_new: ") + mpg123_plain_strerror(error));
  mpg123_handle* h = handle.get();
  // Gapless: the encoder's delay and padding are cut, so the frames are the ones encoded.
  Check(h, mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0), "mpg123_param");
  // Any rate and channel count the stream has, but 16-bit samples only.
  Check(h, mpg123_format_none(h), "mpg123_format_none");
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  // mpg123_format_none cleared every format, so each supported rate is enabled again, with one
  // encoding.
  for (size_t i = 0; i < count; ++i)
    Check(h, mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16), "mpg123_format");
  Check(h, mpg123_open(h, path.c_str()), "mpg123_open");

  DecodedMp3 pcm;
  int encoding = 0;
  Check(h, mpg123_getformat(h, &pcm.rate, &pcm.channels, &encoding), "mpg123_getformat");
  if (encoding != MPG123_ENC_SIGNED_16) throw std::runtime_error("mpg123 chose another encoding");
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    size_t done = 0;
    const int result = mpg123_read(h, buffer.data(), buffer.size(), &done);
    // The read that reports the end may still carry samples.
    const auto* first = reinterpret_cast<const int16_t*>(buffer.data());
    // done counts bytes, so 4608 bytes append 2304 samples. This comes before the result is
    // examined, or the last samples would be lost.
    pcm.samples.insert(pcm.samples.end(), first, first + done / sizeof(int16_t));
    if (result == MPG123_DONE) break;
    if (result == MPG123_NEW_FORMAT) throw std::runtime_error("the stream changed its format");
    Check(h, result, "mpg123_read");
  }
  return pcm;
}

double RmsDb(const DecodedMp3& pcm, double from, double to) {
  // Times become frame numbers, the end excluded: at 44100 Hz, 0.5 to 1.0 covers frames 22050 to
  // 44099.
  const auto first = static_cast<size_t>(std::max(0.0, from) * static_cast<double>(pcm.rate));
  const size_t last = std::min(pcm.Frames(), static_cast<size_t>(to * static_cast<double>(pcm.rate)));
  double sum = 0;
  size_t n = 0;
  for (size_t f = first; f < last; ++f)
    for (int c = 0; c < pcm.channels; ++c, ++n) sum += pcm.At(f, c) * pcm.At(f, c);
  if (n == 0 || sum == 0) return -300.0;
  // Ten times the log of the mean square equals twenty times the log of the RMS: a constant 0.5
  // gives 0.25, about -6.02 dB.
  return 10.0 * std::log10(sum / static_cast<double>(n));
}
