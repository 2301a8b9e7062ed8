// Tests of the X connection and its error trap: errors of the layer's requests become failed
// results, and no X error ends the program.
// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/win/XDisplay.h"

#include <X11/Xlib.h>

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
