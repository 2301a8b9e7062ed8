// The render-to-texture wrap and unwrap on the player. The plain path runs for real: the
// off-screen buffer and its texture, the window context current after the wrap is set up, the
// buffer starting with the window's depth test and culling, and a frame drawn through the two
// parts matching the same frame drawn straight into the window. The shock waves are stepped frame
// by frame against their formula. This driver has no NV texture shaders, so the texture-shader
// path's GL calls, and the noise it uploads, are checked through recording fakes in the
// binding's function variables.
#include "show/Parts/RenderToTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/Korvo3dOpenglTexture.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "show/Parts/Camera.h"
#include "show/Parts/TextViews.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/opengl/GLTestSupport.h"
#include "tests/show/ShowPlayer.h"
#include "tests/show/ViewFrames.h"

namespace {

using namespace newOpenGL;

T3dOpenglContext* Impl(const TRef<I3dContext>& context) { return dynamic_cast<T3dOpenglContext*>(context.Get()); }

uint32_t TextureName(const TRef<I3dTexture>& texture) {
  return dynamic_cast<T3dOpenglTexture*>(texture.Get())->GetTextureName();
}

// The platform generator's values from seed 0, computed here from its formula.
class TRandomSequence {
 public:
  double Next() {
    seed_ = static_cast<uint32_t>(uint64_t{seed_} * 134775813u + 1u);
    return seed_ / 4294967296.0;
  }

 private:
  uint32_t seed_ = 0;
};

// The noise image's texels, x fastest, as the unwrap part builds them from the random values
// after the camera's 606: drawn column by column, channel 0 before channel 1.
std::vector<float> ExpectedNoise() {
  TRandomSequence random;
  for (int i = 0; i < 606; ++i) random.Next();
  std::vector<float> texels(128 * 128 * 2);
  for (int x = 0; x < 128; ++x)
    for (int y = 0; y < 128; ++y)
      for (int channel = 0; channel < 2; ++channel)
        texels[static_cast<size_t>((y * 128 + x) * 2 + channel)] = static_cast<float>(random.Next() - 0.5);
  return texels;
}

// A shock's amplitude at a phase: from 0 up to 0.04 at pi and back to 0 at 2 pi.
double Amplitude(double phase) { return 0.02 - 0.02 * std::cos(phase); }

class RenderToTextureTest : public ShowPlayerTest {
 protected:
  void TearDown() override {
    // The render texture holds the device; it goes before the player.
    Textures[0].Reset();
    std::fill(std::begin(OffsetMatrix), std::end(OffsetMatrix), 0.0f);
    ShowPlayerTest::TearDown();
  }

  // One frame of the two parts alone at LocalTime L after a frame of F seconds.
  void DrawFrame(TTxWrap& wrap, TTxunWrap& unwrap, double L, double F) {
    const TRef<I3dTiming> timing = player_->GetDevice()->GetTiming();
    counterSeconds_ += F;
    counter_.SetSeconds(counterSeconds_);
    timing->Update();
    timing->SetTotalTime(L);
    wrap.Draw(false);
    unwrap.Draw(false);
  }

