// A display backend that offers a fixed list of modes and records each change call with its
// record, for tests of the display-mode calls (Xvfb cannot change modes).
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/DisplaySettings.h"

// One ChangeDisplaySettingsA call: with a record (a change) or without (back to the stored mode).
struct TDisplayCall {
  bool withRecord;
  DWORD flags;
  DEVMODEA record;
};

class TRecordingDisplayBackend : public IDisplayBackend {
 public:
  // The calls are recorded into calls, which the test keeps while the backend is installed.
  // Mode n of modes is enumerated as number n; a change answers changeResult.
  explicit TRecordingDisplayBackend(std::vector<TDisplayCall>& calls, std::vector<TDisplayMode> modes = {},
                                    int32_t changeResult = DISP_CHANGE_SUCCESSFUL)
      : calls_(calls), modes_(std::move(modes)), changeResult_(changeResult) {}

  BOOL EnumDisplaySettings(DWORD modeNum, DEVMODEA* mode) override {
    if (modeNum >= modes_.size()) return 0;
    const TDisplayMode& m = modes_[modeNum];
    std::memset(mode, 0, sizeof *mode);
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
    mode->dmPelsWidth = m.Width;
    mode->dmPelsHeight = m.Height;
    mode->dmBitsPerPel = m.BitsPerPel;
    mode->dmDisplayFrequency = m.Frequency;
    return 1;
  }
  int32_t ChangeDisplaySettings(const DEVMODEA* mode, DWORD flags) override {
    calls_.push_back({mode != nullptr, flags, mode ? *mode : DEVMODEA{}});
    return mode ? changeResult_ : DISP_CHANGE_SUCCESSFUL;
  }

 private:
  std::vector<TDisplayCall>& calls_;
  std::vector<TDisplayMode> modes_;
  int32_t changeResult_;
};

// Puts display backends in place for one test, and the one found first back when it goes.
class TDisplayBackendScope {
 public:
  TDisplayBackendScope() = default;
  TDisplayBackendScope(const TDisplayBackendScope&) = delete;
  TDisplayBackendScope& operator=(const TDisplayBackendScope&) = delete;
  ~TDisplayBackendScope() {
    if (installed_) SetDisplayBackend(std::move(previous_));
  }

  // Installs backend in place of the one installed now.
  void Install(std::unique_ptr<IDisplayBackend> backend) {
    auto previous = SetDisplayBackend(std::move(backend));
    if (!installed_) previous_ = std::move(previous);
    installed_ = true;
  }
  // A recording backend that offers modes and records into calls.
  void Offer(std::vector<TDisplayCall>& calls, std::vector<TDisplayMode> modes) {
    Install(std::make_unique<TRecordingDisplayBackend>(calls, std::move(modes)));
  }

 private:
  std::unique_ptr<IDisplayBackend> previous_;
  bool installed_ = false;
};
