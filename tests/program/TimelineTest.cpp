// The show's timeline: its rows as the show is meant to have them (class, activity window and
// the texture-shader condition, kept here), and the timeline on the player with the show's own
// pack, the clock driven through chosen times: at each, the parts expected there are active,
// those in view show (the same frame drawn without the part differs), the active parts whose
// path has taken them out of view change nothing, and the frame drawn twice at one time is the
// same twice.
#include "show/Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <typeinfo>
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

// One row of the timeline as it should be: the part's class (none for the loading part, which
// the main window makes itself), its window and whether it needs NV texture shaders.
struct TRowExpected {
  const char* Name;
  const std::type_info* Class;
  float StartTime, EndTime;
  bool NeedsTextureShaders;
};

const TRowExpected kRows[] = {
    {"TCamera", &typeid(TCamera), 0, 0, false},
    {"TTxWrap", &typeid(TTxWrap), 0, 131, true},
    {"TLoading", nullptr, 0, 6, false},
    {"TBgLight", &typeid(TBgLight), 2, 60, false},
    {"TBgPeace", &typeid(TBgPeace), 56, 74, false},
    {"TBgRipping", &typeid(TBgRipping), 70, 101, false},
    {"TBgCred", &typeid(TBgCred), 97, 127, false},
    {"TTextShow", &typeid(TTextShow), 10, 40, false},
    {"TObjectView2", &typeid(TObjectView2), 20, 58, false},
    {"TfirstView", &typeid(TfirstView), 20, 100, false},
    {"TSecondView", &typeid(TSecondView), 92, 195, false},
    {"TObjectView4", &typeid(TObjectView4), 49, 70, false},
    {"TObjectView3", &typeid(TObjectView3), 70, 97, false},
    {"TObjectView", &typeid(TObjectView), 70, 97, false},
    {"TFgLight", &typeid(TFgLight), 2, 60, false},
    {"TFgPeace", &typeid(TFgPeace), 56, 74, false},
    {"TFgRipping", &typeid(TFgRipping), 70, 98, false},
    {"TFgCred", &typeid(TFgCred), 94, 127, false},
    {"TTxunWrap", &typeid(TTxunWrap), 0, 131, true},
};

TEST(PartSchedule, HoldsEveryRowInOrderWithItsClassAndWindow) {
  const std::span<const TScheduleRow> rows = PartSchedule();
  ASSERT_EQ(rows.size(), std::size(kRows));
  for (size_t i = 0; i < rows.size(); ++i) {
    const TScheduleRow& row = rows[i];
    const TRowExpected& want = kRows[i];
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << want.Name);
    EXPECT_STREQ(row.Name, want.Name);
    EXPECT_EQ(row.StartTime, want.StartTime);
    EXPECT_EQ(row.EndTime, want.EndTime);
    EXPECT_EQ(row.NeedsTextureShaders, want.NeedsTextureShaders);
    if (want.Class == nullptr) {
      EXPECT_EQ(row.NewPart, nullptr) << "the loading part drawn before the timeline is added as it is";
      continue;
    }
    ASSERT_NE(row.NewPart, nullptr);
    const TRef<IDemoPart> part = row.NewPart();
    ASSERT_TRUE(part);
    const IDemoPart& made = *part.Get();
    EXPECT_EQ(typeid(made), *want.Class) << "made " << typeid(made).name();
  }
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
    // Every part expected at this time is there and active.
    std::set<std::string> wanted = e.shown;
    wanted.insert(e.outOfView.begin(), e.outOfView.end());
    for (const std::string& name : wanted) {
      bool active = false;
      for (size_t i = 0; i < added.size(); ++i)
        active = active || (added[i]->Name == name && IsPartActive(*parts[i], static_cast<float>(e.time)));
      EXPECT_TRUE(active) << name << " is not active at " << e.time;
    }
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
