// Tests of pbuffers and render textures: a 1024 x 512 pbuffer with its own context sharing
// textures with the window's, drawn into and copied into a texture shown in the window, and a
// pbuffer bound to a texture.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "WinTestSupport.h"
#include "platform/win/WglExtensions.h"

namespace {

using wintest::PixelAt;

// Adds one pbuffer to the window fixture. A test calls MakeGlWindow first, because Choose and
// MakePbuffer take the device context and the context to share with from whatever is current.
// MakePbuffer then leaves the pbuffer current, and DrawTextureInWindow switches back to the
// window.
class PbufferTest : public wintest::WindowTest {
 protected:
  // The order matters: a pbuffer destroyed while current lives on until another drawable is made
  // current, and its device context can only be released while the handle is valid. The base class
  // then deletes the contexts, pbufferRc_ among them, since NewContext recorded it.
  void TearDown() override {
    wglMakeCurrent(0, 0);
    if (pbuffer_) {
      wglReleasePbufferDCARB(pbuffer_, pbufferDc_);
      wglDestroyPbufferARB(pbuffer_);
    }
    WindowTest::TearDown();
  }
  // The first format meeting request.
  int Choose(const int* request) {
    int formats[256] = {};
    UINT count = 0;
    // No match is reported as success with a count of 0, so both are checked. Formats count from
    // 1, which leaves 0 free to mean none.
    if (!wglChoosePixelFormatARB(wglGetCurrentDC(), request, nullptr, 256, formats, &count) ||
        !count)
      return 0;
    return formats[0];
  }
  // A pbuffer with its own context sharing the window context's objects, as the engine's
  // off-screen context makes it, left current.
  void MakePbuffer(const int* request, const int* attributes, int width, int height) {
    const int format = Choose(request);
    ASSERT_NE(format, 0);
    pbuffer_ = wglCreatePbufferARB(wglGetCurrentDC(), format, width, height, attributes);
    ASSERT_NE(pbuffer_, 0u);
    pbufferDc_ = wglGetPbufferDCARB(pbuffer_);
    ASSERT_NE(pbufferDc_, 0u);
    pbufferRc_ = NewContext(pbufferDc_);
    ASSERT_NE(pbufferRc_, 0u);
    // Sharing has to come before the new context is first made current, as wglShareLists refuses a
    // second context that has already been current. The window's context is still the current one
    // here.
    ASSERT_TRUE(wglShareLists(wglGetCurrentContext(), pbufferRc_));
    ASSERT_TRUE(wglMakeCurrent(pbufferDc_, pbufferRc_));
    // The pbuffers asked for are single-buffered, so their pixels are in the front buffer. Both
    // PixelAt and glCopyTexSubImage2D read from the buffer selected here.
    glReadBuffer(GL_FRONT);
  }
  // Draws the 2D texture over the whole window and reads the middle of the back buffer.
  std::vector<int> DrawTextureInWindow(GLuint texture) {
    // The window's context stays current after the return, and the callers rely on it for
    // releasing the pbuffer image and deleting the texture.
    EXPECT_TRUE(wglMakeCurrent(dc_, rc_));
    glViewport(0, 0, 320, 240);
    // Black is none of the colours the tests expect, so a quad that is not drawn or not textured
    // cannot pass unnoticed.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps. A texture with level 0 alone would be
    // incomplete, and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Replacing keeps the current vertex colour out of the result, so the pixel read is the
    // texture's own.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The matrices are still the identity, so corners at -1 and 1 fill the viewport exactly.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // Nothing has been swapped, so the quad is still in the back buffer.
    glReadBuffer(GL_BACK);
    return PixelAt(160, 120);
  }

  // Attribute and value pairs ended by a 0 in attribute position; the first 0 is the value for
  // WGL_DOUBLE_BUFFER_ARB and does not end the list.
  static constexpr int kOffscreen[] = {
      WGL_COLOR_BITS_ARB, 32, WGL_DEPTH_BITS_ARB, 24, WGL_DOUBLE_BUFFER_ARB, 0, 0};
  static constexpr int kTextureRequest[] = {WGL_COLOR_BITS_ARB,
                                            32,
                                            WGL_DEPTH_BITS_ARB,
                                            24,
                                            WGL_DOUBLE_BUFFER_ARB,
                                            0,
                                            WGL_DRAW_TO_PBUFFER_ARB,
                                            1,
                                            WGL_BIND_TO_TEXTURE_RGBA_ARB,
                                            1,
                                            0};
  // Format and target go together: creation refuses a texture format without a target.
  static constexpr int kTextureAttributes[] = {WGL_TEXTURE_TARGET_ARB,
                                               WGL_TEXTURE_2D_ARB,
                                               WGL_MIPMAP_TEXTURE_ARB,
                                               1,
                                               WGL_PBUFFER_LARGEST_ARB,
                                               1,
                                               WGL_TEXTURE_FORMAT_ARB,
                                               WGL_TEXTURE_RGBA_ARB,
                                               0};

