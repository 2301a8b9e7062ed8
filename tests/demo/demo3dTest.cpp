// The demo player on a real window inside an FLTK form: the order of the parts' calls over
// frames, their activity windows on the clock, the end after 129 seconds, a quit during a
// dispatch, and the frame-rate text. The clock runs on a counter the test drives: every
// reading is 10 ms after the one before.
#include "Components/demo/demo3d.h"

#include <gtest/gtest.h>
// After GoogleTest: the X headers' macros would clash with it.
#include <FL/Fl.H>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Components/core/NetDebug.h"
#include "platform/forms/Application.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/win/Windows.h"
#include "tests/images/FakeContext.h"
#include "tests/support/Loopback.h"
#include "tests/support/PlayerWindow.h"
#include "tests/support/Raises.h"

namespace {

std::vector<std::string> gLog;

// Records its calls as "<name>.<call>".
class TRecordingPart : public TDemoPart {
 public:
  std::string Name;
  void Init() override {
    TDemoPart::Init();
    gLog.push_back(Name + ".Init");
  }
  void Enter() override {
    TDemoPart::Enter();
    gLog.push_back(Name + ".Enter");
  }
  void Update() override { gLog.push_back(Name + ".Update"); }
  void Draw(bool First) override {
    TDemoPart::Draw(First);
    gLog.push_back(Name + (First ? ".Draw(first)" : ".Draw"));
  }
  void AfterDraw() override { gLog.push_back(Name + ".AfterDraw"); }
  void Leave() override {
    TDemoPart::Leave();
    gLog.push_back(Name + ".Leave");
  }
};

// Always active and first: logs each frame's clock and moves the clock to the next value of a
// script at the end of the frame (the 10 ms of the frame are taken off, the step adds them).
class TClockPart : public TDemoPart {
 public:
  std::vector<double> Script;
  size_t Frame = 0;
  void Update() override { gLog.push_back("frame " + std::to_string(Frame)); }
  void AfterDraw() override {
    ++Frame;
    if (Frame < Script.size()) Timing->SetTotalTime(Script[Frame] - static_cast<double>(0.01f));
  }
};

class DemoPlayerTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    counter_.Step = 10000;  // every reading 10 ms after the one before
    PlayerWindowTest::SetUp();
    gLog.clear();
  }
  template <class Part>
  Part* Add(float start, float end, const std::string& name = {}) {
    Part* part = new Part;
    if constexpr (std::is_same_v<Part, TRecordingPart>) part->Name = name;
    player_->AddPart(TRef<IDemoPart>(part), start, end);
    return part;
  }
};

TEST_F(DemoPlayerTest, InitMakesTheDeviceItsFirstContextAndAnEmptyTimeline) {
  ASSERT_TRUE(player_->GetDevice());
  EXPECT_TRUE(player_->GetDevice()->GetCurrentContext());
  EXPECT_EQ(player_->GetDevice()->GetActiveContext().Get(), player_->GetDevice()->GetCurrentContext().Get());
  EXPECT_TRUE(player_->GetScene());
}

TEST_F(DemoPlayerTest, PartsSeeTheirWindowsOnTheClockAndTheShowEndsAfter129Seconds) {
  TClockPart* clock = Add<TClockPart>(0, 0);
  clock->Script = {0.0, 1.999, 2.0, 30.0, 59.999, 60.0, 100.0, 129.0, 129.5, 129.6};
  Add<TRecordingPart>(2.0f, 60.0f, "window");
  Add<TRecordingPart>(0.0f, 0.0f, "always");
  EXPECT_EQ(gLog, (std::vector<std::string>{"window.Init", "always.Init"}));
  gLog.clear();
  player_->Run();

  const std::vector<std::string> expected = {
      // t = 0: the clock part is drawn first; the windowed part waits.
      "frame 0", "always.Enter", "always.Update", "always.Draw", "always.AfterDraw",
      "frame 1", "always.Update", "always.Draw", "always.AfterDraw",  // 1.999
      // 2.0 exactly: entered, updated, drawn in list order, then finished.
      "frame 2", "window.Enter", "window.Update", "always.Update", "window.Draw", "always.Draw",
      "window.AfterDraw", "always.AfterDraw",
      "frame 3", "window.Update", "always.Update", "window.Draw", "always.Draw", "window.AfterDraw",
      "always.AfterDraw",
      "frame 4", "window.Update", "always.Update", "window.Draw", "always.Draw", "window.AfterDraw",
      "always.AfterDraw",
      // 60.0 exactly: no longer active, left in the third pass.
      "frame 5", "always.Update", "always.Draw", "window.Leave", "always.AfterDraw",
      "frame 6", "always.Update", "always.Draw", "always.AfterDraw",  // 100
      "frame 7", "always.Update", "always.Draw", "always.AfterDraw",  // 129.0 goes on
      "frame 8", "always.Update", "always.Draw", "always.AfterDraw",  // 129.5 asks for the end
      "frame 9", "always.Update", "always.Draw", "always.AfterDraw",  // ... and one more frame runs
  };
  EXPECT_EQ(gLog, expected);
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(DemoPlayerTest, OnlyTheFirstActivePartIsToldItIsFirst) {
  Add<TRecordingPart>(5.0f, 6.0f, "later");
  Add<TRecordingPart>(0.0f, 0.0f, "a");
  Add<TRecordingPart>(0.0f, 0.0f, "b");
  Add<TRecordingPart>(0.0f, 0.0f, "c");
  Fl::add_timeout(0.0, [](void*) { Application.Terminate(); });  // ends after the first frame
  gLog.clear();
  player_->Run();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Enter", "a.Update", "b.Enter", "b.Update", "c.Enter", "c.Update",
                                            "a.Draw(first)", "b.Draw", "c.Draw", "a.AfterDraw", "b.AfterDraw",
                                            "c.AfterDraw"}));
}

