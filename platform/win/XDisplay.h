// The window layer's one X connection and its X error trap. The connection is opened on first
// use from $DISPLAY, or adopted from the forms toolkit (UseXDisplay) so that one event stream
// serves the toolkit's windows and this layer's. Our own error handler is installed with it:
// an X error never ends the program. Requests that may fail run inside a TXErrorTrap, which
// turns the error into a failed result where it is caused.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The connection this layer works on; opened from $DISPLAY on first use. Null when no X server
// can be reached.
Display* GetXDisplay();
// Adopts the toolkit's connection: this layer then creates its windows and contexts there and
// never closes it. True when display is now the layer's connection; false when the layer
// already works on another one.
bool UseXDisplay(Display* display);
// The text the X library gives for an error code ("BadWindow (invalid Window parameter)").
std::string XErrorText(int errorCode);

// Catches the X errors of the requests made while it exists. Release (or the destructor)
// waits for the server to answer everything sent so far and gives the first error's code.
class TXErrorTrap {
 public:
  TXErrorTrap();
  ~TXErrorTrap();
  TXErrorTrap(const TXErrorTrap&) = delete;
  TXErrorTrap& operator=(const TXErrorTrap&) = delete;

  // Ends the trap; the first error code caught (Success, 0, when there was none). When what
  // is given, a caught error is also reported to the debugger output with that text.
  int Release(const char* what = nullptr);
  // As Release, but an error saying that the window or drawable no longer exists (BadWindow,
  // BadDrawable) is not reported: a window destroyed from outside is an expected end.
  int ReleaseUnlessGone(const char* what);

 private:
  bool active_ = false;
  int outerError_ = 0;
};
