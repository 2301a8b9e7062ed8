// The custom control: its window is made on demand as a child of its form's X window, with a
// visual OpenGL can draw with, survives the form's hiding, follows its bounds, and is painted on
// exposure after the background handler, which may leave the background alone.
#include "platform/forms/CustomControl.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/win/Wgl.h"
#include "tests/forms/FormsTestSupport.h"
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

// Another test's window over this one keeps an exposure from coming: a try that brings no
// paint is given up after this long.
constexpr double kTrySeconds = 5;

// The pixel at the control's middle after drawing red into it and exposing it, once it was
// painted again. Another test's window passing over this one spoils a try; a few are made.
bool ExposedPixelIs(TForm& form, TDrawing& drawing, unsigned expected) {
  const unsigned long xwindow = GetXWindow(drawing.Handle());
  for (int attempt = 0; attempt < 5; ++attempt) {
    RaiseWindow(form.XWindow());
    FillWindow(xwindow, 0xff0000);
    const int paints = drawing.paints;
    ExposeWindow(xwindow);
    DispatchUntil([&] { return drawing.paints > paints; }, kTrySeconds);
    if (drawing.paints > paints && MiddlePixel(xwindow) == expected) return true;
  }
  return false;
}

TEST_F(CustomControlTest, AnExposureErasesTheBackgroundThenPaints) {
  TDrawing* drawing = AddDrawing();
  ShowForm();
  drawing->Handle();
  EXPECT_TRUE(ExposedPixelIs(form_, *drawing, BackgroundRgb()));
}

TEST_F(CustomControlTest, ABackgroundHandlerThatErasesNothingKeepsTheLastPicture) {
  TDrawing* drawing = AddDrawing(true);
  ShowForm();
  drawing->Handle();
  EXPECT_TRUE(ExposedPixelIs(form_, *drawing, 0xff0000));
}

// How many of a few shrinks of the control's window bring a paint. Another test's window over
// this one hides an exposure, or brings one of its own when it goes: the form is raised before
// each shrink, and the test decides on any of the tries.
int RepaintingShrinks(TForm& form, TDrawing& drawing) {
  int repaints = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    RaiseWindow(form.XWindow());
    Settle();
    const int paints = drawing.paints;
    drawing.SetBounds(0, 0, drawing.Width() - 20, drawing.Height());
    DispatchUntil([&] { return drawing.paints > paints; }, kTrySeconds);
    if (drawing.paints > paints) ++repaints;
  }
  return repaints;
}

// A shrinking window uncovers nothing of itself: the styles bring the paint. (Without them
// nothing should come, but on a server shared with other tests their windows bring exposures
// of their own, so that half is not checked here.)
TEST_F(CustomControlTest, TheRedrawStylesRepaintAllOfTheWindowWhenItShrinks) {
  form_.SetBounds(300, 200, 240, 180);
  auto* drawing = new TDrawing(&form_, true, CS_HREDRAW | CS_VREDRAW);
  drawing->SetParent(&form_);
  drawing->SetBounds(0, 0, 200, 150);
  ShowForm();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(GetXWindow(drawing->Handle())); }));
  EXPECT_GT(RepaintingShrinks(form_, *drawing), 0);
}

}  // namespace