  // Zero tells TearDown there is nothing to release, so a test that destroys the pbuffer itself
  // has to reset this.
  HPBUFFERARB pbuffer_ = 0;
  HDC pbufferDc_ = 0;
  HGLRC pbufferRc_ = 0;
};

TEST_F(PbufferTest, ClearOfThePbufferCopiedIntoASharedTextureShowsInTheWindow) {
  MakeGlWindow();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // glCopyTexSubImage2D cannot allocate an image, so the full size is set up here, without pixels,
  // in the window's context. The pbuffer's context reaches the texture through sharing.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const int none[] = {0};
  MakePbuffer(kOffscreen, none, 1024, 512);
  // lost starts at 1 so that the expected 0 can only come from the query.
  int width = 0, height = 0, lost = 1;
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_WIDTH_ARB, &width));
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_HEIGHT_ARB, &height));
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_LOST_ARB, &lost));
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 512);
  EXPECT_EQ(lost, 0);
  glViewport(0, 0, 1024, 512);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The point lies outside the 320 x 240 window and near the far corner of the pbuffer, so it
  // shows that the whole size was made and cleared. The 0.5 is 127.5 of 255 and reads back as 128.
  EXPECT_EQ(PixelAt(1000, 500), (std::vector<int>{255, 128, 0, 255}));
  // Shared contexts have the texture in common but not the binding, so it is bound again in this
  // one.
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1024, 512);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(DrawTextureInWindow(texture), (std::vector<int>{255, 128, 0, 255}));
  glDeleteTextures(1, &texture);
}

