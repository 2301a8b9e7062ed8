// The X side of the forms' windows.
#include "platform/forms/XWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <chrono>
#include <thread>

#include "platform/win/XDisplay.h"

unsigned long XWindowOf(Fl_Window* window) { return window && window->shown() ? fl_xid(window) : 0; }

unsigned long XRootWindow() { return fl_display ? DefaultRootWindow(fl_display) : 0; }

namespace {

// Asks the window manager to make the window the active one (_NET_ACTIVE_WINDOW, from an
// application, at the time of the viewer's last input).
void AskForActivation(Window xwindow) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = xwindow;
  message.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;
  message.xclient.data.l[1] = static_cast<long>(fl_event_time);
  XSendEvent(fl_display, DefaultRootWindow(fl_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
}

}  // namespace

// A window manager maps a shown window once it has framed it, and need not focus it then: after
// another window of the program has gone (the start dialog), openbox leaves the focus where it
// fell, and the show would never see its keys. So the window is waited for (a little: a window
// manager that does not map it keeps its own counsel) and asked for the focus in both ways, as
// the desktop conventions say and as the X server takes it.
void GiveInputFocus(Fl_Window* window) {
  if (!window || !window->shown() || !fl_display) return;
  const Window xwindow = fl_xid(window);
  const bool managed = WindowManagerRuns();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    XSync(fl_display, False);
    XWindowAttributes attributes{};
    // The viewer may destroy the window as soon as it shows: then there is nothing to focus.
    TXErrorTrap trap;
    const Status known = XGetWindowAttributes(fl_display, xwindow, &attributes);
    trap.Release();
    if (!known) return;
    if (attributes.map_state == IsViewable) break;
    if (!managed || std::chrono::steady_clock::now() > end) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (managed) AskForActivation(xwindow);
  TXErrorTrap trap;
  XSetInputFocus(fl_display, xwindow, RevertToParent, managed ? fl_event_time : CurrentTime);
  trap.Release();
}

namespace {

// The last X window destroyed from outside; X does not hand its number out again.
Window destroyedFromOutside_ = 0;

// The window named by the window property _NET_SUPPORTING_WM_CHECK of xwindow, or 0.
Window SupportingWmCheck(Window xwindow) {
  const Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  TXErrorTrap trap;  // a check window left by a window manager that has gone is no window
  const int status = XGetWindowProperty(fl_display, xwindow, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                        &after, &data);
  trap.Release();
  Window named = 0;
  if (status == Success && type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}

}  // namespace

void NoteToolkitEvent(const XEvent& event) {
  if (event.type == DestroyNotify && fl_find(event.xdestroywindow.window))
    destroyedFromOutside_ = event.xdestroywindow.window;
}

bool WindowGone(Fl_Window* window) {
  const Window xwindow = XWindowOf(window);
  if (xwindow == 0 || !fl_display) return false;
  if (xwindow == destroyedFromOutside_) return true;
  XWindowAttributes attributes{};
  TXErrorTrap trap;
  XGetWindowAttributes(fl_display, xwindow, &attributes);
  if (trap.Release() != BadWindow) return false;
  destroyedFromOutside_ = xwindow;
  return true;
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

void SetWindowCursor(Fl_Window* window, bool hidden) {
  if (!window || !window->shown()) return;
  TXErrorTrap trap;
  window->cursor(hidden ? FL_CURSOR_NONE : FL_CURSOR_DEFAULT);
  trap.ReleaseUnlessGone("Cannot set the cursor");
}

bool WindowManagerRuns() {
  if (!fl_display) return false;
  const Window check = SupportingWmCheck(DefaultRootWindow(fl_display));
  return check != 0 && SupportingWmCheck(check) == check;
}

void ResizeXWindow(Fl_Window* window, int width, int height) {
  if (!window || !window->shown() || !fl_display || width <= 0 || height <= 0) return;
  XResizeWindow(fl_display, fl_xid(window), static_cast<unsigned>(width), static_cast<unsigned>(height));
}
