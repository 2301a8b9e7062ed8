// The X side of the forms' windows.
#include "platform/forms/XWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/win/XDisplay.h"

unsigned long XWindowOf(Fl_Window* window) { return window && window->shown() ? fl_xid(window) : 0; }

unsigned long XRootWindow() { return fl_display ? DefaultRootWindow(fl_display) : 0; }

void GiveInputFocus(Fl_Window* window) {
  if (!window || !window->shown() || !fl_display) return;
  const Window xwindow = fl_xid(window);
  XSync(fl_display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(fl_display, xwindow, &attributes) || attributes.map_state != IsViewable) return;
  TXErrorTrap trap;
  XSetInputFocus(fl_display, xwindow, RevertToParent, CurrentTime);
  trap.Release();
}

void TakeDownWindow(Fl_Window* window, const std::function<void()>& hide) {
  const Window xwindow = XWindowOf(window);
  const bool gone = xwindow != 0 && fl_xevent && fl_xevent->type == DestroyNotify &&
                    fl_xevent->xdestroywindow.window == xwindow;
  if (!gone) return hide();
  TXErrorTrap trap;
  hide();
  trap.Release();
}
