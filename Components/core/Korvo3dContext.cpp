// The light and texture-unit allocators.
#include "Components/core/Korvo3dContext.h"

#include "platform/rtl/Checked.h"

namespace {

// Slot 0 is skipped because 0 reports failure; with 1 and 2 taken and 3 clear, it marks 3 and
// returns it.
uint8_t FirstFree(bool (&used)[9], uint8_t last) {
  for (uint8_t n = 1; n <= last; ++n) {
    if (!used[n]) {
      used[n] = true;
      return n;
    }
  }
  return 0;
}

}  // namespace

uint8_t T3dContext::AllocLightNumber() { return FirstFree(LightUsed, 8); }

uint8_t T3dContext::AllocTextureUnitNumber() { return FirstFree(UnitUsed, 5); }

void T3dContext::FreeLightNumber(uint8_t Light) {
  // Must precede the write: 9 or more would index past the nine flags.
  CheckRange<int>(Light, 0, 8);
  LightUsed[Light] = false;
}

void T3dContext::FreeTextureUnitNumber(uint8_t Unit) {
  CheckRange<int>(Unit, 0, 8);
  UnitUsed[Unit] = false;
}

void T3dContext::FreeAllLightNumbers() {
  for (int n = 1; n <= 8; ++n) LightUsed[n] = false;
}

void T3dContext::FreeAllTextureUnitNumbers() {
  // Also clears 6 to 8, which allocation never sets but writers to the public array can.
  for (int n = 1; n <= 8; ++n) UnitUsed[n] = false;
}
