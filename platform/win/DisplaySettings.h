// Display settings in the Windows form: the DEVMODEA record, EnumDisplaySettingsA and
// ChangeDisplaySettingsA. The modes come from a replaceable backend: XRandR on the primary
// output by default; tests install a recording one (Xvfb cannot change modes).
//
// A change is always temporary: the stored mode comes back with ChangeDisplaySettingsA(null, 0),
// and also when the program exits, aborts or is ended by a signal while a change is active.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/Handles.h"

// The 156-byte ANSI display-mode record; only the display members are used.
struct DEVMODEA {
  BYTE dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  int32_t dmPositionX;  // the printer/position union: position and orientation of a display
  int32_t dmPositionY;
  DWORD dmDisplayOrientation;
  DWORD dmDisplayFixedOutput;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  BYTE dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmFields) == 40);
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104);
static_assert(offsetof(DEVMODEA, dmDisplayFrequency) == 120);

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

constexpr DWORD CDS_FULLSCREEN = 0x00000004;

constexpr int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISP_CHANGE_FAILED = -1;
constexpr int32_t DISP_CHANGE_BADMODE = -2;
constexpr int32_t DISP_CHANGE_BADFLAGS = -4;
constexpr int32_t DISP_CHANGE_BADPARAM = -5;

// Mode number modeNum of the primary display (0, 1, ... until false): width, height, bits per
// pixel and frequency with their dmFields flags. The device name must be null.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeNum, DEVMODEA* mode);
// With CDS_FULLSCREEN: switches temporarily to the mode's members named in dmFields (the others
// keep their current values). With (null, 0): back to the stored mode.
int32_t ChangeDisplaySettingsA(const DEVMODEA* mode, DWORD flags);

// What the two calls go to. Tests install a recording backend.
class IDisplayBackend {
 public:
  virtual ~IDisplayBackend() = default;
  virtual BOOL EnumDisplaySettings(DWORD modeNum, DEVMODEA* mode) = 0;
  virtual int32_t ChangeDisplaySettings(const DEVMODEA* mode, DWORD flags) = 0;
};

// Installs a backend (null: the default again); returns the previous one.
std::unique_ptr<IDisplayBackend> SetDisplayBackend(std::unique_ptr<IDisplayBackend> backend);

// ---- the default backend: mode switching over a display driver ----

// One display mode as a driver sees it.
struct TDisplayMode {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BitsPerPel = 0;
  uint32_t Frequency = 0;  // Hz, 0 when the display does not say

  friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};

// The modes of the primary display and the switch between them (XRandR by default).
class IDisplayDriver {
 public:
  virtual ~IDisplayDriver() = default;
  virtual std::vector<TDisplayMode> Modes() = 0;
  virtual TDisplayMode Current() = 0;
  // Switches to one of Modes(); false when the display refused.
  virtual bool SetMode(const TDisplayMode& mode) = 0;
  // Back to the mode shown before the first SetMode. Also the last resort of the exit and
  // signal guards, so it must not need the program's other state.
  virtual void Restore() = 0;
};

// The default backend: numbered modes from the driver; a change picks the driver's mode with the
// record's members (the current mode's where dmFields does not name them) and, when it is not
// the current one, switches to it temporarily. While a change is active, the stored mode comes
// back on (null, 0), at program exit, on abort and on the fatal signals.
class TDisplayModeBackend : public IDisplayBackend {
 public:
  explicit TDisplayModeBackend(std::unique_ptr<IDisplayDriver> driver);
  ~TDisplayModeBackend() override;

  BOOL EnumDisplaySettings(DWORD modeNum, DEVMODEA* mode) override;
  int32_t ChangeDisplaySettings(const DEVMODEA* mode, DWORD flags) override;

 private:
  std::unique_ptr<IDisplayDriver> driver_;
};

// The XRandR driver on the primary output of $DISPLAY, over a connection of its own.
std::unique_ptr<IDisplayDriver> CreateXRandRDriver();
