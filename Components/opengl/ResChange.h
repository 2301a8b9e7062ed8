// The display-mode changer: switches the display to a requested resolution, colour depth and
// refresh frequency for full-screen use, temporarily, and back to the stored mode.
#pragma once

#include <cstdint>

#include "platform/rtl/Object.h"
#include "platform/win/DisplaySettings.h"

class TResChange : public TObject {
 public:
  TResChange();
  // Restores the stored mode, also when nothing was applied.
  ~TResChange() override;

  // Each setter stores its value and names it in dmFields, or drops it from dmFields for 0.
  void SetWidth(uint32_t Value);
  void SetHeight(uint32_t Value);
  void SetBitsPerPixel(uint32_t Value);
  void SetFrequency(uint32_t Value);

  // ChangeMode with the requested mode; the display call's result.
  int32_t Apply();
  // A temporary change (CDS_FULLSCREEN) to a copy of Mode.
  int32_t ChangeMode(const DEVMODEA& Mode);
  // Back to the mode stored in the system's settings.
  void Restore();

  DEVMODEA Requested;
};