  double counterSeconds_ = 1000;
};

TEST_F(RenderToTextureTest, TheWrapMakesItsBufferAndTextureAndLeavesTheWindowCurrent) {
  const TRef<I3dContext> window = Context();
  Add<TTxWrap>(0, 131);
  ASSERT_TRUE(Textures[0]);
  const TRef<I3dContext> offscreen = Textures[0]->GetSourceContext(0);
  ASSERT_TRUE(offscreen);
  ASSERT_NE(Impl(offscreen)->Pbuffer, 0u);
  EXPECT_EQ(offscreen->GetWidth(), 1024);
  EXPECT_EQ(offscreen->GetHeight(), 512);
  const T3dTextureSize size = Textures[0]->GetSize(0);
  EXPECT_EQ(size.Width, 1024);
  EXPECT_EQ(size.Height, 512);
  EXPECT_EQ(Textures[0]->GetKind(), tk2D);
  EXPECT_EQ(Textures[0]->GetFormat(), tfRGBA);
  EXPECT_EQ(Textures[0]->GetWrap(), wmRepeat);
  EXPECT_TRUE(Textures[0]->GetFilter());

  // The parts set up after the wrap, and the first frame, go to the window.
  EXPECT_EQ(wglGetCurrentContext(), Impl(window)->RC);
  EXPECT_EQ(Context().Get(), window.Get());

  // The buffer starts as the window context starts: depth test on, back faces culled.
  offscreen->MakeCurrent();
  EXPECT_TRUE(glread::IsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glread::IsEnabled(GL_CULL_FACE));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
  window->MakeCurrent();
}

TEST_F(RenderToTextureTest, WithoutTextureShadersTheUnwrapMakesNoOffsetTextureButItsNoise) {
  ASSERT_FALSE(Context()->GetCaps().TextureShaderNV);
  RandSeed = 0;
  Add<TCamera>(0, 0);
  Add<TTxWrap>(0, 131);
  auto* unwrap = Add<TTxunWrap>(0, 131);
  EXPECT_FALSE(unwrap->OffsetTexture);
  ASSERT_TRUE(unwrap->NoiseImage);
  ASSERT_EQ(unwrap->NoiseImage->GetWidth(), 128u);
  ASSERT_EQ(unwrap->NoiseImage->GetHeight(), 128u);
  EXPECT_EQ(unwrap->NoiseImage->GetDataType(), fdtSingle);
  EXPECT_EQ(unwrap->NoiseImage->GetFormat(), ffLuminanceAlpha);
  const std::vector<float> noise = ExpectedNoise();
  int differing = 0;
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      for (uint8_t channel = 0; channel < 2; ++channel) {
        const float value = unwrap->NoiseImage->GetSingle(x, y, 0, channel);
        differing += value != noise[(y * 128 + x) * 2 + channel];
        EXPECT_GE(value, -0.5f);
        EXPECT_LT(value, 0.5f);
      }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(unwrap->Amplitude, 0.0f);
  EXPECT_FALSE(unwrap->ShockActive);
  EXPECT_EQ(unwrap->ShockIndex, 0);
}

// Depth and culling as they stand when the part draws, which it does not set itself: a near red
// square, a far green one drawn after it over part of it, and a blue one wound clockwise; all
// left of the text.
class TDepthAndCulling : public TDemoPart {
 public:
  void Draw(bool First) override {
    TDemoPart::Draw(First);
    Device->GetActiveContext()->SetTexture(1, TRef<I3dTexture>());
    Square(0.9f, 0.1f, 0.1f, -5, -2, 1, 2);
    Square(0.1f, 0.8f, 0.2f, -4.5f, -1, -1, 2);
    Square(0.2f, 0.3f, 0.9f, -3, -5, 0, -2);
  }

 private:
  // A square of 2 x 2 from (x, y) on, to the right for a positive width (counter-clockwise),
  // to the left for a negative one (clockwise).
  static void Square(float r, float g, float b, float x, float y, float z, float width) {
    glColor4f(r, g, b, 1);
    glBegin(GL_QUADS);
    glVertex3f(x, y, z);
    glVertex3f(x + width, y, z);
    glVertex3f(x + width, y + 2, z);
    glVertex3f(x, y + 2, z);
    glEnd();
  }
};

// Whether every pixel of got is within tolerance of the range its neighbours within radius have
// in want (the render texture is filtered down to the window), and nearly every pixel within
// tolerance of the same pixel of want. The render texture repeats, so its filtering takes the
// opposite edge into the frame's outer rows and columns, up to border pixels in: those are left
// out.
testing::AssertionResult FramesAgree(const TFramePixels& got, const TFramePixels& want, int tolerance, int radius,
                                     int border) {
  int outside = 0, unlike = 0;
  std::ostringstream first;
  for (int y = border; y < got.Height - border; ++y)
    for (int x = border; x < got.Width - border; ++x) {
      bool differs = false;
      for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (int dy = -radius; dy <= radius; ++dy)
          for (int dx = -radius; dx <= radius; ++dx) {
            const int v = want.At(std::clamp(x + dx, 0, got.Width - 1), std::clamp(y + dy, 0, got.Height - 1))[c];
            low = std::min(low, v);
            high = std::max(high, v);
          }
        const int value = got.At(x, y)[c];
        if (value < low - tolerance || value > high + tolerance) {
          if (++outside <= 5)
            first << " (" << x << ", " << y << ") channel " << c << ": " << value << " outside " << low << ".."
                  << high << ";";
        }
        differs = differs || std::abs(value - want.At(x, y)[c]) > tolerance;
      }
      unlike += differs;
    }
  const int pixels = got.Width * got.Height;
  if (outside > 0) return testing::AssertionFailure() << outside << " channels out of range:" << first.str();
  if (unlike > pixels / 20)
    return testing::AssertionFailure() << unlike << " of " << pixels << " pixels differ from the same pixel";
  return testing::AssertionSuccess();
}

