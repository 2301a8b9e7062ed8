// A sound backend that plays nothing and records each call with its arguments as a line of
// text ("StreamCreateFile(0, Sour fern.mp3, 0, 0, 32)"), for tests of the sound calls' order
// and arguments. Streams get the handles 1, 2, ...; every call succeeds.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/Bass.h"

class TRecordingSoundBackend : public ISoundBackend {
 public:
  // The calls are recorded here, which the test keeps while the backend is installed.
  explicit TRecordingSoundBackend(std::vector<std::string>& calls) : calls_(calls) {}

  BOOL Init(int device, DWORD freq, DWORD flags, HWND window) override {
    Record("Init(" + N(device) + ", " + N(freq) + ", " + N(flags) + ", " + N(window) + ")");
    return 1;
  }
  BOOL Start() override {
    Record("Start()");
    return 1;
  }
  HSTREAM StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) override {
    const std::string name = mem || !file ? "<memory>" : static_cast<const char*>(file);
    Record("StreamCreateFile(" + N(mem) + ", " + name + ", " + N(offset) + ", " + N(length) + ", " + N(flags) + ")");
    return ++streams_;
  }
  BOOL StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) override {
    Record("StreamPlay(" + N(handle) + ", " + N(flush) + ", " + N(flags) + ")");
    return 1;
  }
  BOOL Stop() override {
    Record("Stop()");
    return 1;
  }
  BOOL Free() override {
    Record("Free()");
    return 1;
  }

 private:
  template <typename T>
  static std::string N(T value) {
    return std::to_string(value);
  }
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  std::vector<std::string>& calls_;
  HSTREAM streams_ = 0;
};
