// Tests of the context's texture units and combiners on the test window's real rendering context:
// GL state read back per unit, the pixels of a textured quad where a combiner's effect shows, and
// a recording glActiveTextureARB where only the call sequence shows the active-unit cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;
using glread::TexEnv;
using glread::TexEnvf;
using glread::TOnUnit;

namespace {

// Each test drives a fresh T3dOpenglContext and judges it by what GL reports afterwards, mostly
// through the glread helpers with a TOnUnit selecting the unit to look at. Two process-wide things
// are changed on the way: the ExtensionStates table, where tests switch features off, and the
// glActiveTextureARB pointer, which leads to a recorder. The fixture saves both before a test and
// puts them back after it. Units are numbered from 1 here while GL counts from GL_TEXTURE0_ARB, so
// unit 2 is GL_TEXTURE1_ARB. The test texture counts how often it is applied, which shows whether
// a setting was carried out or skipped.
constexpr TExtensionState kNone{};
// Usable without being advertised. The combiner test needs this state to show that the two flags
// are told apart.
constexpr TExtensionState kUsable{esUsable};
constexpr TExtensionState kAdvertised{esUsable, esAdvertised};

// The expected target is worked out here separately from the context, so the tests do not check it
// against itself. A kind outside the four gives 0, which GL refuses with GL_INVALID_ENUM; the test
// of a texture without a kind relies on that.
GLenum TargetOf(T3dTextureKind kind) {
  switch (kind) {
    case tk1D:
      return GL_TEXTURE_1D;
    case tk2D:
      return GL_TEXTURE_2D;
    case tk3D:
      return GL_TEXTURE_3D_EXT;
    case tkCubeMap:
      return GL_TEXTURE_CUBE_MAP_ARB;
    default:
      return 0;
  }
}

// A texture of the tests' own, one texel of one colour in a GL texture made here: what the
// context asks of a texture (its kind, and Apply) with the renderer's GL name and upload.
class TTestTexture : public TInterfaced<I3dTexture, I3dOpenglTexture> {
 public:
  // Needs a current GL context, so textures are made inside a test body, after SetUp. The name
  // gets its target only when it is first bound.
  TTestTexture(T3dTextureKind kind, TPixel colour) : kind_(kind), colour_(colour) { glGenTextures(1, &name_); }
  // Deleting a texture that is bound turns the binding back to 0, so the drawing tests hold their
  // textures in a TRef until the pixel has been read.
  ~TTestTexture() override { glDeleteTextures(1, &name_); }

  T3dTextureKind GetKind() override { return kind_; }
  // Enables the kind's target on the active unit and binds the texture, uploading it once.
  void Apply() override {
    ++Applied;
    glEnable(TargetOf(kind_));
    // The bind has to come before Upload, because the texture calls there work on whatever is
    // bound to the target of the active unit.
    glBindTexture(TargetOf(kind_), name_);
    if (!uploaded_) Upload();
  }
  uint32_t GetTextureName() override { return name_; }
  void SetTextureName(uint32_t Name) override { name_ = Name; }
  // 2D and cube textures get their texel; the other kinds stay empty (enabling is what counts).
  void Upload() override {
    // Set before the early return below, so that 1D and 3D textures also count as done and are not
    // tried again at every Apply.
    uploaded_ = true;
    // The byte order R, G, B, A is what GL_RGBA with GL_UNSIGNED_BYTE reads from memory.
    const GLubyte texel[4] = {static_cast<GLubyte>(colour_.R), static_cast<GLubyte>(colour_.G),
                              static_cast<GLubyte>(colour_.B), static_cast<GLubyte>(colour_.A)};
    const GLenum target = TargetOf(kind_);
    if (target != GL_TEXTURE_2D && target != GL_TEXTURE_CUBE_MAP_ARB) return;
    // Nearest filtering reads level 0 alone, so the drawn pixel carries the texel's colour
    // unblended and can be predicted by hand.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (target == GL_TEXTURE_2D) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    } else {
      // The six face targets have consecutive values from positive X on. A cube texture is
      // complete only when all its faces have an image of the same size.
      for (GLenum face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
  }

  // Counted at the start of Apply, whatever GL makes of the calls after it. A 0 shows that the
  // context gave up before it reached the texture.
  int Applied = 0;

  // The rest of the texture is not the context's business.
  void ReservedA() override { Unused(); }
  TRef<I3dDevice> GetDevice() override { Unused(); }
  void SetDevice(TRef<I3dDevice>) override { Unused(); }
  void Setup(const T3dTextureParams&) override { Unused(); }
  void SetupCubeMap(int32_t) override { Unused(); }
  T3dTextureSize GetSize(int32_t) override { Unused(); }
  T3dTextureFaceInfo GetFaceInfo(int32_t) override { Unused(); }
  void UpdateArea(int32_t, T3dTextureArea&) override { Unused(); }
  void Update() override { Unused(); }
  void ReservedB() override { Unused(); }
  void ReservedC() override { Unused(); }
  TRef<I3dImage> GetImage(int32_t) override { Unused(); }
  void SetImage(int32_t, TRef<I3dImage>) override { Unused(); }
  TRef<I3dContext> GetSourceContext(int32_t) override { Unused(); }
  void Load() override { Unused(); }
  void SetFilter(bool) override { Unused(); }
  bool GetFilter() override { Unused(); }
  void SetWrap(T3dWrapMode) override { Unused(); }
  T3dWrapMode GetWrap() override { Unused(); }
  void SetFormat(T3dTextureFormat) override { Unused(); }
  T3dTextureFormat GetFormat() override { Unused(); }
  void SetKind(T3dTextureKind) override { Unused(); }
  void SetQuality(T3dTextureQuality) override { Unused(); }
  T3dTextureQuality GetQuality() override { Unused(); }
  void SetCubeFace(T3dCubeFace) override { Unused(); }
  T3dCubeFace GetCubeFace() override { Unused(); }

 private:
  // Throwing makes an unexpected call fail the test instead of passing unseen. Being noreturn, it
  // also lets the overrides above that have a result type go without a return statement.
  [[noreturn]] static void Unused() { throw std::logic_error("the context does not call this"); }

  T3dTextureKind kind_;
  TPixel colour_;
  GLuint name_ = 0;
  bool uploaded_ = false;
};

// ---- The recording glActiveTextureARB: notes each unit, then calls the driver ----

std::vector<GLenum> activeCalls;
// The driver's own entry point. SetUp fills it before the recorder is installed, since the
// recorder calls through it.
decltype(glActiveTextureARB) realActiveTexture = nullptr;

// The call is passed on, so the unit really changes and the state read back later is real. Only
// calls made through the glActiveTextureARB pointer are noted; the unit switches of TOnUnit do not
// appear in activeCalls.
void RecordActiveTexture(GLenum unit) {
  activeCalls.push_back(unit);
  realActiveTexture(unit);
}

// TOnUnit holds the unit for this one query and then puts the former one back, so looking at a
// unit does not upset the context's idea of which unit is active.
bool Enabled(int unit, GLenum cap) {
  TOnUnit on(unit);
  return glread::IsEnabled(cap) != 0;
}

GLint EnvOn(int unit, GLenum pname) {
  TOnUnit on(unit);
  return TexEnv(pname);
}

// Alpha is left out of the comparison, which is why the expected pixels can give it as 0. The
// tolerance takes up the rounding in the driver's arithmetic and in the frame buffer.
void ExpectNear(const TPixel& actual, const TPixel& expected, int tolerance) {
  EXPECT_NEAR(actual.R, expected.R, tolerance) << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.G, expected.G, tolerance) << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.B, expected.B, tolerance) << ::testing::PrintToString(actual);
}

