// Tests of the X connection and its error trap: errors of the layer's requests become failed
// results, and no X error ends the program.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/win/XDisplay.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace {

TEST(XDisplay, TrapGivesTheErrorOfARequestOnAMissingWindow) {
  Display* display = GetXDisplay();
  ASSERT_NE(display, nullptr);
  TXErrorTrap trap;
  XMapWindow(display, 0x7ffffff);
  EXPECT_EQ(trap.Release(), BadWindow);
  EXPECT_NE(XErrorText(BadWindow).find("BadWindow"), std::string::npos);
  // A trap without errors gives Success.
  TXErrorTrap quiet;
  XSync(display, False);
  EXPECT_EQ(quiet.Release(), Success);
}

TEST(XDisplay, ErrorOutsideATrapIsReportedAndTheProgramGoesOn) {
  Display* display = GetXDisplay();
  ASSERT_NE(display, nullptr);
  testing::internal::CaptureStderr();
  XMapWindow(display, 0x7ffffff);
  XSync(display, False);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("X error: BadWindow"), std::string::npos);
}

// A window or drawable found gone is an expected end that says nothing; any other error is
// reported with what failed.
TEST(XDisplay, ReleaseUnlessGoneReportsEveryErrorButAGoneWindow) {
  Display* display = GetXDisplay();
  ASSERT_NE(display, nullptr);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  const struct {
    const char* what;
    std::function<void()> request;
    int error;
    bool reported;
  } cases[] = {
      {"a missing window", [&] { XMapWindow(display, 0x7ffffff); }, BadWindow, false},
      {"a missing drawable",
       [&] {
         Window root = 0;
         int x = 0, y = 0;
         unsigned width = 0, height = 0, border = 0, depth = 0;
         XGetGeometry(display, 0x7ffffff, &root, &x, &y, &width, &height, &border, &depth);
       },
       BadDrawable, false},
      {"a missing pixmap", [&] { XFreePixmap(display, 0x7ffffff); }, BadPixmap, true},
      {"a bad value", [&] { XResizeWindow(display, window, 0, 0); }, BadValue, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    TXErrorTrap trap;
    c.request();
    EXPECT_EQ(trap.ReleaseUnlessGone("trapped"), c.error);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("trapped: "), c.reported ? 0u : std::string::npos) << said;
  }
  XDestroyWindow(display, window);
}

TEST(XDisplay, RequestOnAWindowDestroyedBehindTheLayersBackFails) {
  const HWND window = CreateTopLevelWindow("gone", 0, 0, 50, 50);
  ASSERT_NE(window, 0u);
  XDestroyWindow(GetXDisplay(), GetXWindow(window));
  // The layer has not seen the DestroyNotify yet: its requests fail in the server.
  EXPECT_FALSE(SetWindowPos(window, HWND_TOP, 0, 0, 20, 20, 0));
  EXPECT_FALSE(SetWindowTextA(window, "still here"));
  ProcessWindowEvents();
  EXPECT_EQ(GetXWindow(window), 0u);
}

TEST(XDisplay, TheToolkitsConnectionIsAdoptedOnlyWhenNoneIsInUse) {
  Display* display = GetXDisplay();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(UseXDisplay(display));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(UseXDisplay(other));
  EXPECT_FALSE(UseXDisplay(nullptr));
  XCloseDisplay(other);
}

}  // namespace
