// Windows and device contexts over Xlib: the handle tables, the drawing control's kind of
// window, style and frame, position, text, the desktop's size, and the two events the layer's
// own windows need (size changes and destruction).
#include "platform/win/Windows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win/HandleTable.h"
#include "platform/win/WindowsInternal.h"
#include "platform/win/XDisplay.h"

namespace winimpl {
namespace {

THandleTable<TWindow>& Windows() {
  static THandleTable<TWindow> table(kWindowHandles, kHandlesPerTable);
  return table;
}

THandleTable<TDc>& Dcs() {
  static THandleTable<TDc> table(kDcHandles, kHandlesPerTable);
  return table;
}

// The X windows behind the live windows, for the events.
std::map<Window, HWND>& ByXWindow() {
  static std::map<Window, HWND> map;
  return map;
}

HWND desktop_ = 0;

// The frame decorations of _MOTIF_WM_HINTS.
constexpr unsigned long kMwmHintsDecorations = 1UL << 1;
constexpr unsigned long kMwmDecorBorder = 1UL << 1;
constexpr unsigned long kMwmDecorResizeH = 1UL << 2;
constexpr unsigned long kMwmDecorTitle = 1UL << 3;
constexpr unsigned long kMwmDecorMenu = 1UL << 4;
constexpr unsigned long kMwmDecorMinimize = 1UL << 5;
constexpr unsigned long kMwmDecorMaximize = 1UL << 6;

// The decorations a window manager should draw for a style.
unsigned long DecorationsOf(LONG style) {
  unsigned long decorations = 0;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    decorations |= kMwmDecorTitle | kMwmDecorBorder;
    if (style & WS_SYSMENU) decorations |= kMwmDecorMenu;
    if (style & WS_MINIMIZEBOX) decorations |= kMwmDecorMinimize;
    if (style & WS_MAXIMIZEBOX) decorations |= kMwmDecorMaximize;
  } else if (style & (WS_BORDER | WS_DLGFRAME)) {
    decorations |= kMwmDecorBorder;
  }
  if (style & WS_THICKFRAME) decorations |= kMwmDecorBorder | kMwmDecorResizeH;
  return decorations;
}

// Tells the window manager which frame a top-level window gets.
void ApplyFrame(Display* display, const TWindow& window) {
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  const long value[5] = {long(kMwmHintsDecorations), 0, long(DecorationsOf(window.style)), 0, 0};
  XChangeProperty(display, window.xwindow, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value), 5);
}

// Sets what a window manager shows of a top-level window: title and frame.
void ApplyTopLevelProperties(Display* display, const TWindow& window) {
  XStoreName(display, window.xwindow, window.text.c_str());
  ApplyFrame(display, window);
}

// Registers a newly made X window under a new handle, with its own device context.
HWND AddWindow(Display* display, TWindow window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window.xwindow, &attributes)) return 0;
  window.visual = XVisualIDFromVisual(attributes.visual);
  const Window xwindow = window.xwindow;
  const HWND handle = Windows().Add(std::move(window));
  if (!handle) return 0;
  TWindow* added = Windows().Find(handle);
  added->dc = AddDC(TDcKind::Window, handle);
  ByXWindow()[xwindow] = handle;
  return handle;
}

// Creates a shown X window without background inside parent; 0 on failure.
Window CreateXWindow(Display* display, Window parent, int x, int y, int width, int height,
                     const XVisualInfo* visual, Colormap colormap) {
  XSetWindowAttributes attributes = {};
  attributes.background_pixmap = None;
  attributes.event_mask = StructureNotifyMask | ExposureMask;
  unsigned long mask = CWBackPixmap | CWEventMask;
  int depth = CopyFromParent;
  Visual* xvisual = CopyFromParent;
  if (visual) {
    // A window whose visual differs from its parent's needs its own colormap and border.
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
    depth = visual->depth;
    xvisual = visual->visual;
  }
  TXErrorTrap trap;
  const Window xwindow = XCreateWindow(display, parent, x, y, unsigned(std::max(width, 1)),
                                       unsigned(std::max(height, 1)), 0, depth, InputOutput,
                                       xvisual, mask, &attributes);
  // BadWindow: the parent is gone, destroyed from outside.
  if (trap.ReleaseUnlessGone("Cannot create window") != 0) return 0;
  return xwindow;
}

// Forgets a window whose X window is gone or going: its GL drawable, colormap, device context.
void ForgetWindow(Display* display, HWND handle, TWindow& window) {
  ReleaseWindowDrawable(window);
  if (window.colormap) {
    TXErrorTrap trap;
    XFreeColormap(display, window.colormap);
    trap.Release();
  }
  ByXWindow().erase(window.xwindow);
  RemoveDC(window.dc);
  Windows().Remove(handle);
}

}  // namespace

TWindow* FindWindow(HWND window) { return Windows().Find(window); }

const TDc* FindDC(HDC dc) { return Dcs().Find(dc); }