// A white quad over the whole window, with identity matrices; a one-texel texture needs no
// particular coordinates.
void DrawWindowQuad() {
  // Cleared to black first, so a quad that was not drawn reads as 0 and not as the result of an
  // earlier draw.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // White as the primary colour multiplies by one, so it does not tint a stage that modulates with
  // it.
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
}

class OpenglTextureUnits : public GLTestWindow {
 protected:
  // The order matters: the global state is saved and armed_ set before the first assertion here,
  // because a failing ASSERT leaves the method at once and TearDown must still be able to restore
  // everything.
  void SetUp() override {
    GLTestWindow::SetUp();
    // A failed ASSERT in the base's SetUp returns only from that method, so the failure has to be
    // asked for here before GL is used.
    if (HasFatalFailure()) return;
    std::copy(std::begin(ExtensionStates), std::end(ExtensionStates), savedStates_);
    realActiveTexture = glActiveTextureARB;
    glActiveTextureARB = &RecordActiveTexture;
    activeCalls.clear();
    armed_ = true;
    // The driver has what the context relies on; tests take features away from here.
    ASSERT_TRUE(ExtensionStates[extARB_multitexture].Contains(esUsable));
    ASSERT_TRUE(ExtensionStates[extARB_texture_env_combine].Contains(esAdvertised));
    ASSERT_TRUE(ExtensionStates[extARB_texture_env_dot3].Contains(esUsable));
    context_ = new T3dOpenglContext;
    // Set by hand, so the limit is the same in each test; some lower it to 2 to get units that are
    // valid numbers but not there.
    context_->Caps.TextureUnits = 8;
    // A null texture disables the target stored for its unit, so this start value is what makes
    // null switch GL_TEXTURE_2D off on a unit that has had no texture yet.
    for (uint32_t& target : context_->UnitTarget) target = GL_TEXTURE_2D;
    // The cache must start at the unit GL has active in a new context. Tests that expect no
    // activation call for unit 1 build on this.
    ASSERT_EQ(context_->ActiveUnit, 1);
  }
  // Runs after a failed SetUp as well. The context is released first, while the window's GL
  // context still exists, and the window goes last.
  void TearDown() override {
    context_ = nullptr;
    if (armed_) {
      glActiveTextureARB = realActiveTexture;
      std::copy(std::begin(savedStates_), std::end(savedStates_), ExtensionStates);
    }
    GLTestWindow::TearDown();
  }

  // Both names have to go, since either one being advertised is enough for the combiner to count
  // as there.
  void WithoutCombiner() {
    ExtensionStates[extARB_texture_env_combine] = kNone;
    ExtensionStates[extEXT_texture_env_combine] = kNone;
  }

  TRef<T3dOpenglContext> context_;

 private:
  TExtensionState savedStates_[ExtensionCount] = {};
  // True once the saved states and the driver's pointer are valid. Without it, a SetUp that
  // stopped early would make TearDown write the empty saved table over the real one.
  bool armed_ = false;
};

// ---- Activating units ----

