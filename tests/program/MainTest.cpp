// The main window's creation plays the whole show in-process: the dialog driven by keys, the
// display calls and the sound calls recorded, the clock on a counter the test drives (half a
// second per reading). The loading picture is on the screen while the parts load. Every way
// out gives back the cursor, the display mode and the sound. Each test creates the program's
// main window, so each runs in a process of its own.
#include "show/Main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sound/MpegSoundBackend.h"
#include "platform/win/Windows.h"
#include "show/ChooseMode.h"
#include "show/QuitSignals.h"
#include "tests/program/WindowPicture.h"
#include "tests/support/FormsTestSupport.h"
#include "tests/support/PlayerWindow.h"
#include "tests/support/RecordingDisplayBackend.h"
#include "tests/support/RecordingSoundBackend.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

// 1024 x 768 at three depths; the 8-bit depth's highest frequency is 85.
const std::vector<TDisplayMode> kModes = {{1024, 768, 8, 60},  {1024, 768, 8, 85},  {1024, 768, 16, 60},
                                          {1024, 768, 32, 60}, {1024, 768, 32, 75}, {800, 600, 32, 60}};

constexpr int64_t kHalfSecond = TDrivenCounter::kFrequency / 2;
// At half a second per frame the clock first passes 129 at the start of frame 260, which asks
// for the end; that frame and the next complete.
constexpr int kFramesOfTheWholeShow = 261;

// A driven counter that notes each reading in a log (the one the sound calls go to) and may act
// on it.
class TLoggingCounter : public TDrivenCounter {
 public:
  explicit TLoggingCounter(std::vector<std::string>& log) : log_(log) {}
  int64_t Counter() override {
    log_.push_back("read");
    if (Form1 && Form1->XWindow()) FormWindow = Form1->XWindow();
    if (OnRead) OnRead();
    return TDrivenCounter::Counter();
  }

  std::function<void()> OnRead;
  // The main window's X window while the clock was read.
  unsigned long FormWindow = 0;

