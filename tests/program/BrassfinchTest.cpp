// The built program as a viewer runs it, in an X server of its own, bare or under a window
// manager: the start dialog answers keys, clicks and its close box; the show covers the screen
// of whatever shape with its whole 4:3 picture between black bars, or plays in its window,
// which keeps 4:3 when sized from outside; Esc, closing the window, SIGINT and SIGTERM end it;
// left alone it ends by itself after 129 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Components/images/FlexibleLoader.h"
#include "tests/program/ProgramDriver.h"
#include "tests/show/LayerFrames.h"
#include "tests/support/PackPicture.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDialog = "Hey you, Choose!";
const char* const kShow = ":: ";
constexpr double kPatience = 60;

// Points inside the dialog's controls, from its top left corner.
struct TPoint {
  int x, y;
};
constexpr TPoint kRunButton{8 + 37, 112 + 12};
constexpr TPoint kCancelButton{104 + 37, 112 + 12};
constexpr TPoint kWindowBox{48 + 8, 88 + 8};

// A rectangle on the screen.
struct TRect {
  int x, y, width, height;
};

// Where the show's 4:3 picture lies on a screen: all of a 4:3 screen, else the largest 4:3
// rectangle in the middle, the height three quarters of the width rounded half to even.
TRect PictureRect(int screenWidth, int screenHeight) {
  int width = screenWidth;
  int height = static_cast<int>(std::nearbyint(screenWidth * 0.75));
  if (height > screenHeight) {
    height = screenHeight;
    width = static_cast<int>(std::nearbyint(screenHeight / 0.75));
  }
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// Whether each pixel of the shot for which expected has a colour (x, y from the top left) is
// within tolerance of it in every channel; the failure names how many differ, and the first few.
testing::AssertionResult ShotMatches(const TScreenShot& shot,
                                     const std::function<std::optional<TRgba>(int x, int y)>& expected, int tolerance) {
  TFramePixels frame;
  frame.Width = shot.Width;
  frame.Height = shot.Height;
  frame.Rgba.reserve(shot.Pixels.size() * 4);
  for (const uint32_t pixel : shot.Pixels)
    for (const int shift : {16, 8, 0, 24}) frame.Rgba.push_back(static_cast<uint8_t>(pixel >> shift & 0xff));
  return FrameMatchesWhereKnown(frame, expected, tolerance, 1);
}

bool Inside(const TRect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// The loading picture, decoded by the test from the pack the program embeds.
const TPackPicture& LoadingPicture() {
  static const TPackPicture picture = [] {
    TFlexibleStream::SetLoadMode(lmPackedResource);
    TFlexibleStream::OpenPackResource("FILES");
    return TPackPicture("loader.tga");
  }();
  return picture;
}

class BrassfinchTest : public ::testing::Test {
 protected:
  // Starts a server of the given size and the program on it, and waits for the dialog.
  // With holdAtSoundtrack the program waits for the test when it opens the soundtrack (see
  // TProgram).
  void Start(int width, int height, bool soundtrack = true, const TXServerOptions& options = {},
             bool holdAtSoundtrack = false) {
    server_ = std::make_unique<TXServer>(width, height, options);
    ASSERT_FALSE(server_->Name().empty()) << "Xvfb did not start";
    ASSERT_NE(server_->Connection(), nullptr) << (options.windowManager ? "openbox did not start" : "");
    windowManager_ = options.windowManager;
    program_ = std::make_unique<TProgram>(server_.get(), soundtrack, holdAtSoundtrack);
    dialog_ = server_->WaitForWindow(kDialog, kPatience);
    ASSERT_NE(dialog_, 0u) << "no start dialog; the program said: " << program_->ErrorOutput();
  }
  void Click(TPoint point) {
    int x = 0, y = 0, width = 0, height = 0;
    server_->Geometry(dialog_, x, y, width, height);
    ASSERT_TRUE(server_->XdoTool("mousemove " + std::to_string(x + point.x) + " " + std::to_string(y + point.y) +
                                 " click 1"));
  }
  void Key(const std::string& key) { ASSERT_TRUE(server_->XdoTool("key " + key)); }
  // Waits for the show's window.
  unsigned long WaitForShow() {
    const unsigned long show = server_->WaitForWindow(kShow, kPatience);
    EXPECT_NE(show, 0u) << "the show did not start; the program said: " << program_->ErrorOutput();
    return show;
  }
  // The program ends of its own accord, soon, with code 0.
  void ExpectCleanExit() {
    ASSERT_TRUE(program_->WaitForExit(kPatience)) << "the program did not end";
    EXPECT_EQ(program_->TermSignal(), 0);
    EXPECT_EQ(program_->ExitCode(), 0) << program_->ErrorOutput();
  }
  // The dialog cancelled: the program ends and no show window ever appeared.
  void ExpectCancelled() {
    bool showed = false;
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (program_->Running() && Clock::now() < end) {
      showed |= server_->FindWindow(kShow) != 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(showed) << "no show after Cancel";
    ASSERT_FALSE(program_->Running()) << "the program did not end; its dialog is "
                                      << (server_->FindWindow(kDialog) ? "still" : "no longer") << " shown";
    EXPECT_EQ(program_->TermSignal(), 0);
    EXPECT_EQ(program_->ExitCode(), 0) << program_->ErrorOutput();
  }
  // The show's window covers the screen exactly (under a window manager, as its full screen);
  // the drawing control takes the picture's rectangle.
  void ExpectFullScreen(unsigned long show) {
    if (windowManager_) {
      const std::vector<std::string> state = server_->AtomProperty(show, "_NET_WM_STATE");
      EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN"), state.end());
    }
    // The window manager puts the window to full screen after it maps it, and the drawing
    // control's native window comes with the device, after the window is shown.
    const TRect picture = PictureRect(server_->Width(), server_->Height());
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    TRect window{};
    for (;;) {
      server_->Geometry(show, window.x, window.y, window.width, window.height);
      const bool placed = window.width == server_->Width() && DrawingControl(show).width == picture.width;
      if (placed || Clock::now() > end) break;
      Wait(0.02);
    }
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, server_->Width());
    EXPECT_EQ(window.height, server_->Height());
    const TRect control = DrawingControl(show);
    EXPECT_EQ(control.x, picture.x);
    EXPECT_EQ(control.y, picture.y);
    EXPECT_EQ(control.width, picture.width);
    EXPECT_EQ(control.height, picture.height);
  }
  // A 648 x 486 window in the middle of the screen, decorated by the window manager if one runs.
  void ExpectWindowed(unsigned long show) {
    // The device makes the drawing control's window once the form has shown the window and
    // hidden the pointer over it: from then on the window is as the viewer sees it.
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (DrawingControl(show).width == 0 && Clock::now() < end) Wait(0.02);
    EXPECT_GT(DrawingControl(show).width, 0) << "the drawing control's window never came";
    int x = 0, y = 0, width = 0, height = 0;
    server_->Geometry(show, x, y, width, height);
    EXPECT_EQ(width, 648);
    EXPECT_EQ(height, 486);
    EXPECT_EQ(x, (server_->Width() - 648) / 2);
    EXPECT_EQ(y, (server_->Height() - 486) / 2);
    if (windowManager_) {
      const std::vector<long> frame = server_->CardinalProperty(show, "_NET_FRAME_EXTENTS");
      ASSERT_EQ(frame.size(), 4u) << "framed by the window manager";
      EXPECT_GT(frame[2], 0) << "a title bar";
    }
  }
  // The drawing control's native window, the only child of the show's window, on the screen;
  // empty while the window has no such child (the device makes it after the window shows).
  TRect DrawingControl(unsigned long show) {
    const std::vector<unsigned long> children = server_->Children(show);
    TRect rect{};
    if (children.size() == 1) server_->Geometry(children[0], rect.x, rect.y, rect.width, rect.height);
    return rect;
  }
  // The pixel in the middle of rect now.
  uint32_t Middle(const TRect& rect) const {
    return server_->Shot(rect.x + rect.width / 2, rect.y + rect.height / 2, 1, 1).At(0, 0);
  }
  // Waits up to kPatience for the pixel in the middle of rect to differ from was; false when it
  // did not.
  bool WaitForMiddleOtherThan(const TRect& rect, uint32_t was) const {
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (Middle(rect) == was) {
      if (Clock::now() > end) return false;
      Wait(0.005);
    }
    return true;
  }
  // The loading picture is up from before the parts load until 2 s into the timeline: the screen
  // shows it whole in rect, stretched as the texture filters it, and black around it when
  // blackAround (else only rect is looked at). The screen is taken once the brightest point of
  // the picture outside drawnBefore (where an earlier frame may have shown it) shows it.
  void ExpectLoadingPictureIn(const TRect& rect, bool blackAround, const TRect& drawnBefore = {}) {
    const TPackPicture& picture = LoadingPicture();
    const auto expected = [&](int x, int y) -> std::optional<TRgba> {
      if (!Inside(rect, x, y)) return blackAround ? std::optional<TRgba>(TRgba{0, 0, 0, 1}) : std::nullopt;
      return picture.Stretched(x - rect.x, rect.y + rect.height - 1 - y, rect.width, rect.height);
    };
    const auto brightness = [](const TRgba& c) { return c.R + c.G + c.B; };
    int probeX = -1, probeY = -1;
    for (int y = rect.y; y < rect.y + rect.height; y += 4)
      for (int x = rect.x; x < rect.x + rect.width; x += 4)
        if (!Inside(drawnBefore, x, y) &&
            (probeX < 0 || brightness(*expected(x, y)) > brightness(*expected(probeX, probeY)))) {
          probeX = x;
          probeY = y;
        }
    ASSERT_GE(probeX, 0);
    const auto probeShows = [&] {
      return static_cast<bool>(ShotMatches(server_->Shot(probeX, probeY, 1, 1),
                                           [&](int, int) { return expected(probeX, probeY); }, kTolerance));
    };
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (!probeShows() && Clock::now() < end) Wait(0.005);
    EXPECT_TRUE(ShotMatches(server_->Shot(), expected, kTolerance));
  }
  // Once the timeline has gone on from the loading picture (its first layer fades in over it at
  // 2 s), the screen around rect is still black: so is the form, which the toolkit paints only
  // when the frame loop dispatches messages, not while the parts load.
  void ExpectBlackAround(const TRect& rect) {
    ASSERT_TRUE(WaitForMiddleOtherThan(rect, Middle(rect))) << "the timeline did not go on from the loading picture";
    const auto black = [&](int x, int y) {
      return Inside(rect, x, y) ? std::nullopt : std::optional<TRgba>(TRgba{0, 0, 0, 1});
    };
    EXPECT_TRUE(ShotMatches(server_->Shot(), black, 0));
  }
  static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

  static constexpr int kTolerance = 3;

  std::unique_ptr<TXServer> server_;
  std::unique_ptr<TProgram> program_;
  unsigned long dialog_ = 0;
  bool windowManager_ = false;
};

// Under a window manager as on the bare server: the show window takes the keys once the dialog
// has gone, so Esc ends it.
TEST_F(BrassfinchTest, EnterRunsTheShowOverTheScreenUntilEsc) {
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "under openbox" : "bare server");
    TXServerOptions options;
    options.windowManager = windowManager;
    Start(1024, 768, true, options);
    Key("Return");
    const unsigned long show = WaitForShow();
    ASSERT_NE(show, 0u);
    EXPECT_EQ(server_->FindWindow(kDialog), 0u) << "the dialog is gone";
    ExpectFullScreen(show);
    EXPECT_TRUE(server_->CursorHiddenOver(show));
    Wait(3);
    ASSERT_TRUE(program_->Running());
    Key("Escape");
    ExpectCleanExit();
    program_.reset();
    server_.reset();
  }
}