TEST_F(OpenglTextureUnits, ActivatesAUnitOnceAndCachesIt) {
  EXPECT_TRUE(context_->ActivateUnit(1));  // the unit active from the start
  EXPECT_TRUE(activeCalls.empty());
  // The first request for unit 2 reaches the driver; the repeat is answered from the cache and
  // also returns true, so one entry is recorded for the two calls.
  EXPECT_TRUE(context_->ActivateUnit(2));
  EXPECT_TRUE(context_->ActivateUnit(2));
  EXPECT_EQ(activeCalls, std::vector<GLenum>{GL_TEXTURE1_ARB});
  EXPECT_EQ(glread::ActiveTexture(), static_cast<GLint>(GL_TEXTURE1_ARB));
  EXPECT_EQ(context_->ActiveUnit, 2);
  // Unit 8 is the last one allowed by Caps.TextureUnits. The recorded sequence ends with
  // GL_TEXTURE7_ARB and then GL_TEXTURE0_ARB, as going back to unit 1 is a change again.
  EXPECT_TRUE(context_->ActivateUnit(8));
  EXPECT_TRUE(context_->ActivateUnit(1));
  EXPECT_EQ(activeCalls, (std::vector<GLenum>{GL_TEXTURE1_ARB, GL_TEXTURE7_ARB, GL_TEXTURE0_ARB}));
}

TEST_F(OpenglTextureUnits, UnitsBeyondTheHardwareAreRefusedWithoutACall) {
  context_->Caps.TextureUnits = 2;
  // Units 3 and 8 lie inside the range of 1 to 8, so they are answered with false and not with a
  // range error. The cache stays at 1, and unit 2, the last one there, still works.
  EXPECT_FALSE(context_->ActivateUnit(3));
  EXPECT_FALSE(context_->ActivateUnit(8));
  EXPECT_TRUE(activeCalls.empty());
  EXPECT_EQ(context_->ActiveUnit, 1);
  EXPECT_TRUE(context_->ActivateUnit(2));
}

TEST_F(OpenglTextureUnits, UnitZeroAndUnitsAboveEightAreRangeErrors) {
  // A number outside 1 to 8 is treated as a caller's mistake and raises, even though a unit that
  // is merely absent gives false. The cached unit is unchanged after the throw.
  EXPECT_THROW(context_->ActivateUnit(0), ERangeError);
  EXPECT_THROW(context_->ActivateUnit(9), ERangeError);
  EXPECT_TRUE(activeCalls.empty());
  EXPECT_EQ(context_->ActiveUnit, 1);
  // Without multitexturing nothing is looked up: unit 0 is simply not there.
  ExtensionStates[extARB_multitexture] = kNone;
  EXPECT_FALSE(context_->ActivateUnit(0));
}

// The cache is trusted: when something else made another unit active, the context's unit is not
// re-selected and its setting lands on the unit GL has active.
TEST_F(OpenglTextureUnits, TrustsItsCacheOverWhatGLHasActive) {
  // Changes GL's active unit without going through the recorded pointer, so neither the context
  // nor activeCalls learns of it.
  glread::ActiveTextureDirect(GL_TEXTURE2_ARB);
  const TColor4f colour = {0.25f, 0.5f, 0.75f, 1};
  context_->SetTextureEnvColor(1, colour);
  EXPECT_TRUE(activeCalls.empty());
  GLfloat onUnit3[4] = {}, onUnit1[4] = {};
  {
    TOnUnit on(3);
    glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, onUnit3);
  }
  {
    TOnUnit on(1);
    glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, onUnit1);
  }
  // The blue part 0.75 arrived on unit 3 although unit 1 was asked for. Unit 1 still has the
  // initial environment colour, which is all zeros.
  EXPECT_FLOAT_EQ(onUnit3[2], 0.75f);
  EXPECT_FLOAT_EQ(onUnit1[2], 0.0f);
}

TEST_F(OpenglTextureUnits, TwoUnitsOnly) {
  context_->Caps.TextureUnits = 2;
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {255, 255, 255, 255});
  // With two units, unit 3 is refused before the texture is applied: no Apply, no activation and
  // no error raised.
  context_->SetTexture(3, texture);
  EXPECT_EQ(texture->Applied, 0);
  EXPECT_TRUE(activeCalls.empty());
  context_->SetTexture(2, texture);
  EXPECT_EQ(texture->Applied, 1);
  EXPECT_EQ(activeCalls, std::vector<GLenum>{GL_TEXTURE1_ARB});
  // SetTexture left unit 2 active, so the combiner settings go there without a second activation
  // call.
  context_->SetRGBMode(2, csTexture, coSrcColor, csPrevious, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  EXPECT_EQ(activeCalls, std::vector<GLenum>{GL_TEXTURE1_ARB});
  EXPECT_EQ(EnvOn(2, GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_COMBINE_ARB));
  EXPECT_TRUE(Enabled(2, GL_TEXTURE_2D));
}