// Two sets of the same parts at the same LocalTimes: the first drawn straight into the window,
// the second through the wrap and the unwrap, in their first frame.
TEST_F(RenderToTextureTest, AFrameThroughTheBufferMatchesTheFrameDrawnStraight) {
  // Pictures the window and the buffer both magnify: the show's own would be filtered through
  // different mipmap levels in the two.
  const TViewPictures pictures;
  Add<TCamera>(0, 0);
  Add<TTxWrap>(50, 100);
  for (float start : {0.0f, 50.0f}) {
    Add<TDepthAndCulling>(start, start + 50);
    Add<TfirstView>(start - 24, start + 50);  // LocalTime 24: the text at (3.4, 2, 2)
  }
  Add<TTxunWrap>(50, 100);
  TFrameProbe* probe = RunThrough({0.0, 50.0});
  ASSERT_EQ(probe->Shots.size(), 2u);
  const TFramePixels& straight = probe->Shots[0].Frame;
  const TFramePixels& wrapped = probe->Shots[1].Frame;

  // The straight frame shows what the test drew: red over green where they overlap, no blue.
  const auto count = [&](int r, int g, int b) {
    int n = 0;
    for (size_t i = 0; i < straight.Rgba.size(); i += 4)
      n += std::abs(straight.Rgba[i] - r) < 8 && std::abs(straight.Rgba[i + 1] - g) < 8 &&
           std::abs(straight.Rgba[i + 2] - b) < 8;
    return n;
  };
  EXPECT_GT(count(230, 26, 26), 100);
  EXPECT_GT(count(26, 204, 51), 100);
  EXPECT_EQ(count(51, 77, 230), 0);
  EXPECT_TRUE(FramesAgree(wrapped, straight, 6, 2, 2));
  // The projection and camera the parts after the unwrap find are the camera part's.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(probe->Shots[0].Projection[i], probe->Shots[1].Projection[i]) << i;
    EXPECT_EQ(probe->Shots[0].ModelView[i], probe->Shots[1].ModelView[i]) << i;
  }
}

TEST_F(RenderToTextureTest, TheShockWavesRunOnceEachAtTheirTimes) {
  auto* wrap = Add<TTxWrap>(0, 131);
  auto* unwrap = Add<TTxunWrap>(0, 131);
  const TRef<I3dContext> window = Context();
  const double start0 = ShockTimes[0];  // 6.8 as a float
  struct Case {
    double L, F;
    bool active;
    int index;
    double phase;  // of the running shock; its amplitude is 0 when none runs
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {6.0, 0.02, false, 0, 0},
      {start0, 0.02, false, 0, 0},  // on the start time: not yet
      {start0 + 0.03, 0.04, true, 0, 0.09},  // the frame that passes it
      {start0 + 0.5, 0.02, true, 0, 1.5},  // 0.02 - 0.02 cos 1.5, about 0.0186
      {start0 + pi / 3, 0.02, true, 0, pi},  // the top, 0.04
      {start0 + 2.09, 0.02, true, 0, 6.27},
      {start0 + 2.1, 0.02, false, 1, 0},  // past 6.28: over, the next one waits
      {6.9, 0.02, false, 1, 0},           // the clock set back does not bring it again
      {41.0, 2.0, true, 1, 3.0},          // the frame that passes 40.0 starts the second
      {43.2, 0.02, false, 2, 0},
      {57.0, 0.5, false, 2, 0},           // a frame that did not pass 56.0 starts nothing
      {56.5, 1.0, true, 2, 1.0},          // one that did starts the third, at speed 2
      {56.0 + 3.2, 0.02, false, 3, 0},
      {129.0, 0.02, false, 3, 0},         // the last entry is never reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LocalTime " << c.L);
    DrawFrame(*wrap, *unwrap, c.L, c.F);
    EXPECT_EQ(unwrap->ShockActive, c.active);
    EXPECT_EQ(unwrap->ShockIndex, c.index);
    const double amplitude = c.active ? Amplitude(c.phase) : 0.0;
    EXPECT_NEAR(unwrap->Amplitude, amplitude, 1e-6);
    const double along = std::sin(c.L) * unwrap->Amplitude, across = std::cos(c.L) * unwrap->Amplitude;
    EXPECT_FLOAT_EQ(OffsetMatrix[0], static_cast<float>(along));
    EXPECT_FLOAT_EQ(OffsetMatrix[1], static_cast<float>(across));
    EXPECT_FLOAT_EQ(OffsetMatrix[2], static_cast<float>(along));
    EXPECT_FLOAT_EQ(OffsetMatrix[3], static_cast<float>(across));
    // Each frame ends on the window context.
    EXPECT_EQ(Context().Get(), window.Get());
  }
}