// On screens of other shapes the window covers the screen, and the whole 4:3 picture lies in
// the middle, undistorted, with black bars at the sides (16:9) or above and below (5:4). Under a
// window manager the window is its full screen, and the window manager's close message ends it.
TEST_F(BrassfinchTest, FullScreenShowsTheWholePictureBetweenBlackBarsOnOtherShapes) {
  const struct {
    int width, height;
    bool windowManager;
  } cases[] = {{1920, 1080, true}, {1280, 1024, false}};
  LoadingPicture();  // decoded before the program runs: the picture is up for only seconds
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.windowManager ? " under openbox" : ""));
    TXServerOptions options;
    options.windowManager = c.windowManager;
    Start(c.width, c.height, true, options);
    if (c.windowManager)
      Key("Return");
    else
      Click(kRunButton);
    const unsigned long show = WaitForShow();
    ASSERT_NE(show, 0u);
    ExpectFullScreen(show);
    const TRect picture = PictureRect(c.width, c.height);
    ExpectLoadingPictureIn(picture, true);
    ExpectBlackAround(picture);
    EXPECT_TRUE(server_->CursorHiddenOver(show));
    if (c.windowManager)
      server_->AskWindowManagerToClose(show);
    else
      Key("Escape");
    ExpectCleanExit();
    program_.reset();
    server_.reset();
  }
}

