// The default sound backend: mp3 streams decoded by libmpg123 into 16-bit samples and played
// through libout123 on a thread of the library's own. The output is the system's sound server
// or card (PulseAudio, which PipeWire also serves, then ALSA, then JACK when its server runs,
// with libjack's messages dropped, through out123's modules) unless another out123 driver and
// device are named, such as the "wav" writer and a file name, which captures exactly what was
// played. When no output opens, Init says so in one line on stderr and the show plays in
// silence.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/sound/Bass.h"

struct out123_struct;

class TMpegSoundBackend : public ISoundBackend {
 public:
  // Which out123 output to open; an empty driver tries the system's outputs in turn, an empty
  // device is the driver's default one.
  struct TOutput {
    std::string Driver;
    std::string Device;
  };

  TMpegSoundBackend();
  explicit TMpegSoundBackend(TOutput output);
  // Frees what is still set up.
  ~TMpegSoundBackend() override;
  TMpegSoundBackend(const TMpegSoundBackend&) = delete;
  TMpegSoundBackend& operator=(const TMpegSoundBackend&) = delete;

  BOOL Init(int device, DWORD freq, DWORD flags, HWND window) override;
  BOOL Start() override;
  HSTREAM StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) override;
  BOOL StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) override;
  BOOL Stop() override;
  BOOL Free() override;

  // True while the output runs and the playing stream has samples left to decode. Once it is
  // false, Free still lets the last decoded block reach the output.
  bool IsPlaying();

 private:
  struct TStream;

  // The library's thread: decodes the playing stream block by block and hands the blocks to
  // the output until it is stopped.
  void PlayLoop(std::stop_token stop);
  // Whether the thread has something to play (under the lock).
  bool HasWork() const;

  TOutput output_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  out123_struct* device_ = nullptr;  // the opened output; only the thread plays into it
  std::map<HSTREAM, std::unique_ptr<TStream>> streams_;
  HSTREAM nextHandle_ = 1;
  TStream* playing_ = nullptr;
  bool started_ = false;
  std::jthread thread_;
};