// Posts a quit from inside the dispatch of the frame after the one it was armed in.
class TQuitPart : public TDemoPart {
 public:
  int Frames = 0;
  void Update() override {
    if (++Frames == 3) Fl::add_timeout(0.0, [](void*) { Application.Terminate(); });
  }
};

TEST_F(DemoPlayerTest, AQuitDuringADispatchLetsThatFrameCompleteAndNoOther) {
  TQuitPart* part = Add<TQuitPart>(0, 0);
  player_->Run();
  EXPECT_EQ(part->Frames, 4);  // armed in frame 3, retrieved in frame 4's dispatch
  EXPECT_EQ(player_->GetDevice()->GetTiming()->GetFrameCount(), 4u);
}

// Reads the drawing window's text at the start of every frame.
class TTextPart : public TDemoPart {
 public:
  std::vector<std::string> Texts;
  HWND Window = 0;
  void Update() override {
    char text[128] = {};
    GetWindowTextA(Window, text, sizeof text);
    Texts.push_back(text);
    // The demo time jumps: the run's average rate falls far below the recent one.
    if (Texts.size() == 6) Timing->SetTotalTime(100.0);
    if (Texts.size() == 22) DemoDevice->Stop();  // the next frame still runs
  }
};

TEST_F(DemoPlayerTest, TheFrameRateTextIsSetEveryTenthFrame) {
  TTextPart* part = Add<TTextPart>(0, 0);
  part->Window = drawing_;
  player_->Run();
  ASSERT_EQ(part->Texts.size(), 23u);
  // Text k is read in frame k, after k frames were counted.
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(part->Texts[k], "") << k;
  for (size_t k = 10; k < 20; ++k) EXPECT_EQ(part->Texts[k], "FPS:100.000,  Time:100.050") << k;
  EXPECT_EQ(part->Texts[20], "FPS:100.000,  Time:100.150");
}

TEST_F(DemoPlayerTest, APartWhoseInitRaisesIsNotAdded) {
  class TFailingPart : public TDemoPart {
   public:
    void Init() override { throw Exception("no"); }
  };
  EXPECT_THROW(player_->AddPart(TDemoPart::NewPart<TFailingPart>(), 0, 0), Exception);
  auto* player = dynamic_cast<TDemo3dDevice*>(player_.Get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Parts->Count(), 0);
}

// Records the local time of every draw and asks for the end at the first.
class TLocalTimePart : public TDemoPart {
 public:
  std::vector<double> Times;
  void Draw(bool First) override {
    TDemoPart::Draw(First);
    Times.push_back(LocalTime);
    if (Times.size() == 1) DemoDevice->Stop();
  }
};

// The clock just below 20.0 rounds to 20.0 as a float: the part starting at 20.0 is active in
// that frame and sees the unrounded, slightly negative local time.
TEST_F(DemoPlayerTest, TheActivityTestUsesTheRoundedClockAndLocalTimeTheExactOne) {
  TClockPart* clock = Add<TClockPart>(0, 0);
  clock->Script = {0.0, 19.9999999};
  TLocalTimePart* late = Add<TLocalTimePart>(20.0f, 30.0f);
  player_->Run();
  ASSERT_EQ(clock->Frame, 3u);  // 0.0, 19.9999999 and the frame after the request
  ASSERT_EQ(late->Times.size(), 2u);
  EXPECT_LT(late->Times[0], 0.0);
  EXPECT_NEAR(late->Times[0], -1e-7, 1e-12);
  EXPECT_NEAR(late->Times[1], 0.01 - 1e-7, 1e-9);
}

// A context that logs its viewport resets and presents.
class TRecordingContext : public TFakeContext {
 public:
  explicit TRecordingContext(std::string name) : TFakeContext(320, 240, 1), name_(std::move(name)) {}
  void ResetViewport() override { gLog.push_back(name_ + ".ResetViewport"); }
  void SwapBuffers() override { gLog.push_back(name_ + ".SwapBuffers"); }

 private:
  std::string name_;
};

// Makes another context the device's active one while it updates.
class TSwitchingPart : public TDemoPart {
 public:
  TRef<I3dContext> Next;
  void Update() override {
    gLog.push_back("switch");
    Device->SetActiveContext(Next);
  }
};

