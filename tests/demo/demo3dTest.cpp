// The demo player on a real window inside an FLTK form: the order of the parts' calls over
// frames, their activity windows on the clock, the end after 129 seconds, a quit during a
// dispatch, and the frame-rate text. The clock runs on a counter the test drives: every
// reading is 10 ms after the one before.
#include "Components/demo/demo3d.h"

#include <gtest/gtest.h>
// After GoogleTest: the X headers' macros would clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cmath>
#include <string>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/win/Time.h"
#include "platform/win/Windows.h"

namespace {

class TTenMillisecondCounter : public TPerformanceCounterSource {
 public:
  int64_t Frequency() override { return 1000000; }
  int64_t Counter() override { return now_ += 10000; }

 private:
  int64_t now_ = 0;
};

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

class DemoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    // The show's end is a retrieved quit, which cannot be taken back: one test per process, as
    // CTest runs them.
    ASSERT_FALSE(Application.Terminated()) << "run one test per process";
    SetPerformanceCounterSource(&counter_);
    form_ = std::make_unique<Fl_Window>(320, 240, "player test");
    form_->show();
    for (int i = 0; i < 100 && !fl_xid(form_.get()); ++i) Fl::wait(0.01);
    ASSERT_NE(fl_xid(form_.get()), 0u);
    drawing_ = CreateNativeChildWindow(fl_xid(form_.get()), 0, 0, 320, 240);
    ASSERT_NE(drawing_, 0u);
    player_ = TDemo3dDevice::NewDevice();
    player_->Init(drawing_, false);
    gLog.clear();
  }
  void TearDown() override {
    player_.Reset();
    if (drawing_) DestroyWindow(drawing_);
    form_.reset();
    SetPerformanceCounterSource(nullptr);
  }
  template <class Part>
  Part* Add(float start, float end, const std::string& name = {}) {
    Part* part = new Part;
    if constexpr (std::is_same_v<Part, TRecordingPart>) part->Name = name;
    player_->AddPart(TRef<IDemoPart>(part), start, end);
    return part;
  }

  TTenMillisecondCounter counter_;
  std::unique_ptr<Fl_Window> form_;
  HWND drawing_ = 0;
  TRef<IDemo3dDevice> player_;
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
  for (size_t k = 10; k < 20; ++k) EXPECT_EQ(part->Texts[k], "FPS:100.000,  Time:0.100") << k;
  EXPECT_EQ(part->Texts[20], "FPS:100.000,  Time:0.200");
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
  // A clock just below 20.0 that rounds to 20.0 as a float makes a part starting at 20.0 active.
  EXPECT_EQ(static_cast<float>(19.9999999), 20.0f);
}

}  // namespace
