// The X connection and the error handling of the window layer.
#include "platform/win/XDisplay.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win/Debug.h"
#include "platform/win/WindowsInternal.h"

namespace {

Display* display_ = nullptr;

// The error code caught by the innermost active trap, and how many traps are active.
int trapError_ = 0;
int trapDepth_ = 0;
XErrorHandler beforeTrap_ = nullptr;

// Errors outside a trap: reported, never fatal. The one exception: the server saying that a
// window the layer still holds does not exist. It was destroyed from outside, its DestroyNotify
// not yet read, and the GL driver, drawing meanwhile, asked for its geometry: the expected end.
int ReportError(Display* display, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) &&
      winimpl::HoldsDrawable(event->resourceid))
    return 0;
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  OutputDebugStringA(Format("X error: %s (request %d.%d, resource 0x%x)", text,
                            int(event->request_code), int(event->minor_code),
                            unsigned(event->resourceid))
                         .c_str());
  return 0;
}

// Errors inside a trap: the first one is kept for Release.
int TrapError(Display*, XErrorEvent* event) {
  if (trapError_ == 0) trapError_ = event->error_code;
  return 0;
}

// A trapped error, reported to the debugger output with the text of what failed.
void ReportTrapped(const char* what, int error) {
  OutputDebugStringA(Format("%s: %s", what, XErrorText(error)).c_str());
}

}  // namespace

Display* GetXDisplay() {
  if (!display_) {
    display_ = XOpenDisplay(nullptr);
    if (display_) XSetErrorHandler(ReportError);
  }
  return display_;
}

bool UseXDisplay(Display* display) {
  if (!display) return false;
  if (display_) return display_ == display;
  display_ = display;
  XSetErrorHandler(ReportError);
  return true;
}

std::string XErrorText(int errorCode) {
  char text[256] = {};
  if (display_) XGetErrorText(display_, errorCode, text, sizeof text);
  return text;
}

TXErrorTrap::TXErrorTrap() {
  if (!display_) return;
  active_ = true;
  if (trapDepth_++ == 0) {
    // Errors of earlier requests belong to whoever made them, not to this trap.
    XSync(display_, False);
    beforeTrap_ = XSetErrorHandler(TrapError);
  }
  outerError_ = trapError_;
  trapError_ = 0;
}

TXErrorTrap::~TXErrorTrap() { Release(); }

int TXErrorTrap::Release(const char* what) {
  if (!active_) return 0;
  active_ = false;
  XSync(display_, False);
  const int error = trapError_;
  trapError_ = outerError_ != 0 ? outerError_ : error;
  if (--trapDepth_ == 0) {
    XSetErrorHandler(beforeTrap_ ? beforeTrap_ : ReportError);
    trapError_ = 0;
  }
  if (error != 0 && what) ReportTrapped(what, error);
  return error;
}

int TXErrorTrap::ReleaseUnlessGone(const char* what) {
  const int error = Release();
  if (error != 0 && error != BadWindow && error != BadDrawable) ReportTrapped(what, error);
  return error;
}
