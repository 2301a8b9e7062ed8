// The custom control: its window is made on demand as a child of its form's X window, with a
// visual OpenGL can draw with, survives the form's hiding, follows its bounds, and is painted on
// exposure after the background handler, which may leave the background alone, and when it
// shrinks only with the redraw styles.
#include "platform/forms/CustomControl.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/win/Wgl.h"
#include "tests/support/FormsTestSupport.h"
#include "tests/win/WinTestSupport.h"

namespace {

// A drawing control like the show's: the three class styles, a paint counter, and optionally
// a background handler that erases nothing.
class TDrawing : public TCustomControl {
 public:
  explicit TDrawing(TComponent* owner, bool keepBackground = false, UINT classStyle = 0x23)
      : TCustomControl(owner), keepBackground_(keepBackground), classStyle_(classStyle) {}
  int paints = 0;
  int erases = 0;

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.WindowClass.style |= classStyle_;
  }
  void Paint() override {
    EXPECT_EQ(paints + 1, erases) << "the background handler runs first";
    ++paints;
  }
  void WMEraseBkgnd(TWMEraseBkgnd& Message) override {
    ++erases;
    if (keepBackground_)
      Message.Result = 1;
    else
      TCustomControl::WMEraseBkgnd(Message);
  }

 private:
  bool keepBackground_;
  UINT classStyle_;
};

class CustomControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    form_.SetBounds(0, 0, 240, 180);
  }
  TDrawing* AddDrawing(bool keepBackground = false, UINT classStyle = 0x23) {
    auto* drawing = new TDrawing(&form_, keepBackground, classStyle);
    drawing->SetParent(&form_);
    drawing->SetAlign(alClient);
    return drawing;
  }
  void ShowForm() {
    form_.Show();
    ASSERT_TRUE(DispatchUntil([&] { return Viewable(form_.XWindow()); }));
  }

  TForm form_{nullptr};
};

TEST_F(CustomControlTest, TheWindowIsAChildOfTheFormWithAGlReadyVisual) {
  TDrawing* drawing = AddDrawing();
  ShowForm();
  EXPECT_FALSE(drawing->HandleAllocated());
  const HWND handle = drawing->Handle();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(drawing->Handle(), handle) << "made once";
  EXPECT_EQ(drawing->WindowClassStyle(), CS_OWNDC | CS_VREDRAW | CS_HREDRAW);
  EXPECT_EQ(XParent(GetXWindow(handle)), form_.XWindow());
  EXPECT_TRUE(Viewable(GetXWindow(handle)));
  EXPECT_TRUE(GlCapableVisual(GetXWindow(handle)));
  RECT client{};
  ASSERT_TRUE(GetClientRect(handle, &client));
  EXPECT_EQ(client.right, 240);
  EXPECT_EQ(client.bottom, 180);

  // The pixel format the show's context asks for, then a context drawn with.
  const HDC dc = GetDC(handle);
  const int format = wintest::FindFormat(dc, true, 24, 8);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, nullptr));
  EXPECT_EQ(XParent(GetXWindow(handle)), form_.XWindow()) << "still the form's child";
  EXPECT_TRUE(GlCapableVisual(GetXWindow(handle)));
  const HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, 0u);
  EXPECT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_TRUE(wglSwapBuffers(dc));
  wglMakeCurrent(0, 0);
  wglDeleteContext(context);
}

TEST_F(CustomControlTest, TheWindowWaitsForItsFormAndOutlivesItsHiding) {
  TDrawing* drawing = AddDrawing();
  const HWND handle = drawing->Handle();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(XParent(GetXWindow(handle)), RootXWindow());
  EXPECT_FALSE(Viewable(GetXWindow(handle)));
  ShowForm();
  EXPECT_EQ(XParent(GetXWindow(handle)), form_.XWindow());
  EXPECT_TRUE(DispatchUntil([&] { return Viewable(GetXWindow(handle)); }));
  form_.Hide();
  Fl::check();
  EXPECT_NE(GetDC(handle), 0u) << "the window is still there";
  EXPECT_EQ(XParent(GetXWindow(handle)), RootXWindow());
  EXPECT_FALSE(Viewable(GetXWindow(handle)));
  ShowForm();
  EXPECT_EQ(XParent(GetXWindow(handle)), form_.XWindow());
  EXPECT_EQ(drawing->Handle(), handle);
}

