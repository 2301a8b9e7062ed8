// Fresh windows for the tests that set up a renderer, made through the window layer.
#include "tests/support/FreshWindow.h"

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