// Without multitexturing every setting of unit 2 is skipped silently, and unit 1 still works.
TEST_F(OpenglTextureUnits, WithoutMultitexturingOnlyUnitOneWorks) {
  ExtensionStates[extARB_multitexture] = kNone;
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {255, 255, 255, 255});
  const TVector4f plane = {1, 0, 0, 0};
  const TColor4f colour = {1, 1, 1, 1};

  EXPECT_FALSE(context_->ActivateUnit(2));
  context_->SetTexture(2, texture);
  context_->SetCoordGeneration(2, tcS, tgSphereMap, plane);
  context_->SetTextureEnvColor(2, colour);
  context_->SetRGBMode(2, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  context_->SetAlphaMode(2, csTexture, coSrcAlpha, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  EXPECT_EQ(texture->Applied, 0);
  EXPECT_TRUE(activeCalls.empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Both units are looked at, because a setting meant for unit 2 that was not skipped would have
  // landed on unit 1, the one GL has active. GL_MODULATE is GL's initial environment mode.
  for (int unit : {1, 2}) {
    EXPECT_FALSE(Enabled(unit, GL_TEXTURE_2D)) << unit;
    EXPECT_FALSE(Enabled(unit, GL_TEXTURE_GEN_S)) << unit;
    EXPECT_EQ(EnvOn(unit, GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_MODULATE)) << unit;
  }

  // Unit 1 needs no activation, so it works without the extension. The setting reaches unit 1
  // because TOnUnit put the active unit back after the loop looked at unit 2.
  context_->SetTexture(1, texture);
  context_->SetRGBMode(1, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  EXPECT_EQ(texture->Applied, 1);
  EXPECT_TRUE(Enabled(1, GL_TEXTURE_2D));
  EXPECT_EQ(EnvOn(1, GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_COMBINE_ARB));
  EXPECT_TRUE(activeCalls.empty());
}

// ---- Binding textures ----

TEST_F(OpenglTextureUnits, SetTextureBindsOnItsUnit) {
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {255, 255, 255, 255});
  context_->SetTexture(2, texture);
  // UnitTarget is indexed by the unit's own number, so entry 2 belongs to unit 2.
  EXPECT_EQ(context_->UnitTarget[2], static_cast<uint32_t>(GL_TEXTURE_2D));
  EXPECT_TRUE(Enabled(2, GL_TEXTURE_2D));
  EXPECT_FALSE(Enabled(1, GL_TEXTURE_2D));
  // GL answers the binding query for the active unit, so unit 2 has to be held while it is read.
  TOnUnit on(2);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), texture->GetTextureName());
}

// Each kind's target replaces the unit's previous one: only one target stays enabled.
TEST_F(OpenglTextureUnits, SetTextureLeavesOnlyTheNewKindsTargetEnabled) {
  // Each kind follows a different one, and the closing tk1D comes after the cube map. GL prefers
  // an enabled cube target to the others, so one left on would hide the 1D texture.
  const T3dTextureKind kinds[] = {tk1D, tk2D, tk3D, tkCubeMap, tk1D};
  for (T3dTextureKind kind : kinds) {
    TRef<TTestTexture> texture = new TTestTexture(kind, {255, 255, 255, 255});
    context_->SetTexture(1, texture);
    EXPECT_EQ(context_->UnitTarget[1], TargetOf(kind)) << int(kind);
    for (T3dTextureKind other : {tk1D, tk2D, tk3D, tkCubeMap})
      EXPECT_EQ(Enabled(1, TargetOf(other)), other == kind) << int(kind) << " then " << int(other);
  }
}

// Null switches off the last target and keeps it; the next texture switches the kept target off
// again before its own is enabled.
TEST_F(OpenglTextureUnits, NullSwitchesTheStoredTargetOff) {
  TRef<TTestTexture> cube = new TTestTexture(tkCubeMap, {255, 255, 255, 255});
  TRef<TTestTexture> flat = new TTestTexture(tk2D, {255, 255, 255, 255});
  context_->SetTexture(1, cube);
  // UnitTarget still says cube afterwards. Keeping it is what lets the call with the 2D texture
  // below find and disable the cube target that was switched on in between.
  context_->SetTexture(1, nullptr);
  EXPECT_FALSE(Enabled(1, GL_TEXTURE_CUBE_MAP_ARB));
  EXPECT_EQ(context_->UnitTarget[1], static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP_ARB));
  glEnable(GL_TEXTURE_CUBE_MAP_ARB);  // something else switched it on meanwhile
  context_->SetTexture(1, flat);
  EXPECT_FALSE(Enabled(1, GL_TEXTURE_CUBE_MAP_ARB));
  EXPECT_TRUE(Enabled(1, GL_TEXTURE_2D));
}

TEST_F(OpenglTextureUnits, NullOnAFreshUnitSwitchesTexture2DOff) {
  // Switched on behind the context's back. The null still finds it, because the fixture stored
  // GL_TEXTURE_2D as the unit's target.
  glEnable(GL_TEXTURE_2D);
  context_->SetTexture(1, nullptr);
  EXPECT_FALSE(Enabled(1, GL_TEXTURE_2D));
}

TEST_F(OpenglTextureUnits, SetTextureReportsErrorsOfTheBinding) {
  TRef<TTestTexture> flat = new TTestTexture(tk2D, {255, 255, 255, 255});
  // This binding makes the name a 2D texture for good, which is what causes the refusal below. The
  // 1282 expected there is GL_INVALID_OPERATION.
  context_->SetTexture(1, flat);
  // A cube texture under the GL name of a 2D one cannot be bound.
  TRef<TTestTexture> cube = new TTestTexture(tkCubeMap, {255, 255, 255, 255});
  cube->SetTextureName(flat->GetTextureName());
  EXPECT_RAISES(context_->SetTexture(1, cube), ESetTextureExeption, "setTexture failed; errnum:1282");
}

