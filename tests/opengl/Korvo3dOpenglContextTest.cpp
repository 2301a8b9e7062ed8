// Setting up OpenGL contexts on the test X server (Mesa llvmpipe): window contexts and their
// capabilities, off-screen buffers that share textures, the fallback without pbuffers, the
// buffer's error texts, the full-screen request through a recording display backend, the
// accessors, the allocators and destruction.
#include "Components/opengl/Korvo3dOpenglContext.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dPixelformats.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/win/DisplaySettings.h"
#include "platform/win/WglExtensions.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/opengl/GLTestSupport.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/FreshWindow.h"
#include "tests/support/Raises.h"
#include "tests/support/RecordingDisplayBackend.h"

namespace {

// Drives the OpenGL context class on real windows and checks its handles, capabilities, chosen
// format, raised texts and teardown. Many tests create contexts through the device and reach the
// concrete object's fields through Impl; others build a context by hand to run a single step
// without a device. The binding's function variables and extension table are shared by the whole
// process, so tests install fakes for a short scope and the fixture puts the table back.
// Off-screen tests create the primary context first, since buffers take their format, rendering
// context and textures from it.
T3dOpenglContext* Impl(const TRef<I3dContext>& context) { return dynamic_cast<T3dOpenglContext*>(context.Get()); }

// A device, windows made fresh for each test, and the extension table as it was.
class ContextTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_NE(window_.child, 0u);
    // Copied before the test body runs, so TearDown can undo whatever the test writes into the
    // table.
    std::memcpy(savedStates_, newOpenGL::ExtensionStates, sizeof savedStates_);
    device_ = new T3dOpenGLDevice;
  }
  void TearDown() override {
    // The device goes while the windows its contexts draw in still exist; window_ is destroyed
    // with the fixture, after TearDown.
    device_ = nullptr;
    // The variable can still be null when the test did nothing that loads the binding.
    if (newOpenGL::wglMakeCurrent) newOpenGL::wglMakeCurrent(0, 0);
    std::memcpy(newOpenGL::ExtensionStates, savedStates_, sizeof savedStates_);
  }

  // The device's first context, on the first window.
  TRef<I3dContext> CreatePrimary() {
    TRef<I3dContext> context;
    device_->CreateContext(window_.child, WindowRequest(), context);
    return context;
  }

  // Declared before device_, so the windows are destroyed after it.
  TFreshWindow window_;
  TRef<T3dOpenGLDevice> device_;
  newOpenGL::TExtensionState savedStates_[newOpenGL::ExtensionCount];
};

// Init is not run here, so these are the constructor's values. Units count from 1, which is why
// the loop runs from 1 to 8 and leaves index 0 of UnitTarget alone.
TEST_F(ContextTest, ANewContextStartsClearWithUnitOneActiveAnd2DTargets) {
  TRef<T3dOpenglContext> context = new T3dOpenglContext;
  EXPECT_EQ(context->ActiveUnit, 1);
  for (int unit = 1; unit <= 8; ++unit) EXPECT_EQ(context->UnitTarget[unit], GL_TEXTURE_2D) << unit;
  EXPECT_EQ(context->MatrixKind, mkModelViewProjection);
  EXPECT_EQ(context->RC, 0u);
  EXPECT_EQ(context->DC, 0u);
  EXPECT_EQ(context->Window, 0u);
  EXPECT_EQ(context->Device, nullptr);
  EXPECT_FALSE(context->Offscreen);
  EXPECT_EQ(context->Caps.TextureUnits, 0);
  // Each of the three interfaces answers the others.
  TRef<I3dContext> asContext;
  TRef<I3dDrawContext> asDraw;
  TRef<I3dOpenglContext> asOpengl;
  // Each query starts from the interface the last one returned, and the round ends where it began.
  // The final pointer equals the first only if the three answers belong to one object.
  ASSERT_TRUE(Supports(static_cast<I3dOpenglContext*>(context.Get()), asDraw));
  ASSERT_TRUE(Supports(asDraw.Get(), asContext));
  ASSERT_TRUE(Supports(asContext.Get(), asOpengl));
  EXPECT_EQ(asOpengl.Get(), static_cast<I3dOpenglContext*>(context.Get()));
}

