// A drawing window in the X server for the binding's tests against the real driver: a top-level
// window with a child covering it, given a pixel format and a current rendering context the way
// the first window context does it, through the binding's function variables.
#pragma once

#include <gtest/gtest.h>

#include "Components/opengl/Korvo3dPixelformats.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/support/FreshWindow.h"

namespace opengltest {

class GLWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_NE(window_.child, 0u);
    dc_ = GetDC(window_.child);
    ASSERT_NE(dc_, 0u);
  }

  void TearDown() override {
    if (rc_ != 0) {
      newOpenGL::wglMakeCurrent(0, 0);
      newOpenGL::wglDeleteContext(rc_);
    }
  }

  // Lists the window's formats, ranks them for a double-buffered, mono, accelerated request
  // (the first window context's), sets item 0's format and makes a new context current on it.
  void MakeCurrentContext() {
    formats_.Update(dc_);
    ASSERT_GT(formats_.Count(), 0);
    formats_.Sort({pcAlphaBits, pcStencilBits, pcDepthBits, pcColorBits});
    formats_.Sort({pcMono});
    formats_.Sort({pcDoubleBuffer});
    formats_.Sort({pcAccelerated});
    format_ = formats_.GetItem(0)->Index;
    PIXELFORMATDESCRIPTOR descriptor = {};
    ASSERT_NE(newOpenGL::wglDescribePixelFormat(dc_, format_, sizeof(descriptor), &descriptor), 0);
    ASSERT_NE(newOpenGL::SetPixelFormat, nullptr);
    ASSERT_TRUE(newOpenGL::SetPixelFormat(dc_, format_, &descriptor));
    rc_ = newOpenGL::wglCreateContext(dc_);
    ASSERT_NE(rc_, 0u);
    ASSERT_TRUE(newOpenGL::wglMakeCurrent(dc_, rc_));
  }

  TFreshWindow window_{320, 240};
  HDC dc_ = 0;
  T3dOpenglPixelformats formats_;
  int32_t format_ = 0;
  HGLRC rc_ = 0;
};

}  // namespace opengltest
