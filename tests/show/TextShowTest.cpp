// The logo flight on the player: its picture from the show's pack; with a logo of the test's
// own, of one colour whose fifth is whole in 8 bits, the 21 additive copies read back as pixels
// (a pixel covered by n copies is n fifths), counted from the path's position and roll and the
// pulse of the demo clock; the path's keys at their stretched times; and the states it leaves
// for the parts after it.
#include "show/Parts/TextShow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Components/opengl/newOpenGL.h"
#include "show/Parts/Camera.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/show/ShowPlayer.h"
#include "tests/show/ViewFrames.h"

namespace {

// A fifth of the test logo's colour (50, 25, 10).
constexpr double kFifth[3] = {10.0, 5.0, 2.0};
constexpr int kCopies = 21;
constexpr double kLogoHalfWidth = 4.0;
constexpr double kLogoHalfHeight = 1.0;

// Where the path puts the logo: position and roll in degrees.
struct TPose {
  double X, Y, Z, Angle;
};

// Whether the path's four values are the pose, to a ten-thousandth.
testing::AssertionResult PoseIs(const std::vector<double>& values, const TPose& pose) {
  const double want[4] = {pose.X, pose.Y, pose.Z, pose.Angle};
  if (values.size() != 4) return testing::AssertionFailure() << values.size() << " values";
  for (int i = 0; i < 4; ++i)
    if (std::abs(values[i] - want[i]) > 1e-4)
      return testing::AssertionFailure() << "value " << i << " is " << values[i] << ", not " << want[i];
  return testing::AssertionSuccess();
}

// The pulse factor at demo time t, as the part passes it on.
double Pulse(double t) { return static_cast<float>(1.02L + 0.02L * std::sin(4.0L * t)); }

// The colour of pixel (x, y): a fifth of the logo for each copy over it; none within a pixel of
// any copy's edge.
std::optional<TRgba> CopiesPixel(const TPose& pose, double t, const TCameraView& view, int x, int y) {
  const TPlanePoint p = view.At(x, y, pose.Z);
  const double angle = pose.Angle * std::numbers::pi / 180;
  const double dx = p.X - pose.X, dy = p.Y - pose.Y;
  const double qx = std::abs(std::cos(angle) * dx + std::sin(angle) * dy);
  const double qy = std::abs(-std::sin(angle) * dx + std::cos(angle) * dy);
  const double s = Pulse(t);
  int covering = 0;
  for (int k = 1; k <= kCopies; ++k) {
    const double scale = std::pow(s, k);
    const double w = kLogoHalfWidth * scale, h = kLogoHalfHeight * scale;
    const double margin = view.PixelSize(pose.Z);
    if ((std::abs(qx - w) < margin && qy < h + margin) || (std::abs(qy - h) < margin && qx < w + margin))
      return std::nullopt;
    if (qx <= w && qy <= h) ++covering;
  }
  return TRgba{covering * kFifth[0] / 255, covering * kFifth[1] / 255, covering * kFifth[2] / 255, 0};
}

class TextShowTest : public ShowPlayerTest {
 protected:
  // The logo part with its recorder.
  TPathRecorder* AddRecorded(float start, float end) {
    auto* show = Add<TTextShow>(start, end);
    auto* recorder = Add<TPathRecorder>(start, end);
    recorder->Path = &show->Path;
    return recorder;
  }
};

// A demo time and the LocalTime the logo is shown at; the part starts at their difference.
struct TFrameCase {
  const char* name;
  double time;
  double localTime;
  TPose pose;
};

void PrintTo(const TFrameCase& c, std::ostream* os) { *os << c.name; }

class TextShowFrameTest : public TextShowTest, public testing::WithParamInterface<TFrameCase> {};

TEST_P(TextShowFrameTest, TheCopiesAddUpAroundThePathsPositionAndPulseWithTheDemoClock) {
  const TFrameCase& c = GetParam();
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  TPathRecorder* recorder = AddRecorded(static_cast<float>(c.time - c.localTime), 200);
  TFrameProbe* probe = RunThrough({c.time});
  ASSERT_EQ(probe->Shots.size(), 1u);
  const TShot& shot = probe->Shots[0];
  const auto at = recorder->Values.find(shot.Time);
  ASSERT_NE(at, recorder->Values.end());
  EXPECT_TRUE(PoseIs(at->second, c.pose));
  const TCameraView view(width_, height_);
  EXPECT_TRUE(FrameMatchesWhereKnown(
      shot.Frame, [&](int x, int y) { return CopiesPixel(c.pose, shot.Time, view, x, y); }, 2,
      width_ * height_ / 2));
}

// At LocalTime 8 the logo is at (-5, 0, -5) rolled 45 degrees, at 12 at (5, 0, -5) unrolled.
// The pulse: 1.02 at demo time 0, 1.04 at pi/8 (the largest copy 1.04^21, about 2.279 times the
// logo), 1.00 at 3 pi/8 (every copy on the first).
INSTANTIATE_TEST_SUITE_P(
    Pulse, TextShowFrameTest,
    testing::Values(TFrameCase{"Rolled", 0.0, 8.0, {-5, 0, -5, 45}},
                    TFrameCase{"Largest", std::numbers::pi / 8, 8.0, {-5, 0, -5, 45}},
                    TFrameCase{"Smallest", 3 * std::numbers::pi / 8, 8.0, {-5, 0, -5, 45}},
                    TFrameCase{"Unrolled", 30.0, 12.0, {5, 0, -5, 0}}),
    [](const testing::TestParamInfo<TFrameCase>& param) { return std::string(param.param.name); });

// The keys sit at four times their table times; past the last one the logo stays there.
TEST_F(TextShowTest, ThePathPassesItsKeysAtTheirStretchedTimes) {
  Add<TCamera>(0, 0);
  TPathRecorder* recorder = AddRecorded(10, 60);
  const std::vector<std::pair<double, TPose>> keys = {
      {10.0, {-45, 0, -30, 0}}, {14.0, {-15, 0, -30, 0}},  {18.0, {-5, 0, -5, 45}},
      {26.0, {15, 0, -30, -45}}, {30.0, {45, 0, -30, -45}}, {34.0, {55, 0, -30, -45}},
      {40.0, {55, 0, -30, -45}},
  };
  std::vector<double> times;
  for (const auto& key : keys) times.push_back(key.first);
  TFrameProbe* probe = RunThrough(times);
  ASSERT_EQ(probe->Shots.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "at " << keys[i].first << " s");
    const auto at = recorder->Values.find(probe->Shots[i].Time);
    ASSERT_NE(at, recorder->Values.end());
    EXPECT_TRUE(PoseIs(at->second, keys[i].second));
  }
}

