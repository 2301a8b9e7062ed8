// The renderer tests' window and rendering context, made through the window layer directly.
#include "tests/opengl/GLTestWindow.h"

#include <ostream>

#include "Components/opengl/newOpenGL.h"
#include "platform/win/Wgl.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"

namespace {

// Builds what a GL test draws into: top-level window, child, device context, pixel format and
// current rendering context, in that order, since each step uses a handle from an earlier one.
// FindFormat picks the format, SetUp keeps the handles in the fixture and TearDown releases them.
// ReadPixel and PrintTo let tests compare and report colours.
int FindFormat(HDC dc) {
  const int count = wglDescribePixelFormat(dc, 0, 0, nullptr);
  for (int i = 1; i <= count; ++i) {
    PIXELFORMATDESCRIPTOR d = {};
    wglDescribePixelFormat(dc, i, sizeof d, &d);
    if ((d.dwFlags & PFD_DRAW_TO_WINDOW) && (d.dwFlags & PFD_DOUBLEBUFFER) && !(d.dwFlags & PFD_GENERIC_FORMAT) &&
        d.cColorBits >= 24 && d.cDepthBits >= 24 && d.cStencilBits >= 8)
      return i;
  }
  // Format indices start at 1, so 0 is free to mean no match.
  return 0;
}

}  // namespace

void GLTestWindow::SetUp() {
  ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
  static const bool loaded = newOpenGL::InitOpenGL();
  ASSERT_TRUE(loaded);
  top_ = CreateTopLevelWindow("renderer test", 0, 0, kWidth, kHeight);
  ASSERT_NE(top_, 0u);
  child_ = CreateNativeChildWindow(GetXWindow(top_), 0, 0, kWidth, kHeight);
  ASSERT_NE(child_, 0u);
  dc_ = GetDC(child_);
  const int format = FindFormat(dc_);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc_, format, nullptr));
  rc_ = wglCreateContext(dc_);
  ASSERT_NE(rc_, 0u);
  ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
  // Read after wglMakeCurrent, as the query needs a current context.
  static bool extensionsRead = false;
  if (!extensionsRead) {
    newOpenGL::ReadExtensions(dc_);
    extensionsRead = true;
  }
  newOpenGL::glViewport(0, 0, kWidth, kHeight);
}

void GLTestWindow::TearDown() {
  // Handles may be 0 here, because gtest runs TearDown even after a failed assertion in SetUp.
  wglMakeCurrent(0, 0);
  if (rc_) wglDeleteContext(rc_);
  if (child_) DestroyWindow(child_);
  if (top_) DestroyWindow(top_);
  ProcessWindowEvents();
}

TPixel ReadPixel(int x, int y) {
  unsigned char rgba[4] = {};
  newOpenGL::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void PrintTo(const TPixel& p, std::ostream* os) { *os << "(" << p.R << ", " << p.G << ", " << p.B << ", " << p.A << ")"; }
