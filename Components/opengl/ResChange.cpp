// The display-mode changer over the platform's display settings.
#include "Components/opengl/ResChange.h"

#include <cstring>

namespace {

void SetMember(DEVMODEA& mode, DWORD& member, DWORD flag, uint32_t value) {
  member = value;
  if (value != 0) {
    mode.dmFields |= flag;
  } else {
    // Without its flag the member is not part of the request, so SetWidth(1024) followed by
    // SetWidth(0) withdraws the width instead of asking for a width of 0.
    mode.dmFields &= ~flag;
  }
}

}  // namespace

TResChange::TResChange() {
  std::memset(&Requested, 0, sizeof Requested);
  // The display call needs dmSize to tell which DEVMODEA layout it gets; the zeroed dmFields
  // requests nothing until a setter runs.
  Requested.dmSize = sizeof(DEVMODEA);
}

TResChange::~TResChange() { Restore(); }

void TResChange::SetWidth(uint32_t Value) { SetMember(Requested, Requested.dmPelsWidth, DM_PELSWIDTH, Value); }
void TResChange::SetHeight(uint32_t Value) { SetMember(Requested, Requested.dmPelsHeight, DM_PELSHEIGHT, Value); }
void TResChange::SetBitsPerPixel(uint32_t Value) {
  SetMember(Requested, Requested.dmBitsPerPel, DM_BITSPERPEL, Value);
}
void TResChange::SetFrequency(uint32_t Value) {
  SetMember(Requested, Requested.dmDisplayFrequency, DM_DISPLAYFREQUENCY, Value);
}

int32_t TResChange::Apply() { return ChangeMode(Requested); }

int32_t TResChange::ChangeMode(const DEVMODEA& Mode) {
  const DEVMODEA copy = Mode;
  return ChangeDisplaySettingsA(&copy, CDS_FULLSCREEN);
}

// A null mode with zero flags is the call's form for ending a CDS_FULLSCREEN change.
void TResChange::Restore() { ChangeDisplaySettingsA(nullptr, 0); }