TEST_F(ContextTest, AWindowContextOnMesaIsCurrentWithItsCapabilities) {
  const TRef<I3dContext> context = CreatePrimary();
  T3dOpenglContext* impl = Impl(context);
  ASSERT_NE(impl, nullptr);
  ASSERT_NE(impl->RC, 0u);
  EXPECT_EQ(impl->DC, GetDC(window_.child));
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), impl->RC);
  // The constructor leaves mkModelViewProjection here, so mkNone shows that set-up ran on the
  // window path.
  EXPECT_EQ(impl->MatrixKind, mkNone);
  // GL starts with depth testing and face culling disabled, so a 1 from both queries means the
  // set-up enabled them.
  EXPECT_EQ(Integer(GL_DEPTH_TEST), 1);
  EXPECT_EQ(Integer(GL_CULL_FACE), 1);

  // The format taken is the list's first after the sorts: accelerated, double-buffered.
  const T3dPixelformat* first = device_->Pixelformats->GetItem(0);
  // Index is the driver's number for the format, not its place in the list. The sorts move entries
  // around, so the two can differ.
  EXPECT_EQ(impl->PixelformatIndex, first->Index);
  EXPECT_TRUE(first->Accelerated);
  EXPECT_TRUE(first->DoubleBuffer);
  EXPECT_FALSE(first->Stereo);

  const T3dCaps caps = context->GetCaps();
  EXPECT_EQ(caps.TextureUnits, 8);
  EXPECT_EQ(caps.ModelViewMatrices, 1);
  // Limits are compared with the driver's own answers instead of fixed numbers, so another driver
  // version does not break the test. The lower bound of 8 lights is what GL itself guarantees.
  EXPECT_EQ(caps.MaxLights, Integer(GL_MAX_LIGHTS));
  EXPECT_GE(caps.MaxLights, 8);
  EXPECT_EQ(caps.MaxTextureWidth, Integer(GL_MAX_TEXTURE_SIZE));
  EXPECT_EQ(caps.MaxTextureHeight, caps.MaxTextureWidth);
  EXPECT_GT(caps.MaxTextureWidth, 0);
  EXPECT_TRUE(caps.TexEnvCombine);
  EXPECT_TRUE(caps.TexEnvDot3);
  EXPECT_TRUE(caps.Texture3D);
  EXPECT_GT(caps.Max3DTextureWidth, 0);
  EXPECT_EQ(caps.Max3DTextureWidth, Integer(GL_MAX_3D_TEXTURE_SIZE_EXT));
  EXPECT_EQ(caps.Max3DTextureHeight, caps.Max3DTextureWidth);
  EXPECT_EQ(caps.Max3DTextureDepth, caps.Max3DTextureWidth);
  EXPECT_TRUE(caps.CubeMap);
  EXPECT_FALSE(caps.VertexProgramNV);
  EXPECT_FALSE(caps.TextureShaderNV);
  const T3dCaps again = context->GetCapabilities();
  // Compares the records byte by byte, so a field added later is covered without a change here.
  EXPECT_EQ(std::memcmp(&caps, &again, sizeof caps), 0);

  const T3dContextParams request = WindowRequest();
  const T3dContextParams kept = context->GetParams();
  EXPECT_EQ(std::memcmp(&kept, &request, sizeof kept), 0);
}

