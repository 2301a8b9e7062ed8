// The two scrolling texts on the player: each with its picture from the show's pack; and, with
// pictures of the test's own, their pictures at the positions their paths give for LocalTime,
// read back as pixels, and the paths' ends.
#include "show/Parts/TextViews.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "show/Parts/Camera.h"
#include "tests/show/ShowPlayer.h"
#include "tests/show/ViewFrames.h"

namespace {

constexpr int kTolerance = 3;

class TextViewsTest : public ShowPlayerTest {
 protected:
  // The view class Part with its recorder, at the show's times.
  template <class Part>
  TPathRecorder* AddRecorded(float start, float end) {
    auto* view = Add<Part>(start, end);
    auto* recorder = Add<TPathRecorder>(start, end);
    recorder->Path = &view->Path;
    return recorder;
  }
};

TEST_F(TextViewsTest, EachTextScrollsUpAlongItsPathAndStaysAtItsEnd) {
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  TPathRecorder* first = AddRecorded<TfirstView>(20, 100);
  TPathRecorder* second = AddRecorded<TSecondView>(92, 195);
  struct Case {
    double time;
    const char* picture;
    double x, y, z;  // the expected position
  };
  const Case cases[] = {
      {36.0, "RealText.tga", 3.4, -2.0, 2.0},    // the first text 0.5 units a second from (3.4, -10, 2)
      {44.0, "RealText.tga", 3.4, 2.0, 2.0},
      {60.0, "RealText.tga", 3.4, 10.0, 2.0},    // above the view
      {99.0, "RealText1.tga", 3.4, -20.0 + 50.0 / 47 * 7, -6.0},  // the second, 50/47 a second
      {110.8, "RealText1.tga", 3.4, -20.0 + 50.0 / 47 * 18.8, -6.0},
      {139.0, "RealText1.tga", 3.4, 30.0, -6.0},  // its last key, at LocalTime 47
      {160.0, "RealText1.tga", 3.4, 30.0, -6.0},  // and after it
  };
  std::vector<double> times;
  for (const Case& c : cases) times.push_back(c.time);
  TFrameProbe* probe = RunThrough(times);
  ASSERT_EQ(probe->Shots.size(), std::size(cases));

  const TCameraView view(width_, height_);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "at " << c.time << " s");
    const TPackPicture picture(c.picture);
    const TViewQuad quad{c.x, c.y, c.z, 10, 10};
    EXPECT_TRUE(FrameMatchesWhereKnown(
        probe->Shots[i].Frame, [&](int x, int y) { return ViewPixel(picture, quad, view, x, y); }, kTolerance,
        width_ * height_ / 2));
    // Also where the text is out of the view.
    const TPathRecorder* recorder = c.z > 0 ? first : second;
    const auto at = recorder->Values.find(probe->Shots[i].Time);
    ASSERT_NE(at, recorder->Values.end());
    ASSERT_EQ(at->second.size(), 3u);
    EXPECT_NEAR(at->second[0], c.x, 1e-6);
    EXPECT_NEAR(at->second[1], c.y, 1e-5);
    EXPECT_NEAR(at->second[2], c.z, 1e-6);
  }
}

TEST_F(TextViewsTest, EachTextLoadsItsPictureFromTheShowsPack) {
  auto* first = Add<TfirstView>(20, 100);
  auto* second = Add<TSecondView>(92, 195);
  for (auto [view, name] : {std::pair<TImageView*, const char*>{first, "realtext.tga"}, {second, "realtext1.tga"}}) {
    SCOPED_TRACE(name);
    const TPackPicture picture(name);
    const T3dTextureFaceInfo loaded = view->Texture->GetFaceInfo(0);
    EXPECT_EQ(loaded.Width, picture.Width);
    EXPECT_EQ(loaded.Height, picture.Height);
    EXPECT_NE(loaded.Data, nullptr);
  }
}

}  // namespace