TEST_F(OpenglTextureUnits, SetTextureDropsAnEarlierError) {
  // GL keeps the error until somebody asks for it. If SetTexture did not clear it first, its own
  // check would find it and raise for a binding that worked.
  glEnable(0x0001);  // left pending: invalid enumerant
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {255, 255, 255, 255});
  context_->SetTexture(1, texture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture without a kind stores target 0: its own application fails the check, and a later null
// disables target 0, an error nobody checks there.
TEST_F(OpenglTextureUnits, TextureWithoutKindStoresTargetZero) {
  TRef<TTestTexture> none = new TTestTexture(tkNone, {255, 255, 255, 255});
  // 1280 is GL_INVALID_ENUM, from Apply enabling and binding target 0. The target is stored even
  // though the call raises, as the next check shows.
  EXPECT_RAISES(context_->SetTexture(1, none), ESetTextureExeption, "setTexture failed; errnum:1280");
  EXPECT_EQ(context_->UnitTarget[1], 0u);
  EXPECT_FALSE(Enabled(1, GL_TEXTURE_2D));
  context_->SetTexture(1, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

// ---- Coordinate generation ----

struct TGenModeCase {
  T3dTexGenMode mode;
  GLenum value;
};

TEST_F(OpenglTextureUnits, CoordGenerationModes) {
  const TGenModeCase cases[] = {{tgSphereMap, GL_SPHERE_MAP},
                                {tgEyeLinear, GL_EYE_LINEAR},
                                {tgObjectLinear, GL_OBJECT_LINEAR},
                                {tgReflectionMap, GL_REFLECTION_MAP_ARB},
                                {tgNormalMap, GL_NORMAL_MAP_ARB}};
  const TVector4f plane = {0.5f, 2, -3, 4};
  for (const TGenModeCase& c : cases) {
    // Unit 2 is held through the whole pass. From the second pass on the context has unit 2 cached
    // and makes no activation call, so without this its setting would land on the unit GL went
    // back to.
    TOnUnit on(2);
    // Back to the T planes' initial (0, 1, 0, 0), generation off.
    const GLfloat initial[4] = {0, 1, 0, 0};
    // Both planes are reset, because a plane taken in an earlier pass would otherwise look like
    // one set by the present mode.
    glTexGenfv(GL_T, GL_EYE_PLANE, initial);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, initial);
    glDisable(GL_TEXTURE_GEN_T);

    context_->SetCoordGeneration(2, tcT, c.mode, plane);
    GLint mode = 0;
    glread::GetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, static_cast<GLint>(c.value)) << int(c.mode);
    EXPECT_TRUE(glread::IsEnabled(GL_TEXTURE_GEN_T)) << int(c.mode);
    GLfloat eye[4] = {}, object[4] = {};
    glread::GetTexGenfv(GL_T, GL_EYE_PLANE, eye);
    glread::GetTexGenfv(GL_T, GL_OBJECT_PLANE, object);
    // Only the linear modes take the plane (the model-view matrix is identity, so the eye plane
    // reads back as given).
    const TVector4f unset = {0, 1, 0, 0};
    // For tgEyeLinear the eye plane reads 0.5 and 4 in X and W while the object plane keeps 0 and
    // 0; for tgObjectLinear it is the other way round. The remaining modes leave both alone.
    const TVector4f& eyeWanted = c.mode == tgEyeLinear ? plane : unset;
    const TVector4f& objectWanted = c.mode == tgObjectLinear ? plane : unset;
    EXPECT_FLOAT_EQ(eye[0], eyeWanted.X) << int(c.mode);
    EXPECT_FLOAT_EQ(eye[3], eyeWanted.W) << int(c.mode);
    EXPECT_FLOAT_EQ(object[0], objectWanted.X) << int(c.mode);
    EXPECT_FLOAT_EQ(object[3], objectWanted.W) << int(c.mode);
    {
      // Unit 1 is looked at inside the hold on unit 2, to show that generation was not switched on
      // there as well.
      TOnUnit first(1);
      EXPECT_FALSE(glread::IsEnabled(GL_TEXTURE_GEN_T)) << int(c.mode);
    }
  }
}

TEST_F(OpenglTextureUnits, CoordGenerationOfEachCoordinate) {
  const T3dTexGenCoord coords[] = {tcS, tcT, tcR, tcQ};
  const GLenum names[] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum enables[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  for (int i = 0; i < 4; ++i) {
    // The first component is 1, 2, 3 or 4 depending on the coordinate, so a plane written to the
    // wrong coordinate is noticed.
    const TVector4f plane = {float(i + 1), 0, 0, 1};
    context_->SetCoordGeneration(1, coords[i], tgObjectLinear, plane);
    GLfloat object[4] = {};
    glread::GetTexGenfv(names[i], GL_OBJECT_PLANE, object);
    EXPECT_FLOAT_EQ(object[0], float(i + 1)) << i;
    // The coordinates handled so far stay on and the later ones are still off: after the second
    // pass S and T are enabled, R and Q are not.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(glread::IsEnabled(enables[j]) != 0, j <= i) << i << " " << j;
  }
  for (int i = 0; i < 4; ++i) {
    // tgNone switches off just the coordinate it is given, so each of the four needs its own call.
    context_->SetCoordGeneration(1, coords[i], tgNone, TVector4f{});
    EXPECT_FALSE(glread::IsEnabled(enables[i])) << i;
  }
}

TEST_F(OpenglTextureUnits, CoordGenerationChecksTheError) {
  // GL refuses sphere maps for the Q coordinate.
  EXPECT_RAISES(context_->SetCoordGeneration(1, tcQ, tgSphereMap, TVector4f{}), ETextureCoordExeption,
                "setCoordGeneration failed; errnum:1280");
  // Switching off checks too, and reports what was pending.
  glEnable(0x0001);
  EXPECT_RAISES(context_->SetCoordGeneration(1, tcS, tgNone, TVector4f{}), ETextureCoordExeption,
                "setCoordGeneration failed; errnum:1280");
}

// ---- Environment colour ----

TEST_F(OpenglTextureUnits, EnvColorGoesToItsUnit) {
  const TColor4f colour = {0.125f, 0.25f, 0.5f, 0.75f};
  context_->SetTextureEnvColor(2, colour);
  // Unit 1's array starts at -1, so the 0 expected from it proves that the value was read from GL.
  GLfloat onUnit2[4] = {}, onUnit1[4] = {-1, -1, -1, -1};
  {
    TOnUnit on(2);
    glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, onUnit2);
  }
  {
    TOnUnit on(1);
    glread::GetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, onUnit1);
  }
  EXPECT_FLOAT_EQ(onUnit2[0], 0.125f);
  EXPECT_FLOAT_EQ(onUnit2[1], 0.25f);
  EXPECT_FLOAT_EQ(onUnit2[2], 0.5f);
  EXPECT_FLOAT_EQ(onUnit2[3], 0.75f);
  EXPECT_FLOAT_EQ(onUnit1[3], 0.0f);
}