// The format a window context takes is the first after four stable sorts: acceleration first,
// then double buffering only when asked, then stereo or mono, then the most bits. The
// requested bit counts are not compared, and formats equal in everything keep their order.
TEST_F(ContextTest, TheFormatTakenIsTheFirstAfterTheFourSorts) {
  // Formats the driver really has (so that the chosen one can be set), described as the test
  // needs them.
  T3dOpenglPixelformats real;
  real.Update(GetDC(window_.child));
  std::vector<int32_t> indices;
  // Stops at five because indices[i] is paired with formats[i] below: the index comes from the
  // driver, the attributes from the table.
  for (int32_t i = 0; i < real.Count() && indices.size() < 5; ++i)
    if (real.GetItem(i)->DrawToWindow) indices.push_back(real.GetItem(i)->Index);
  ASSERT_EQ(indices.size(), 5u);
  struct TFormat {
    bool accelerated, doubleBuffer, stereo;
    int32_t colorBits, depthBits;
  };
  const TFormat formats[5] = {
      {true, false, false, 32, 24},   // 0: accelerated, single-buffered, most colour
      {true, true, false, 24, 24},    // 1: accelerated, double-buffered
      {false, true, false, 32, 32},   // 2: generic, double-buffered, most bits
      {true, true, true, 32, 24},     // 3: accelerated, double-buffered, stereo
      {true, true, false, 24, 24},    // 4: the same as 1, later in the list
  };
  // Traced for double-buffered mono: acceleration puts 0, 1, 3 and 4 ahead of 2, despite its
  // higher bit counts; double buffering leaves 1, 3 and 4 in front; mono drops 3; 1 and 4 tie, so
  // list order decides for 1. With software asked for, the generic format 2 comes first. With
  // stereo asked for, 3 is the one accelerated, double-buffered format that has it.
  const struct {
    int32_t doubleBuffer;
    bool stereo, software;
    int taken;
  } cases[] = {
      {0, false, false, 0},  // not sorted by double buffering: the single-buffered one wins
      {1, false, false, 1},  // double-buffered and mono; 1 before its equal 4
      {0, false, true, 2},
      {1, true, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    // A new window for each case, because the previous one already has a pixel format.
    TFreshWindow window;
    TRef<T3dOpenGLDevice> device = new T3dOpenGLDevice;
    auto* list = new T3dOpenglPixelformats;
    for (int i = 0; i < 5; ++i) {
      auto* format = new T3dPixelformat;
      format->Index = indices[i];
      format->DrawToWindow = true;
      format->Accelerated = formats[i].accelerated;
      format->DoubleBuffer = formats[i].doubleBuffer;
      format->Stereo = formats[i].stereo;
      format->ColorBits = formats[i].colorBits;
      format->DepthBits = formats[i].depthBits;
      list->Add(format);
    }
    // Set before the first CreateContext, so the device sorts this list and not one read from the
    // driver.
    device->Pixelformats = list;
    T3dContextParams request = WindowRequest();
    request.DoubleBuffer = c.doubleBuffer;
    request.Stereo = c.stereo;
    request.Software = c.software;
    request.ColorBits = 16;  // asks for none of the formats' counts
    request.DepthBits = 16;
    TRef<I3dContext> context;
    device->CreateContext(window.child, request, context);
    // PixelformatIndex holds a driver index, so the expected row is translated through indices.
    EXPECT_EQ(Impl(context)->PixelformatIndex, indices[c.taken]);
    EXPECT_NE(Impl(context)->RC, 0u);
    // The context is dropped and nothing is left current before this pass's device and window are
    // destroyed.
    context = nullptr;
    newOpenGL::wglMakeCurrent(0, 0);
  }
}

// Kept outside the tests because the fake has to be a plain function and can capture nothing. A
// test clears it before use.
std::vector<int> swapIntervals;
BOOL RecordSwapInterval(int interval) {
  swapIntervals.push_back(interval);
  return 1;
}

TEST_F(ContextTest, OnlyTheFirstContextReadsTheExtensionsAndEachSetsItsSwapInterval) {
  const TRef<I3dContext> primary = CreatePrimary();
  // A state a second reading would change: this driver advertises pbuffers.
  newOpenGL::ExtensionStates[newOpenGL::extWGL_ARB_pbuffer] = newOpenGL::TExtensionState{newOpenGL::esUsable};
  // Marks swap control as usable, so the contexts below go through the variable that the fake
  // replaces.
  newOpenGL::ExtensionStates[newOpenGL::extWGL_EXT_swap_control] = newOpenGL::TExtensionState{newOpenGL::esUsable};
  swapIntervals.clear();
  // Installed after the primary context, whose set-up loads the binding and sets an interval of
  // its own. The list then holds just the two intervals set in the loop.
  TFakeEntry<decltype(newOpenGL::wglSwapIntervalEXT)> fake(newOpenGL::wglSwapIntervalEXT, &RecordSwapInterval);
  for (bool vsync : {true, false}) {
    TFreshWindow other;
    T3dContextParams request = WindowRequest();
    request.VSync = vsync;
    TRef<I3dContext> context;
    device_->CreateContext(other.child, request, context);
  }
  // The entry was overwritten with esUsable alone. Reading the extensions again would have brought
  // esAdvertised back, so its absence shows that neither later context did so.
  EXPECT_FALSE(newOpenGL::ExtensionStates[newOpenGL::extWGL_ARB_pbuffer].Contains(newOpenGL::esAdvertised));
  EXPECT_EQ(swapIntervals, (std::vector<int>{1, 0}));
}

TEST_F(ContextTest, WithoutMultitextureOr3DTexturesTheCapabilitiesFallBack) {
  // Needed because it is current: QueryCaps runs below on a context without handles of its own,
  // and its GL queries go to whatever context is current.
  const TRef<I3dContext> context = CreatePrimary();
  newOpenGL::ExtensionStates[newOpenGL::extARB_multitexture] = {};
  newOpenGL::ExtensionStates[newOpenGL::extEXT_texture3D] = {};
  TRef<T3dOpenglContext> other = new T3dOpenglContext;
  other->QueryCaps();
  EXPECT_EQ(other->Caps.TextureUnits, 1);
  EXPECT_FALSE(other->Caps.Texture3D);
  EXPECT_EQ(other->Caps.Max3DTextureWidth, 0);
  EXPECT_EQ(other->Caps.Max3DTextureHeight, 0);
  EXPECT_EQ(other->Caps.Max3DTextureDepth, 0);
  // The plain 2D limit depends on neither extension, so it is still read from the driver.
  EXPECT_GT(other->Caps.MaxTextureWidth, 0);
}

// MatrixKind moving from the constructor's mkModelViewProjection to mkNone shows that Init did
// run. The zeros show that it stopped before choosing a format, making a rendering context or
// reading capabilities.
TEST_F(ContextTest, WithoutADeviceInitTakesTheWindowsDCAndStops) {
  TRef<T3dOpenglContext> context = new T3dOpenglContext;
  context->SetWindow(window_.child);
  context->Init(WindowRequest());
  EXPECT_EQ(context->DC, GetDC(window_.child));
  EXPECT_EQ(context->RC, 0u);
  EXPECT_EQ(context->PixelformatIndex, 0);
  EXPECT_EQ(context->Caps.MaxLights, 0);
  EXPECT_EQ(context->MatrixKind, mkNone);
}

// Reports failure for whatever it is given, including a call that only releases the current
// context.
BOOL RefuseMakeCurrent(HDC, HGLRC) { return 0; }
// A window destroyed from outside takes no pixel format, and then no rendering context is made;
// making "none" current would succeed.
HGLRC MakeNoContext(HDC) { return 0; }

TEST_F(ContextTest, AContextThatCannotBeMadeCurrentRaisesAndIsNotKept) {
  const struct {
    const char* what;
    // Installs the fake when called and returns its owner. The two TFakeEntry types differ, and
    // shared_ptr<void> hides that while still running the right destructor, so the real entry
    // comes back when the owner leaves scope.
    std::function<std::shared_ptr<void>()> fake;
  } cases[] = {
      {"refused", [] {
         return std::make_shared<TFakeEntry<decltype(newOpenGL::wglMakeCurrent)>>(newOpenGL::wglMakeCurrent,
                                                                                  &RefuseMakeCurrent);
       }},
      {"no rendering context", [] {
         return std::make_shared<TFakeEntry<decltype(newOpenGL::wglCreateContext)>>(newOpenGL::wglCreateContext,
                                                                                    &MakeNoContext);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Loads the binding first, so that the fake is not replaced when the list is built.
      device_->GetPixelformats(GetDC(window_.child));
      const std::shared_ptr<void> fake = c.fake();
      TRef<I3dContext> context;
      EXPECT_RAISES(device_->CreateContext(window_.child, WindowRequest(), context), smallSysUtils::Exception,
                    "Cant init glMode");
      // The caller's reference must stay null, so a failed creation cannot hand out a half-built
      // context.
      EXPECT_EQ(context, nullptr);
    }
    EXPECT_EQ(device_->Contexts.Count(), 0);
    // StackTop is expected at -1 along with an empty list, so the failed context leaves no trace
    // in the device and the next case starts from the same state.
    EXPECT_EQ(device_->StackTop, -1);
    EXPECT_EQ(device_->GetCurrentContext(), nullptr);
  }
}

// A driver that offers no pixel format (an X server without GLX, a screen without a true-colour
// visual) cannot give a rendering context: Init says so instead of leaving the show to draw
// without one.
TEST_F(ContextTest, WithoutAPixelFormatInitRaisesAndNoContextIsKept) {
  // An empty list plays the driver without formats. It works because the device takes a list that
  // is already set instead of reading one.
  device_->Pixelformats = new T3dOpenglPixelformats;
  TRef<I3dContext> context;
  EXPECT_RAISES(device_->CreateContext(window_.child, WindowRequest(), context), smallSysUtils::Exception,
                "Cant init glMode");
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(device_->Contexts.Count(), 0);
  EXPECT_EQ(device_->GetCurrentContext(), nullptr);
}

// A texture made in the window context, one texel of the colour.
GLuint MakeTexture(const unsigned char (&rgba)[4]) {
  GLuint name = 0;
  newOpenGL::glGenTextures(1, &name);
  newOpenGL::glBindTexture(GL_TEXTURE_2D, name);
  // Nearest sampling of a single texel gives the same bytes for each fragment, so the pixel read
  // back can be compared exactly.
  newOpenGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  newOpenGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  newOpenGL::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return name;
}

// Draws the texture over the whole viewport of the current context.
void DrawTexture(GLuint name) {
  using namespace newOpenGL;
  glBindTexture(GL_TEXTURE_2D, name);
  glEnable(GL_TEXTURE_2D);
  // White leaves the texel unchanged under a modulating texture environment; another current
  // colour would tint it.
  glColor4f(1, 1, 1, 1);
  DrawFullViewQuad();
  glDisable(GL_TEXTURE_2D);
}

TEST_F(ContextTest, AnOffscreenContextHasItsOwnBufferSharesTexturesAndStaysCurrent) {
  const TRef<I3dContext> primary = CreatePrimary();
  const GLuint texture = MakeTexture({200, 40, 10, 255});
  TRef<I3dContext> offscreen;
  // An off-screen request passes 0 as its window. The context still reports a window below, the
  // one of the primary context.
  device_->CreateWindowContext(0, 1024, 512, 0, ctPbuffer, offscreen);
  T3dOpenglContext* impl = Impl(offscreen);
  ASSERT_NE(impl, nullptr);
  ASSERT_NE(impl->Pbuffer, 0u);
  EXPECT_NE(impl->RC, 0u);
  EXPECT_NE(impl->RC, Impl(primary)->RC);
  EXPECT_NE(impl->DC, Impl(primary)->DC);
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), impl->RC);
  EXPECT_EQ(newOpenGL::wglGetCurrentDC(), impl->DC);
  EXPECT_TRUE(offscreen->GetOffscreen());
  EXPECT_EQ(offscreen->GetWindow(), window_.child);
  EXPECT_EQ(offscreen->GetWidth(), 1024);
  EXPECT_EQ(offscreen->GetHeight(), 512);
  EXPECT_EQ(impl->MatrixKind, mkModelViewProjection);  // not set on this path
  EXPECT_EQ(offscreen->GetCaps().TextureUnits, 8);
  int width = 0;
  // GetWidth could merely repeat the request, so the driver is asked for the size the buffer
  // really has.
  ASSERT_TRUE(newOpenGL::wglQueryPbufferARB(impl->Pbuffer, WGL_PBUFFER_WIDTH_ARB, &width));
  EXPECT_EQ(width, 1024);

  // Single-buffered, read from the front; the window context's texture draws here.
  EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_FRONT));
  // The name was generated in the primary context. Its colour appears at the centre of the 1024 x
  // 512 buffer only if the two rendering contexts share textures.
  DrawTexture(texture);
  EXPECT_EQ(ReadPixel(512, 256), (TPixel{200, 40, 10, 255}));
}

