// The sound library's calls: each goes to the installed backend, and nothing it raises reaches
// the caller.
#include "platform/sound/Bass.h"

#include "platform/sound/MpegSoundBackend.h"

namespace {

std::unique_ptr<ISoundBackend>& InstalledBackend() {
  static std::unique_ptr<ISoundBackend> backend;
  return backend;
}

ISoundBackend& Backend() {
  auto& backend = InstalledBackend();
  if (!backend) backend = std::make_unique<TMpegSoundBackend>();
  return *backend;
}

// Runs call on the backend; failed is the answer when anything goes wrong on the way.
template <typename Result, typename Call>
Result Guarded(Result failed, Call call) noexcept {
  try {
    return call(Backend());
  } catch (...) {
    return failed;
  }
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window) {
  return Guarded<BOOL>(0, [&](ISoundBackend& b) { return b.Init(device, freq, flags, window); });
}

BOOL BASS_Start() {
  return Guarded<BOOL>(0, [](ISoundBackend& b) { return b.Start(); });
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  return Guarded<HSTREAM>(0, [&](ISoundBackend& b) { return b.StreamCreateFile(mem, file, offset, length, flags); });
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) {
  return Guarded<BOOL>(0, [&](ISoundBackend& b) { return b.StreamPlay(handle, flush, flags); });
}

BOOL BASS_Stop() {
  return Guarded<BOOL>(0, [](ISoundBackend& b) { return b.Stop(); });
}

BOOL BASS_Free() {
  return Guarded<BOOL>(0, [](ISoundBackend& b) { return b.Free(); });
}

std::unique_ptr<ISoundBackend> SetSoundBackend(std::unique_ptr<ISoundBackend> backend) {
  auto previous = std::move(InstalledBackend());
  InstalledBackend() = std::move(backend);
  return previous;
}
