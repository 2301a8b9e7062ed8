// The moving picture on the player, with pictures of the test's own: a view without a path stays at the
// origin, a view's scale sets the quad's height, the picture is blended over what was there,
// and the states and matrices it leaves for the parts after it.
#include "show/Parts/ImageView.h"

#include <gtest/gtest.h>

#include <string>

#include "Components/opengl/newOpenGL.h"
#include "show/Parts/Camera.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/show/ShowPlayer.h"
#include "tests/show/ViewFrames.h"

namespace {

// Linear filtering, the combiner and blending each round to 8 bits.
constexpr int kTolerance = 3;

// A picture and no path.
class TUnpathedView : public TImageView {
 public:
  void GetTextureName(std::string& Name) override { Name = "RealText.tga"; }
};

// Half as high as wide, standing at (-1, 0.5, 3) from LocalTime 2 on.
class THalfHighView : public TImageView {
 public:
  void GetTextureName(std::string& Name) override { Name = "RealText1.tga"; }
  float GetScale() override { return 0.5f; }
  void SetupAnimation() override {
    Path->SetValueCount(3);
    Path->Mode = amLinear;
    Path->Keys->Add(new TAnimKey(3, 0.0f, {-5.0f, -3.5f, 3.0f}));
    Path->Keys->Add(new TAnimKey(3, 2.0f, {-1.0f, 0.5f, 3.0f}));
  }
};

class ImageViewTest : public ShowPlayerTest {
 protected:
  std::optional<TRgba> Pixel(const TPackPicture& picture, const TViewQuad& quad, int x, int y) const {
    return ViewPixel(picture, quad, TCameraView(width_, height_), x, y);
  }
};

// Without channels the path evaluates to nothing; the view reads no position it lacks.
TEST_F(ImageViewTest, AViewWithoutAPathStaysAtTheOrigin) {
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  auto* view = Add<TUnpathedView>(0, 10);
  TFrameProbe* probe = RunThrough({1.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  EXPECT_TRUE(view->Path->Output.empty());
  const TPackPicture picture("RealText.tga");
  const TViewQuad quad{0, 0, 0, 10, 10};
  EXPECT_TRUE(FrameMatchesWhereKnown(
      probe->Shots[0].Frame, [&](int x, int y) { return Pixel(picture, quad, x, y); }, kTolerance,
      width_ * height_ / 2));
}

TEST_F(ImageViewTest, TheScaleSetsTheHeightAndThePathThePositionAtLocalTime) {
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  Add<THalfHighView>(30, 40);
  // LocalTime 1 and 3: half-way along the path, and past its last key.
  TFrameProbe* probe = RunThrough({31.0, 33.0});
  ASSERT_EQ(probe->Shots.size(), 2u);
  const TPackPicture picture("RealText1.tga");
  const TViewQuad quads[] = {{-3, -1.5, 3, 10, 5}, {-1, 0.5, 3, 10, 5}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(probe->Shots[i].Time);
    EXPECT_TRUE(FrameMatchesWhereKnown(
        probe->Shots[i].Frame, [&](int x, int y) { return Pixel(picture, quads[i], x, y); }, kTolerance,
        width_ * height_ / 4));
  }
}

// The picture is blended by its alpha over what the parts before it drew.
TEST_F(ImageViewTest, ThePictureIsBlendedOverTheFrame) {
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  auto* backdrop = Add<TFiller>(0, 0);
  backdrop->Color = {0.2, 0.4, 0.8, 1};
  Add<TUnpathedView>(0, 10);
  TFrameProbe* probe = RunThrough({1.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  const TPackPicture picture("RealText.tga");
  const TCameraView view(width_, height_);
  const TViewQuad quad{0, 0, 0, 10, 10};
  EXPECT_TRUE(FrameMatchesWhereKnown(
      probe->Shots[0].Frame,
      [&](int x, int y) -> std::optional<TRgba> {
        if (!ViewPixel(picture, quad, view, x, y)) return std::nullopt;
        const TPlanePoint p = view.At(x, y, 0);
        const double s = p.X / 10 + 0.5, t = p.Y / 10 + 0.5;
        if (s < 0 || s > 1 || t < 0 || t > 1) return backdrop->Color;
        return Blend(picture.Filtered(s, t, true), 1.0, backdrop->Color);
      },
      kTolerance, width_ * height_ / 2));
}

// A part after a view finds the camera's matrices, blending as if off, the depth test and
// depth writes on, and unit 1 textured with the view's picture.
TEST_F(ImageViewTest, ThePartsAfterAViewFindTheCamerasMatricesAndTheStatesRestored) {
  Add<TCamera>(0, 0);
  Add<THalfHighView>(0, 10);
  TFrameProbe* probe = RunThrough({4.0});
  ASSERT_EQ(probe->Shots.size(), 1u);
  ExpectCameraMatrices(probe->Shots[0], width_, height_);
  using namespace newOpenGL;
  ExpectOpaqueDrawingRestored();
  const glread::TOnUnit unit1(1);
  EXPECT_TRUE(glread::IsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(glread::TexEnv(GL_COMBINE_RGB_ARB), GL_REPLACE);
  EXPECT_EQ(glread::TexEnv(GL_COMBINE_ALPHA_ARB), GL_REPLACE);
}

}  // namespace