TEST_F(ContextTest, WithoutPbuffersAnOffscreenContextDrawsIntoThePrimaryWindow) {
  const TRef<I3dContext> primary = CreatePrimary();
  T3dOpenglContext* primaryImpl = Impl(primary);
  // Cleared after the primary context exists, because creating that one reads the extensions and
  // would fill the entry again.
  newOpenGL::ExtensionStates[newOpenGL::extWGL_ARB_pbuffer] = {};
  T3dContextParams request = WindowRequest();
  request.Width = 1024;
  request.Height = 512;
  request.TargetKind = ctPbuffer;
  {
    // Set up as the device sets up an off-screen context.
    TRef<T3dOpenglContext> context = new T3dOpenglContext;
    // The rendering context is borrowed from the primary. The checks after Init expect it to be
    // kept, not replaced, and the DC to be the primary's too.
    context->SetRC(primaryImpl->RC);
    context->SetOffscreen(true);
    context->SetWindow(window_.child);
    context->SetWidth(1024);
    context->SetHeight(512);
    context->SetDevice(device_.Get());
    context->Init(request);
    EXPECT_EQ(context->Pbuffer, 0u);
    EXPECT_EQ(context->RC, primaryImpl->RC);
    EXPECT_EQ(context->DC, primaryImpl->DC);
    EXPECT_EQ(context->MatrixKind, mkNone);
    EXPECT_EQ(context->Caps.TextureUnits, 8);
    // The size stays the requested 1024 x 512, although drawing goes to a window of another size.
    EXPECT_EQ(context->GetWidth(), 1024);
    EXPECT_EQ(context->GetHeight(), 512);
  }
  // Its end leaves the primary rendering context alive.
  newOpenGL::wglMakeCurrent(0, 0);
  // A deleted rendering context could not be made current again, so success shows that the
  // borrower did not delete it.
  EXPECT_TRUE(newOpenGL::wglMakeCurrent(primaryImpl->DC, primaryImpl->RC));
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), primaryImpl->RC);
}