TEST_F(RenderToTextureTest, AShockIndexOutsideTheTablesIsARangeError) {
  auto* unwrap = Add<TTxunWrap>(0, 131);
  for (int index : {-1, 4, 100}) {
    unwrap->ShockIndex = index;
    EXPECT_THROW(unwrap->UpdateShock(1.0), ERangeError) << index;
  }
  unwrap->ShockIndex = 3;
  EXPECT_NO_THROW(unwrap->UpdateShock(1.0));
}

// ---- The texture-shader path through fakes ----

std::vector<std::string> calls;
std::vector<float> uploadedNoise;
std::vector<float> offsetMatrix;
int draws = 0;

decltype(glTexImage2D) realTexImage2D;
decltype(glTexEnvi) realTexEnvi;
decltype(glTexEnvfv) realTexEnvfv;
decltype(glEnable) realEnable;
decltype(glDisable) realDisable;
decltype(glDrawElements) realDrawElements;

std::string Hex(unsigned value) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << value;
  return s.str();
}

// The engine unit active now (1 for GL unit 0) and the 2D texture bound on it.
std::string UnitAndTexture() {
  return "unit " + std::to_string(glread::ActiveTexture() - GL_TEXTURE0_ARB + 1) + " texture " +
         std::to_string(Integer(GL_TEXTURE_BINDING_2D));
}

GLint TexParameter(GLenum pname) {
  static const auto get = Resolve<void (*)(GLenum, GLenum, GLint*)>("glGetTexParameteriv");
  GLint value = -1;
  get(GL_TEXTURE_2D, pname, &value);
  return value;
}

// The driver knows nothing of texture shaders: their calls are recorded and kept from it, the
// others pass on.
void InstallTextureShaderFakes() {
  realTexImage2D = glTexImage2D;
  realTexEnvi = glTexEnvi;
  realTexEnvfv = glTexEnvfv;
  realEnable = glEnable;
  realDisable = glDisable;
  realDrawElements = glDrawElements;
  glTexImage2D = [](GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const GLvoid* pixels) {
    if (internalFormat != static_cast<GLint>(GL_DSDT8_NV))
      return realTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    calls.push_back("glTexImage2D " + Hex(target) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    Hex(format) + " " + Hex(type) + " wrap " + Hex(TexParameter(GL_TEXTURE_WRAP_S)) + " " +
                    Hex(TexParameter(GL_TEXTURE_WRAP_T)) + " filter " + Hex(TexParameter(GL_TEXTURE_MIN_FILTER)) +
                    " " + Hex(TexParameter(GL_TEXTURE_MAG_FILTER)));
    const auto* values = static_cast<const float*>(pixels);
    uploadedNoise.assign(values, values + size_t(width) * height * 2);
  };
  glTexEnvi = [](GLenum target, GLenum pname, GLint param) {
    if (target != GL_TEXTURE_SHADER_NV) return realTexEnvi(target, pname, param);
    calls.push_back("glTexEnvi " + UnitAndTexture() + " " + Hex(pname) + " " + Hex(static_cast<unsigned>(param)));
  };
  glTexEnvfv = [](GLenum target, GLenum pname, const GLfloat* params) {
    if (target != GL_TEXTURE_SHADER_NV) return realTexEnvfv(target, pname, params);
    calls.push_back("glTexEnvfv " + UnitAndTexture() + " " + Hex(pname));
    offsetMatrix.assign(params, params + 4);
  };
  glEnable = [](GLenum cap) {
    if (cap != GL_TEXTURE_SHADER_NV) return realEnable(cap);
    calls.push_back("glEnable " + Hex(cap));
  };
  glDisable = [](GLenum cap) {
    if (cap != GL_TEXTURE_SHADER_NV) return realDisable(cap);
    calls.push_back("glDisable " + Hex(cap));
  };
  // The grid's strips, drawn with both units on and the whole-window projection; one entry for
  // a run of equal draws.
  glDrawElements = [](GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    bool textured[2];
    for (int unit = 1; unit <= 2; ++unit) {
      const glread::TOnUnit on(unit);
      textured[unit - 1] = glread::IsEnabled(GL_TEXTURE_2D);
    }
    std::ostringstream s;
    s << "draw units " << textured[0] << textured[1] << " projection " << projection[0] << " " << projection[5] << " "
      << projection[10];
    if (calls.empty() || calls.back() != s.str()) calls.push_back(s.str());
    ++draws;
    realDrawElements(mode, count, type, indices);
  };
}