 private:
  std::vector<std::string>& log_;
};

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_FALSE(Application.Terminated()) << "run one test per process";
    counter_.Step = kHalfSecond;
    SetPerformanceCounterSource(&counter_);
    Offer(kModes);
    previousSound_ = SetSoundBackend(std::make_unique<TRecordingSoundBackend>(log_));
    ScreenSize(screenWidth_, screenHeight_);
  }
  void TearDown() override {
    SetSoundBackend(std::move(previousSound_));
    SetPerformanceCounterSource(nullptr);
  }

  void Offer(std::vector<TDisplayMode> modes) { display_.Offer(displayCalls_, std::move(modes)); }

  // Creates the main window and runs the application, as the program's entry does; the whole
  // show runs inside the creation. Once the start dialog is on the screen, dialogAction drives it.
  void Play(std::function<void(TfrmChooseMode&)> dialogAction) {
    WhenTrue([] { return frmChooseMode && Viewable(frmChooseMode->XWindow()); },
             [dialogAction] { dialogAction(*frmChooseMode); });
    Application.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    Application.Run();
  }
  // After the error box: the main window stays on the screen, empty, until it is closed, which
  // the test does once it shows.
  void CloseTheMainWindowAfter(const TBoxSeen& box) {
    WhenTrue([&box] { return box.seen && !Fl::modal() && Form1->Showing() && Viewable(Form1->XWindow()); },
             [this] {
               closedAfterTheBox_ = true;
               SendClose(Form1->XWindow());
             });
  }
  static void PressEnter(TfrmChooseMode& dialog) { SendKey(dialog.XWindow(), "Return"); }
  // Plays the show in full screen with dir as the working directory and the sound library's
  // own backend writing what it plays into a WAVE file there; answers the file's path.
  std::string PlayIntoWav(const TempDir& dir) {
    const std::string played = dir.File("played.wav");
    SetSoundBackend(std::make_unique<TMpegSoundBackend>(TMpegSoundBackend::TOutput{"wav", played}));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Play(PressEnter);
    std::filesystem::current_path(previous);
    return played;
  }
  // The frame rate and clock the player last wrote to the drawing control.
  static std::string LastReport() {
    char text[256] = {};
    GetWindowTextA(Form1->Draw1->Handle(), text, sizeof text);
    return text;
  }
  // Runs action once, inside the frame loop's dispatch, when the demo clock has reached seconds.
  void At(double seconds, std::function<void()> action) {
    WhenTrue([this, seconds] { return Frames() * 0.5 >= seconds; }, std::move(action));
  }
  // Presses Esc on the main window once the clock has reached seconds.
  void EscAt(double seconds) {
    At(seconds, [] { SendKey(Form1->XWindow(), "Escape"); });
  }
  // Notes the screen's cursor at seconds of demo time. (Whether the pointer then shows is the
  // forms' business, tested with them; the pointer is shared by the tests on one server.)
  void NoteCursorAt(double seconds) {
    At(seconds, [this] { cursorDuringShow_ = Screen.Cursor(); });
  }

  // The sound calls, in order.
  std::vector<std::string> SoundCalls() const {
    std::vector<std::string> calls;
    for (const std::string& entry : log_)
      if (entry != "read") calls.push_back(entry);
    return calls;
  }
  // Frames drawn between the start of the music and its stop (so far, while the show runs): each
  // frame reads the clock once, after the reading that starts the clock.
  int Frames() const {
    int reads = 0;
    bool playing = false;
    for (const std::string& entry : log_) {
      if (entry.rfind("StreamPlay", 0) == 0) playing = true;
      if (entry == "Stop()") break;
      if (playing && entry == "read") ++reads;
    }
    return reads > 0 ? reads - 1 : 0;
  }
  std::vector<std::string> FullSoundSequence() const {
    EXPECT_NE(counter_.FormWindow, 0u);
    return {"Init(-1, 44100, 0, " + std::to_string(counter_.FormWindow) + ")", "Start()",
            "StreamCreateFile(0, Sour fern.mp3, 0, 0, 32)", "StreamPlay(1, 0, 0)", "Stop()", "Free()"};
  }
  // Everything given back: the cursor shows again, the display was sent back to its stored mode
  // last, and a sound library that was set up was stopped and freed last.
  void ExpectEverythingBack() {
    EXPECT_EQ(Screen.Cursor(), crDefault);
    const std::vector<std::string> sound = SoundCalls();
    if (!sound.empty()) {
      ASSERT_GE(sound.size(), 2u);
      EXPECT_EQ(sound[sound.size() - 2], "Stop()");
      EXPECT_EQ(sound.back(), "Free()");
    }
    ASSERT_FALSE(displayCalls_.empty());
    EXPECT_FALSE(displayCalls_.back().withRecord);
    EXPECT_EQ(displayCalls_.back().flags, 0u);
    EXPECT_EQ(frmChooseMode, nullptr) << "the dialog is freed";
  }
  int DisplayChanges() const {
    int changes = 0;
    for (const TDisplayCall& call : displayCalls_) changes += call.withRecord ? 1 : 0;
    return changes;
  }
  void ExpectWindowed() {
    EXPECT_EQ(DisplayChanges(), 0);
    EXPECT_EQ(Form1->BorderStyle(), bsSizeable);
    EXPECT_EQ(Form1->WindowState(), wsNormal);
    int x = 0, y = 0, width = 0, height = 0;
    ScreenGeometry(Form1->XWindow(), x, y, width, height);
    EXPECT_EQ(width, 648);
    EXPECT_EQ(height, 486);
    EXPECT_EQ(x, (screenWidth_ - 648) / 2);
    EXPECT_EQ(y, (screenHeight_ - 486) / 2);
  }

  std::vector<std::string> log_;
  TLoggingCounter counter_{log_};
  std::vector<TDisplayCall> displayCalls_;
  TDisplayBackendScope display_;
  std::unique_ptr<ISoundBackend> previousSound_;
  int screenWidth_ = 0, screenHeight_ = 0;
  TCursor cursorDuringShow_ = crDefault;
  bool closedAfterTheBox_ = false;
};

