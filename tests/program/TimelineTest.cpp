// The show's timeline on the player with the show's own pack, the clock driven through chosen
// times: at each, the parts in view there show (the same frame drawn without the part differs),
// the active parts whose path has taken them out of view change nothing, and the frame drawn
// twice at one time is the same twice.
#include "show/Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "platform/win/Windows.h"
#include "show/Parts.h"
#include "tests/support/PlayerWindow.h"

namespace {

// A schedule row's part behind a switch: the player reaches the part through it, and the test
// can keep the part from drawing for a frame (it still enters, updates and leaves).
class TSwitchedPart : public TDemoPart {
 public:
  explicit TSwitchedPart(TRef<IDemoPart> inner) : inner_(std::move(inner)) {}

  void SetDevice(TRef<IDemo3dDevice> Player) override { inner_->SetDevice(Player); }
  void SetStartTime(float Value) override { inner_->SetStartTime(Value); }
  void SetEndTime(float Value) override { inner_->SetEndTime(Value); }
  float GetStartTime() override { return inner_->GetStartTime(); }
  float GetEndTime() override { return inner_->GetEndTime(); }
  bool IsAlwaysActive() override { return inner_->IsAlwaysActive(); }
  void Init() override { inner_->Init(); }
  bool IsEntered() override { return inner_->IsEntered(); }
  void Enter() override { inner_->Enter(); }
  void Update() override { inner_->Update(); }
  void Draw(bool First) override {
    if (!Off) inner_->Draw(First);
  }
  void AfterDraw() override {
    if (!Off) inner_->AfterDraw();
  }
  void Leave() override { inner_->Leave(); }

  bool Off = false;

 private:
  TRef<IDemoPart> inner_;
};

using TPixels = std::vector<uint8_t>;

// One frame to draw at a chosen time: with every part, or with one part switched off.
struct TTake {
  double time;
  int off;  // index into the schedule, -1 for none
  TPixels pixels;
};

// Last in the list and always active. Each chosen time is reached in one frame and then held
// (the clock does not move between the frames at it) while the takes at it are drawn one frame
// each; after the last take the player is stopped.
class TTimelineProbe : public TDemoPart {
 public:
  void AfterDraw() override {
    const double now = Timing->GetTotalTime();
    if (next_ > 0 && next_ <= Takes->size()) {
      TTake& drawn = (*Takes)[next_ - 1];
      EXPECT_EQ(now, drawn.time);
      drawn.pixels.resize(static_cast<size_t>(Width) * Height * 4);
      Device->GetActiveContext()->ReadBackBuffer(0, 0, Width, Height, drawn.pixels.data());
    }
    for (TSwitchedPart* part : *Parts) part->Off = false;
    if (next_ < Takes->size()) {
      const TTake& take = (*Takes)[next_];
      if (take.off >= 0) (*Parts)[static_cast<size_t>(take.off)]->Off = true;
      // The frame of the first take at a time arrives at it; the others stay there.
      Counter->SetSeconds(take.time);
    } else if (next_ == Takes->size()) {
      DemoDevice->Stop();
    }
    ++next_;
  }

  std::vector<TTake>* Takes = nullptr;
  std::vector<TSwitchedPart*>* Parts = nullptr;
  TDrivenCounter* Counter = nullptr;
  int Width = 0, Height = 0;

 private:
  size_t next_ = 0;
};

// Pixels whose colour differs by more than a rounding step.
int DifferingPixels(const TPixels& a, const TPixels& b) {
  int count = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
        ++count;
        break;
      }
  return count;
}

class TimelineTest : public PlayerWindowTest {};