// ---- Colour combiner ----

TEST_F(OpenglTextureUnits, RGBModeSetsWhatIsGivenAndLeavesUnusedSources) {
  // Source and operand 2 get values that are not GL's defaults, so both overwriting them and
  // resetting them would show. csNone for the third source must leave the two alone.
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_ONE_MINUS_SRC_COLOR);
  context_->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_COMBINE_ARB));
  EXPECT_EQ(TexEnv(GL_SOURCE0_RGB_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_OPERAND0_RGB_ARB), static_cast<GLint>(GL_SRC_COLOR));
  EXPECT_EQ(TexEnv(GL_SOURCE1_RGB_ARB), static_cast<GLint>(GL_CONSTANT_ARB));
  EXPECT_EQ(TexEnv(GL_OPERAND1_RGB_ARB), static_cast<GLint>(GL_SRC_COLOR));
  EXPECT_EQ(TexEnv(GL_SOURCE2_RGB_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_OPERAND2_RGB_ARB), static_cast<GLint>(GL_ONE_MINUS_SRC_COLOR));
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_MODULATE));
  EXPECT_FLOAT_EQ(TexEnvf(GL_RGB_SCALE_ARB), 1.0f);
  // The alpha half is not touched.
  EXPECT_EQ(TexEnv(GL_SOURCE0_ALPHA_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA_ARB), static_cast<GLint>(GL_MODULATE));
}

TEST_F(OpenglTextureUnits, RGBModeSourcesAndOperands) {
  // All three sources are used, each with a different operand, so swapped arguments would show.
  // The colour combiner may also take a source's alpha, as coSrcAlpha does here.
  context_->SetRGBMode(3, csPrimaryColor, coOneMinusSrcColor, csPrevious, coSrcAlpha, csTexture, coOneMinusSrcAlpha,
                       cbInterpolate, 4.0f);
  TOnUnit on(3);
  EXPECT_EQ(TexEnv(GL_SOURCE0_RGB_ARB), static_cast<GLint>(GL_PRIMARY_COLOR_ARB));
  EXPECT_EQ(TexEnv(GL_OPERAND0_RGB_ARB), static_cast<GLint>(GL_ONE_MINUS_SRC_COLOR));
  EXPECT_EQ(TexEnv(GL_SOURCE1_RGB_ARB), static_cast<GLint>(GL_PREVIOUS_ARB));
  EXPECT_EQ(TexEnv(GL_OPERAND1_RGB_ARB), static_cast<GLint>(GL_SRC_ALPHA));
  EXPECT_EQ(TexEnv(GL_SOURCE2_RGB_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_OPERAND2_RGB_ARB), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_INTERPOLATE_ARB));
  EXPECT_FLOAT_EQ(TexEnvf(GL_RGB_SCALE_ARB), 4.0f);
}

// One row holds what a function becomes in each of three situations, so the same table serves the
// tests with and without a combiner.
struct TFuncCase {
  T3dCombineFunc func;
  GLenum combine;        // with the combiner and dot3
  GLenum combineNoDot3;  // with the combiner, dot3 not usable
  GLenum plain;          // without the combiner
};

// The combiner has no decal mode, so cbDecal becomes a replace there and stays GL_DECAL only in
// the plain mode. The dot3 functions fall back to replace when only dot3 is missing, and to
// modulate when the combiner is missing too.
const TFuncCase funcCases[] = {
    {cbReplace, GL_REPLACE, GL_REPLACE, GL_REPLACE},
    {cbDecal, GL_REPLACE, GL_REPLACE, GL_DECAL},
    {cbModulate, GL_MODULATE, GL_MODULATE, GL_MODULATE},
    {cbAdd, GL_ADD, GL_ADD, GL_ADD},
    {cbAddSigned, GL_ADD_SIGNED_ARB, GL_ADD_SIGNED_ARB, GL_ADD},
    {cbInterpolate, GL_INTERPOLATE_ARB, GL_INTERPOLATE_ARB, GL_BLEND},
    {cbSubtract, GL_SUBTRACT_ARB, GL_SUBTRACT_ARB, GL_MODULATE},
    {cbDot3RGB, GL_DOT3_RGB_ARB, GL_REPLACE, GL_MODULATE},
    {cbDot3RGBA, GL_DOT3_RGBA_ARB, GL_REPLACE, GL_MODULATE},
};

TEST_F(OpenglTextureUnits, RGBModeFunctions) {
  for (const TFuncCase& c : funcCases) {
    context_->SetRGBMode(1, csTexture, coSrcColor, csPrevious, coSrcColor, csConstant, coSrcColor, c.func, 2.0f);
    EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(c.combine)) << int(c.func);
  }
  // Only the dot3 extension goes away, the combiner stays. The second run therefore differs from
  // the first in the two dot3 rows alone.
  ExtensionStates[extARB_texture_env_dot3] = kNone;
  for (const TFuncCase& c : funcCases) {
    context_->SetRGBMode(1, csTexture, coSrcColor, csPrevious, coSrcColor, csConstant, coSrcColor, c.func, 2.0f);
    EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(c.combineNoDot3)) << int(c.func);
  }
}

