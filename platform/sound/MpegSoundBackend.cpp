// The mpg123/out123 sound backend. One lock guards the streams and the play state; the thread
// decodes under it and writes outside it, since a write blocks while a live device is full.
// Only the thread talks to the output between Init and Free.
#include "platform/sound/MpegSoundBackend.h"

#include <mpg123.h>
#include <out123.h>

#include <cstdio>
#include <vector>

#include "platform/sound/JackFallback.h"

struct TMpegSoundBackend::TStream {
  mpg123_handle* decoder = nullptr;
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  bool finished = false;

  ~TStream() {
    if (decoder) mpg123_delete(decoder);
  }
};

namespace {

constexpr int kDefaultDevice = -1;
constexpr size_t kBlockBytes = 16384;
// out123's own list would also try network and portable-layer outputs, one of which waits
// seconds for a server that is not there. JACK comes last, only when its server runs, and with
// libjack kept quiet.
constexpr const char* kSystemOutputs = "pulse,alsa";
constexpr const char* kJackOutput = "jack";

// Opens the named driver, or the system's outputs in turn when driver is empty.
bool OpenOutput(out123_handle* output, const std::string& driver, const char* device) {
  if (!driver.empty()) return out123_open(output, driver.c_str(), device) == OUT123_OK;
  if (out123_open(output, kSystemOutputs, device) == OUT123_OK) return true;
  if (!JackServerRuns()) return false;
  const TQuietJack quiet;
  return out123_open(output, kJackOutput, device) == OUT123_OK;
}

// A decoder for the mp3 file at path giving 16-bit samples at the file's own rate, with its
// format read from the first frame; null when the file is missing or not decodable.
std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> OpenDecoder(const char* path, long& rate, int& channels,
                                                                      int& encoding) {
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> decoder(mpg123_new(nullptr, nullptr), mpg123_delete);
  if (!decoder) return decoder;
  mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(decoder.get());
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i)
    mpg123_format(decoder.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(decoder.get(), path) != MPG123_OK ||
      mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK)
    decoder.reset();
  return decoder;
}

}  // namespace

TMpegSoundBackend::TMpegSoundBackend() = default;

TMpegSoundBackend::TMpegSoundBackend(TOutput output) : output_(std::move(output)) {}

TMpegSoundBackend::~TMpegSoundBackend() { Free(); }

BOOL TMpegSoundBackend::Init(int device, DWORD, DWORD, HWND) {
  if (device_ || device != kDefaultDevice) return 0;
  out123_handle* output = out123_new();
  if (!output) return 0;
  out123_param_int(output, OUT123_FLAGS, OUT123_QUIET);
  const char* name = output_.Device.empty() ? nullptr : output_.Device.c_str();
  if (!OpenOutput(output, output_.Driver, name)) {
    out123_del(output);
    std::fputs("no sound output: playing in silence\n", stderr);
    return 0;
  }
  {
    std::lock_guard lock(mutex_);
    device_ = output;
    started_ = true;
  }
  thread_ = std::jthread([this](std::stop_token stop) { PlayLoop(stop); });
  return 1;
}

BOOL TMpegSoundBackend::Start() {
  std::lock_guard lock(mutex_);
  if (!device_) return 0;
  started_ = true;
  wake_.notify_all();
  return 1;
}

HSTREAM TMpegSoundBackend::StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD) {
  if (mem || offset != 0 || length != 0 || !file) return 0;
  {
    std::lock_guard lock(mutex_);
    if (!device_) return 0;
  }
  auto stream = std::make_unique<TStream>();
  auto decoder = OpenDecoder(static_cast<const char*>(file), stream->rate, stream->channels, stream->encoding);
  if (!decoder) return 0;
  stream->decoder = decoder.release();
  std::lock_guard lock(mutex_);
  if (!device_) return 0;
  const HSTREAM handle = nextHandle_++;
  streams_.emplace(handle, std::move(stream));
  return handle;
}

BOOL TMpegSoundBackend::StreamPlay(HSTREAM handle, BOOL, DWORD) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(handle);
  if (it == streams_.end()) return 0;
  playing_ = it->second.get();
  wake_.notify_all();
  return 1;
}

BOOL TMpegSoundBackend::Stop() {
  std::lock_guard lock(mutex_);
  if (!device_) return 0;
  started_ = false;
  wake_.notify_all();
  return 1;
}

BOOL TMpegSoundBackend::Free() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  std::lock_guard lock(mutex_);
  if (!device_) return 0;
  // Whatever a live device still holds is dropped rather than waited for.
  out123_drop(device_);
  out123_del(device_);
  device_ = nullptr;
  playing_ = nullptr;
  started_ = false;
  streams_.clear();
  return 1;
}

bool TMpegSoundBackend::IsPlaying() {
  std::lock_guard lock(mutex_);
  return HasWork();
}

bool TMpegSoundBackend::HasWork() const { return started_ && playing_ && !playing_->finished; }

void TMpegSoundBackend::PlayLoop(std::stop_token stop) {
  std::vector<unsigned char> block(kBlockBytes);
  const TStream* onOutput = nullptr;  // the stream whose format the output was started with
  bool paused = false;
  for (;;) {
    std::unique_lock lock(mutex_);
    if (!HasWork() && onOutput && !paused) {
      // Stopped, or the stream ended: a live device is released until there is more to play.
      out123_drop(device_);
      out123_pause(device_);
      paused = true;
    }
    wake_.wait(lock, stop, [this] { return HasWork(); });
    if (stop.stop_requested()) return;
    TStream& stream = *playing_;
    if (&stream != onOutput) {
      out123_stop(device_);
      onOutput = nullptr;
      if (out123_start(device_, stream.rate, stream.channels, stream.encoding) != OUT123_OK) {
        stream.finished = true;  // the output cannot take it: this stream stays silent
        continue;
      }
      onOutput = &stream;
    }
    size_t bytes = 0;
    const int result = mpg123_read(stream.decoder, block.data(), block.size(), &bytes);
    if (result == MPG123_NEW_FORMAT) {
      mpg123_getformat(stream.decoder, &stream.rate, &stream.channels, &stream.encoding);
      onOutput = nullptr;
    } else if (result != MPG123_OK) {
      stream.finished = true;  // the end (its last read may still carry samples) or a broken file
    }
    lock.unlock();
    paused = false;
    if (bytes > 0) out123_play(device_, block.data(), bytes);
  }
}
