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

namespace {

// The last X window destroyed from outside; X does not hand its number out again.
Window destroyedFromOutside_ = 0;

}  // namespace

void NoteToolkitEvent(const XEvent& event) {
  if (event.type == DestroyNotify && fl_find(event.xdestroywindow.window))
    destroyedFromOutside_ = event.xdestroywindow.window;
}

void TakeDownWindow(Fl_Window* window, const std::function<void()>& hide) {
  const Window xwindow = XWindowOf(window);
  if (xwindow == 0 || xwindow != destroyedFromOutside_) {
    hide();
    return;
  }
  TXErrorTrap trap;
  hide();
  trap.Release();
}
