// The built program as a viewer runs it, in an X server of its own: the start dialog answers
// keys, clicks and its close box; the show covers the screen or plays in its window; Esc,
// closing the window, SIGINT and SIGTERM end it; left alone it ends by itself after 129 s.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>

#include "tests/program/ProgramDriver.h"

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

class BrassfinchTest : public ::testing::Test {
 protected:
  // Starts a server of the given size and the program on it, and waits for the dialog.
  void Start(int width, int height, bool soundtrack = true, const TXServerOptions& options = {}) {
    server_ = std::make_unique<TXServer>(width, height, options);
    ASSERT_FALSE(server_->Name().empty()) << "Xvfb did not start";
    ASSERT_NE(server_->Connection(), nullptr);
    program_ = std::make_unique<TProgram>(server_.get(), soundtrack);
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
  void ExpectFullScreen(unsigned long show) {
    int x = 0, y = 0, width = 0, height = 0;
    server_->Geometry(show, x, y, width, height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, server_->Width());
    EXPECT_EQ(height, static_cast<int>(std::nearbyint(server_->Width() * 0.75))) << "three quarters of the width";
  }
  void ExpectWindowed(unsigned long show) {
    int x = 0, y = 0, width = 0, height = 0;
    server_->Geometry(show, x, y, width, height);
    EXPECT_EQ(width, 648);
    EXPECT_EQ(height, 486);
    EXPECT_EQ(x, (server_->Width() - 648) / 2);
    EXPECT_EQ(y, (server_->Height() - 486) / 2);
  }
  static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

  std::unique_ptr<TXServer> server_;
  std::unique_ptr<TProgram> program_;
  unsigned long dialog_ = 0;
};

TEST_F(BrassfinchTest, EnterRunsTheShowOverTheScreenUntilEsc) {
  Start(1024, 768);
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
}

// On a screen that is not 4:3 the window still keeps its height at three quarters of its width.
TEST_F(BrassfinchTest, ClickingRunCoversTheWidthOfAWiderScreen) {
  Start(1280, 1024);
  Click(kRunButton);
  const unsigned long show = WaitForShow();
  ASSERT_NE(show, 0u);
  ExpectFullScreen(show);
  Wait(2);
  Key("Escape");
  ExpectCleanExit();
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
TEST_F(BrassfinchTest, DestroyingTheShowsWindowEndsTheShowQuietly) {
  Start(1024, 768);
  Key("Return");
  const unsigned long show = WaitForShow();
  ASSERT_NE(show, 0u);
  Wait(2);
  ASSERT_TRUE(server_->XdoTool("windowclose " + std::to_string(show)));
  ExpectCleanExit();
  const std::string said = program_->ErrorOutput();
  EXPECT_EQ(said.find("X error"), std::string::npos) << said;
  EXPECT_EQ(said.find("Bad"), std::string::npos) << said;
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
