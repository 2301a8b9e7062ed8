// A fresh top-level window with a drawing child for the tests that set up a renderer: neither has
// a pixel format yet, so a context's Init can choose one.
#pragma once

#include "Components/core/Korvo3dTypes.h"
#include "platform/win/Handles.h"

class TFreshWindow {
 public:
  // A shown top-level window of width x height with a child covering it.
  explicit TFreshWindow(int width = 256, int height = 256);
  // Destroys both and handles the resulting events.
  ~TFreshWindow();
  TFreshWindow(const TFreshWindow&) = delete;
  TFreshWindow& operator=(const TFreshWindow&) = delete;

  HWND top = 0;
  HWND child = 0;
};

// The request the show makes for its window: double-buffered, 32 colour, 24 depth, 8 stencil.
inline T3dContextParams WindowRequest() {
  T3dContextParams p = {};
  p.DoubleBuffer = 1;
  p.ColorBits = 32;
  p.DepthBits = 24;
  p.StencilBits = 8;
  p.TargetKind = ctWindow;
  return p;
}
