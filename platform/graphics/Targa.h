// The image reader pack's TGA graphic: reads true-colour, grey and colour-mapped TGA pictures,
// uncompressed or run-length encoded, of either row order, and writes run-length encoded ones.
// Read pictures become 8-bit grey (palette index = level), 24-bit or 32-bit bitmaps, or pixel
// blocks of one, three or four channels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/GraphicFormats.h"
#include "platform/graphics/PixelBlock.h"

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
  // The same decoding straight into a pixel block, red first, in the row order asked for, with
  // no bitmap in between; fails as LoadFromStream does.
  static TPixelBlock LoadPixels(TStream& stream, TRowOrder order);

  // Writes the bitmap as a run-length encoded TGA, bottom row first: 8-bit bitmaps as grey
  // (when the palette is the grey ramp) or colour-mapped, 24- and 32-bit bitmaps as true colour.
  // Other pixel formats and sizes beyond 65535 raise EInvalidGraphicOperation.
  void SaveToStream(TStream& stream);
  // Creates (or replaces) the file and writes the picture into it.
  void SaveToFile(const std::string& fileName);
};