// A part after the logo finds the camera's model-view matrix, blending as if off, the depth
// test and depth writes on, and unit 1 with the logo and its constant colour of a fifth.
TEST_F(TextShowTest, ThePartsAfterTheLogoFindTheCamerasMatrixAndTheStatesRestored) {
  Add<TCamera>(0, 0);
  Add<TTextShow>(0, 10);
  TFrameProbe* probe = RunThrough({4.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  ExpectCameraMatrices(probe->Shots[0], width_, height_);
  using namespace newOpenGL;
  ExpectOpaqueDrawingRestored();
  const glread::TOnUnit unit1(1);
  EXPECT_TRUE(glread::IsEnabled(GL_TEXTURE_2D));
  GLfloat color[4] = {};
  glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
  for (GLfloat channel : color) EXPECT_FLOAT_EQ(channel, 0.2f);
  EXPECT_EQ(glread::TexEnv(GL_COMBINE_RGB_ARB), GL_MODULATE);
}

TEST_F(TextShowTest, TheLogoIsLoadedFromTheShowsPack) {
  auto* show = Add<TTextShow>(10, 40);
  const TPackPicture picture("marnocklogo.tga");
  const T3dTextureFaceInfo loaded = show->Texture->GetFaceInfo(0);
  EXPECT_EQ(loaded.Width, picture.Width);
  EXPECT_EQ(loaded.Height, picture.Height);
  EXPECT_NE(loaded.Data, nullptr);
}

}  // namespace
