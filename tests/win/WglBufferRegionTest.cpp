// Tests of buffer regions: colour, depth and stencil rectangles saved, overwritten and
// restored, with the caller's GL state left as it was.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "WinTestSupport.h"
#include "platform/win/WglExtensions.h"

namespace {

using wintest::PixelAt;

// Gives each test a window with a current GL context, dc_ and rc_, and sets both reading and
// drawing to the back buffer, the colour buffer that the regions here save.
class BufferRegionTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeGlWindow(true, 24, 8);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
  }
  // Fills the three buffers with known values. glClear obeys the scissor and the colour mask, so
  // call it before changing those.
  void ClearTo(float r, float g, float b, double depth, int stencil) {
    glClearColor(r, g, b, 1.0f);
    glClearDepth(depth);
    glClearStencil(stencil);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
};

float DepthAt(int x, int y) {
  // Depths read back lie between 0 and 1, so -1 remains visible if the read fails.
  float depth = -1;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

int StencilAt(int x, int y) {
  unsigned char stencil = 0;
  glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
  return stencil;
}

TEST_F(BufferRegionTest, SavedRectangleComesBackOverANewFrame) {
  // The region is made before the blue frame is drawn: its contents are taken by the save, not at
  // creation.
  const HANDLE region = wglCreateBufferRegionARB(
      dc_, 0,
      WGL_BACK_COLOR_BUFFER_BIT_ARB | WGL_DEPTH_BUFFER_BIT_ARB | WGL_STENCIL_BUFFER_BIT_ARB);
  ASSERT_NE(region, 0u);
  ClearTo(0, 0, 1, 0.25, 7);
  // 50 x 40 from (10, 20) covers x 10 to 59 and y 20 to 59. The checks below take two opposite
  // corners inside it, then pixels one step outside its left, right and upper edges.
  ASSERT_TRUE(wglSaveBufferRegionARB(region, 10, 20, 50, 40));
  ClearTo(1, 0, 0, 1.0, 0);
  ASSERT_TRUE(wglRestoreBufferRegionARB(region, 10, 20, 50, 40, 0, 0));
  EXPECT_EQ(PixelAt(10, 20), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(59, 59), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_NEAR(DepthAt(30, 30), 0.25f, 1e-6);
  EXPECT_EQ(StencilAt(30, 30), 7);
  // Outside the rectangle the new frame stays.
  EXPECT_EQ(PixelAt(9, 20), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(60, 59), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(10, 60), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_NEAR(DepthAt(5, 5), 1.0f, 1e-6);
  EXPECT_EQ(StencilAt(5, 5), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglDeleteBufferRegionARB(region);
}

// The last two arguments of the restore are a position within the buffer, in the coordinates used
// by the save. The saved area ends at 99, so from 90 only 10 pixels remain each way, landing on x
// 200 to 209 and y 100 to 109.
TEST_F(BufferRegionTest, PartOfTheSavedRectangleGoesWhereAsked) {
  const HANDLE region = wglCreateBufferRegionARB(dc_, 0, WGL_BACK_COLOR_BUFFER_BIT_ARB);
  ASSERT_NE(region, 0u);
  ClearTo(0, 1, 0, 1.0, 0);
  ASSERT_TRUE(wglSaveBufferRegionARB(region, 0, 0, 100, 100));
  ClearTo(1, 0, 0, 1.0, 0);
  // From (90, 90) of what was saved, 20 x 20 asked: only the 10 x 10 saved part is drawn.
  ASSERT_TRUE(wglRestoreBufferRegionARB(region, 200, 100, 20, 20, 90, 90));
  EXPECT_EQ(PixelAt(200, 100), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(209, 109), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(PixelAt(210, 105), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(205, 110), (std::vector<int>{255, 0, 0, 255}));
  // This pixel was inside the saved rectangle but stays red, since the restore draws only at the
  // place asked for.
  EXPECT_EQ(PixelAt(50, 50), (std::vector<int>{255, 0, 0, 255}));
  wglDeleteBufferRegionARB(region);
}

TEST_F(BufferRegionTest, RestoreLeavesTheCallersStateAlone) {
  const HANDLE region = wglCreateBufferRegionARB(dc_, 0, WGL_BACK_COLOR_BUFFER_BIT_ARB);
  ClearTo(0, 0, 1, 1.0, 0);
  ASSERT_TRUE(wglSaveBufferRegionARB(region, 0, 0, 32, 32));
  // Each setting differs from GL's default, so a restore that reset the state to defaults, instead
  // of putting back the caller's, would fail the checks. Blending with both factors GL_ZERO would
  // turn written pixels black.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ZERO, GL_ZERO);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glEnable(GL_TEXTURE_2D);
  glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  ASSERT_TRUE(wglRestoreBufferRegionARB(region, 100, 100, 32, 32, 0, 0));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  // Red is the one channel masked off, so it alone shows whether the caller's mask came back.
  EXPECT_FALSE(mask[0]);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  glDisable(GL_SCISSOR_TEST);
  // The pixels went in whole despite blending, scissor, texturing and the colour mask.
  EXPECT_EQ(PixelAt(116, 116), (std::vector<int>{0, 0, 255, 255}));
  wglDeleteBufferRegionARB(region);
}

TEST_F(BufferRegionTest, FailuresAndEmptySaves) {
  // Creation needs at least one buffer bit, no bits beyond the four defined ones (1, 2, 4 and 8),
  // layer plane 0 and a device context; each of these calls breaks one of those.
  EXPECT_EQ(wglCreateBufferRegionARB(dc_, 0, 0), 0u);
  EXPECT_EQ(wglCreateBufferRegionARB(dc_, 0, 16), 0u);
  EXPECT_EQ(wglCreateBufferRegionARB(dc_, 1, WGL_BACK_COLOR_BUFFER_BIT_ARB), 0u);
  EXPECT_EQ(wglCreateBufferRegionARB(0, 0, WGL_BACK_COLOR_BUFFER_BIT_ARB), 0u);
  const HANDLE region = wglCreateBufferRegionARB(dc_, 0, WGL_BACK_COLOR_BUFFER_BIT_ARB);
  ASSERT_NE(region, 0u);
  EXPECT_FALSE(wglSaveBufferRegionARB(region, 0, 0, -1, 10));
  EXPECT_FALSE(wglRestoreBufferRegionARB(region, 0, 0, 10, -1, 0, 0));
  // A zero size frees what was saved: restoring then draws nothing.
  ClearTo(0, 0, 1, 1.0, 0);
  ASSERT_TRUE(wglSaveBufferRegionARB(region, 0, 0, 10, 10));
  // One zero side is enough. The call succeeds and drops the blue pixels saved just before, so the
  // restore below also succeeds but leaves the red frame.
  ASSERT_TRUE(wglSaveBufferRegionARB(region, 0, 0, 0, 10));
  ClearTo(1, 0, 0, 1.0, 0);
  ASSERT_TRUE(wglRestoreBufferRegionARB(region, 0, 0, 10, 10, 0, 0));
  EXPECT_EQ(PixelAt(5, 5), (std::vector<int>{255, 0, 0, 255}));
  // The region's device context must be the current one.
  wglMakeCurrent(0, 0);
  EXPECT_FALSE(wglSaveBufferRegionARB(region, 0, 0, 10, 10));
  // Deleting is done while no context is current. The context is then made current again, so the
  // last save fails because the region is gone and not for want of a context.
  wglDeleteBufferRegionARB(region);
  EXPECT_TRUE(wglMakeCurrent(dc_, rc_));
  EXPECT_FALSE(wglSaveBufferRegionARB(region, 0, 0, 10, 10));
}

}  // namespace
