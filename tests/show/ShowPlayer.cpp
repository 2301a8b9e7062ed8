// The show's parts on the player, with the tests' filler and probe.
#include "tests/show/ShowPlayer.h"

#include <cmath>


#include "Components/images/FlexibleLoader.h"
#include "Components/opengl/newOpenGL.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/opengl/GLTestSupport.h"
#include "platform/win/Windows.h"

// Drives the player through chosen demo times and captures what each frame leaves in the GL
// context. RunThrough adds the probe behind the parts a test has already added, zeroes the counter
// and runs the player. After each draw the probe compares the demo clock with its next time, takes
// a shot if it is reached, and moves the same counter on for the following frame.
// ExpectCameraMatrices works on a stored shot, while ExpectOpaqueDrawingRestored queries the live
// GL state, so it sees what the last frame left.
void TFiller::Draw(bool First) {
  TDemoPart::Draw(First);
  Fill();
}

void TFiller::Fill() {
  const TRef<I3dContext> context = Device->GetActiveContext();
  T3dClearValues values{};
  values.Flags = {cvColor, cvDepth, cvStencil};
  values.Color = TColor4f{static_cast<float>(Color.R), static_cast<float>(Color.G), static_cast<float>(Color.B),
                          static_cast<float>(Color.A)};
  values.Depth = Depth;
  values.Stencil = Stencil;
  context->SetClearValues(values);
  context->Clear(T3dClearBuffers{clColor, clDepth, clStencil});
}

TShot TakeShot(I3dContext& context, int width, int height) {
  TShot shot;
  shot.Frame = ReadFrame(context, width, height);
  newOpenGL::glGetFloatv(GL_PROJECTION_MATRIX, shot.Projection);
  newOpenGL::glGetFloatv(GL_MODELVIEW_MATRIX, shot.ModelView);
  const size_t pixels = static_cast<size_t>(width) * height;
  shot.Depth.resize(pixels);
  context.ReadDepth(0, 0, width, height, shot.Depth.data());
  // The window's pixel format is chosen without regard to stencil bits and may have none.
  GLint stencilBits = 0;
  newOpenGL::glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits > 0) {
    shot.Stencil.resize(pixels);
    context.ReadStencil(0, 0, width, height, shot.Stencil.data());
  }
  return shot;
}

void ExpectCameraMatrices(const TShot& shot, int width, int height) {
  // The cotangent of half the 60 degree field of view, about 1.732.
  const double f = 1 / std::tan(30.0 * std::acos(-1.0) / 180);
  const double aspect = static_cast<double>(width) / height;
  const double n = 0.1, far = 1000;
  // Column by column, as glGetFloatv returns it: index 11 holds the -1 and index 14 the depth
  // translation, about -0.2.
  const double projection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                                 0, 0, 2 * far * n / (n - far), 0};
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(shot.Projection[i], projection[i], 1e-5 * (1 + std::abs(projection[i]))) << "projection " << i;
    // Multiples of 5 are the diagonal, and 14 is the z translation that puts the eye at z = 9.
    EXPECT_EQ(shot.ModelView[i], i == 14 ? -9.0f : (i % 5 == 0 ? 1.0f : 0.0f)) << "model-view " << i;
  }
}

void ExpectOpaqueDrawingRestored() {
  EXPECT_TRUE(glread::IsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ZERO);
  EXPECT_TRUE(glread::IsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
}

void TFrameProbe::AfterDraw() {
  const double t = Timing->GetTotalTime();
  // The clock sums float frame times: a time that is no float sum comes out a little off.
  if (next_ < Times.size() && t > Times[next_] - 1e-6) {
    Shots.push_back(TakeShot(*Device->GetActiveContext(), Width, Height));
    Shots.back().Time = t;
    ++next_;
  }
  if (next_ < Times.size()) {
    // With Times {4.0}, the frame at 0 takes no shot and sets the counter to 4; the next frame
    // takes it.
    Counter->SetSeconds(Times[next_]);
  } else if (!stopped_) {
    DemoDevice->Stop();  // the next frame still runs
    stopped_ = true;
  }
}

void ShowPlayerTest::SetUp() {
  PlayerWindowTest::SetUp();
  // A fatal assertion in the base SetUp only returns from that function, so without this check the
  // code below would run on a half-made window.
  if (HasFatalFailure()) return;
  RECT client{};
  ASSERT_TRUE(GetClientRect(drawing_, &client));
  width_ = client.right - client.left;
  height_ = client.bottom - client.top;
  ASSERT_GT(width_, 0);
  ASSERT_GT(height_, 0);
  TFlexibleStream::SetLoadMode(lmPackedResource);
  TFlexibleStream::OpenPackResource("FILES");
}

void ShowPlayerTest::TearDown() {
  PlayerWindowTest::TearDown();
  // The load mode is static and outlives the fixture, so it goes back to plain files for later
  // tests.
  TFlexibleStream::SetLoadMode(lmFile);
}

TFrameProbe* ShowPlayerTest::RunThrough(const std::vector<double>& times) {
  // The player holds the reference, so the returned pointer is good only while the part stays in
  // the player.
  auto* probe = Add<TFrameProbe>(0, 0);
  probe->Times = times;
  probe->Counter = &counter_;
  probe->Width = width_;
  probe->Height = height_;
  counter_.SetSeconds(0);
  player_->Run();
  return probe;
}