// The viewport of the context active at the frame's start is reset before any part runs; the
// context active at its end is presented, after every part ran.
TEST_F(DemoPlayerTest, TheFrameResetsTheActiveViewportFirstAndPresentsTheActiveContextLast) {
  const TRef<I3dContext> first(new TRecordingContext("first"));
  TSwitchingPart* switching = Add<TSwitchingPart>(0, 0);
  switching->Next = TRef<I3dContext>(new TRecordingContext("second"));
  player_->GetDevice()->SetActiveContext(first);
  Fl::add_timeout(0.0, [](void*) { Application.Terminate(); });  // ends after the first frame
  gLog.clear();
  player_->Run();
  EXPECT_EQ(gLog, (std::vector<std::string>{"first.ResetViewport", "switch", "second.ResetViewport",
                                            "second.SwapBuffers"}));
}

// With no part active nothing is drawn, but the frame is still presented and counted.
TEST_F(DemoPlayerTest, AFrameWithNoActivePartIsStillPresentedAndCounted) {
  const TRef<I3dContext> recording(new TRecordingContext("window"));
  TRecordingPart* later = Add<TRecordingPart>(5.0f, 6.0f, "later");
  player_->GetDevice()->SetActiveContext(recording);
  Fl::add_timeout(0.0, [](void*) { Application.Terminate(); });
  gLog.clear();
  player_->Run();
  EXPECT_EQ(gLog, (std::vector<std::string>{"window.ResetViewport", "window.SwapBuffers"}));
  EXPECT_EQ(player_->GetDevice()->GetTiming()->GetFrameCount(), 1u);
  EXPECT_FALSE(later->IsEntered());
}

// Moves the demo time far ahead in every frame, so that the run's average rate is far below
// the recent one, and asks for the end in the first.
class TJumpingPart : public TDemoPart {
 public:
  void Update() override {
    Timing->SetTotalTime(50.0);
    if (!Stopped) DemoDevice->Stop();
    Stopped = true;
  }
  bool Stopped = false;
};

// Every frame sends the last frame's rate as "FPS" and the recent rate as "AverageFPS" with the
// channel's frame number, then counts the frame on the channel.
TEST_F(DemoPlayerTest, EveryFrameReportsItsRatesToTheDebugChannel) {
  TLoopbackReceiver receiver;
  TLoopbackListener blockListener;
  TUdpClient values;
  values.Host = "127.0.0.1";
  values.Port = receiver.Port();
  TTcpConnection blocks;
  blocks.Host = "127.0.0.1";
  blocks.Port = blockListener.Port();
  blocks.Connect();
  TLoopbackPeer blockPeer = blockListener.Accept();
  const uint32_t frame = DebugOutput->Frame;
  DebugOutput->ValueClient = &values;
  DebugOutput->BlockConnection = &blocks;
  DebugOutput->Targets = {dtNet};
  Add<TJumpingPart>(0, 0);
  player_->Run();  // two frames: the request was made outside a dispatch
  const TDebugTargets targets = DebugOutput->Targets;
  DebugOutput->Targets = {};
  DebugOutput->ValueClient = nullptr;
  DebugOutput->BlockConnection = nullptr;
  EXPECT_EQ(targets, TDebugTargets{dtNet});
  EXPECT_EQ(DebugOutput->Frame, frame + 2);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string datagram = receiver.Receive().value_or("");
    const std::string name = i % 2 == 0 ? "FPS" : "AverageFPS";
    ASSERT_EQ(datagram.size(), 20u + name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(datagram.data());
    EXPECT_EQ(GetU32LE(bytes + 8), frame + i / 2);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(datagram.substr(16, name.size()), name);
    const uint32_t bits = GetU32LE(bytes + 16 + name.size());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_FLOAT_EQ(value, 100.0f);
  }
}

TEST_F(DemoPlayerTest, InitWithoutADeviceOfTheCallersRaises) {
  const TRef<IDemo3dDevice> player = TDemo3dDevice::NewDevice();
  EXPECT_RAISES(player->Init(drawing_, true), smallSysUtils::Exception, "The player has no device");
  EXPECT_FALSE(player->GetScene());
}

TEST(DemoParts, TheActivityWindowUsesTheRoundedClock) {
  TRef<IDemoPart> part = TDemoPart::NewPart<TDemoPart>();
  part->SetStartTime(2.0f);
  part->SetEndTime(60.0f);
  EXPECT_FALSE(IsPartActive(*part, std::nextafter(2.0f, 0.0f)));
  EXPECT_TRUE(IsPartActive(*part, 2.0f));
  EXPECT_TRUE(IsPartActive(*part, std::nextafter(60.0f, 0.0f)));
  EXPECT_FALSE(IsPartActive(*part, 60.0f));
  part->SetEndTime(1.0f);  // an end not after the start: always active
  EXPECT_TRUE(part->IsAlwaysActive());
  EXPECT_TRUE(IsPartActive(*part, -5.0f));
  // A start time that is not a number is never after the clock.
  part->SetStartTime(std::nanf(""));
  part->SetEndTime(60.0f);
  EXPECT_FALSE(part->IsAlwaysActive());
  EXPECT_TRUE(IsPartActive(*part, 10.0f));
  EXPECT_FALSE(IsPartActive(*part, 60.0f));
}

}  // namespace
