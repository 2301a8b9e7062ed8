// The player's test window.
#include "tests/support/PlayerWindow.h"

// After GoogleTest: the X headers' macros would clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/forms/Application.h"
#include "platform/win/Windows.h"

PlayerWindowTest::PlayerWindowTest() = default;
PlayerWindowTest::~PlayerWindowTest() = default;

void PlayerWindowTest::SetUp() {
  ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
  // The show's end is a retrieved quit, which cannot be taken back: one test per process, as
  // CTest runs them.
  ASSERT_FALSE(Application.Terminated()) << "run one test per process";
  SetPerformanceCounterSource(&counter_);
  form_ = std::make_unique<Fl_Window>(kWidth, kHeight, "player test");
  form_->show();
  for (int i = 0; i < 100 && !fl_xid(form_.get()); ++i) Fl::wait(0.01);
  ASSERT_NE(fl_xid(form_.get()), 0u);
  drawing_ = CreateNativeChildWindow(fl_xid(form_.get()), 0, 0, kWidth, kHeight);
  ASSERT_NE(drawing_, 0u);
  player_ = TDemo3dDevice::NewDevice();
  player_->Init(drawing_, false);
}

void PlayerWindowTest::TearDown() {
  player_.Reset();
  if (drawing_) DestroyWindow(drawing_);
  form_.reset();
  SetPerformanceCounterSource(nullptr);
}
