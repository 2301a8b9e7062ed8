// The show's layers with the show's pack: each shows its own picture with its own fade, and
// the loading picture is opaque at every time, before the timeline and in it, showing
// loader.tga stretched over the frame.
#include "show/Parts/Layers.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "show/Parts/Camera.h"
#include "tests/show/ShowPlayer.h"

namespace {

constexpr int kTolerance = 3;

class LayersTest : public ShowPlayerTest {
 protected:
  std::function<TRgba(int, int)> Stretched(const TPackPicture& picture) const {
    return [&picture, this](int x, int y) { return picture.Stretched(x, y, width_, height_); };
  }
};

template <class Layer>
TRef<TBgImage> NewLayer() {
  return TRef<TBgImage>(new Layer);
}

// Each layer in a window of its own over a known colour, at a time inside its fade-in (half
// way: opacity 0.5) and one inside its fade-out (a quarter of the fade before its end: 0.25):
// the frame is the layer's own picture, decoded here, at that opacity. The back layers'
// pictures share one size, and so do the top layers', so only their pixels tell them apart.
TEST_F(LayersTest, EveryLayerShowsItsPictureFadingOverItsFadeTime) {
  struct Case {
    TRef<TBgImage> (*make)();
    const char* picture;
    double fade;  // negative: never fades
  };
  const Case cases[] = {
      {NewLayer<TLoading>, "loader.tga", -1.0},
      {NewLayer<TBgLight>, "Light_Backr_layer.tga", 3.0},
      {NewLayer<TFgLight>, "Light_top_layer.tga", 4.0},
      {NewLayer<TBgPeace>, "peace_backr_layer.tga", 4.0},
      {NewLayer<TFgPeace>, "peace_top_layer.tga", 4.0},
      {NewLayer<TBgRipping>, "Ripping_backr_layer.tga", 4.0},
      {NewLayer<TFgRipping>, "Ripping_top_layer.tga", 4.0},
      {NewLayer<TBgCred>, "credits_greets_Backgr_layer.tga", 4.0},
      {NewLayer<TFgCred>, "credits_greets_top_layer.tga", 4.0},
  };
  constexpr double kWindow = 13;  // more than two fades; all nine within the show's 129 seconds
  const TRgba backdrop{0.2, 0.4, 0.8, 1};
  Add<TFiller>(0, 0)->Color = backdrop;
  struct TLook {
    double time, opacity;
    const Case* layer;
  };
  std::vector<TLook> looks;
  std::vector<TRef<TBgImage>> layers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const double start = 1 + kWindow * static_cast<double>(i), end = start + kWindow;
    layers.push_back(c.make());
    player_->AddPart(TRef<IDemoPart>(layers.back().Get()), static_cast<float>(start), static_cast<float>(end));
    const double in = c.fade > 0 ? c.fade / 2 : 2, out = c.fade > 0 ? c.fade / 4 : 2;
    looks.push_back({start + in, c.fade > 0 ? 0.5 : 1.0, &c});
    looks.push_back({end - out, c.fade > 0 ? 0.25 : 1.0, &c});
  }
  std::vector<double> times;
  for (const TLook& look : looks) times.push_back(look.time);
  TFrameProbe* probe = RunThrough(times);

  ASSERT_EQ(probe->Shots.size(), looks.size());
  for (size_t i = 0; i < looks.size(); ++i) {
    const TLook& look = looks[i];
    SCOPED_TRACE(testing::Message() << look.layer->picture << " at opacity " << look.opacity);
    const TPackPicture picture(look.layer->picture);
    EXPECT_TRUE(FrameMatches(
        probe->Shots[i].Frame,
        [&](int x, int y) { return Blend(picture.Stretched(x, y, width_, height_), look.opacity, backdrop); },
        kTolerance));
    TBgImage& layer = *layers[static_cast<size_t>(look.layer - cases)];
    ASSERT_TRUE(layer.Texture);
    const T3dTextureSize size = layer.Texture->GetSize(0);
    EXPECT_EQ(size.Width, picture.Width);
    EXPECT_EQ(size.Height, picture.Height);
    EXPECT_EQ(layer.Texture->GetFormat(), picture.HasAlpha ? tfRGBA : tfRGB);
  }
}

TEST_F(LayersTest, TheLoadingPictureIsOpaqueBeforeTheTimelineAndThroughoutItsWindow) {
  const TPackPicture picture("loader.tga");
  const TRef<TFiller> earlier = Attach<TFiller>(0, 0);
  earlier->Color = {0.9, 0.5, 0.1, 1};
  earlier->Fill();
  // As the main window shows it while the parts load: initialised, drawn first at time 0.
  const TRef<TLoading> loading = Attach<TLoading>(0, 0);
  loading->Draw(true);
  EXPECT_TRUE(FrameMatches(TakeShot(*Context(), width_, height_).Frame, Stretched(picture), kTolerance));

  Add<TCamera>(0, 0);
  const TRef<I3dTexture> first = loading->Texture;
  player_->AddPart(TRef<IDemoPart>(loading.Get()), 0, 6);
  EXPECT_NE(loading->Texture.Get(), first.Get());  // loaded again
  TFrameProbe* probe = RunThrough({0.0, 0.5, 3.0, 5.5, 5.999});
  ASSERT_EQ(probe->Shots.size(), 5u);
  for (const TShot& shot : probe->Shots) {
    SCOPED_TRACE(shot.Time);
    EXPECT_TRUE(FrameMatches(shot.Frame, Stretched(picture), kTolerance));
  }
}

}  // namespace