// A recording sound backend that notes, when the sound is stopped, what was given back before.
class TStopWatchingSoundBackend : public TRecordingSoundBackend {
 public:
  using TRecordingSoundBackend::TRecordingSoundBackend;
  BOOL Stop() override {
    if (OnStop) OnStop();
    return TRecordingSoundBackend::Stop();
  }
  std::function<void()> OnStop;
};

TEST_F(MainTest, EnterPlaysTheShowInFullScreenToItsEnd) {
  NoteCursorAt(10);
  auto sound = std::make_unique<TStopWatchingSoundBackend>(log_);
  TCursor cursorAtStop = crNone;
  bool restoredAtStop = false;
  sound->OnStop = [&] {
    cursorAtStop = Screen.Cursor();
    restoredAtStop = !displayCalls_.empty() && !displayCalls_.back().withRecord;
  };
  SetSoundBackend(std::move(sound));
  Play(PressEnter);
  // The way back in its order: the cursor, the display mode, then the sound.
  EXPECT_EQ(cursorAtStop, crDefault);
  EXPECT_TRUE(restoredAtStop);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_EQ(Frames(), kFramesOfTheWholeShow);
  EXPECT_THAT(SoundCalls(), ::testing::ElementsAreArray(FullSoundSequence()));

  ASSERT_EQ(displayCalls_.size(), 2u);
  const TDisplayCall& change = displayCalls_[0];
  EXPECT_TRUE(change.withRecord);
  EXPECT_EQ(change.flags, CDS_FULLSCREEN);
  EXPECT_EQ(change.record.dmFields, DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY);
  EXPECT_EQ(change.record.dmPelsWidth, 1024u);
  EXPECT_EQ(change.record.dmPelsHeight, 768u);
  EXPECT_EQ(change.record.dmBitsPerPel, 32u);
  EXPECT_EQ(change.record.dmDisplayFrequency, 85u) << "the lowest depth's highest frequency";

  // Borderless and black over the whole screen; the drawing control the largest 4:3 rectangle in
  // the middle of it.
  EXPECT_EQ(Form1->BorderStyle(), bsNone);
  EXPECT_EQ(Form1->WindowState(), wsMaximized);
  EXPECT_EQ(Form1->Color(), clBlack);
  int x = 0, y = 0, width = 0, height = 0;
  ScreenGeometry(Form1->XWindow(), x, y, width, height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, screenWidth_);
  EXPECT_EQ(height, screenHeight_);
  const TDraw& draw = *Form1->Draw1;
  EXPECT_TRUE(draw.Width() == screenWidth_ || draw.Height() == screenHeight_) << "as large as the screen allows";
  EXPECT_EQ(draw.Height(), static_cast<int>(std::nearbyint(draw.Width() * 0.75))) << "halves to even";
  EXPECT_EQ(draw.Left(), (screenWidth_ - draw.Width()) / 2);
  EXPECT_EQ(draw.Top(), (screenHeight_ - draw.Height()) / 2);

  EXPECT_EQ(cursorDuringShow_, crNone) << "no cursor over the show";
  ExpectEverythingBack();
}

TEST_F(MainTest, TheWindowBoxPlaysInTheCentredWindowUntilEsc) {
  EscAt(30);
  Play([](TfrmChooseMode& dialog) {
    dialog.chkWindow->SetChecked(true);
    PressEnter(dialog);
  });
  ExpectWindowed();
  EXPECT_GE(Frames(), 61) << "Esc at 30 s";
  EXPECT_LT(Frames(), 70) << "and not long after it";
  EXPECT_THAT(SoundCalls(), ::testing::ElementsAreArray(FullSoundSequence()));
  EXPECT_EQ(displayCalls_.size(), 1u) << "only the restore, which changes nothing";
  ExpectEverythingBack();
}