// Without a combiner only the environment mode changes: sources, operands and scale stay.
TEST_F(OpenglTextureUnits, RGBModeWithoutCombinerSetsThePlainMode) {
  WithoutCombiner();
  for (const TFuncCase& c : funcCases) {
    // The sources, operands and scale passed here all differ from GL's initial values, so the
    // checks after the loop would notice any of them being written.
    context_->SetRGBMode(1, csConstant, coSrcAlpha, csConstant, coSrcAlpha, csConstant, coSrcAlpha, c.func, 4.0f);
    EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(c.plain)) << int(c.func);
  }
  EXPECT_EQ(TexEnv(GL_SOURCE0_RGB_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_OPERAND0_RGB_ARB), static_cast<GLint>(GL_SRC_COLOR));
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_MODULATE));
  EXPECT_FLOAT_EQ(TexEnvf(GL_RGB_SCALE_ARB), 1.0f);
}

// A state for each of the two extension names and whether the pair should count as a combiner.
struct TCombinerCase {
  TExtensionState arb, ext;
  bool combiner;
};

// The combiner counts as there when either name is advertised; entry points alone do not count.
TEST_F(OpenglTextureUnits, CombinerIsThereWhenEitherNameIsAdvertised) {
  const TCombinerCase cases[] = {{kAdvertised, kNone, true},
                                 {kNone, kAdvertised, true},
                                 {kAdvertised, kAdvertised, true},
                                 {kUsable, kUsable, false},
                                 {kNone, kNone, false}};
  for (const TCombinerCase& c : cases) {
    ExtensionStates[extARB_texture_env_combine] = c.arb;
    ExtensionStates[extEXT_texture_env_combine] = c.ext;
    // Put back before each case, otherwise GL_COMBINE_ARB left by the case before would satisfy
    // the check.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // cbDecal tells the two paths apart: with a combiner it gives GL_COMBINE_ARB and a replace,
    // without one the plain GL_DECAL.
    context_->SetRGBMode(1, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbDecal, 1.0f);
    EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(c.combiner ? GL_COMBINE_ARB : GL_DECAL))
        << c.arb.Contains(esAdvertised) << c.ext.Contains(esAdvertised);
    if (c.combiner) {
      EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_REPLACE));
    }
  }
}

TEST_F(OpenglTextureUnits, RGBModeChecksTheError) {
  // Source 0 is always set, so none there is handed to GL, which refuses it.
  EXPECT_RAISES(context_->SetRGBMode(1, csNone, coNone, csNone, coNone, csNone, coNone, cbReplace, 1.0f),
                ESetRGBModeExeption, "SetRGBMode failed; errnum:1280");
  // GL accepts a scale of 1, 2 or 4 only. The 3 is passed on unchanged and refused with
  // GL_INVALID_VALUE, which is 1281.
  EXPECT_RAISES(context_->SetRGBMode(1, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 3.0f),
                ESetRGBModeExeption, "SetRGBMode failed; errnum:1281");
}

// An operation whose unit cannot be activated makes no check: a pending error stays pending.
TEST_F(OpenglTextureUnits, SkippedSettingsMakeNoCheck) {
  context_->Caps.TextureUnits = 2;
  // The error serves as a probe: any of the three calls that checked would raise it, and any that
  // cleared it would leave nothing for the glGetError at the end.
  glEnable(0x0001);
  context_->SetRGBMode(3, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  context_->SetAlphaMode(3, csTexture, coSrcAlpha, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  context_->SetCoordGeneration(3, tcS, tgSphereMap, TVector4f{});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

// ---- Alpha combiner ----

TEST_F(OpenglTextureUnits, AlphaModeSetsTheAlphaHalf) {
  // The alpha sources, operands and scale are separate GL settings from the colour ones. The
  // environment mode is shared, so setting the alpha half also switches the unit to
  // GL_COMBINE_ARB.
  context_->SetAlphaMode(2, csTexture, coSrcAlpha, csConstant, coOneMinusSrcAlpha, csPrevious, coSrcAlpha,
                         cbInterpolate, 2.0f);
  TOnUnit on(2);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_COMBINE_ARB));
  EXPECT_EQ(TexEnv(GL_SOURCE0_ALPHA_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(TexEnv(GL_OPERAND0_ALPHA_ARB), static_cast<GLint>(GL_SRC_ALPHA));
  EXPECT_EQ(TexEnv(GL_SOURCE1_ALPHA_ARB), static_cast<GLint>(GL_CONSTANT_ARB));
  EXPECT_EQ(TexEnv(GL_OPERAND1_ALPHA_ARB), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_EQ(TexEnv(GL_SOURCE2_ALPHA_ARB), static_cast<GLint>(GL_PREVIOUS_ARB));
  EXPECT_EQ(TexEnv(GL_OPERAND2_ALPHA_ARB), static_cast<GLint>(GL_SRC_ALPHA));
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA_ARB), static_cast<GLint>(GL_INTERPOLATE_ARB));
  EXPECT_FLOAT_EQ(TexEnvf(GL_ALPHA_SCALE), 2.0f);
  // The colour half keeps its defaults.
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_MODULATE));
}

TEST_F(OpenglTextureUnits, AlphaModeUnusedSourcesAndDecal) {
  // Not the default for source 1, so the value read back shows that csNone left it alone. As in
  // the colour half, cbDecal becomes a replace.
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
  context_->SetAlphaMode(1, csConstant, coSrcAlpha, csNone, coNone, csNone, coNone, cbDecal, 1.0f);
  EXPECT_EQ(TexEnv(GL_SOURCE0_ALPHA_ARB), static_cast<GLint>(GL_CONSTANT_ARB));
  EXPECT_EQ(TexEnv(GL_SOURCE1_ALPHA_ARB), static_cast<GLint>(GL_PRIMARY_COLOR_ARB));
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA_ARB), static_cast<GLint>(GL_REPLACE));
}

