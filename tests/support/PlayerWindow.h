// The demo player on a real window for in-process tests of the player and the show's parts: an
// FLTK form with a native drawing child, as the main window has, the player initialised on the
// child, and the frame clock on a counter the test drives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "Components/demo/demo3d.h"
#include "platform/win/Handles.h"
#include "platform/win/Time.h"

class Fl_Window;

// A performance counter of a million counts per second that moves only as the test says: by
// Step counts before every reading, and to any time through SetSeconds.
class TDrivenCounter : public TPerformanceCounterSource {
 public:
  static constexpr int64_t kFrequency = 1000000;

  int64_t Frequency() override { return kFrequency; }
  int64_t Counter() override { return now_ += Step; }
  // The next reading answers seconds (plus Step).
  void SetSeconds(double seconds) { now_ = std::llround(seconds * kFrequency); }

  int64_t Step = 0;

 private:
  int64_t now_ = 0;
};

class PlayerWindowTest : public ::testing::Test {
 protected:
  PlayerWindowTest();
  ~PlayerWindowTest() override;

  // Opens the form, puts the counter in place and initialises the player on the drawing child.
  void SetUp() override;
  void TearDown() override;

  // Size of the form and its drawing child as asked; the tests read what the server gave.
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  TDrivenCounter counter_;
  std::unique_ptr<Fl_Window> form_;
  HWND drawing_ = 0;
  TRef<IDemo3dDevice> player_;
};
