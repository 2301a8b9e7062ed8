// Display settings: the installed backend, the default mode-switching backend and the guards
// that bring the stored mode back when the program ends while a change is active.
#include "platform/win/DisplaySettings.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

std::unique_ptr<IDisplayBackend>& InstalledBackend() {
  static std::unique_ptr<IDisplayBackend> backend;
  return backend;
}

IDisplayBackend& Backend() {
  auto& backend = InstalledBackend();
  if (!backend) backend = std::make_unique<TDisplayModeBackend>(CreateXRandRDriver());
  return *backend;
}

// The driver holding a change that has not been restored yet; read by the exit and signal
// guards, so it is a plain pointer.
IDisplayDriver* volatile gChangedOn = nullptr;

void RestoreIfChanged() {
  if (IDisplayDriver* driver = gChangedOn) {
    gChangedOn = nullptr;
    driver->Restore();
  }
}

constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kGuardedCount = sizeof kGuardedSignals / sizeof kGuardedSignals[0];
struct sigaction gPrevious[kGuardedCount];

// Restores the mode, puts back whatever handled the signal before, and raises it again.
void OnFatalSignal(int signal) {
  RestoreIfChanged();
  for (size_t i = 0; i < kGuardedCount; ++i)
    if (kGuardedSignals[i] == signal) sigaction(signal, &gPrevious[i], nullptr);
  raise(signal);
}

void InstallGuardsOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreIfChanged);
  for (size_t i = 0; i < kGuardedCount; ++i) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kGuardedSignals[i], &action, &gPrevious[i]);
  }
}

void FillRecord(const TDisplayMode& m, DEVMODEA& record) {
  std::memset(&record, 0, sizeof record);
  record.dmSize = sizeof(DEVMODEA);
  record.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
  record.dmPelsWidth = m.Width;
  record.dmPelsHeight = m.Height;
  record.dmBitsPerPel = m.BitsPerPel;
  record.dmDisplayFrequency = m.Frequency;
}

// The driver's mode the record asks for: its members named in dmFields, the current mode's
// otherwise. A frequency of 0 or 1 means the display's default: then the current frequency if
// that size has it, else the highest.
bool Resolve(const DEVMODEA& record, const TDisplayMode& current, const std::vector<TDisplayMode>& modes,
             TDisplayMode& found) {
  TDisplayMode want = current;
  if (record.dmFields & DM_PELSWIDTH) want.Width = record.dmPelsWidth;
  if (record.dmFields & DM_PELSHEIGHT) want.Height = record.dmPelsHeight;
  if (record.dmFields & DM_BITSPERPEL) want.BitsPerPel = record.dmBitsPerPel;
  const bool askFrequency = (record.dmFields & DM_DISPLAYFREQUENCY) && record.dmDisplayFrequency > 1;
  const TDisplayMode* best = nullptr;
  for (const TDisplayMode& m : modes) {
    if (m.Width != want.Width || m.Height != want.Height || m.BitsPerPel != want.BitsPerPel) continue;
    if (askFrequency) {
      if (m.Frequency == record.dmDisplayFrequency) best = &m;
    } else if (!best || (best->Frequency != current.Frequency &&
                         (m.Frequency == current.Frequency || m.Frequency > best->Frequency))) {
      best = &m;
    }
  }
  if (!best) return false;
  found = *best;
  return true;
}

}  // namespace

std::unique_ptr<IDisplayBackend> SetDisplayBackend(std::unique_ptr<IDisplayBackend> backend) {
  auto previous = std::move(InstalledBackend());
  InstalledBackend() = std::move(backend);
  return previous;
}

BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNum, DEVMODEA* mode) {
  if (deviceName != nullptr || mode == nullptr) return 0;
  return Backend().EnumDisplaySettings(modeNum, mode);
}

int32_t ChangeDisplaySettingsA(const DEVMODEA* mode, DWORD flags) { return Backend().ChangeDisplaySettings(mode, flags); }

TDisplayModeBackend::TDisplayModeBackend(std::unique_ptr<IDisplayDriver> driver) : driver_(std::move(driver)) {}

TDisplayModeBackend::~TDisplayModeBackend() {
  // A change made through this backend goes back before its driver goes.
  if (gChangedOn == driver_.get()) RestoreIfChanged();
}

BOOL TDisplayModeBackend::EnumDisplaySettings(DWORD modeNum, DEVMODEA* mode) {
  const std::vector<TDisplayMode> modes = driver_->Modes();
  if (modeNum >= modes.size()) return 0;
  FillRecord(modes[modeNum], *mode);
  return 1;
}

int32_t TDisplayModeBackend::ChangeDisplaySettings(const DEVMODEA* mode, DWORD flags) {
  if (mode == nullptr) {
    if (flags != 0) return DISP_CHANGE_BADPARAM;
    if (gChangedOn == driver_.get()) RestoreIfChanged();
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags != CDS_FULLSCREEN && flags != 0) return DISP_CHANGE_BADFLAGS;
  const TDisplayMode current = driver_->Current();
  TDisplayMode target;
  if (!Resolve(*mode, current, driver_->Modes(), target)) return DISP_CHANGE_BADMODE;
  if (target == current) return DISP_CHANGE_SUCCESSFUL;
  InstallGuardsOnce();
  if (!driver_->SetMode(target)) return DISP_CHANGE_FAILED;
  gChangedOn = driver_.get();
  return DISP_CHANGE_SUCCESSFUL;
}