// The dot3 functions are handed to GL as they are, which has no alpha dot3.
TEST_F(OpenglTextureUnits, AlphaModePassesDot3AsItIs) {
  // Dot3 is usable here and GL still refuses it, because the alpha combine setting does not take
  // these functions. SetRGBMode accepts the same value.
  EXPECT_RAISES(
      context_->SetAlphaMode(1, csTexture, coSrcAlpha, csPrevious, coSrcAlpha, csNone, coNone, cbDot3RGB, 1.0f),
      ESetAlphaModeExeption, "SetAlphaMode failed; errnum:1280");
}

// Without a source 0, or without the combiner, the unit is left as it is, but the check still runs.
TEST_F(OpenglTextureUnits, AlphaModeWithoutSourceOrCombinerChangesNothing) {
  // A missing source 0 skips everything, the environment mode included. SetRGBMode differs here:
  // it hands the missing source to GL and gets an error.
  context_->SetAlphaMode(1, csNone, coNone, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_MODULATE));
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA_ARB), static_cast<GLint>(GL_MODULATE));
  glEnable(0x0001);
  EXPECT_RAISES(context_->SetAlphaMode(1, csNone, coNone, csNone, coNone, csNone, coNone, cbReplace, 1.0f),
                ESetAlphaModeExeption, "SetAlphaMode failed; errnum:1280");

  WithoutCombiner();
  // There is no plain fallback for alpha. SetRGBMode would turn cbReplace into GL_REPLACE at this
  // point, but the mode stays GL_MODULATE.
  context_->SetAlphaMode(1, csConstant, coSrcAlpha, csNone, coNone, csNone, coNone, cbReplace, 4.0f);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_MODULATE));
  EXPECT_EQ(TexEnv(GL_SOURCE0_ALPHA_ARB), static_cast<GLint>(GL_TEXTURE));
  EXPECT_FLOAT_EQ(TexEnvf(GL_ALPHA_SCALE), 1.0f);
  glEnable(0x0001);
  EXPECT_RAISES(context_->SetAlphaMode(1, csConstant, coSrcAlpha, csNone, coNone, csNone, coNone, cbReplace, 1.0f),
                ESetAlphaModeExeption, "SetAlphaMode failed; errnum:1280");
}

// ---- What the combiners draw ----

TEST_F(OpenglTextureUnits, TextureTimesConstantColour) {
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {200, 100, 40, 255});
  context_->SetTexture(1, texture);
  // Each channel gets its own factor: 200 * 0.5 = 100, 100 * 1 = 100 and 40 * 0.25 = 10.
  context_->SetTextureEnvColor(1, {0.5f, 1.0f, 0.25f, 1.0f});
  context_->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbModulate, 1.0f);
  DrawWindowQuad();
  ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), {100, 100, 10, 0}, 1);

  // The scale doubles the products to 200, 200 and 20. It may double their rounding error as well,
  // hence the wider tolerance.
  context_->SetRGBMode(1, csTexture, coSrcColor, csConstant, coSrcColor, csNone, coNone, cbModulate, 2.0f);
  DrawWindowQuad();
  ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), {200, 200, 20, 0}, 2);
}

// Unit 1 passes its texture on, unit 2 multiplies it with its own texture and doubles the result.
TEST_F(OpenglTextureUnits, SecondUnitTimesThePreviousStage) {
  TRef<TTestTexture> first = new TTestTexture(tk2D, {200, 100, 40, 255});
  TRef<TTestTexture> second = new TTestTexture(tk2D, {128, 255, 64, 255});
  context_->SetTexture(1, first);
  context_->SetRGBMode(1, csTexture, coSrcColor, csNone, coNone, csNone, coNone, cbReplace, 1.0f);
  context_->SetTexture(2, second);
  // Red is 200 * 128 / 255, about 100.4, doubled to 201. Green is 100 * 255 / 255 doubled to 200,
  // and blue is 40 * 64 / 255, about 10, doubled to 20.
  context_->SetRGBMode(2, csTexture, coSrcColor, csPrevious, coSrcColor, csNone, coNone, cbModulate, 2.0f);
  DrawWindowQuad();
  ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), {201, 200, 20, 0}, 2);

  // A unit without an enabled target hands the previous stage's colour on unchanged, although its
  // combiner settings are still in place.
  context_->SetTexture(2, nullptr);  // unit 2 off: unit 1's texture alone
  DrawWindowQuad();
  ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), {200, 100, 40, 0}, 1);
}

// Without a combiner an add-signed stands in as a plain add of texture and vertex colour.
TEST_F(OpenglTextureUnits, PlainFallBackDraws) {
  WithoutCombiner();
  TRef<TTestTexture> texture = new TTestTexture(tk2D, {100, 50, 20, 255});
  context_->SetTexture(1, texture);
  context_->SetRGBMode(1, csTexture, coSrcColor, csPrimaryColor, coSrcColor, csNone, coNone, cbAddSigned, 1.0f);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The quad is drawn here because DrawWindowQuad uses white, which would push every channel of an
  // addition to 255. 0.2 is 51 of 255, giving 100 + 51 = 151, 50 + 51 = 101 and 20 + 51 = 71. A
  // real add-signed would also subtract half and leave red near 24.
  glColor4f(0.2f, 0.2f, 0.2f, 1);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  ExpectNear(ReadPixel(kWidth / 2, kHeight / 2), {151, 101, 71, 0}, 1);
}

}  // namespace
