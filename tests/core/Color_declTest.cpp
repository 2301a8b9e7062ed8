// Tests of the colour record and the TColors operations, luminance above all: exact float results
// of its weighted sum, the upper bound and the missing lower bound.
#include "Components/core/Color_decl.h"

#include <gtest/gtest.h>

namespace {

TEST(Color_decl, MakeColorIsMakeRGBA) {
  const TColor4f a = TColors::MakeRGBA(0.1f, 0.2f, 0.3f, 0.4f);
  const TColor4f b = TColors::MakeColor(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(a.R, 0.1f);
  EXPECT_EQ(a.G, 0.2f);
  EXPECT_EQ(a.B, 0.3f);
  EXPECT_EQ(a.A, 0.4f);
  EXPECT_EQ(b.R, a.R);
  EXPECT_EQ(b.G, a.G);
  EXPECT_EQ(b.B, a.B);
  EXPECT_EQ(b.A, a.A);
}

TEST(Color_decl, LuminanceExactValues) {
  struct Case {
    TVector3f C;
    float Expected;
  };
  const Case cases[] = {
      {{1, 1, 1}, 1.0f},  // weights sum to 1.0002, bounded to exactly 1
      {{0.2f, 0.4f, 0.6f}, 0.36404002f},
      {{-1, 0, 0}, -0.3412f},  // no lower bound
      {{0, 1, 0}, 0.498f},
      {{0, 0, 1}, 0.161f},
      {{0, 0, 0}, 0.0f},
      {{3, 3, 3}, 1.0f},
      {{-1, -1, -1}, -1.0002f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TColors::Luminance(c.C), c.Expected) << c.C.X << ", " << c.C.Y << ", " << c.C.Z;
  }
}

TEST(Color_decl, ScaleMultipliesEachChannel) {
  const TVector3f scaled = TColors::Scale({0.5f, 1.0f, -2.0f}, 0.25f);
  EXPECT_EQ(scaled.X, 0.125f);
  EXPECT_EQ(scaled.Y, 0.25f);
  EXPECT_EQ(scaled.Z, -0.5f);
}

}  // namespace
