// A real window with a current rendering context on the test X server (Mesa), for the
// renderer's tests: a top-level window with a drawing child, a double-buffered RGBA format with
// depth and stencil, the binding loaded and the extension table read (once per process).
#pragma once

#include <gtest/gtest.h>

#include "platform/win/Handles.h"

class GLTestWindow : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Width and height of the drawing child.
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 256;

  HWND top_ = 0;
  HWND child_ = 0;
  HDC dc_ = 0;
  HGLRC rc_ = 0;
};

// RGBA bytes of one pixel of the current read buffer (read the back buffer before a swap).
struct TPixel {
  int R, G, B, A;
  friend bool operator==(const TPixel&, const TPixel&) = default;
};
TPixel ReadPixel(int x, int y);
void PrintTo(const TPixel& p, std::ostream* os);