// Sized from outside, as a window manager or the viewer does, the window keeps 4:3: the bare
// server's size is corrected by the program, a window manager keeps to its size hints. The
// window and the drawing control then have one size, and the frame fills it. 802 wide is a width
// whose 4:3 height (601.5) a window manager keeping only to the aspect would round otherwise
// than the program does.
TEST_F(BrassfinchTest, AWindowSizedFromOutsideKeeps4To3AndItsFrameFillsIt) {
  LoadingPicture();  // decoded before the program runs: the picture is up for only seconds
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "under openbox" : "bare server");
    TXServerOptions options;
    options.windowManager = windowManager;
    Start(1024, 768, true, options);
    Click(kWindowBox);
    Key("Return");
    const unsigned long show = WaitForShow();
    ASSERT_NE(show, 0u);
    ExpectWindowed(show);
    ASSERT_TRUE(server_->XdoTool("windowsize " + std::to_string(show) + " 802 300"));
    TRect window{}, control{};
    const auto settled = [&] {
      server_->Geometry(show, window.x, window.y, window.width, window.height);
      control = DrawingControl(show);
      return window.width != 648 && window.height == static_cast<int>(std::nearbyint(window.width * 0.75)) &&
             control.x == window.x && control.y == window.y && control.width == window.width &&
             control.height == window.height;
    };
    const auto end = Clock::now() + std::chrono::duration<double>(kPatience);
    while (!settled() && Clock::now() < end) Wait(0.02);
    ASSERT_TRUE(settled()) << "window " << window.width << " x " << window.height << ", drawing control "
                           << control.width << " x " << control.height;
    if (!windowManager) {
      EXPECT_EQ(window.width, 802) << "the width the server gave";
    }
    ExpectLoadingPictureIn(window, false, {window.x, window.y, 648, 486});
    Key("Escape");
    ExpectCleanExit();
    program_.reset();
    server_.reset();
  }
}