HDC AddDC(TDcKind kind, uint32_t owner) { return Dcs().Add(TDc{kind, owner}); }

void RemoveDC(HDC dc) { Dcs().Remove(dc); }

bool HoldsDrawable(unsigned long drawable) {
  if (drawable == 0) return false;
  for (const auto& [xwindow, handle] : ByXWindow()) {
    const TWindow* window = FindWindow(handle);
    if (xwindow == drawable || (window && window->glxWindow == drawable)) return true;
  }
  return false;
}

bool RecreateWindow(HWND handle, const XVisualInfo& visual) {
  Display* display = GetXDisplay();
  TWindow* window = FindWindow(handle);
  if (!display || !window || window->desktop) return false;
  TXErrorTrap colormapTrap;
  const Colormap colormap = XCreateColormap(display, window->parent, visual.visual, AllocNone);
  if (colormapTrap.ReleaseUnlessGone("Cannot create window") != 0) return false;
  const Window xwindow = CreateXWindow(display, window->parent, window->x, window->y, window->width,
                                       window->height, &visual, colormap);
  if (!xwindow) {
    XFreeColormap(display, colormap);
    return false;
  }
  const Window old = window->xwindow;
  TWindow replacement = *window;
  replacement.xwindow = xwindow;
  TXErrorTrap trap;
  // Windows inside the old one move to the new one instead of going with it.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, old, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes child;
      if (XGetWindowAttributes(display, children[i], &child))
        XReparentWindow(display, children[i], xwindow, child.x, child.y);
    }
    if (children) XFree(children);
  }
  if (replacement.topLevel) ApplyTopLevelProperties(display, replacement);
  if (replacement.mapped) XMapWindow(display, xwindow);
  XDestroyWindow(display, old);
  // A parent destroyed from outside meanwhile took both windows with it: the expected end.
  trap.ReleaseUnlessGone("Cannot re-create window");
  if (window->colormap) XFreeColormap(display, window->colormap);
  window->colormap = colormap;
  window->xwindow = xwindow;
  window->visual = visual.visualid;
  ByXWindow().erase(old);
  ByXWindow()[xwindow] = handle;
  return true;
}

}  // namespace winimpl

using namespace winimpl;

HDC GetDC(HWND window) {
  const TWindow* w = FindWindow(window);
  return w ? w->dc : 0;
}

int ReleaseDC(HWND window, HDC dc) {
  const TWindow* w = FindWindow(window);
  return w && dc != 0 && w->dc == dc ? 1 : 0;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  const TWindow* w = FindWindow(window);
  if (!w || !rect) return 0;
  if (w->desktop)
    *rect = RECT{0, 0, GetDeviceCaps(w->dc, HORZRES), GetDeviceCaps(w->dc, VERTRES)};
  else
    *rect = RECT{0, 0, w->width, w->height};
  return 1;
}

LONG GetWindowLongA(HWND window, int index) {
  const TWindow* w = FindWindow(window);
  if (!w || index != GWL_STYLE) return 0;
  return w->style;
}

LONG SetWindowLongA(HWND window, int index, LONG newLong) {
  TWindow* w = FindWindow(window);
  if (!w || w->desktop || index != GWL_STYLE) return 0;
  const LONG previous = w->style;
  w->style = newLong;
  return previous;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Display* display = GetXDisplay();
  TWindow* w = FindWindow(window);
  if (!display || !w || w->desktop || insertAfter != HWND_TOP || (flags & ~SWP_FRAMECHANGED))
    return 0;
  TXErrorTrap trap;
  if ((flags & SWP_FRAMECHANGED) && w->topLevel) ApplyFrame(display, *w);
  XMoveResizeWindow(display, w->xwindow, x, y, unsigned(std::max(cx, 1)),
                    unsigned(std::max(cy, 1)));
  XRaiseWindow(display, w->xwindow);
  if (trap.ReleaseUnlessGone("SetWindowPos failed") != 0) return 0;
  w->x = x;
  w->y = y;
  w->width = std::max(cx, 0);
  w->height = std::max(cy, 0);
  return 1;
}

HWND GetDesktopWindow() {
  if (desktop_) return desktop_;
  Display* display = GetXDisplay();
  if (!display) return 0;
  TWindow window;
  window.xwindow = DefaultRootWindow(display);
  window.desktop = true;
  window.mapped = true;
  desktop_ = AddWindow(display, std::move(window));
  return desktop_;
}

int GetDeviceCaps(HDC dc, int index) {
  Display* display = GetXDisplay();
  if (!display || !FindDC(dc) || (index != HORZRES && index != VERTRES)) return 0;
  // Asked of the server each time, so a changed display mode shows at once.
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                    &depth))
    return 0;
  return int(index == HORZRES ? width : height);
}