TEST_F(MainTest, WithoutAModeDeeperThan8BitsTheShowPlaysInTheWindow) {
  Offer({{1024, 768, 8, 60}, {1024, 768, 8, 75}});
  EscAt(5);
  Play(PressEnter);
  ExpectWindowed();
  EXPECT_GE(Frames(), 11);
  ExpectEverythingBack();
}

TEST_F(MainTest, WithoutAnyModeTheShowPlaysInTheWindow) {
  Offer({});
  EscAt(5);
  Play(PressEnter);
  ExpectWindowed();
  EXPECT_GE(Frames(), 11);
  ExpectEverythingBack();
}

// Cancel, Esc and the close box: no player, no sound, no mode change, the program ends.
class MainCancelTest : public MainTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainCancelTest, TheDialogCancelsTheShow) {
  const std::string how = GetParam();
  Play([how](TfrmChooseMode& dialog) {
    if (how == "Esc") {
      SendKey(dialog.XWindow(), "Escape");
    } else if (how == "close box") {
      SendClose(dialog.XWindow());
    } else {
      dialog.Button2->Click();
    }
  });
  EXPECT_TRUE(Application.Terminated());
  EXPECT_TRUE(log_.empty()) << "no clock was made and no sound call made";
  EXPECT_EQ(DisplayChanges(), 0);
  EXPECT_FALSE(Form1->Showing());
  ExpectEverythingBack();
}

INSTANTIATE_TEST_SUITE_P(Ways, MainCancelTest, ::testing::Values("Esc", "close box", "Cancel button"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, ' ');
                           return name;
                         });

// Esc while the parts load waits in the queue: the show stops after its first frame.
TEST_F(MainTest, EscWhileLoadingStopsTheShowAfterItsFirstFrame) {
  bool sent = false;
  counter_.OnRead = [&sent] {
    if (sent || !Form1 || !Form1->Showing()) return;
    sent = true;
    SendKey(Form1->XWindow(), "Escape");
    Sync();
  };
  Play(PressEnter);
  EXPECT_TRUE(sent);
  EXPECT_EQ(Frames(), 1);
  EXPECT_THAT(SoundCalls(), ::testing::ElementsAreArray(FullSoundSequence()));
  ExpectEverythingBack();
}

// From "Run !" to the timeline's first frame the drawing control shows the loading picture,
// drawn over the whole control and presented before the parts load. The server is held from
// "Run !" until the control's pixels are read, so that no other window comes over it.
TEST_F(MainTest, TheLoadingPictureShowsWhileThePartsLoad) {
  TWindowPixels shown;
  bool held = false;
  counter_.OnRead = [&] {
    // The first reading after the music starts is the player's, before its first frame.
    const bool playing =
        std::any_of(log_.begin(), log_.end(), [](const std::string& e) { return e.rfind("StreamPlay", 0) == 0; });
    if (!held || !playing) return;
    shown = WindowPixels(GetXWindow(Form1->Draw1->Handle()));
    held = false;
    HoldServer(false);
    SendKey(Form1->XWindow(), "Escape");
  };
  Play([&held](TfrmChooseMode& dialog) {
    dialog.chkWindow->SetChecked(true);
    held = true;
    HoldServer(true);
    PressEnter(dialog);
  });
  if (held) HoldServer(false);
  ASSERT_GT(shown.Width, 0) << "the control was read";
  EXPECT_EQ(Frames(), 1);

  // The show's own pack, for the test's own decoding of the picture.
  TFlexibleStream::OpenPackResource("FILES");
  EXPECT_TRUE(ShowsPackPicture(shown, "loader.tga", 3));
  ExpectEverythingBack();
}

TEST_F(MainTest, ClosingTheMainWindowStopsTheShow) {
  At(20, [] { SendClose(Form1->XWindow()); });
  Play(PressEnter);
  EXPECT_GE(Frames(), 41);
  EXPECT_LT(Frames(), 50);
  EXPECT_FALSE(Form1->Showing());
  EXPECT_THAT(SoundCalls(), ::testing::ElementsAreArray(FullSoundSequence()));
  ExpectEverythingBack();
}