TEST_F(BrassfinchTest, TheWindowBoxGivesAWindowedShowThatEscStopsAtAChosenTime) {
  Start(1024, 768);
  Click(kWindowBox);
  Key("Return");
  const unsigned long show = WaitForShow();
  ASSERT_NE(show, 0u);
  ExpectWindowed(show);
  EXPECT_TRUE(server_->CursorHiddenOver(show));
  Wait(8);
  ASSERT_TRUE(program_->Running());
  Key("Escape");
  ExpectCleanExit();
}

// From the sizes list Tab moves through the colours, the frequencies, "Cancel" and "Run !" to
// the box; space ticks it and Enter runs the show in its window.
TEST_F(BrassfinchTest, TabSpaceAndEnterGiveAWindowedShow) {
  Start(1024, 768);
  Key("Tab Tab Tab Tab Tab space Return");
  const unsigned long show = WaitForShow();
  ASSERT_NE(show, 0u);
  ExpectWindowed(show);
  Key("Escape");
  ExpectCleanExit();
}

TEST_F(BrassfinchTest, EscInTheDialogCancels) {
  Start(1024, 768);
  Key("Escape");
  ExpectCancelled();
}

TEST_F(BrassfinchTest, TheDialogsCloseBoxCancels) {
  Start(1024, 768);
  server_->Close(dialog_);
  ExpectCancelled();
}

TEST_F(BrassfinchTest, ClickingCancelCancels) {
  Start(1024, 768);
  Click(kCancelButton);
  ExpectCancelled();
}

TEST_F(BrassfinchTest, ClosingTheShowsWindowEndsTheShow) {
  Start(1024, 768);
  Click(kWindowBox);
  Click(kRunButton);
  const unsigned long show = WaitForShow();
  ASSERT_NE(show, 0u);
  Wait(2);
  server_->Close(show);
  ExpectCleanExit();
}