// The pbuffer entry points, failing at one step each.
BOOL ChooseNothing(HDC, const int*, const FLOAT*, UINT, int*, UINT* count) {
  *count = 0;
  // The call succeeds but finds no matching format, which a caller can tell only from the count.
  return 1;
}
// Here the call itself fails and count is left untouched. The tests expect the two outcomes to
// differ: a count of 0 raises, while this failure ends quietly without a buffer.
BOOL ChooseFails(HDC, const int*, const FLOAT*, UINT, int*, UINT*) { return 0; }
HPBUFFERARB NoPbuffer(HDC, int, int, int, const int*) { return 0; }
HDC NoPbufferDC(HPBUFFERARB) { return 0; }
HGLRC NoContext(HDC) { return 0; }

TEST_F(ContextTest, EachFailingStepOfTheBufferRaisesItsText) {
  const TRef<I3dContext> primary = CreatePrimary();
  T3dContextParams request = WindowRequest();
  request.DoubleBuffer = 0;
  request.Width = 64;
  request.Height = 64;
  request.TargetKind = ctPbuffer;
  struct TCase {
    const char* text;
    void (*install)();
  };
  static decltype(newOpenGL::wglChoosePixelFormatARB) savedChoose;
  static decltype(newOpenGL::wglCreatePbufferARB) savedCreate;
  static decltype(newOpenGL::wglGetPbufferDCARB) savedDC;
  static decltype(newOpenGL::wglCreateContext) savedContext;
  // Saved after the primary context has loaded the binding, since the variables have no real
  // entries before that.
  savedChoose = newOpenGL::wglChoosePixelFormatARB;
  savedCreate = newOpenGL::wglCreatePbufferARB;
  savedDC = newOpenGL::wglGetPbufferDCARB;
  savedContext = newOpenGL::wglCreateContext;
  // The cases follow the order of the work: choose a format, create the buffer, get its DC, create
  // its rendering context. One step fails per case and the others stay real, so the text shows how
  // far Init came. The first two steps share a text.
  const TCase cases[] = {
      {"Cant create pbuffer", [] { newOpenGL::wglChoosePixelFormatARB = &ChooseNothing; }},
      {"Cant create pbuffer", [] { newOpenGL::wglCreatePbufferARB = &NoPbuffer; }},
      {"Cant get pbuffer dc create", [] { newOpenGL::wglGetPbufferDCARB = &NoPbufferDC; }},
      {"Cant get wglContext create", [] { newOpenGL::wglCreateContext = &NoContext; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The buffer is made from the current DC. With none current, Init would return quietly and the
    // expected exception would not come.
    ASSERT_TRUE(newOpenGL::wglMakeCurrent(Impl(primary)->DC, Impl(primary)->RC));
    TRef<T3dOpenglContext> context = new T3dOpenglContext;
    c.install();
    EXPECT_RAISES(context->Init(request), EPBufferException, c.text);
    // Puts back the four entries whichever one the case replaced, so the next case fails at its
    // own step only.
    newOpenGL::wglChoosePixelFormatARB = savedChoose;
    newOpenGL::wglCreatePbufferARB = savedCreate;
    newOpenGL::wglGetPbufferDCARB = savedDC;
    newOpenGL::wglCreateContext = savedContext;
  }
}

// An off-screen context holds the primary rendering context until its buffer has one of its
// own: a buffer that fails before that must not take the primary context with it.
TEST_F(ContextTest, AFailedBufferLeavesThePrimaryRenderingContextAlive) {
  const TRef<I3dContext> primary = CreatePrimary();
  const HGLRC primaryRC = Impl(primary)->RC;
  {
    // Fails after the buffer has been created but before it has a rendering context, which is when
    // the new context still holds the primary's.
    TFakeEntry<decltype(newOpenGL::wglGetPbufferDCARB)> fake(newOpenGL::wglGetPbufferDCARB, &NoPbufferDC);
    TRef<I3dContext> offscreen;
    EXPECT_RAISES(device_->CreateWindowContext(0, 64, 64, 0, ctPbuffer, offscreen), EPBufferException,
                  "Cant get pbuffer dc create");
    EXPECT_EQ(offscreen, nullptr);
  }
  // The count of 1 is the primary; the failed context was not kept.
  EXPECT_EQ(device_->Contexts.Count(), 1);
  newOpenGL::wglMakeCurrent(0, 0);
  // Uses the handle copied before the failure, so the check does not depend on what the primary
  // context's field holds now.
  EXPECT_TRUE(newOpenGL::wglMakeCurrent(Impl(primary)->DC, primaryRC));
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), primaryRC);
}