TEST_F(CustomControlTest, TheWindowFollowsTheControlsBoundsAndVisibility) {
  TDrawing* drawing = AddDrawing();
  ShowForm();
  const HWND handle = drawing->Handle();
  drawing->SetAlign(alNone);
  drawing->SetBounds(10, 20, 100, 50);
  int x = 0, y = 0, width = 0, height = 0, formX = 0, formY = 0;
  EXPECT_TRUE(DispatchUntil([&] {
    ScreenGeometry(GetXWindow(handle), x, y, width, height);
    ScreenGeometry(form_.XWindow(), formX, formY, width, height);
    ScreenGeometry(GetXWindow(handle), x, y, width, height);
    return width == 100 && height == 50;
  }));
  EXPECT_EQ(x - formX, 10);
  EXPECT_EQ(y - formY, 20);
  drawing->SetVisible(false);
  EXPECT_FALSE(Viewable(GetXWindow(handle)));
  drawing->SetVisible(true);
  EXPECT_TRUE(DispatchUntil([&] { return Viewable(GetXWindow(handle)); }));
}

// The pixel at the middle of the control's window after drawing red into it and exposing it
// (0xffffffff when the exposure brought no paint). The server is grabbed meanwhile, so no
// other test's window comes over this one.
unsigned ExposedPixel(TForm& form, TDrawing& drawing) {
  const unsigned long xwindow = GetXWindow(drawing.Handle());
  unsigned pixel = 0xffffffff;
  WithServerGrabbed([&] {
    RaiseWindow(form.XWindow());
    Settle();  // what the raise uncovered is painted before the red goes in
    FillWindow(xwindow, 0xff0000);
    const int paints = drawing.paints;
    ExposeWindow(xwindow);
    Settle();
    if (drawing.paints > paints) pixel = MiddlePixel(xwindow);
  });
  return pixel;
}

TEST_F(CustomControlTest, AnExposureErasesTheBackgroundThenPaints) {
  TDrawing* drawing = AddDrawing();
  ShowForm();
  drawing->Handle();
  EXPECT_EQ(ExposedPixel(form_, *drawing), BackgroundRgb());
}

TEST_F(CustomControlTest, ABackgroundHandlerThatErasesNothingKeepsTheLastPicture) {
  TDrawing* drawing = AddDrawing(true);
  ShowForm();
  drawing->Handle();
  EXPECT_EQ(ExposedPixel(form_, *drawing), 0xff0000u);
}

// Whether narrowing the control's window by 20 pixels brings a paint. The server is grabbed
// meanwhile, so no other test's window over this one hides an exposure or brings one.
bool ANarrowingRepaints(TForm& form, TDrawing& drawing) {
  bool repainted = false;
  WithServerGrabbed([&] {
    RaiseWindow(form.XWindow());
    Settle();
    const int paints = drawing.paints;
    drawing.SetBounds(drawing.Left(), drawing.Top(), drawing.Width() - 20, drawing.Height());
    Settle();
    repainted = drawing.paints > paints;
  });
  return repainted;
}

// A shrinking window uncovers nothing of itself: only the styles bring the paint.
TEST_F(CustomControlTest, TheRedrawStylesRepaintAllOfTheWindowWhenItShrinks) {
  form_.SetBounds(300, 200, 240, 180);
  auto* styled = new TDrawing(&form_, true, CS_HREDRAW | CS_VREDRAW);
  styled->SetParent(&form_);
  styled->SetBounds(0, 0, 110, 150);
  auto* plain = new TDrawing(&form_, true, 0);
  plain->SetParent(&form_);
  plain->SetBounds(120, 0, 110, 150);
  ShowForm();
  ASSERT_TRUE(DispatchUntil([&] {
    return Viewable(GetXWindow(styled->Handle())) && Viewable(GetXWindow(plain->Handle()));
  }));
  EXPECT_TRUE(ANarrowingRepaints(form_, *styled));
  EXPECT_FALSE(ANarrowingRepaints(form_, *plain));
}

}  // namespace
