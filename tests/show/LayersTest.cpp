// The show's layers with the show's pack: each finds its picture, and the loading picture is
// opaque at every time, before the timeline and in it, showing loader.tga stretched over the
// frame.
#include "show/Parts/Layers.h"

#include <gtest/gtest.h>

#include <functional>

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

TEST_F(LayersTest, EveryLayerLoadsItsPictureFromThePack) {
  struct Case {
    TRef<TBgImage> (*make)();
    const char* picture;
  };
  const Case cases[] = {
      {NewLayer<TLoading>, "loader.tga"},
      {NewLayer<TBgLight>, "Light_Backr_layer.tga"},
      {NewLayer<TFgLight>, "Light_top_layer.tga"},
      {NewLayer<TBgPeace>, "peace_backr_layer.tga"},
      {NewLayer<TFgPeace>, "peace_top_layer.tga"},
      {NewLayer<TBgRipping>, "Ripping_backr_layer.tga"},
      {NewLayer<TFgRipping>, "Ripping_top_layer.tga"},
      {NewLayer<TBgCred>, "credits_greets_Backgr_layer.tga"},
      {NewLayer<TFgCred>, "credits_greets_top_layer.tga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const TRef<TBgImage> layer = c.make();
    player_->AddPart(TRef<IDemoPart>(layer.Get()), 0, 10);
    const TPackPicture picture(c.picture);
    ASSERT_TRUE(layer->Texture);
    const T3dTextureSize size = layer->Texture->GetSize(0);
    EXPECT_EQ(size.Width, picture.Width);
    EXPECT_EQ(size.Height, picture.Height);
    EXPECT_EQ(layer->Texture->GetFormat(), picture.HasAlpha ? tfRGBA : tfRGB);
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
