// Tests of the layer's windows: device contexts, client rectangle, style and frame hints,
// position, text, desktop size and the two events the windows follow.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "WinTestSupport.h"

namespace {

using wintest::WindowTest;

// The X window's size as the server has it.
std::pair<unsigned, unsigned> ServerSize(unsigned long xwindow) {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(GetXDisplay(), xwindow, &root, &x, &y, &width, &height, &border, &depth);
  return {width, height};
}

// The screen's size as the test server has it (Xlib's record of it, taken at connection).
std::pair<unsigned, unsigned> ScreenSize() {
  Display* display = GetXDisplay();
  const int screen = DefaultScreen(display);
  return {unsigned(DisplayWidth(display, screen)), unsigned(DisplayHeight(display, screen))};
}

// The decorations field of the window's _MOTIF_WM_HINTS, or -1 when it has none.
long Decorations(unsigned long xwindow) {
  Display* display = GetXDisplay();
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long decorations = -1;
  if (XGetWindowProperty(display, xwindow, hints, 0, 5, False, hints, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 5)
    decorations = reinterpret_cast<long*>(data)[2];
  if (data) XFree(data);
  return decorations;
}

TEST_F(WindowTest, ClientRectIsTheWindowSize) {
  RECT rect = {1, 2, 3, 4};
  ASSERT_TRUE(GetClientRect(child_, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 240);
  EXPECT_FALSE(GetClientRect(0, &rect));
  EXPECT_FALSE(GetClientRect(child_, nullptr));
}

TEST_F(WindowTest, EachWindowKeepsItsOwnDeviceContext) {
  EXPECT_EQ(GetDC(child_), dc_);
  EXPECT_NE(GetDC(top_), dc_);
  EXPECT_EQ(ReleaseDC(child_, dc_), 1);
  EXPECT_EQ(GetDC(child_), dc_);
  EXPECT_EQ(ReleaseDC(top_, dc_), 0);
  EXPECT_EQ(GetDC(0), 0u);
}

TEST_F(WindowTest, NewWindowsHaveTheirStyles) {
  EXPECT_EQ(GetWindowLongA(top_, GWL_STYLE), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(GetWindowLongA(child_, GWL_STYLE), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(GetWindowLongA(top_, 0), 0);
}

// The full-screen sequence: style masked, frame changed, window moved over the desktop.
TEST_F(WindowTest, ClearingCaptionAndSizingFrameRemovesTheFrame) {
  ASSERT_TRUE(SetWindowPos(top_, HWND_TOP, 0, 0, 320, 240, SWP_FRAMECHANGED));
  EXPECT_NE(Decorations(GetXWindow(top_)), 0);
  const LONG style = GetWindowLongA(top_, GWL_STYLE);
  EXPECT_EQ(SetWindowLongA(top_, GWL_STYLE, LONG(uint32_t(style) & 0xFF3BFFFFu)), style);
  EXPECT_EQ(GetWindowLongA(top_, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  // As on Windows, the frame follows the style at the next frame change.
  EXPECT_NE(Decorations(GetXWindow(top_)), 0);
  const HDC desktop = GetDC(GetDesktopWindow());
  ASSERT_TRUE(SetWindowPos(top_, HWND_TOP, 0, 0, GetDeviceCaps(desktop, HORZRES),
                           GetDeviceCaps(desktop, VERTRES), SWP_FRAMECHANGED));
  EXPECT_EQ(Decorations(GetXWindow(top_)), 0);
  EXPECT_EQ(ServerSize(GetXWindow(top_)), ScreenSize());
}

TEST_F(WindowTest, SetWindowPosMovesAndSizes) {
  ASSERT_TRUE(SetWindowPos(child_, HWND_TOP, 10, 20, 200, 100, 0));
  RECT rect = {};
  GetClientRect(child_, &rect);
  EXPECT_EQ(rect.right, 200);
  EXPECT_EQ(rect.bottom, 100);
  EXPECT_EQ(ServerSize(GetXWindow(child_)), std::make_pair(200u, 100u));
  // Only HWND_TOP and SWP_FRAMECHANGED are known.
  EXPECT_FALSE(SetWindowPos(child_, top_, 0, 0, 10, 10, 0));
  EXPECT_FALSE(SetWindowPos(child_, HWND_TOP, 0, 0, 10, 10, 0x0001));
  EXPECT_FALSE(SetWindowPos(0, HWND_TOP, 0, 0, 10, 10, 0));
}

TEST_F(WindowTest, WindowTextRoundTrip) {
  ASSERT_TRUE(SetWindowTextA(child_, "FPS:12.345,  Time:1.000"));
  char text[64] = {};
  EXPECT_EQ(GetWindowTextA(child_, text, sizeof text), 23);
  EXPECT_STREQ(text, "FPS:12.345,  Time:1.000");
  // A short buffer takes what fits and the terminating null.
  char shortText[5] = {};
  EXPECT_EQ(GetWindowTextA(child_, shortText, sizeof shortText), 4);
  EXPECT_STREQ(shortText, "FPS:");
  // A top-level window shows its text as its title.
  ASSERT_TRUE(SetWindowTextA(top_, "title"));
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(GetXDisplay(), GetXWindow(top_), &name));
  EXPECT_STREQ(name, "title");
  XFree(name);
  EXPECT_FALSE(SetWindowTextA(0, "x"));
}

TEST(Desktop, SizeIsTheScreenOfTheTestServer) {
  const HWND desktop = GetDesktopWindow();
  ASSERT_NE(desktop, 0u);
  EXPECT_EQ(GetDesktopWindow(), desktop);
  const HDC dc = GetDC(desktop);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), int(ScreenSize().first));
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), int(ScreenSize().second));
  EXPECT_EQ(GetDeviceCaps(dc, 12), 0);
  EXPECT_EQ(GetDeviceCaps(0, HORZRES), 0);
  EXPECT_EQ(ReleaseDC(desktop, dc), 1);
  EXPECT_FALSE(DestroyWindow(desktop));
}

TEST_F(WindowTest, SizeChangesFromOutsideReachTheClientRect) {
  XResizeWindow(GetXDisplay(), GetXWindow(child_), 160, 90);
  XSync(GetXDisplay(), False);
  ProcessWindowEvents();
  RECT rect = {};
  ASSERT_TRUE(GetClientRect(child_, &rect));
  EXPECT_EQ(rect.right, 160);
  EXPECT_EQ(rect.bottom, 90);
}

TEST_F(WindowTest, WindowDestroyedByTheServerFailsEveryCall) {
  MakeGlWindow();
  // The parent goes, and the server takes the child with it.
  XDestroyWindow(GetXDisplay(), GetXWindow(top_));
  XSync(GetXDisplay(), False);
  ProcessWindowEvents();
  RECT rect = {};
  EXPECT_FALSE(GetClientRect(child_, &rect));
  EXPECT_EQ(GetDC(child_), 0u);
  EXPECT_FALSE(SetWindowTextA(child_, "x"));
  EXPECT_FALSE(SetWindowPos(child_, HWND_TOP, 0, 0, 10, 10, 0));
  // Drawing stops: the context drawing to it is no longer current, and cannot be made so.
  EXPECT_EQ(wglGetCurrentContext(), 0u);
  EXPECT_FALSE(wglMakeCurrent(dc_, rc_));
  EXPECT_FALSE(wglSwapBuffers(dc_));
  EXPECT_FALSE(DestroyWindow(child_));
}

// The GL driver asks for a window's geometry outside any trap of the layer. When the window was
// destroyed from outside meanwhile, before its DestroyNotify is read, the error says nothing;
// the same error on a window the layer does not hold is reported.
TEST_F(WindowTest, AnErrorOnAHeldWindowDestroyedFromOutsideSaysNothing) {
  Display* display = GetXDisplay();
  const Window notHeld = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSync(display, False);
  Display* outside = XOpenDisplay(DisplayString(display));
  ASSERT_NE(outside, nullptr);
  XDestroyWindow(outside, GetXWindow(top_));
  XDestroyWindow(outside, notHeld);
  XCloseDisplay(outside);
  const auto askGeometry = [&](Window window) {
    testing::internal::CaptureStderr();
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    EXPECT_FALSE(XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth));
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(askGeometry(GetXWindow(child_)), "");
  EXPECT_NE(askGeometry(notHeld).find("X error: BadDrawable"), std::string::npos);
}

// Destroys a window from a connection of its own the moment the server first holds that many
// windows in it: between two requests of the layer, as a viewer closing a window as it appears
// may. (Xlib runs the after function once each call of the test's connection is done.)
class TDestroyWhenItHolds {
 public:
  TDestroyWhenItHolds(unsigned long parent, unsigned children) {
    outside_ = XOpenDisplay(DisplayString(GetXDisplay()));
    parent_ = parent;
    children_ = children;
    XSetAfterFunction(GetXDisplay(), After);
  }
  ~TDestroyWhenItHolds() {
    XSetAfterFunction(GetXDisplay(), nullptr);
    if (outside_) XCloseDisplay(outside_);
  }
  TDestroyWhenItHolds(const TDestroyWhenItHolds&) = delete;
  TDestroyWhenItHolds& operator=(const TDestroyWhenItHolds&) = delete;
  bool Destroyed() const { return parent_ == 0; }

 private:
  static int After(Display*) {
    if (!outside_ || !parent_) return 0;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(outside_, parent_, &root, &up, &children, &count) && count >= children_) {
      XDestroyWindow(outside_, parent_);
      XSync(outside_, False);
      parent_ = 0;
    }
    if (children) XFree(children);
    return 0;
  }
  static inline Display* outside_ = nullptr;
  static inline unsigned long parent_ = 0;
  static inline unsigned children_ = 0;
};

// The first window format whose visual is not the window's, whose setting makes the window anew;
// 0 when there is none.
int FormatOfAnotherVisual(HWND window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(GetXDisplay(), GetXWindow(window), &attributes);
  const std::vector<GLXFBConfig> configs = wintest::ExpectedConfigs();
  for (size_t i = 0; i < configs.size(); ++i)
    if ((wintest::ConfigAttribute(configs[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
        VisualID(wintest::ConfigAttribute(configs[i], GLX_VISUAL_ID)) != XVisualIDFromVisual(attributes.visual))
      return int(i) + 1;
  return 0;
}

// A window whose parent is destroyed from outside while the layer makes it, or makes it anew
// for a pixel format of another visual, is not made, and nothing is said: the expected end.
TEST(Windows, AWindowWhoseParentGoesWhileItIsMadeFailsQuietly) {
  ASSERT_NE(GetXDisplay(), nullptr);
  for (const bool anew : {false, true}) {
    SCOPED_TRACE(anew ? "the child made anew for a pixel format" : "a new child");
    const HWND top = CreateTopLevelWindow("parent", 0, 0, 64, 48);
    ASSERT_NE(top, 0u);
    const HWND child = anew ? CreateNativeChildWindow(GetXWindow(top), 0, 0, 64, 48) : 0;
    const int format = anew ? FormatOfAnotherVisual(child) : 0;
    ASSERT_TRUE(!anew || format != 0) << "no window format with a visual other than the window's";
    // The new X window is the parent's first child, or its second beside the old one.
    const TDestroyWhenItHolds destroy(GetXWindow(top), anew ? 2 : 1);
    testing::internal::CaptureStderr();
    if (anew) {
      EXPECT_FALSE(SetPixelFormat(GetDC(child), format, nullptr));
    } else {
      EXPECT_EQ(CreateNativeChildWindow(GetXWindow(top), 0, 0, 10, 10), 0u);
    }
    // Every answer to what the layer sent is in.
    XSync(GetXDisplay(), False);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(destroy.Destroyed());
    ProcessWindowEvents();
  }
}

TEST_F(WindowTest, DestroyWindowEndsTheHandle) {
  const unsigned long xwindow = GetXWindow(child_);
  ASSERT_TRUE(DestroyWindow(child_));
  EXPECT_EQ(GetDC(child_), 0u);
  EXPECT_EQ(GetXWindow(child_), 0u);
  EXPECT_FALSE(DestroyWindow(child_));
  // The X window is gone from the server.
  TXErrorTrap trap;
  XWindowAttributes attributes;
  XGetWindowAttributes(GetXDisplay(), xwindow, &attributes);
  EXPECT_EQ(trap.Release(), BadWindow);
}

TEST(Windows, ChildOfAnUnknownParentFails) {
  ASSERT_NE(GetXDisplay(), nullptr);
  EXPECT_EQ(CreateNativeChildWindow(0x7ffffff, 0, 0, 10, 10), 0u);
  EXPECT_EQ(CreateNativeChildWindow(0, 0, 0, 10, 10), 0u);
}

// The X parent and map state of a window, as the server has them.
std::pair<unsigned long, int> ServerParentAndMapState(unsigned long xwindow) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(GetXDisplay(), xwindow, &root, &parent, &children, &count);
  if (children) XFree(children);
  XWindowAttributes attributes{};
  XGetWindowAttributes(GetXDisplay(), xwindow, &attributes);
  return {parent, attributes.map_state};
}

// A control's window waits hidden on the root window while its form has no X window, then
// moves in; a pixel format set afterwards keeps it there.
TEST_F(WindowTest, AChildWindowMovesBetweenParentsHiddenOrShown) {
  Display* display = GetXDisplay();
  const unsigned long root = DefaultRootWindow(display);
  const HWND parked = CreateNativeChildWindow(root, 0, 0, 64, 48, false);
  ASSERT_NE(parked, 0u);
  EXPECT_EQ(ServerParentAndMapState(GetXWindow(parked)), std::make_pair(root, IsUnmapped));
  EXPECT_EQ(GetWindowLongA(parked, GWL_STYLE), WS_CHILD);

  ASSERT_TRUE(SetNativeParent(parked, GetXWindow(top_), 10, 20, true));
  EXPECT_EQ(ServerParentAndMapState(GetXWindow(parked)).first, GetXWindow(top_));
  EXPECT_NE(ServerParentAndMapState(GetXWindow(parked)).second, IsUnmapped);
  EXPECT_EQ(GetWindowLongA(parked, GWL_STYLE), WS_CHILD | WS_VISIBLE);

  const HDC dc = GetDC(parked);
  ASSERT_TRUE(SetPixelFormat(dc, wintest::FindFormat(dc, true, 24, 8), nullptr));
  EXPECT_EQ(ServerParentAndMapState(GetXWindow(parked)).first, GetXWindow(top_)) << "re-created in its new parent";

  ASSERT_TRUE(SetNativeParent(parked, root, 0, 0, false));
  EXPECT_EQ(ServerParentAndMapState(GetXWindow(parked)), std::make_pair(root, IsUnmapped));
  RECT rect{};
  ASSERT_TRUE(GetClientRect(parked, &rect));
  EXPECT_EQ(rect.right, 64);
  EXPECT_EQ(rect.bottom, 48);

  EXPECT_FALSE(SetNativeParent(parked, 0, 0, 0, true));
  EXPECT_FALSE(SetNativeParent(top_, root, 0, 0, true)) << "top-level windows stay where they are";
  EXPECT_FALSE(SetNativeParent(0x10ffffff, root, 0, 0, true));
  DestroyWindow(parked);
}

}  // namespace
