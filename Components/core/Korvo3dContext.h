// The engine's base class of rendering contexts (part of the engine's base unit): the light
// and texture-unit allocators, which make no graphics calls. Renderers derive their contexts
// from it and implement I3dContext.
#pragma once

#include <cstdint>

#include "platform/rtl/Interfaces.h"

class T3dContext : public TInterfacedObject {
 public:
  // The first free light number of 1..8, now taken; 0 when all eight are taken.
  uint8_t AllocLightNumber();
  // The first free texture unit of 1..5 (6 to 8 are never handed out); 0 when 1..5 are taken.
  uint8_t AllocTextureUnitNumber();
  // Clear flag n (0..8; 0 changes nothing of use); larger numbers raise ERangeError.
  void FreeLightNumber(uint8_t Light);
  void FreeTextureUnitNumber(uint8_t Unit);
  void FreeAllLightNumbers();
  void FreeAllTextureUnitNumbers();

  bool LightUsed[9] = {};
  bool UnitUsed[9] = {};
};