TEST_F(ContextTest, WithoutACurrentDCOrAFormatChoiceTheBufferIsQuietlyNotMade) {
  const TRef<I3dContext> primary = CreatePrimary();
  T3dContextParams request = WindowRequest();
  request.Width = 64;
  request.Height = 64;
  request.TargetKind = ctPbuffer;
  {
    // With nothing current there is no DC to choose a format from. Init is expected to return
    // without a buffer and without raising.
    newOpenGL::wglMakeCurrent(0, 0);
    TRef<T3dOpenglContext> context = new T3dOpenglContext;
    context->Init(request);
    EXPECT_EQ(context->Pbuffer, 0u);
    EXPECT_EQ(context->RC, 0u);
    EXPECT_EQ(context->Width, 64);  // the size is taken before anything else
  }
  {
    // Makes the primary current again, so that the format choice is the only step that fails in
    // this block.
    ASSERT_TRUE(newOpenGL::wglMakeCurrent(Impl(primary)->DC, Impl(primary)->RC));
    TFakeEntry<decltype(newOpenGL::wglChoosePixelFormatARB)> fake(newOpenGL::wglChoosePixelFormatARB, &ChooseFails);
    TRef<T3dOpenglContext> context = new T3dOpenglContext;
    context->Init(request);
    EXPECT_EQ(context->Pbuffer, 0u);
    EXPECT_EQ(context->RC, 0u);
    // Capabilities come from the context current meanwhile.
    EXPECT_EQ(context->Caps.TextureUnits, 8);
    // The quiet return must not disturb the caller: the primary is still the current context.
    EXPECT_EQ(newOpenGL::wglGetCurrentContext(), Impl(primary)->RC);
  }
}

std::vector<int> releasedBuffers;
// Appends two numbers per call, the pbuffer and then the buffer name, so an expected list of two
// entries also proves that there was a single call.
BOOL RecordRelease(HPBUFFERARB pbuffer, int buffer) {
  releasedBuffers.push_back(static_cast<int>(pbuffer));
  releasedBuffers.push_back(buffer);
  return 1;
}

TEST_F(ContextTest, DeactivateGivesATextureBufferBackAndNothingElse) {
  const TRef<I3dContext> primary = CreatePrimary();
  TRef<I3dContext> textureTarget;
  device_->CreateWindowContext(0, 128, 128, 0, ctPbufferTexture, textureTarget);
  ASSERT_NE(Impl(textureTarget)->Pbuffer, 0u);
  TRef<I3dContext> plain;
  device_->CreateWindowContext(0, 128, 128, 0, ctPbuffer, plain);
  releasedBuffers.clear();
  // Installed once both buffers exist, so only calls from here on are recorded.
  TFakeEntry<decltype(newOpenGL::wglReleaseTexImageARB)> fake(newOpenGL::wglReleaseTexImageARB, &RecordRelease);
  // Neither a window context nor a plain pbuffer lends its buffer to a texture, so these two calls
  // must release nothing.
  primary->Deactivate();
  plain->Deactivate();
  EXPECT_TRUE(releasedBuffers.empty());
  textureTarget->Deactivate();
  EXPECT_EQ(releasedBuffers, (std::vector<int>{static_cast<int>(Impl(textureTarget)->Pbuffer), WGL_FRONT_LEFT_ARB}));
}

