// A fresh top-level window with a drawing child for the renderer's set-up tests: neither has
// a pixel format yet, so a context's Init can choose one.
#pragma once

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
