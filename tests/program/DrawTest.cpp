// The drawing control: a window with its own device context and the redraw styles, whose
// background is never erased (an exposure keeps the last picture) and whose painting only
// calls OnPaint.
#include "show/Draw.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "tests/support/FormsTestSupport.h"

namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    form_.SetBounds(0, 0, 240, 180);
    draw_ = new TDraw(&form_);
    draw_->SetParent(&form_);
    draw_->SetAlign(alClient);
    draw_->OnPaint = [this](TObject* sender) {
      EXPECT_EQ(sender, draw_);
      ++paints_;
    };
    form_.Show();
    for (int i = 0; i < 400 && !Viewable(form_.XWindow()); ++i) Fl::wait(0.005);
    ASSERT_TRUE(Viewable(form_.XWindow()));
  }

  TForm form_{nullptr};
  TDraw* draw_ = nullptr;
  int paints_ = 0;
};

TEST_F(DrawTest, TheWindowKeepsItsOwnDeviceContextAndRedrawsWhole) {
  ASSERT_NE(draw_->Handle(), 0u);
  EXPECT_EQ(draw_->WindowClassStyle(), 0x23u) << "CS_OWNDC, CS_VREDRAW and CS_HREDRAW";
}

// Another test's window passing over this one spoils a try; a few are made.
TEST_F(DrawTest, AnExposureKeepsThePictureAndCallsOnPaint) {
  const unsigned long xwindow = GetXWindow(draw_->Handle());
  ASSERT_NE(xwindow, 0u);
  bool kept = false;
  for (int attempt = 0; attempt < 5 && !kept; ++attempt) {
    RaiseWindow(form_.XWindow());
    FillWindow(xwindow, 0xff0000);
    const int paints = paints_;
    ExposeWindow(xwindow);
    for (int i = 0; i < 400 && paints_ == paints; ++i) Fl::wait(0.005);
    kept = paints_ > paints && MiddlePixel(xwindow) == 0xff0000;
  }
  EXPECT_TRUE(kept) << "painted " << paints_ << " times; the picture was not kept";
}

TEST_F(DrawTest, WithoutOnPaintAnExposureStillKeepsThePicture) {
  draw_->OnPaint = nullptr;
  const unsigned long xwindow = GetXWindow(draw_->Handle());
  bool kept = false;
  for (int attempt = 0; attempt < 5 && !kept; ++attempt) {
    RaiseWindow(form_.XWindow());
    FillWindow(xwindow, 0x00ff00);
    ExposeWindow(xwindow);
    Settle();
    kept = MiddlePixel(xwindow) == 0x00ff00;
  }
  EXPECT_TRUE(kept);
}

}  // namespace