TEST_F(ContextTest, MakeCurrentSwitchesBetweenContexts) {
  const TRef<I3dContext> primary = CreatePrimary();
  TRef<I3dContext> offscreen;
  device_->CreateWindowContext(0, 64, 64, 0, ctPbuffer, offscreen);
  // Creating the off-screen context left it current, so this is a real switch, and the later call
  // has to switch back.
  primary->MakeCurrent();
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), Impl(primary)->RC);
  offscreen->MakeCurrent();
  EXPECT_EQ(newOpenGL::wglGetCurrentContext(), Impl(offscreen)->RC);
}

TEST_F(ContextTest, TheAllocatorsHandOutLightsOneToEightAndUnitsOneToFive) {
  // No window, device or Init is needed, because the allocators only keep flags inside the
  // context.
  const TRef<I3dContext> context = new T3dOpenglContext;
  for (uint8_t unit = 1; unit <= 5; ++unit) EXPECT_EQ(context->AllocTextureUnit(), unit);
  // 0 means that nothing is free, which is why numbering starts at 1. Handing out stops after 5,
  // although the capabilities on this driver report 8 units.
  EXPECT_EQ(context->AllocTextureUnit(), 0);
  context->FreeTextureUnit(3);
  // With 1, 2, 4 and 5 still taken, the freed 3 is the one unit left, and the next request gets 0
  // again.
  EXPECT_EQ(context->AllocTextureUnit(), 3);
  EXPECT_EQ(context->AllocTextureUnit(), 0);
  context->FreeAllTextureUnits();
  EXPECT_EQ(context->AllocTextureUnit(), 1);

  for (uint8_t light = 1; light <= 8; ++light) EXPECT_EQ(context->AllocLight(), light);
  EXPECT_EQ(context->AllocLight(), 0);
  context->FreeLight(6);
  EXPECT_EQ(context->AllocLight(), 6);
  // After this the numbers start over at 1 and go on to 2, so more than the first flag was
  // cleared.
  context->FreeAllLights();
  EXPECT_EQ(context->AllocLight(), 1);
  EXPECT_EQ(context->AllocLight(), 2);
  // The flag arrays end at 8.
  EXPECT_THROW(context->FreeLight(9), ERangeError);
  EXPECT_THROW(context->FreeTextureUnit(9), ERangeError);
}

TEST_F(ContextTest, AWindowContextsSizeFollowsItsWindow) {
  const TRef<I3dContext> context = CreatePrimary();
  EXPECT_EQ(context->GetWidth(), 256);
  EXPECT_EQ(context->GetHeight(), 256);
  // Resized through the window layer; the new size must show at once, without handling events.
  ASSERT_TRUE(SetWindowPos(window_.child, HWND_TOP, 0, 0, 300, 200, 0));
  EXPECT_EQ(context->GetWidth(), 300);
  EXPECT_EQ(context->GetHeight(), 200);

  // A size change made by someone else arrives as an X configure event.
  Display* display = GetXDisplay();
  // Goes to X directly, behind the window layer's back. XSync waits until the server has carried
  // out the resize, so the configure event has arrived by the time ProcessWindowEvents looks for
  // it.
  XResizeWindow(display, GetXWindow(window_.child), 180, 120);
  XSync(display, False);
  ProcessWindowEvents();
  EXPECT_EQ(context->GetWidth(), 180);
  EXPECT_EQ(context->GetHeight(), 120);

  // An off-screen context keeps its own size.
  TRef<I3dContext> offscreen;
  device_->CreateWindowContext(0, 1024, 512, 0, ctPbuffer, offscreen);
  // The window measures 180 x 120 by now, so these numbers cannot have come from it.
  EXPECT_EQ(offscreen->GetWidth(), 1024);
  EXPECT_EQ(offscreen->GetHeight(), 512);
}

TEST_F(ContextTest, SetWindowTakesTheNewWindowsDCOnlyForAnotherWindow) {
  TFreshWindow other;
  TRef<T3dOpenglContext> context = new T3dOpenglContext;
  context->SetWindow(window_.child);
  EXPECT_EQ(context->GetWindow(), window_.child);
  EXPECT_EQ(context->GetDC(), GetDC(window_.child));
  // The same window keeps the DC the context holds, whatever it is now.
  context->DC = 12345;
  // The made-up DC serves as a marker: it survives only if setting the same window again fetches
  // nothing.
  context->SetWindow(window_.child);
  EXPECT_EQ(context->GetDC(), 12345u);
  context->SetWindow(other.child);
  EXPECT_EQ(context->GetWindow(), other.child);
  // Another window replaces the marker with that window's own DC.
  EXPECT_EQ(context->GetDC(), GetDC(other.child));
  EXPECT_NE(context->GetDC(), GetDC(window_.child));
}

TEST_F(ContextTest, TheInterfaceHandlesAreTheContextsOwn) {
  const TRef<I3dContext> context = CreatePrimary();
  TRef<I3dOpenglContext> opengl;
  ASSERT_TRUE(Supports(context.Get(), opengl));
  EXPECT_EQ(opengl->GetRC(), Impl(context)->RC);
  EXPECT_EQ(opengl->GetDC(), Impl(context)->DC);
  // A window context has no buffer, so the handle is 0.
  EXPECT_EQ(opengl->GetPbuffer(), 0u);
  EXPECT_EQ(opengl->GetPixelformatIndex(), Impl(context)->PixelformatIndex);
  // Stores the number without applying a format; 7 merely has to arrive in the field.
  opengl->SetPixelformatIndex(7);
  EXPECT_EQ(Impl(context)->PixelformatIndex, 7);
}