BOOL SetWindowTextA(HWND window, const char* text) {
  Display* display = GetXDisplay();
  TWindow* w = FindWindow(window);
  if (!display || !w || w->desktop) return 0;
  w->text = text ? text : "";
  if (w->topLevel) {
    TXErrorTrap trap;
    XStoreName(display, w->xwindow, w->text.c_str());
    if (trap.Release("SetWindowTextA failed") != 0) return 0;
  }
  return 1;
}

int GetWindowTextA(HWND window, char* text, int maxCount) {
  const TWindow* w = FindWindow(window);
  if (!w || !text || maxCount <= 0) return 0;
  const size_t count = std::min(w->text.size(), size_t(maxCount - 1));
  std::memcpy(text, w->text.data(), count);
  text[count] = '\0';
  return int(count);
}

namespace {

// Creates and records a window of this layer under parent, mapped when its style has
// WS_VISIBLE; top-level windows get their title and frame properties first. 0 when the server
// refuses.
HWND CreateShownWindow(Window parent, bool topLevel, const char* title, int x, int y, int width, int height,
                       LONG style) {
  Display* display = GetXDisplay();
  if (!display || !parent) return 0;
  TWindow window;
  window.xwindow = CreateXWindow(display, parent, x, y, width, height, nullptr, 0);
  if (!window.xwindow) return 0;
  window.parent = parent;
  window.topLevel = topLevel;
  window.mapped = (style & WS_VISIBLE) != 0;
  window.x = x;
  window.y = y;
  window.width = std::max(width, 0);
  window.height = std::max(height, 0);
  window.style = style;
  window.text = title ? title : "";
  TXErrorTrap trap;
  if (topLevel) ApplyTopLevelProperties(display, window);
  if (window.mapped) XMapWindow(display, window.xwindow);
  const HWND handle = AddWindow(display, window);
  if (trap.ReleaseUnlessGone("Cannot create window") != 0 || !handle) {
    if (handle) ForgetWindow(display, handle, *FindWindow(handle));
    // A parent destroyed from outside meanwhile took the new window with it.
    TXErrorTrap destroyTrap;
    XDestroyWindow(display, window.xwindow);
    destroyTrap.Release();
    return 0;
  }
  return handle;
}

}  // namespace

HWND CreateTopLevelWindow(const char* title, int x, int y, int width, int height) {
  Display* display = GetXDisplay();
  if (!display) return 0;
  return CreateShownWindow(DefaultRootWindow(display), true, title, x, y, width, height,
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE);
}

HWND CreateNativeChildWindow(unsigned long parent, int x, int y, int width, int height, bool shown) {
  return CreateShownWindow(parent, false, nullptr, x, y, width, height, shown ? WS_CHILD | WS_VISIBLE : WS_CHILD);
}

BOOL SetNativeParent(HWND window, unsigned long parent, int x, int y, bool shown) {
  Display* display = GetXDisplay();
  TWindow* w = FindWindow(window);
  if (!display || !w || w->desktop || w->topLevel || !parent) return 0;
  TXErrorTrap trap;
  // Unmapped first: a mapped window would be mapped again in its new parent at once.
  XUnmapWindow(display, w->xwindow);
  XReparentWindow(display, w->xwindow, parent, x, y);
  if (shown) XMapWindow(display, w->xwindow);
  if (trap.ReleaseUnlessGone("Cannot move window") != 0) return 0;
  w->parent = parent;
  w->x = x;
  w->y = y;
  w->mapped = shown;
  w->style = shown ? w->style | WS_VISIBLE : w->style & ~WS_VISIBLE;
  return 1;
}

BOOL DestroyWindow(HWND window) {
  Display* display = GetXDisplay();
  TWindow* w = FindWindow(window);
  if (!display || !w || w->desktop) return 0;
  const Window xwindow = w->xwindow;
  ForgetWindow(display, window, *w);
  TXErrorTrap trap;
  XDestroyWindow(display, xwindow);
  trap.Release();
  return 1;
}

unsigned long GetXWindow(HWND window) {
  const TWindow* w = FindWindow(window);
  return w ? w->xwindow : 0;
}

bool HandleWindowEvent(const XEvent& event) {
  if (event.type != ConfigureNotify && event.type != DestroyNotify) return false;
  const Window xwindow =
      event.type == ConfigureNotify ? event.xconfigure.window : event.xdestroywindow.window;
  const auto it = ByXWindow().find(xwindow);
  if (it == ByXWindow().end()) return false;
  const HWND handle = it->second;
  TWindow* window = FindWindow(handle);
  if (!window) return false;
  if (event.type == ConfigureNotify) {
    window->width = event.xconfigure.width;
    window->height = event.xconfigure.height;
    // A window manager's frame makes a top-level's real events relative to the frame.
    if (!window->topLevel || event.xconfigure.send_event) {
      window->x = event.xconfigure.x;
      window->y = event.xconfigure.y;
    }
  } else {
    ForgetWindow(GetXDisplay(), handle, *window);
  }
  return true;
}

void ProcessWindowEvents() {
  Display* display = GetXDisplay();
  if (!display) return;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    HandleWindowEvent(event);
  }
}