TEST_F(MainTest, OtherKeysDoNothing) {
  At(5, [] {
    for (const char* key : {"space", "Return", "a", "Tab"}) SendKey(Form1->XWindow(), key);
  });
  EscAt(10);
  Play(PressEnter);
  EXPECT_GE(Frames(), 21);
  ExpectEverythingBack();
}

// The invisible track bar would set the clock; the show then ends 29 seconds after 100.
TEST_F(MainTest, TheTrackBarSetsTheClock) {
  At(10, [] { Form1->TrackBar1->SetPosition(100000); });
  Play(PressEnter);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_GT(Frames(), 20 + 58);
  EXPECT_LT(Frames(), 20 + 62);
  ExpectEverythingBack();
}

class MainSignalTest : public MainTest, public ::testing::WithParamInterface<int> {};

TEST_P(MainSignalTest, ASignalEndsTheShowAsEscDoes) {
  QuitOnSignals();
  At(20, [] { std::raise(GetParam()); });
  Play(PressEnter);
  EXPECT_EQ(QuitSignal(), GetParam());
  EXPECT_GE(Frames(), 41);
  EXPECT_LT(Frames(), 50);
  EXPECT_THAT(SoundCalls(), ::testing::ElementsAreArray(FullSoundSequence()));
  ExpectEverythingBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, MainSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) { return param.param == SIGINT ? "SIGINT" : "SIGTERM"; });

// A display that raises when the mode is changed: the error box reports it, and by then the
// cursor and the display mode are back; no sound was started.
class TRaisingDisplayBackend : public TRecordingDisplayBackend {
 public:
  using TRecordingDisplayBackend::TRecordingDisplayBackend;
  int32_t ChangeDisplaySettings(const DEVMODEA* mode, DWORD flags) override {
    const int32_t result = TRecordingDisplayBackend::ChangeDisplaySettings(mode, flags);
    if (mode) throw Exception("The display would not change");
    return result;
  }
};

TEST_F(MainTest, AnExceptionBeforeTheShowIsReportedWithEverythingBack) {
  display_.Install(std::make_unique<TRaisingDisplayBackend>(displayCalls_, kModes));
  TBoxSeen box;
  TCursor cursorAtTheBox = crNone;
  size_t displayCallsAtTheBox = 0;
  CloseErrorBoxWhenShown(box, false, [&] {
    cursorAtTheBox = Screen.Cursor();
    displayCallsAtTheBox = displayCalls_.size();
  });
  CloseTheMainWindowAfter(box);
  Play(PressEnter);
  ASSERT_TRUE(box.seen);
  EXPECT_EQ(box.text, "The display would not change");
  EXPECT_EQ(cursorAtTheBox, crDefault);
  EXPECT_EQ(displayCallsAtTheBox, 2u) << "the change, then the restore";
  EXPECT_TRUE(log_.empty()) << "no player, no sound";
  EXPECT_TRUE(closedAfterTheBox_) << "the main window stays until it is closed";
  ExpectEverythingBack();
}

TEST_F(MainTest, AnExceptionDuringTheShowIsReportedWithEverythingBack) {
  counter_.OnRead = [this] {
    if (Frames() == 40) throw Exception("The clock stopped");
  };
  TBoxSeen box;
  TCursor cursorAtTheBox = crNone;
  std::vector<std::string> soundAtTheBox;
  CloseErrorBoxWhenShown(box, true, [&] {
    cursorAtTheBox = Screen.Cursor();
    soundAtTheBox = SoundCalls();
  });
  CloseTheMainWindowAfter(box);
  Play(PressEnter);
  ASSERT_TRUE(box.seen);
  EXPECT_EQ(box.text, "The clock stopped");
  EXPECT_EQ(cursorAtTheBox, crDefault);
  EXPECT_THAT(soundAtTheBox, ::testing::ElementsAreArray(FullSoundSequence()));
  EXPECT_EQ(DisplayChanges(), 1);
  EXPECT_TRUE(closedAfterTheBox_);
  ExpectEverythingBack();
}