// Counts the calls that carried a mode record. Calls without one bring the stored mode back and
// are not changes.
int Changes(const std::vector<TDisplayCall>& calls) {
  int n = 0;
  for (const TDisplayCall& c : calls) n += c.withRecord ? 1 : 0;
  return n;
}

T3dContextParams FullscreenRequest() {
  // The colour depth stays as WindowRequest gives it; the full-screen test expects it to reach the
  // display as 32 bits.
  T3dContextParams p = WindowRequest();
  p.Fullscreen = true;
  p.Width = 800;
  p.Height = 600;
  p.Frequency = 60;
  return p;
}

TEST_F(ContextTest, OnlyTheFirstFullscreenContextChangesTheModeAndBothCoverTheDesktop) {
  std::vector<TDisplayCall> calls;
  // The recorder writes into calls, so calls has to outlive it. The previous backend is kept to be
  // put back at the end.
  auto previous = SetDisplayBackend(std::make_unique<TRecordingDisplayBackend>(calls));
  {
    // Top-level windows, whose frames the style governs.
    TFreshWindow second;
    const HWND windows[2] = {window_.top, second.top};
    // The recorder switches no real mode, so the windows are expected to cover this desktop size
    // and not the requested 800 x 600.
    const int desktopWidth = GetDeviceCaps(GetDC(GetDesktopWindow()), HORZRES);
    const int desktopHeight = GetDeviceCaps(GetDC(GetDesktopWindow()), VERTRES);
    TRef<I3dContext> contexts[2];
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      device_->CreateContext(windows[i], FullscreenRequest(), contexts[i]);
      // Holds after both passes: the first context makes the change, and the second adds none.
      EXPECT_EQ(Changes(calls), 1);
      const LONG style = GetWindowLongA(windows[i], GWL_STYLE);
      EXPECT_EQ(style & WS_CAPTION, 0);
      EXPECT_EQ(style & WS_THICKFRAME, 0);
      EXPECT_NE(style & WS_SYSMENU, 0);  // the rest of the style stays
      RECT rect = {};
      // The client area can match the whole desktop only when caption and sizing frame take no
      // room, which ties this check to the style bits above.
      ASSERT_TRUE(GetClientRect(windows[i], &rect));
      EXPECT_EQ(rect.right, desktopWidth);
      EXPECT_EQ(rect.bottom, desktopHeight);
      EXPECT_NE(Impl(contexts[i])->RC, 0u);
    }
    ASSERT_GE(calls.size(), 1u);
    const TDisplayCall& change = calls[0];
    EXPECT_TRUE(change.withRecord);
    EXPECT_EQ(change.flags, CDS_FULLSCREEN);
    EXPECT_EQ(change.record.dmPelsWidth, 800u);
    EXPECT_EQ(change.record.dmPelsHeight, 600u);
    EXPECT_EQ(change.record.dmBitsPerPel, 32u);
    EXPECT_EQ(change.record.dmDisplayFrequency, 60u);
    EXPECT_EQ(change.record.dmFields, DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY);
    // Forgets the calls made during creation, so that what follows shows the teardown alone.
    calls.clear();
    for (auto& c : contexts) c = nullptr;
    // Released inside the block, while the recorder is still installed and the second window still
    // exists.
    device_ = nullptr;
  }
  // The change ends with the context that made it and the device's changer with the device:
  // each brings the stored mode back.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(Changes(calls), 0);
  // A call without a record and with flags 0 is how the Windows API returns to the stored mode.
  EXPECT_EQ(calls[0].flags, 0u);
  EXPECT_EQ(calls[1].flags, 0u);
  SetDisplayBackend(std::move(previous));
}

TEST_F(ContextTest, AFullscreenRequestWithANegativeDepthOrFrequencyIsARangeError) {
  std::vector<TDisplayCall> calls;
  auto previous = SetDisplayBackend(std::make_unique<TRecordingDisplayBackend>(calls));
  T3dContextParams request = FullscreenRequest();
  // The mode record's depth and frequency are unsigned, so a negative value has to be refused
  // before it is converted into a huge one.
  request.ColorBits = -1;
  TRef<I3dContext> context;
  EXPECT_THROW(device_->CreateContext(window_.top, request, context), ERangeError);
  // The error must come before the display is touched, so no change may be recorded.
  EXPECT_EQ(Changes(calls), 0);
  // A second device and window let the frequency case start as a first full-screen request,
  // independent of the one that just failed.
  TRef<T3dOpenGLDevice> another = new T3dOpenGLDevice;
  TFreshWindow second;
  request = FullscreenRequest();
  request.Frequency = -5;
  EXPECT_THROW(another->CreateContext(second.top, request, context), ERangeError);
  EXPECT_EQ(Changes(calls), 0);
  // Both devices go before the real backend returns, because a device's end makes a restoring call
  // that should reach the recorder and not the real display.
  another = nullptr;
  device_ = nullptr;
  SetDisplayBackend(std::move(previous));
}

}  // namespace
