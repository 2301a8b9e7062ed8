// The colour manager's grey palette: entry i is the grey of level i.
#include "platform/graphics/ColorManager.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorManager, GreyPaletteRunsFromBlackToWhite) {
  const TPaletteEntries palette = TColorManager().CreateGrayscalePalette();
  for (size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(palette[i].peRed, i);
    EXPECT_EQ(palette[i].peGreen, i);
    EXPECT_EQ(palette[i].peBlue, i);
  }
}

}  // namespace
