// Shared pieces of the window layer's tests: the pixel formats as the tests themselves find
// them in GLX, and a top-level window with a drawing child that has a pixel format and a
// current rendering context.
#pragma once

#include <gtest/gtest.h>
// After GoogleTest: the X headers' macros (None, Bool) would clash with it.
#include <GL/glx.h>

#include <vector>

#include "platform/win/Wgl.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"

namespace wintest {

// The configurations the layer's formats stand for, found here independently: RGBA with a
// TrueColor visual, no multisampling, no sRGB, in GLX's order.
inline std::vector<GLXFBConfig> ExpectedConfigs() {
  std::vector<GLXFBConfig> result;
  Display* display = GetXDisplay();
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
  auto attribute = [&](GLXFBConfig c, int a) {
    int v = 0;
    glXGetFBConfigAttrib(display, c, a, &v);
    return v;
  };
  for (int i = 0; i < count; ++i) {
    const GLXFBConfig c = configs[i];
    if (attribute(c, GLX_VISUAL_ID) && attribute(c, GLX_X_VISUAL_TYPE) == GLX_TRUE_COLOR &&
        (attribute(c, GLX_RENDER_TYPE) & GLX_RGBA_BIT) && !attribute(c, GLX_SAMPLE_BUFFERS) &&
        !attribute(c, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB))
      result.push_back(c);
  }
  XFree(configs);
  return result;
}

inline int ConfigAttribute(GLXFBConfig config, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(GetXDisplay(), config, attribute, &value);
  return value;
}

// The first format that draws to a window with the given buffering and at least the given
// depth and stencil bits, and is not generic; 0 when there is none.
inline int FindFormat(HDC dc, bool doubleBuffered, int depthBits, int stencilBits) {
  const int count = wglDescribePixelFormat(dc, 0, 0, nullptr);
  for (int i = 1; i <= count; ++i) {
    PIXELFORMATDESCRIPTOR d = {};
    wglDescribePixelFormat(dc, i, sizeof d, &d);
    if ((d.dwFlags & PFD_DRAW_TO_WINDOW) &&
        ((d.dwFlags & PFD_DOUBLEBUFFER) != 0) == doubleBuffered &&
        !(d.dwFlags & PFD_GENERIC_FORMAT) && d.cDepthBits >= depthBits &&
        d.cStencilBits >= stencilBits)
      return i;
  }
  return 0;
}

// A 320 x 240 top-level window with a drawing child covering it.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    top_ = CreateTopLevelWindow("test", 0, 0, 320, 240);
    ASSERT_NE(top_, 0u);
    child_ = CreateNativeChildWindow(GetXWindow(top_), 0, 0, 320, 240);
    ASSERT_NE(child_, 0u);
    dc_ = GetDC(child_);
    ASSERT_NE(dc_, 0u);
  }
  void TearDown() override {
    wglMakeCurrent(0, 0);
    for (HGLRC rc : contexts_) wglDeleteContext(rc);
    DestroyWindow(child_);
    DestroyWindow(top_);
    ProcessWindowEvents();
  }
  // Gives the child a format and a current context on it.
  void MakeGlWindow(bool doubleBuffered = true, int depthBits = 24, int stencilBits = 8) {
    format_ = FindFormat(dc_, doubleBuffered, depthBits, stencilBits);
    ASSERT_NE(format_, 0);
    ASSERT_TRUE(SetPixelFormat(dc_, format_, nullptr));
    rc_ = NewContext(dc_);
    ASSERT_NE(rc_, 0u);
    ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
  }
  HGLRC NewContext(HDC dc) {
    const HGLRC rc = wglCreateContext(dc);
    if (rc) contexts_.push_back(rc);
    return rc;
  }

  HWND top_ = 0;
  HWND child_ = 0;
  HDC dc_ = 0;
  int format_ = 0;
  HGLRC rc_ = 0;
  std::vector<HGLRC> contexts_;
};

// The RGBA bytes of one pixel of the current read buffer.
inline std::vector<int> PixelAt(int x, int y) {
  unsigned char rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace wintest
