// The image reader pack's colour manager: the palettes the pack's writers give indexed
// pictures. Only the grey palette is needed here.
#pragma once

#include "platform/graphics/Graphics.h"

class TColorManager : public TObject {
 public:
  // 256 entries running from black to white: entry i is the grey of level i.
  TPaletteEntries CreateGrayscalePalette() const;
};
