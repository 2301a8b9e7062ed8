// The image reader pack's TGA graphic: reads true-colour, grey and colour-mapped TGA pictures,
// uncompressed or run-length encoded, of either row order, and writes run-length encoded ones.
// Read pictures become 8-bit grey (palette index = level), 24-bit or 32-bit bitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/GraphicFormats.h"

class TTargaGraphic : public TGraphicExGraphic {
 public:
  // The pack's record of this reader class, registered first in the format list.
  static const TGraphicExGraphicClass Class;

  // True when the 18 bytes at the stream's position are a TGA header this graphic can read;
  // the position is kept. A TGA file has no signature, so the header's fields are checked one by
  // one; JPEG data, whose second byte is 0xD8, never passes (the colour map type is 0 or 1).
  static bool CanLoad(TStream& stream);

  // Decodes a whole TGA picture, top row first whatever the file's row order. Sizes above
  // MaxGraphicPixels and headers that promise more data than the stream holds are refused
  // before pixel memory is allocated; short or malformed data raises EInvalidGraphic.
  void LoadFromStream(TStream& stream) override;

  // Writes the bitmap as a run-length encoded TGA, bottom row first: 8-bit bitmaps as grey
  // (when the palette is the grey ramp) or colour-mapped, 24- and 32-bit bitmaps as true colour.
  // Other pixel formats and sizes beyond 65535 raise EInvalidGraphicOperation.
  void SaveToStream(TStream& stream);
  // Creates (or replaces) the file and writes the picture into it.
  void SaveToFile(const std::string& fileName);
};
