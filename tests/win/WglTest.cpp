// Tests of WGL over GLX: the pixel-format descriptions, SetPixelFormat, contexts made current
// on a window, sharing, swapping and wglGetProcAddress.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/win/Wgl.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include "WinTestSupport.h"

namespace {

using wintest::ConfigAttribute;
using wintest::PixelAt;
using wintest::WindowTest;

// Format i has to describe configs[i - 1]. The list is built by the test straight from GLX, so a
// format that is missing, surplus or out of order shows as a mismatch.
TEST_F(WindowTest, DescriptorsFollowTheConfigurations) {
  const auto configs = wintest::ExpectedConfigs();
  const int count = wglDescribePixelFormat(dc_, 0, 0, nullptr);
  ASSERT_GT(count, 0);
  ASSERT_EQ(size_t(count), configs.size());
  // Record whether both kinds of format turned up, since otherwise the generic flag would have
  // been checked one way only.
  bool generic = false, accelerated = false;
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE(i);
    const GLXFBConfig c = configs[size_t(i) - 1];
    PIXELFORMATDESCRIPTOR d = {};
    // Success returns the number of formats, not a plain 1, so the return value also tells callers
    // how far they may count.
    ASSERT_EQ(wglDescribePixelFormat(dc_, i, sizeof d, &d), count);
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.nVersion, 1);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_TRUE(d.dwFlags & PFD_SUPPORT_OPENGL);
    // Both sides are reduced to true or false, because a flag bit and a GLX attribute need not
    // have the same value.
    EXPECT_EQ((d.dwFlags & PFD_DOUBLEBUFFER) != 0, ConfigAttribute(c, GLX_DOUBLEBUFFER) != 0);
    EXPECT_EQ((d.dwFlags & PFD_STEREO) != 0, ConfigAttribute(c, GLX_STEREO) != 0);
    EXPECT_EQ((d.dwFlags & PFD_DRAW_TO_WINDOW) != 0,
              (ConfigAttribute(c, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0);
    // A configuration GLX marks as slow is presented as a generic format, which FindFormat passes
    // over.
    EXPECT_EQ((d.dwFlags & PFD_GENERIC_FORMAT) != 0,
              ConfigAttribute(c, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG);
    EXPECT_EQ(d.cRedBits, ConfigAttribute(c, GLX_RED_SIZE));
    EXPECT_EQ(d.cGreenBits, ConfigAttribute(c, GLX_GREEN_SIZE));
    EXPECT_EQ(d.cBlueBits, ConfigAttribute(c, GLX_BLUE_SIZE));
    EXPECT_EQ(d.cAlphaBits, ConfigAttribute(c, GLX_ALPHA_SIZE));
    EXPECT_EQ(d.cDepthBits, ConfigAttribute(c, GLX_DEPTH_SIZE));
    EXPECT_EQ(d.cStencilBits, ConfigAttribute(c, GLX_STENCIL_SIZE));
    EXPECT_EQ(d.cAccumRedBits, ConfigAttribute(c, GLX_ACCUM_RED_SIZE));
    // A 24-bit screen stores 32 bits per pixel.
    EXPECT_EQ(d.cColorBits, 32);
    // Blue is in the lowest byte, red starts at bit 16 and alpha at bit 24, so full red is
    // 0x00FF0000 in a pixel.
    EXPECT_EQ(d.cRedShift, 16);
    EXPECT_EQ(d.cBlueShift, 0);
    if (d.cAlphaBits) {
      EXPECT_EQ(d.cAlphaShift, 24);
    }
    (d.dwFlags & PFD_GENERIC_FORMAT ? generic : accelerated) = true;
  }
  // Mesa calls its accumulation-buffer configurations slow.
  EXPECT_TRUE(generic);
  EXPECT_TRUE(accelerated);
}

TEST_F(WindowTest, DescribeRejectsUnknownFormatsAndDeviceContexts) {
  const int count = wglDescribePixelFormat(dc_, 0, 0, nullptr);
  PIXELFORMATDESCRIPTOR d = {};
  // Valid formats run from 1 to count. Format 0 is not among the refusals, as a null descriptor
  // with it is how the count is asked for.
  EXPECT_EQ(wglDescribePixelFormat(dc_, count + 1, sizeof d, &d), 0);
  EXPECT_EQ(wglDescribePixelFormat(dc_, -1, sizeof d, &d), 0);
  EXPECT_EQ(wglDescribePixelFormat(0, 1, sizeof d, &d), 0);
  // A short buffer is not filled.
  EXPECT_EQ(wglDescribePixelFormat(dc_, 1, 20, &d), count);
  // Still the zero from the initialization: neither the refused calls nor the short one of 20
  // bytes wrote to the descriptor.
  EXPECT_EQ(d.nSize, 0);
}

TEST_F(WindowTest, PixelFormatIsSetOnce) {
  const int format = wintest::FindFormat(dc_, true, 24, 8);
  ASSERT_NE(format, 0);
  // A refused format does not use up the one chance to set it: the valid one after these two still
  // succeeds.
  EXPECT_FALSE(SetPixelFormat(dc_, 0, nullptr));
  EXPECT_FALSE(SetPixelFormat(dc_, wglDescribePixelFormat(dc_, 0, 0, nullptr) + 1, nullptr));
  ASSERT_TRUE(SetPixelFormat(dc_, format, nullptr));
  // Even the format already set is refused a second time.
  EXPECT_FALSE(SetPixelFormat(dc_, format, nullptr));
  EXPECT_FALSE(SetPixelFormat(dc_, wintest::FindFormat(dc_, false, 0, 0), nullptr));
  EXPECT_FALSE(SetPixelFormat(GetDC(GetDesktopWindow()), format, nullptr));
}

// The first window format whose visual is (or is not) the given one; 0 when there is none.
int FormatWithVisual(VisualID visual, bool same) {
  // Descriptors do not name a visual, so the search goes through the configurations. With same
  // false, an equal visual gives true == false and is skipped, while a different one is taken.
  // Index 0 is returned as format 1.
  const auto configs = wintest::ExpectedConfigs();
  for (size_t i = 0; i < configs.size(); ++i)
    if ((ConfigAttribute(configs[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
        (VisualID(ConfigAttribute(configs[i], GLX_VISUAL_ID)) == visual) == same)
      return int(i + 1);
  return 0;
}

VisualID VisualOf(unsigned long xwindow) {
  XWindowAttributes attributes;
  XGetWindowAttributes(GetXDisplay(), xwindow, &attributes);
  return XVisualIDFromVisual(attributes.visual);
}

TEST_F(WindowTest, FormatOfAnotherVisualRecreatesTheWindowUnderTheSameHandle) {
  Display* display = GetXDisplay();
  const unsigned long before = GetXWindow(child_);
  const VisualID parentVisual = VisualOf(before);
  // X fixes a window's visual when the window is created, so a format with another visual can only
  // be had by making a new X window.
  const int format = FormatWithVisual(parentVisual, false);
  ASSERT_NE(format, 0);
  const GLXFBConfig config = wintest::ExpectedConfigs()[size_t(format) - 1];
  // Set before the change, so that the new X window has to take the text over.
  SetWindowTextA(child_, "kept");
  ASSERT_TRUE(SetPixelFormat(dc_, format, nullptr));
  const unsigned long after = GetXWindow(child_);
  EXPECT_NE(after, before);
  // Callers keep their window handle and device context; only the X window behind them is another
  // one.
  EXPECT_EQ(GetDC(child_), dc_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, after, &attributes);
  EXPECT_EQ(XVisualIDFromVisual(attributes.visual),
            VisualID(ConfigAttribute(config, GLX_VISUAL_ID)));
  EXPECT_EQ(attributes.width, 320);
  EXPECT_EQ(attributes.height, 240);
  EXPECT_EQ(attributes.map_state, IsViewable);
  char text[8] = {};
  GetWindowTextA(child_, text, sizeof text);
  EXPECT_STREQ(text, "kept");
  {
    // Asking about the old window is meant to fail. The trap takes the X error and hands back its
    // code, and BadWindow proves the server no longer has the window.
    TXErrorTrap trap;
    XGetWindowAttributes(display, before, &attributes);
    EXPECT_EQ(trap.Release(), BadWindow);
  }
  // The new window is drawn on.
  const HGLRC rc = NewContext(dc_);
  ASSERT_TRUE(wglMakeCurrent(dc_, rc));
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // No read buffer is chosen: GL starts with the back buffer for a double-buffered format and the
  // front buffer for a single-buffered one, so this works with whichever format was found.
  EXPECT_EQ(PixelAt(5, 5), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(WindowTest, FormatOfTheWindowsOwnVisualKeepsTheWindow) {
  const unsigned long before = GetXWindow(child_);
  // When the visual already fits, nothing has to be made anew, and the X window keeps its number.
  const int format = FormatWithVisual(VisualOf(before), true);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc_, format, nullptr));
  EXPECT_EQ(GetXWindow(child_), before);
}

TEST_F(WindowTest, ClearOnTheWindowReadsBackBeforeTheSwap) {
  MakeGlWindow();
  EXPECT_EQ(wglGetCurrentContext(), rc_);
  EXPECT_EQ(wglGetCurrentDC(), dc_);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Read before the swap, because the contents of the back buffer are undefined afterwards.
  glReadBuffer(GL_BACK);
  EXPECT_EQ(PixelAt(160, 120), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_TRUE(wglSwapBuffers(dc_));
  EXPECT_FALSE(wglSwapBuffers(0));
}

// A window destroyed from outside is gone before the layer hears of it: the swap fails there,
// and says nothing.
TEST_F(WindowTest, ASwapOnAWindowDestroyedFromOutsideFailsQuietly) {
  MakeGlWindow();
  // A first swap that works ties the later failure to the destroyed window.
  ASSERT_TRUE(wglSwapBuffers(dc_));
  // A connection of its own plays the outside program, so the layer can learn of the destruction
  // only from the server. Closing it also waits until the server has carried out the request.
  Display* outside = XOpenDisplay(DisplayString(GetXDisplay()));
  ASSERT_NE(outside, nullptr);
  XDestroyWindow(outside, GetXWindow(top_));
  XCloseDisplay(outside);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(wglSwapBuffers(dc_));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "");
  // Only now is the notification read, and the child's handle loses its X window, which went
  // together with its parent.
  ProcessWindowEvents();
  EXPECT_EQ(GetXWindow(child_), 0u);
}

// The viewer may destroy the window before its drawing control took a pixel format: the format,
// the context, placing the control and making another one in it all fail, and say nothing.
TEST_F(WindowTest, OnAParentDestroyedFromOutsideNothingIsMadeAndNothingSaid) {
  // Looked up while the window still exists, so that the refusal below is not simply that of
  // format 0.
  const int format = wintest::FindFormat(dc_, true, 24, 8);
  ASSERT_NE(format, 0);
  // The X window's number is kept, because the last call needs a parent that is gone from the
  // server.
  const unsigned long parent = GetXWindow(top_);
  Display* outside = XOpenDisplay(DisplayString(GetXDisplay()));
  ASSERT_NE(outside, nullptr);
  XDestroyWindow(outside, parent);
  XCloseDisplay(outside);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SetPixelFormat(dc_, format, nullptr));
  EXPECT_EQ(wglCreateContext(dc_), 0u);
  EXPECT_FALSE(SetWindowPos(child_, HWND_TOP, 0, 0, 10, 10, 0));
  EXPECT_EQ(CreateNativeChildWindow(parent, 0, 0, 10, 10), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(WindowTest, MakeCurrentNeedsTheContextsFormat) {
  MakeGlWindow();
  const HWND other = CreateNativeChildWindow(GetXWindow(top_), 0, 0, 32, 32);
  ASSERT_NE(other, 0u);
  const HDC otherDc = GetDC(other);
  // No format yet: nothing to draw to.
  EXPECT_FALSE(wglMakeCurrent(otherDc, rc_));
  // The failed call did not leave the earlier context in place: after a refusal, none is current.
  EXPECT_EQ(wglGetCurrentContext(), 0u);
  EXPECT_EQ(wglCreateContext(otherDc), 0u);
  // This format is single-buffered and that of rc_ is double-buffered, so the device context now
  // has a format, but not the context's.
  ASSERT_TRUE(SetPixelFormat(otherDc, wintest::FindFormat(otherDc, false, 0, 0), nullptr));
  EXPECT_FALSE(wglMakeCurrent(otherDc, rc_));
  // A context made for its format works there.
  const HGLRC otherRc = NewContext(otherDc);
  ASSERT_NE(otherRc, 0u);
  EXPECT_TRUE(wglMakeCurrent(otherDc, otherRc));
  EXPECT_TRUE(wglMakeCurrent(dc_, rc_));
  EXPECT_TRUE(wglMakeCurrent(0, 0));
  EXPECT_EQ(wglGetCurrentContext(), 0u);
  EXPECT_EQ(wglGetCurrentDC(), 0u);
  // The fixture does not know this window, so the test destroys it. Its context was recorded by
  // NewContext and is deleted in TearDown.
  DestroyWindow(other);
}

TEST_F(WindowTest, DeletingTheCurrentContextLeavesNoneCurrent) {
  MakeGlWindow();
  EXPECT_TRUE(wglDeleteContext(rc_));
  EXPECT_EQ(wglGetCurrentContext(), 0u);
  // A second deletion just returns false, which TearDown relies on, since rc_ is still in its
  // list.
  EXPECT_FALSE(wglDeleteContext(rc_));
  EXPECT_FALSE(wglMakeCurrent(dc_, rc_));
}

// A texture made in one context, looked for in another.
bool TextureSeenInOther(HDC dc, HGLRC first, HGLRC second) {
  // Both contexts must have the format of dc. Afterwards first is current again, and second has
  // been current once, which rules it out for later sharing.
  wglMakeCurrent(dc, first);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // A generated name counts as a texture only after it has been bound, so without this glIsTexture
  // would be false even in a sharing context.
  glBindTexture(GL_TEXTURE_2D, texture);
  wglMakeCurrent(dc, second);
  const bool seen = glIsTexture(texture) == GL_TRUE;
  wglMakeCurrent(dc, first);
  glDeleteTextures(1, &texture);
  return seen;
}

TEST_F(WindowTest, SharedListsShowTheFirstContextsTextures) {
  MakeGlWindow();
  const HGLRC separate = NewContext(dc_);
  const HGLRC shared = NewContext(dc_);
  // Done before shared is ever current; the check that follows makes it current.
  ASSERT_TRUE(wglShareLists(rc_, shared));
  EXPECT_TRUE(TextureSeenInOther(dc_, rc_, shared));
  EXPECT_FALSE(TextureSeenInOther(dc_, rc_, separate));
  // A context that was current may hold objects of its own, and one shares only once.
  EXPECT_FALSE(wglShareLists(rc_, separate));
  // The first refusal rests on separate having been current in the check above, the second on
  // shared already sharing with rc_. Moving these lines up would change what they test.
  EXPECT_FALSE(wglShareLists(separate, shared));
  EXPECT_FALSE(wglShareLists(rc_, rc_));
  EXPECT_FALSE(wglShareLists(rc_, 0));
}

TEST_F(WindowTest, ProcAddressOnlyForWhatTheDriverOffers) {
  EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr) << "no context is current";
  MakeGlWindow();
  for (const char* name :
       {"glActiveTextureARB", "glMultiTexCoord2fARB", "glTexImage3DEXT", "glLockArraysEXT",
        "glBlendEquationEXT", "glActiveTexture", "wglGetExtensionsStringARB"})
    EXPECT_NE(wglGetProcAddress(name), nullptr) << name;
  // GLX may return an address even for names it does not know, so a null for the made-up name
  // shows that more than the GLX answer is considered. glClear gets none because it belongs to
  // core GL 1.1, which programs link directly.
  for (const char* name :
       {"glMadeUpNameARB", "glBindProgramNV", "glLoadProgramNV", "glTrackMatrixNV",
        "glProgramParameter4fNV", "glGenFencesNV", "glVertexArrayRangeNV", "glDrawMeshNV",
        "wglAllocateMemoryNV", "wglSwapIntervalEXT", "glClear", ""})
    EXPECT_EQ(wglGetProcAddress(name), nullptr) << name;
  EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
  // For a GL function the address is the one GLX gives, with no wrapper of the layer in between.
  EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"),
            reinterpret_cast<PROC>(
                glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glActiveTextureARB"))));
}

}  // namespace