TEST_F(TimelineTest, EveryActivePartShowsInTheFramesOfChosenTimes) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(drawing_, &client));
  const int width = client.right - client.left, height = client.bottom - client.top;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  TFlexibleStream::SetLoadMode(lmPackedResource);
  TFlexibleStream::OpenPackResource("FILES");

  // The parts as the main window adds them, each behind a switch. Without NV texture shaders
  // (Mesa has none) the render-to-texture rows are left out, as the main window leaves them.
  const bool textureShaders = player_->GetDevice()->GetActiveContext()->GetCaps().TextureShaderNV;
  const std::vector<TScheduleRow> rows(PartSchedule().begin(), PartSchedule().end());
  std::vector<TSwitchedPart*> parts;
  std::vector<const TScheduleRow*> added;
  for (const TScheduleRow& row : rows) {
    if (row.NeedsTextureShaders && !textureShaders) continue;
    auto* part = new TSwitchedPart(row.NewPart ? row.NewPart() : TDemoPart::NewPart<TLoading>());
    player_->AddPart(TRef<IDemoPart>(part), row.StartTime, row.EndTime);
    parts.push_back(part);
    added.push_back(&row);
  }

  // What each chosen time shows, worked out from the parts' windows, fades and paths: the
  // object views and the scrolling texts travel through the view and out of it again.
  struct TExpected {
    double time;
    std::set<std::string> shown;
    std::set<std::string> outOfView;
  };
  const TExpected expected[] = {
      {1, {"TLoading"}, {}},
      {4, {"TLoading", "TBgLight", "TFgLight"}, {}},
      {18, {"TBgLight", "TFgLight", "TTextShow"}, {}},
      {30, {"TBgLight", "TFgLight", "TObjectView2", "TfirstView"}, {"TTextShow"}},
      {45, {"TBgLight", "TFgLight", "TObjectView2", "TfirstView"}, {}},
      {50, {"TBgLight", "TFgLight", "TObjectView2", "TfirstView"}, {"TObjectView4"}},
      {60, {"TBgPeace", "TFgPeace", "TObjectView4"}, {"TfirstView"}},
      {80, {"TBgRipping", "TFgRipping", "TObjectView3", "TObjectView"}, {"TfirstView"}},
      {88, {"TBgRipping", "TFgRipping", "TObjectView3", "TObjectView"}, {"TfirstView"}},
      {99, {"TBgRipping", "TBgCred", "TFgCred", "TSecondView"}, {"TfirstView"}},
      {110, {"TBgCred", "TFgCred", "TSecondView"}, {}},
      {124, {"TBgCred", "TFgCred"}, {"TSecondView"}},
  };
  std::vector<TTake> takes;
  for (const TExpected& e : expected) {
    takes.push_back({e.time, -1, {}});
    for (size_t i = 0; i < added.size(); ++i) {
      const std::string name = added[i]->Name;
      // The camera clears the frame and sets up the view the others draw in: it stays.
      if (name == "TCamera" || !IsPartActive(*parts[i], static_cast<float>(e.time))) continue;
      EXPECT_TRUE(e.shown.count(name) + e.outOfView.count(name) == 1) << name << " is active at " << e.time;
      takes.push_back({e.time, int(i), {}});
    }
    takes.push_back({e.time, -1, {}});
  }
  auto* probe = new TTimelineProbe;
  probe->Takes = &takes;
  probe->Parts = &parts;
  probe->Counter = &counter_;
  probe->Width = width;
  probe->Height = height;
  player_->AddPart(TRef<IDemoPart>(probe), 0, 0);
  counter_.SetSeconds(0);
  player_->Run();

  size_t first = 0;
  for (size_t i = 0; i < takes.size(); ++i) {
    const TTake& take = takes[i];
    ASSERT_FALSE(take.pixels.empty()) << "no frame at " << take.time;
    if (take.off < 0) {
      if (i > first && takes[first].time == take.time) {
        EXPECT_EQ(DifferingPixels(takes[first].pixels, take.pixels), 0) << "the same frame twice at " << take.time;
      }
      first = i;
      continue;
    }
    const std::string name = added[static_cast<size_t>(take.off)]->Name;
    const int differing = DifferingPixels(takes[first].pixels, take.pixels);
    const auto at = std::find_if(std::begin(expected), std::end(expected), [&](const TExpected& e) { return e.time == take.time; });
    ASSERT_NE(at, std::end(expected));
    if (at->shown.count(name)) {
      EXPECT_GE(differing, width * height / 1000) << name << " at " << take.time << " s changes " << differing << " pixels";
    } else {
      EXPECT_EQ(differing, 0) << name << " is out of view at " << take.time << " s";
    }
  }
  TFlexibleStream::SetLoadMode(lmFile);
}

}  // namespace
