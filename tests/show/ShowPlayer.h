// The show's parts on the demo player in a real window, with the show's pack open as the main
// window opens it, and the parts the tests put around them: a filler that sets every buffer to
// known values, and a probe that moves the clock through chosen demo times and reads back the
// frame and the matrices at each.
#pragma once

#include <vector>

#include "Components/demo/demo3d.h"
#include "tests/show/LayerFrames.h"
#include "tests/support/PlayerWindow.h"

// A depth that reads back as the byte 64 whether the read-back rounds or cuts.
constexpr double kDepth64 = 64.4 / 255;

// Clears colour, depth and stencil to its values whenever it draws.
class TFiller : public TDemoPart {
 public:
  void Draw(bool First) override;
  // Fills the buffers of the device's active context now.
  void Fill();

  TRgba Color{0, 0, 0, 0};
  double Depth = 1.0;
  int32_t Stencil = 0;
};

// The frame, the two matrices, depth and stencil as a frame left them, before the swap.
struct TShot {
  double Time = 0;
  TFramePixels Frame;
  float Projection[16] = {};
  float ModelView[16] = {};
  std::vector<uint8_t> Depth;    // one byte per pixel, 0..255 over the depth range
  std::vector<uint8_t> Stencil;  // one byte per pixel; empty when the frame has no stencil
};

// Last in the part list and always active: in each frame whose demo time is the next of Times
// (ascending; within a microsecond) it takes a shot, then it sets the counter to the time after
// that, and it asks for the end once every time was seen. A run's first frame is at time 0.
class TFrameProbe : public TDemoPart {
 public:
  void AfterDraw() override;

  std::vector<double> Times;
  std::vector<TShot> Shots;
  TDrivenCounter* Counter = nullptr;
  int Width = 0;
  int Height = 0;

 private:
  size_t next_ = 0;
  bool stopped_ = false;
};

// Reads the frame, matrices, depth and stencil of the device's active context.
TShot TakeShot(I3dContext& context, int width, int height);

// Expects the camera part's matrices in the shot: a 60 degree perspective at the aspect of a
// width x height window, 0.1 to 1000, and the camera 9 units in front of the origin.
void ExpectCameraMatrices(const TShot& shot, int width, int height);

// Expects what a picture part leaves for the next: blending on but replacing, depth test and
// writes on.
void ExpectOpaqueDrawingRestored();

class ShowPlayerTest : public PlayerWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new part of class Part added to the player with its times.
  template <class Part>
  Part* Add(float start, float end) {
    auto* part = new Part;
    player_->AddPart(TRef<IDemoPart>(part), start, end);
    return part;
  }
  // A part of class Part set up as the main window sets up its loading part before the
  // timeline: attached to the player and initialised, not added.
  template <class Part>
  TRef<Part> Attach(float start, float end) {
    TRef<Part> part(new Part);
    part->SetStartTime(start);
    part->SetEndTime(end);
    part->SetDevice(player_);
    part->Init();
    return part;
  }
  // Adds the probe last and runs the player through times.
  TFrameProbe* RunThrough(const std::vector<double>& times);

  TRef<I3dContext> Context() { return player_->GetDevice()->GetActiveContext(); }

  // The drawing window's size as the X server made it.
  int width_ = 0;
  int height_ = 0;
};
