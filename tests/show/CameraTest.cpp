// The camera part on the player: the run's first 606 random values, the clear it makes as the
// first part of a frame and only then, and the projection and camera it leaves.
#include "show/Parts/Camera.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Numbers.h"
#include "tests/show/ShowPlayer.h"

namespace {

class CameraTest : public ShowPlayerTest {};

TEST_F(CameraTest, InitTakesTheRunsFirst606RandomValuesAndSwitchesSeparateSpecularOn) {
  RandSeed = 0;
  Add<TCamera>(0, 0);
  uint64_t seed = 0;
  for (int i = 0; i < 607; ++i) seed = (seed * 134775813u + 1u) % 4294967296u;
  // The value after them is the run's 607th.
  EXPECT_EQ(Random(), static_cast<double>(seed) / 4294967296.0);
  GLint control = 0;
  newOpenGL::glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
  EXPECT_EQ(control, GL_SEPARATE_SPECULAR_COLOR);
}

TEST_F(CameraTest, AsTheFirstPartItClearsEveryBufferAndSetsTheProjectionAndCamera) {
  Add<TCamera>(0, 0);
  // What an earlier frame left; the camera's clear keeps the depth and stencil values set.
  const TRef<TFiller> filler = Attach<TFiller>(0, 0);
  filler->Color = {0.2, 0.4, 0.6, 1};
  filler->Depth = kDepth64;
  filler->Stencil = 5;
  filler->Fill();
  T3dClearValues values{};
  values.Flags = {cvDepth, cvStencil};
  values.Depth = 1.0;
  values.Stencil = 0;
  Context()->SetClearValues(values);

  TFrameProbe* probe = RunThrough({0.0, 2.5});
  ASSERT_EQ(probe->Shots.size(), 2u);
  for (const TShot& shot : probe->Shots) {
    SCOPED_TRACE(shot.Time);
    EXPECT_TRUE(FrameMatches(shot.Frame, [](int, int) { return TRgba{0, 0, 0, 0}; }, 0));
    EXPECT_TRUE(AllBytesAre(shot.Depth, 255));
    EXPECT_TRUE(AllBytesAre(shot.Stencil, 0));  // when there is a stencil
    ExpectCameraMatrices(shot, width_, height_);
  }
}

TEST_F(CameraTest, AfterAnotherPartItClearsNothing) {
  auto* filler = Add<TFiller>(0, 0);
  filler->Color = {0.2, 0.4, 0.6, 1};
  filler->Depth = kDepth64;
  filler->Stencil = 5;
  Add<TCamera>(0, 0);
  TFrameProbe* probe = RunThrough({0.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  const TShot& shot = probe->Shots[0];
  EXPECT_TRUE(FrameMatches(shot.Frame, [](int, int) { return TRgba{0.2, 0.4, 0.6, 1}; }, 1));
  EXPECT_TRUE(AllBytesAre(shot.Depth, 64));
  EXPECT_TRUE(AllBytesAre(shot.Stencil, 5));
  ExpectCameraMatrices(shot, width_, height_);
}

}  // namespace
