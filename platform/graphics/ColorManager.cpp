// The colour manager's grey palette.
#include "platform/graphics/ColorManager.h"

// Copies each index into its entry's first three fields, so entry 128 becomes {128, 128, 128, 0}.
TPaletteEntries TColorManager::CreateGrayscalePalette() const {
  TPaletteEntries palette{};
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto level = static_cast<uint8_t>(i);
    palette[i] = TPaletteEntry{level, level, level, 0};
  }
  return palette;
}