void RemoveTextureShaderFakes() {
  glTexImage2D = realTexImage2D;
  glTexEnvi = realTexEnvi;
  glTexEnvfv = realTexEnvfv;
  glEnable = realEnable;
  glDisable = realDisable;
  glDrawElements = realDrawElements;
}

class TextureShaderTest : public RenderToTextureTest {
 protected:
  void SetUp() override {
    RenderToTextureTest::SetUp();
    if (HasFatalFailure()) return;
    calls.clear();
    uploadedNoise.clear();
    offsetMatrix.clear();
    draws = 0;
    // The window context reports texture shaders, as a driver with them would.
    Impl(Context())->Caps.TextureShaderNV = true;
    InstallTextureShaderFakes();
  }
  void TearDown() override {
    RemoveTextureShaderFakes();
    RenderToTextureTest::TearDown();
  }
};

TEST_F(TextureShaderTest, TheUnwrapUploadsItsNoiseAsAnOffsetTexture) {
  RandSeed = 0;
  Add<TCamera>(0, 0);
  Add<TTxWrap>(0, 131);
  auto* unwrap = Add<TTxunWrap>(0, 131);
  ASSERT_TRUE(unwrap->OffsetTexture);
  EXPECT_EQ(unwrap->OffsetTexture->GetFormat(), tfDSDT);
  // Clamped and linearly filtered, two floats a texel.
  EXPECT_EQ(calls, (std::vector<std::string>{"glTexImage2D " + Hex(GL_TEXTURE_2D) + " 128x128 " + Hex(GL_DSDT_NV) +
                                             " " + Hex(GL_FLOAT) + " wrap " + Hex(GL_CLAMP) + " " + Hex(GL_CLAMP) +
                                             " filter " + Hex(GL_LINEAR) + " " + Hex(GL_LINEAR)}));
  EXPECT_EQ(uploadedNoise, ExpectedNoise());
  // Its first texel, channel 0, is the run's 607th value.
  TRandomSequence random;
  for (int i = 0; i < 606; ++i) random.Next();
  EXPECT_EQ(uploadedNoise.at(0), static_cast<float>(random.Next() - 0.5));
}

TEST_F(TextureShaderTest, TheUnwrapLooksTheRenderTextureUpDisplacedByTheNoise) {
  auto* wrap = Add<TTxWrap>(0, 131);
  auto* unwrap = Add<TTxunWrap>(0, 131);
  const std::string offset = " texture " + std::to_string(TextureName(unwrap->OffsetTexture));
  const std::string render = " texture " + std::to_string(TextureName(Textures[0]));
  const double start0 = ShockTimes[0];
  struct Case {
    double L;
    double phase;  // of the running shock; none: -1
  };
  // Between shocks the lookup is undisplaced: the matrix is all zero.
  const Case cases[] = {{3.0, -1}, {start0 + 0.01, 0.03}, {start0 + 0.5, 1.5}};
  // The first case is the unwrap's first frame: its coordinate streams leave unit 2 active, and
  // the offset texture still goes to unit 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LocalTime " << c.L);
    calls.clear();
    draws = 0;
    DrawFrame(*wrap, *unwrap, c.L, 0.02);
    const std::vector<std::string> expected = {
        "glTexEnvi unit 1" + offset + " " + Hex(GL_SHADER_OPERATION_NV) + " " + Hex(GL_TEXTURE_2D),
        "glTexEnvi unit 2" + render + " " + Hex(GL_SHADER_OPERATION_NV) + " " + Hex(GL_OFFSET_TEXTURE_2D_NV),
        "glTexEnvi unit 2" + render + " " + Hex(GL_PREVIOUS_TEXTURE_INPUT_NV) + " " + Hex(GL_TEXTURE0_ARB),
        "glTexEnvfv unit 2" + render + " " + Hex(GL_OFFSET_TEXTURE_MATRIX_NV),
        "glEnable " + Hex(GL_TEXTURE_SHADER_NV),
        "draw units 11 projection 2 2 -1",
        "glDisable " + Hex(GL_TEXTURE_SHADER_NV),
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(draws, 100);  // a strip per column of the grid
    const double amplitude = c.phase < 0 ? 0.0 : Amplitude(c.phase);
    ASSERT_EQ(offsetMatrix.size(), 4u);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(offsetMatrix[i], (i % 2 == 0 ? std::sin(c.L) : std::cos(c.L)) * amplitude, 1e-6) << i;
    // Both units are off again.
    for (int unit = 1; unit <= 2; ++unit) {
      const glread::TOnUnit on(unit);
      EXPECT_FALSE(glread::IsEnabled(GL_TEXTURE_2D)) << unit;
    }
  }
}

}  // namespace
