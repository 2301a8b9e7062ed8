// Fresh windows for the renderer's set-up tests, made through the window layer.
#include "tests/opengl/FreshWindow.h"

#include "platform/win/Windows.h"

TFreshWindow::TFreshWindow(int width, int height) {
  top = CreateTopLevelWindow("renderer set-up test", 0, 0, width, height);
  if (top != 0) child = CreateNativeChildWindow(GetXWindow(top), 0, 0, width, height);
}

TFreshWindow::~TFreshWindow() {
  if (child != 0) DestroyWindow(child);
  if (top != 0) DestroyWindow(top);
  ProcessWindowEvents();
}