// Without "Sour fern.mp3" in the working directory the show plays its whole length in silence:
// the library's own output (its WAVE writer here) receives no samples.
TEST_F(MainTest, WithoutTheSoundtrackTheShowIsSilentAndComplete) {
  TempDir dir;
  const std::string played = PlayIntoWav(dir);
  EXPECT_TRUE(Application.Terminated());
  // The report of frame 260, the last one of the whole show that a tenth frame makes.
  EXPECT_THAT(LastReport(), ::testing::EndsWith(",  Time:130.000"));
  TPcm pcm;
  if (ReadWav(played, pcm)) {
    EXPECT_TRUE(pcm.bytes.empty());
  }
  ExpectEverythingBack();
}

// With "Sour fern.mp3" in the working directory the library's output receives the soundtrack
// from its start, as libmpg123 decodes it.
TEST_F(MainTest, TheSoundtrackInTheWorkingDirectoryPlays) {
  TempDir dir;
  std::filesystem::copy_file(BF_SOUNDTRACK, dir.Path() / "Sour fern.mp3");
  const std::string played = PlayIntoWav(dir);
  EXPECT_TRUE(Application.Terminated());
  TPcm pcm, soundtrack;
  ASSERT_TRUE(ReadWav(played, pcm));
  ASSERT_TRUE(DecodeMp3(BF_SOUNDTRACK, soundtrack));
  EXPECT_EQ(pcm.rate, soundtrack.rate);
  EXPECT_EQ(pcm.channels, soundtrack.channels);
  ASSERT_FALSE(pcm.bytes.empty());
  ASSERT_LE(pcm.bytes.size(), soundtrack.bytes.size());
  EXPECT_TRUE(pcm.bytes == soundtrack.bytes.substr(0, pcm.bytes.size())) << "the soundtrack from its start";
  ExpectEverythingBack();
}

// The main window as designed, before its creation handler runs.
TEST(Form1Design, CaptionControlsAndSizing) {
  ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
  TForm1 form(nullptr);
  EXPECT_EQ(form.Caption(), ":: ");
  EXPECT_EQ(form.Position, poScreenCenter);
  EXPECT_TRUE(form.KeyPreview);
  EXPECT_FALSE(form.TrackBar1->Visible());
  EXPECT_EQ(form.TrackBar1->Max(), 120000);
  EXPECT_EQ(form.TrackBar1->Position(), 0);
  // The hidden track bar leaves the whole client area to the drawing control.
  EXPECT_EQ(form.Width(), 648);
  EXPECT_EQ(form.Height(), 486);
  EXPECT_EQ(form.Draw1->Left(), 0);
  EXPECT_EQ(form.Draw1->Top(), 0);
  EXPECT_EQ(form.Draw1->Width(), 648);
  EXPECT_EQ(form.Draw1->Height(), 486);

  const struct {
    int width, height;
  } sizes[] = {{1024, 768}, {642, 482}, {646, 484}, {648, 486}, {1280, 960}, {2, 2}, {0, 0}};
  for (const auto& size : sizes) {
    int width = size.width, height = 123;
    bool resize = true;
    form.FormCanResize(&form, width, height, resize);
    EXPECT_EQ(width, size.width);
    EXPECT_EQ(height, size.height) << "width " << size.width;
    EXPECT_TRUE(resize);
  }
}

// Without a player the handlers have nothing to stop or set.
TEST(Form1Design, HandlersWithoutAPlayerDoNothing) {
  ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
  TForm1 form(nullptr);
  WORD key = VK_ESCAPE;
  form.FormKeyDown(&form, key, 0);
  TCloseAction action = caHide;
  form.FormClose(&form, action);
  EXPECT_EQ(action, caHide);
  form.TrackBar1Change(&form);
  Application.ProcessMessages();
  EXPECT_FALSE(Application.Terminated());
}

}  // namespace
