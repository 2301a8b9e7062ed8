// Inside the window layer: the window and device-context tables that Windows.cpp keeps and
// the WGL files use.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/win/Handles.h"
#include "platform/win/Windows.h"

namespace winimpl {

// One window of the layer.
struct TWindow {
  Window xwindow = 0;
  Window parent = 0;
  Colormap colormap = 0;  // our own, made when the window was re-created with another visual
  VisualID visual = 0;
  bool topLevel = false;
  bool desktop = false;
  bool mapped = false;
  int x = 0, y = 0, width = 0, height = 0;
  LONG style = 0;
  std::string text;
  HDC dc = 0;
  int pixelFormat = 0;          // set once by SetPixelFormat
  unsigned long glxWindow = 0;  // the GLX window made for that format
};

enum class TDcKind : uint8_t { Window, Pbuffer };

// One device context: of a window, or of a pbuffer.
struct TDc {
  TDcKind kind;
  uint32_t owner;  // the HWND or the HPBUFFERARB
};

// The live window of handle, or null.
TWindow* FindWindow(HWND window);
const TDc* FindDC(HDC dc);
HDC AddDC(TDcKind kind, uint32_t owner);
void RemoveDC(HDC dc);
// Replaces the X window behind window by one of the given visual (its own colormap, no
// background), keeping the handle, geometry, style, text, children and visibility.
bool RecreateWindow(HWND window, const XVisualInfo& visual);
// Whether drawable is the X window, or the GLX window, of a window the layer still holds.
bool HoldsDrawable(unsigned long drawable);

// Defined with the contexts: makes a context drawing to window not current and destroys the
// window's GLX window, before the X window goes or after it went.
void ReleaseWindowDrawable(TWindow& window);

}  // namespace winimpl
