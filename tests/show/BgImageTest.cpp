// The picture layer on the player with the show's pack: its opacity over its activity window
// read back as pixels of the picture blended over a known colour, the clear when it is drawn
// first, and the matrices and states it leaves for the parts after it.
#include "show/Parts/BgImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "show/Parts/Camera.h"
#include "show/Parts/Layers.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/show/ShowPlayer.h"

namespace {

// Linear filtering, the combiner and blending each round to 8 bits.
constexpr int kTolerance = 3;

const TRgba kBackdrop{0.2, 0.4, 0.8, 1};

class BgImageTest : public ShowPlayerTest {
 protected:
  // The layer's picture at opacity over colour, stretched over the frame.
  std::function<TRgba(int, int)> Layer(const TPackPicture& picture, double opacity, TRgba under) const {
    return [&picture, opacity, under, this](int x, int y) {
      return Blend(picture.Stretched(x, y, width_, height_), opacity, under);
    };
  }
};

// The fade edge cases: a 3-second and a 4-second back layer, a 4-second layer whose window is
// shorter than two fades, and a top layer whose picture has its own alpha.
TEST_F(BgImageTest, TheOpacityRisesOverTheFadeTimeAndFallsOverTheLastOne) {
  struct Case {
    double time;
    const char* picture;  // the active layer's; none: no layer is active
    double opacity;
  };
  const Case cases[] = {
      {2.0, "Light_Backr_layer.tga", 0.0},    // TBgLight from 2 to 12: at its start
      {3.5, "Light_Backr_layer.tga", 0.5},    // 1.5 s after its start
      {7.0, "Light_Backr_layer.tga", 1.0},
      {10.0, "Light_Backr_layer.tga", 2.0 / 3},  // 2 s before its end
      {12.0, nullptr, 0.0},                      // over
      {29.0, "peace_backr_layer.tga", 0.25},     // TBgPeace from 20 to 30: 1 s before its end
      // TBgPeace from 40 to 46, shorter than two fades: the fade-out value takes over as soon
      // as 4 s are left, though the fade-in value is lower.
      {41.0, "peace_backr_layer.tga", 0.25},
      {42.0, "peace_backr_layer.tga", 1.0},
      {42.5, "peace_backr_layer.tga", 0.875},
      {45.0, "peace_backr_layer.tga", 0.25},
      {52.0, "Light_top_layer.tga", 0.5},  // TFgLight from 50 to 60
  };
  Add<TCamera>(0, 0);
  auto* backdrop = Add<TFiller>(0, 0);
  backdrop->Color = kBackdrop;
  Add<TBgLight>(2, 12);
  Add<TBgPeace>(20, 30);
  Add<TBgPeace>(40, 46);
  Add<TFgLight>(50, 60);
  std::vector<double> times;
  for (const Case& c : cases) times.push_back(c.time);
  TFrameProbe* probe = RunThrough(times);

  ASSERT_EQ(probe->Shots.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "at " << c.time << " s");
    if (c.picture == nullptr) {
      EXPECT_TRUE(FrameMatches(probe->Shots[i].Frame, [](int, int) { return kBackdrop; }, 1));
      continue;
    }
    const TPackPicture picture(c.picture);
    EXPECT_TRUE(FrameMatches(probe->Shots[i].Frame, Layer(picture, c.opacity, kBackdrop), kTolerance));
  }
}

// The layer's Draw as the main window calls it before the timeline: with First it clears every
// buffer with the context's clear values before blending, without First it blends over what is
// there.
TEST_F(BgImageTest, DrawnFirstItClearsTheFrameFirstAndOtherwiseNot) {
  const TRef<TBgLight> layer = Attach<TBgLight>(0, 10);
  const TPackPicture picture("Light_Backr_layer.tga");
  const TRef<TFiller> earlier = Attach<TFiller>(0, 0);
  earlier->Color = {0.9, 0.5, 0.1, 1};
  earlier->Depth = kDepth64;
  earlier->Stencil = 5;
  const TRgba clearColor{0.1, 0.3, 0.7, 0};
  T3dClearValues values{};
  values.Flags = {cvColor, cvDepth, cvStencil};
  values.Color = TColor4f{0.1f, 0.3f, 0.7f, 0};
  values.Depth = 1;
  values.Stencil = 0;
  player_->GetDevice()->GetTiming()->SetTotalTime(1.5);  // opacity 0.5

  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first" : "not first");
    earlier->Fill();
    Context()->SetClearValues(values);
    layer->Draw(first);
    const TShot shot = TakeShot(*Context(), width_, height_);
    EXPECT_TRUE(FrameMatches(shot.Frame, Layer(picture, 0.5, first ? clearColor : earlier->Color), kTolerance));
    EXPECT_TRUE(AllBytesAre(shot.Depth, first ? 255 : 64));
    EXPECT_TRUE(AllBytesAre(shot.Stencil, first ? 0 : 5));  // when there is a stencil
  }
}

// A part after a layer finds the camera's projection and camera, blending as if off, the depth
// test and depth writes on, and unit 1 textured with the layer's picture.
TEST_F(BgImageTest, ThePartsAfterALayerFindTheCamerasMatrices) {
  Add<TCamera>(0, 0);
  Add<TBgLight>(0, 10);
  TFrameProbe* probe = RunThrough({4.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  ExpectCameraMatrices(probe->Shots[0], width_, height_);
  // The states as the last frame's layer left them; only the probe ran after it.
  ExpectOpaqueDrawingRestored();
  const glread::TOnUnit unit1(1);
  EXPECT_TRUE(glread::IsEnabled(GL_TEXTURE_2D));
  EXPECT_NE(Integer(GL_TEXTURE_BINDING_2D), 0);
}

// A layer whose picture the pack lacks.
class TMissingLayer : public TBgImage {
 public:
  void GetTextureName(std::string& Name) override { Name = "no_such_layer.tga"; }
  float GetFadeTime() override { return 3.0f; }
};

// The layer still gets a texture object, empty, and draws with it; nothing is reported.
TEST_F(BgImageTest, APictureMissingFromThePackGivesAnEmptyTextureAndNoError) {
  Add<TCamera>(0, 0);
  TMissingLayer* layer = nullptr;
  ASSERT_NO_THROW(layer = Add<TMissingLayer>(0, 10));
  ASSERT_TRUE(layer->Texture);
  EXPECT_EQ(layer->Texture->GetSize(0).Width, 0);
  TFrameProbe* probe = nullptr;
  ASSERT_NO_THROW(probe = RunThrough({1.5, 5.0}));
  EXPECT_EQ(probe->Shots.size(), 2u);
}

}  // namespace