// A window destroyed from outside (not asked to close) is an expected end too: the show stops,
// the program ends as after Esc, and the requests that found the window gone say nothing.
// The viewer may destroy the show's window from outside (xdotool windowclose) at any moment:
// as it appears (while the OpenGL window is made or the parts load), once the parts have loaded
// (held where the program opens the soundtrack, before the first frame), or once the timeline
// has gone on from the loading picture. Each time the program ends soon, with code 0, and says
// nothing: a window that is gone is the expected end, not an error.
TEST_F(BrassfinchTest, DestroyingTheShowsWindowEndsTheShowQuietly) {
  enum class TMoment { AsItAppears, PartsLoaded, TimelinePlays };
  const struct {
    const char* name;
    TMoment moment;
  } cases[] = {{"as it appears", TMoment::AsItAppears},
               {"once the parts have loaded", TMoment::PartsLoaded},
               {"while the timeline plays", TMoment::TimelinePlays}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1024, 768, true, {}, c.moment == TMoment::PartsLoaded);
    Key("Return");
    const unsigned long show = WaitForShow();
    ASSERT_NE(show, 0u);
    if (c.moment == TMoment::PartsLoaded) {
      ASSERT_TRUE(program_->HeldAtSoundtrack(kPatience)) << "the soundtrack was never opened";
    }
    if (c.moment == TMoment::TimelinePlays) {
      const TRect picture = PictureRect(server_->Width(), server_->Height());
      ExpectLoadingPictureIn(picture, false);
      ASSERT_TRUE(WaitForMiddleOtherThan(picture, Middle(picture))) << "the timeline did not go on";
    }
    server_->Destroy(show);
    program_->ReleaseSoundtrack();
    ExpectCleanExit();
    EXPECT_EQ(program_->ErrorOutput(), "");
    program_.reset();
    server_.reset();
  }
}

// A signal ends the show as Esc does; the program then ends by that signal.
TEST_F(BrassfinchTest, SigtermAndSigintEndTheShow) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Start(1024, 768);
    Key("Return");
    ASSERT_NE(WaitForShow(), 0u);
    Wait(2);
    program_->Signal(signal);
    ASSERT_TRUE(program_->WaitForExit(kPatience)) << "the program did not end";
    EXPECT_EQ(program_->TermSignal(), signal);
    program_.reset();
    server_.reset();
  }
}

TEST_F(BrassfinchTest, ASignalInTheDialogEndsTheProgram) {
  Start(1024, 768);
  program_->Signal(SIGTERM);
  ASSERT_TRUE(program_->WaitForExit(kPatience)) << "the program did not end";
  EXPECT_EQ(program_->TermSignal(), SIGTERM);
}

// Without GLX no OpenGL context can be made: "Run !" ends in the error box instead of a crash,
// the pointer is back over it, and once it is closed the program fails with one line saying why.
TEST_F(BrassfinchTest, WithoutGlxTheErrorBoxSaysSoAndTheProgramFails) {
  Start(1024, 768, true, {.glx = false});
  Key("Return");
  const unsigned long box = server_->WaitForWindow("Brassfinch", kPatience);
  ASSERT_NE(box, 0u) << "no error box; the program said: " << program_->ErrorOutput();
  EXPECT_FALSE(server_->CursorHiddenOver(box));
  Key("Return");
  ASSERT_TRUE(program_->WaitForExit(kPatience)) << "the program did not end";
  EXPECT_EQ(program_->TermSignal(), 0);
  EXPECT_EQ(program_->ExitCode(), 1);
  EXPECT_EQ(program_->ErrorOutput(), "Brassfinch: the show could not play: Exception: Cant init glMode\n");
}

TEST(Brassfinch, WithoutAnXDisplayItSaysSoAndFails) {
  TProgram program(nullptr, false);
  ASSERT_TRUE(program.WaitForExit(kPatience));
  EXPECT_EQ(program.ExitCode(), 1);
  EXPECT_NE(program.ErrorOutput().find("X display"), std::string::npos) << program.ErrorOutput();
}

// Left alone, the show ends by itself once its clock has passed 129 seconds; without the
// soundtrack in the working folder it plays in silence all the same.
TEST_F(BrassfinchTest, FullRunEndsByItselfAfter129Seconds) {
  Start(1024, 768, false);
  Key("Return");
  ASSERT_NE(WaitForShow(), 0u);
  const auto started = Clock::now();
  ASSERT_TRUE(program_->WaitForExit(129 + 120)) << "the show did not end by itself";
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  EXPECT_GE(seconds, 129.0);
  EXPECT_EQ(program_->TermSignal(), 0);
  EXPECT_EQ(program_->ExitCode(), 0) << program_->ErrorOutput();
}

}  // namespace