TEST_F(PbufferTest, BoundPbufferGivesTheTextureItsPixels) {
  MakeGlWindow();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // The texture never gets an image through glTexImage2D: the pixels seen later can only come from
  // the bound pbuffer.
  MakePbuffer(kTextureRequest, kTextureAttributes, 256, 128);
  int value = 0;
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_TEXTURE_FORMAT_ARB, &value));
  EXPECT_EQ(value, WGL_TEXTURE_RGBA_ARB);
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_TEXTURE_TARGET_ARB, &value));
  EXPECT_EQ(value, WGL_TEXTURE_2D_ARB);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The pbuffer image goes to the texture bound in the current context, so the window's context
  // and its texture binding come first.
  ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
  glBindTexture(GL_TEXTURE_2D, texture);
  ASSERT_TRUE(wglBindTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  // Bound once until released; the window context is still the current one.
  EXPECT_FALSE(wglBindTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  EXPECT_EQ(wglGetCurrentContext(), rc_);
  EXPECT_EQ(DrawTextureInWindow(texture), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_TRUE(wglReleaseTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  // The next frame of the pbuffer reaches the texture at the next binding.
  ASSERT_TRUE(wglMakeCurrent(pbufferDc_, pbufferRc_));
  // A colour other than the first frame's shows up a texture that kept its old image.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
  glBindTexture(GL_TEXTURE_2D, texture);
  ASSERT_TRUE(wglBindTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  EXPECT_EQ(DrawTextureInWindow(texture), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_TRUE(wglReleaseTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  // A single-buffered pbuffer has no back buffer to bind; the level always comes to 0.
  EXPECT_FALSE(wglBindTexImageARB(pbuffer_, WGL_BACK_LEFT_ARB));
  // The level 3 is accepted but reads back as 0. value held the texture target before, so the 0
  // was written by the query.
  const int level[] = {WGL_MIPMAP_LEVEL_ARB, 3, 0};
  EXPECT_TRUE(wglSetPbufferAttribARB(pbuffer_, level));
  EXPECT_TRUE(wglQueryPbufferARB(pbuffer_, WGL_MIPMAP_LEVEL_ARB, &value));
  EXPECT_EQ(value, 0);
  const int face[] = {WGL_CUBE_MAP_FACE_ARB, WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB, 0};
  EXPECT_FALSE(wglSetPbufferAttribARB(pbuffer_, face));
  glDeleteTextures(1, &texture);
}

TEST_F(PbufferTest, PbufferWithoutTextureFormatIsNotBound) {
  MakeGlWindow();
  const int none[] = {0};
  MakePbuffer(kOffscreen, none, 64, 64);
  // With the window's context current, the refusal can only be due to the pbuffer, which was made
  // without a texture format.
  ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
  EXPECT_FALSE(wglBindTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
  EXPECT_FALSE(wglReleaseTexImageARB(pbuffer_, WGL_FRONT_LEFT_ARB));
}

TEST_F(PbufferTest, CreationChecksFormatSizeAndAttributes) {
  MakeGlWindow();
  const int format = Choose(kOffscreen);
  ASSERT_NE(format, 0);
  const int none[] = {0};
  // The format and the 64 x 64 size are shown to be good by the last creation in this test, so
  // each refusal comes from the argument changed: size, format, device context or attribute list.
  EXPECT_EQ(wglCreatePbufferARB(dc_, format, 0, 64, none), 0u);
  EXPECT_EQ(wglCreatePbufferARB(dc_, format, 64, -1, none), 0u);
  EXPECT_EQ(wglCreatePbufferARB(dc_, 0, 64, 64, none), 0u);
  EXPECT_EQ(wglCreatePbufferARB(0, format, 64, 64, none), 0u);
  const int unknown[] = {0x1234, 1, 0};
  EXPECT_EQ(wglCreatePbufferARB(dc_, format, 64, 64, unknown), 0u);
  // A texture format needs a target; cube maps are not copied to.
  const int formatOnly[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGB_ARB, 0};
  EXPECT_EQ(wglCreatePbufferARB(dc_, format, 64, 64, formatOnly), 0u);
  const int cube[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGB_ARB, WGL_TEXTURE_TARGET_ARB,
                      WGL_TEXTURE_CUBE_MAP_ARB, 0};
  EXPECT_EQ(wglCreatePbufferARB(dc_, format, 64, 64, cube), 0u);
  // A null list asks for nothing.
  const HPBUFFERARB plain = wglCreatePbufferARB(dc_, format, 64, 64, nullptr);
  EXPECT_NE(plain, 0u);
  EXPECT_TRUE(wglDestroyPbufferARB(plain));
  // The handle ended with the first call. It was kept in a local variable, so TearDown has nothing
  // to do with it.
  EXPECT_FALSE(wglDestroyPbufferARB(plain));
}

TEST_F(PbufferTest, DeviceContextComesOnceUntilReleased) {
  MakeGlWindow();
  const int none[] = {0};
  MakePbuffer(kOffscreen, none, 64, 64);
  // Asking again hands out the same device context, not a second one. Releasing the window's
  // context through the pbuffer is refused with 0.
  EXPECT_EQ(wglGetPbufferDCARB(pbuffer_), pbufferDc_);
  EXPECT_EQ(wglReleasePbufferDCARB(pbuffer_, dc_), 0);
  // Its pixel format is the pbuffer's, fixed.
  EXPECT_FALSE(SetPixelFormat(pbufferDc_, 1, nullptr));
}

TEST_F(PbufferTest, PbufferDestroyedWhileCurrentStaysUntilItIsNoLongerCurrent) {
  MakeGlWindow();
  const int none[] = {0};
  MakePbuffer(kOffscreen, none, 64, 64);
  ASSERT_TRUE(wglDestroyPbufferARB(pbuffer_));
  int width = 0;
  // The handle is refused from now on, although the drawable itself is still there for the current
  // context.
  EXPECT_FALSE(wglQueryPbufferARB(pbuffer_, WGL_PBUFFER_WIDTH_ARB, &width));
  EXPECT_EQ(wglGetPbufferDCARB(pbuffer_), 0u);
  // Drawing into it still works until another drawable is made current.
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(PixelAt(1, 1), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_TRUE(wglMakeCurrent(dc_, rc_));
  // Making the window current let go of the last use of the pbuffer, so its device context can no
  // longer be drawn to.
  EXPECT_FALSE(wglMakeCurrent(pbufferDc_, pbufferRc_));
  // Keeps TearDown from releasing and destroying the ended handle again.
  pbuffer_ = 0;
}

}  // namespace
