// The light and texture-unit allocators of the engine's context base class.
#include "Components/core/Korvo3dContext.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(Korvo3dContext, TextureUnitsOneToFiveThenNone) {
  T3dContext c;
  std::vector<int> got;
  for (int i = 0; i < 7; ++i) got.push_back(c.AllocTextureUnitNumber());
  // Numbers start at 1, which leaves 0 free to mean that no unit is left.
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 0, 0}));
  c.FreeTextureUnitNumber(3);
  EXPECT_EQ(c.AllocTextureUnitNumber(), 3);
  EXPECT_EQ(c.AllocTextureUnitNumber(), 0);
  c.FreeAllTextureUnitNumbers();
  EXPECT_EQ(c.AllocTextureUnitNumber(), 1);
}

TEST(Korvo3dContext, LightsOneToEightThenNone) {
  T3dContext c;
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(c.AllocLightNumber(), n);
  EXPECT_EQ(c.AllocLightNumber(), 0);
  // Light 6 is freed before light 2, yet 2 is handed out first: the lowest free number wins, not
  // the order of freeing.
  c.FreeLightNumber(6);
  c.FreeLightNumber(2);
  EXPECT_EQ(c.AllocLightNumber(), 2);
  EXPECT_EQ(c.AllocLightNumber(), 6);
  c.FreeAllLightNumbers();
  EXPECT_EQ(c.AllocLightNumber(), 1);
}

TEST(Korvo3dContext, FreeingZeroChangesNothingAndBeyondEightIsARangeError) {
  T3dContext c;
  c.AllocLightNumber();
  // Zero is what a failed allocation returns, so freeing it must be harmless. Light 1 stays taken
  // and the next number is 2.
  c.FreeLightNumber(0);
  EXPECT_EQ(c.AllocLightNumber(), 2);
  EXPECT_THROW(c.FreeLightNumber(9), ERangeError);
  EXPECT_THROW(c.FreeTextureUnitNumber(200), ERangeError);
}

}  // namespace
