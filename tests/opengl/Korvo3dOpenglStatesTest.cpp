// Tests of the context's matrices, viewport, render states, clearing, read-back and swap on a
// real window with Mesa: GL state and pixels where they show the behaviour, recording entry
// points (passing each call on to the driver) where only the call sequence does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "tests/opengl/GLTestSupport.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;

namespace {

// ---- Recording entry points ----

struct TCall {
  // The GL name of the entry point, written by its recorder and compared with the name in the
  // expected list.
  std::string name;
  // The call's single argument, widened to 32 bits. It holds an enum, a bit mask or a device
  // context, depending on the entry point.
  uint32_t arg;
  friend bool operator==(const TCall&, const TCall&) = default;
};
// GoogleTest finds this by its name and uses it in failure messages, where the argument shows in
// hex, the way GL enums are usually listed.
void PrintTo(const TCall& c, std::ostream* os) { *os << c.name << "(0x" << std::hex << c.arg << ")"; }

std::vector<TCall> calls;

// TFakeEntry fills this with the driver's function when it installs the recorder. Because the
// recorder passes the call on, a test can check the call list and the resulting GL state together.
decltype(glMatrixMode) realMatrixMode = nullptr;
void RecordMatrixMode(GLenum mode) {
  calls.push_back({"glMatrixMode", mode});
  realMatrixMode(mode);
}

decltype(glActiveTextureARB) realActiveTexture = nullptr;
void RecordActiveTexture(GLenum unit) {
  calls.push_back({"glActiveTextureARB", unit});
  realActiveTexture(unit);
}

decltype(glClear) realClear = nullptr;
void RecordClear(GLbitfield mask) {
  calls.push_back({"glClear", mask});
  realClear(mask);
}

decltype(glBlendEquationEXT) realBlendEquation = nullptr;
void RecordBlendEquation(GLenum mode) {
  calls.push_back({"glBlendEquationEXT", mode});
  realBlendEquation(mode);
}

// Unlike the other recorders this one does not call the driver, because the test hands it a device
// context that is merely a number.
BOOL RecordSwapBuffers(HDC dc) {
  calls.push_back({"wglSwapBuffers", dc});
  return 1;
}

// A driver whose push fails: it leaves GL_INVALID_ENUM instead of pushing.
void FailingPushMatrix() { glEnable(0); }

// ---- GL state ----

std::vector<GLint> Integers(GLenum name, int count) {
  // Sixteen values are room enough for a matrix, the largest state read here. GL writes as many as
  // the name has, so count picks how many of them are compared.
  GLint v[16] = {};
  glGetIntegerv(name, v);
  return std::vector<GLint>(v, v + count);
}

std::vector<float> Floats(GLenum name, int count) {
  GLfloat v[16] = {};
  glGetFloatv(name, v);
  return std::vector<float>(v, v + count);
}

// Asks the driver directly and not through GetMatrix, which may change the selected matrix or the
// active unit; the check thus leaves the context's cached state alone.
TMatrix4f GLMatrix(GLenum name) {
  TMatrix4f m{};
  glGetFloatv(name, m.m);
  return m;
}

// Elements run column by column as in GL, so a translation sits in elements 12, 13 and 14.
TMatrix4f Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

void ExpectMatrixNear(const TMatrix4f& actual, const TMatrix4f& expected, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5) << what << ", element " << i;
}

// Leaves GL_INVALID_ENUM for the next error check, the way an unchecked operation would.
void LeaveGLError() { glEnable(0); }

// A quad over the whole viewport at depth z, in the identity matrices a fresh context has.
void DrawQuad(float r, float g, float b, float a, float z = 0) {
  glColor4f(r, g, b, a);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, z);
  glVertex3f(1, -1, z);
  glVertex3f(1, 1, z);
  glVertex3f(-1, 1, z);
  glEnd();
}

void ExpectColorNear(const TPixel& p, int r, int g, int b, const std::string& what) {
  // One step of tolerance absorbs the rounding of a colour to eight bits, such as 76.5 going to 76
  // or 77.
  EXPECT_NEAR(p.R, r, 1) << what;
  EXPECT_NEAR(p.G, g, 1) << what;
  EXPECT_NEAR(p.B, b, 1) << what;
}

const TExtensionState kUsable = {esUsable, esAdvertised};
const TExtensionState kAbsent = {};

class Korvo3dOpenglStates : public GLTestWindow {
 protected:
  void SetUp() override {
    GLTestWindow::SetUp();
    // A fatal failure in the base SetUp does not stop this function by itself, and the lines below
    // need the GL context it makes current.
    if (HasFatalFailure()) return;
    // Tests overwrite entries of this global table to act as a driver without an extension;
    // TearDown copies the saved table back.
    std::memcpy(savedStates_, ExtensionStates, sizeof savedStates_);
    ASSERT_TRUE(ExtensionStates[extARB_multitexture].Contains(esUsable)) << "Mesa offers multitexturing";
    context_ = new T3dOpenglContext;
    // A plain pointer for short calls in the tests. context_ owns the object, so ctx is valid
    // until TearDown resets it.
    ctx = context_.Get();
    // As a window context's set-up leaves it: nothing selected, the driver's unit count.
    ctx->MatrixKind = mkNone;
    ctx->Caps.TextureUnits = Integer(GL_MAX_TEXTURE_UNITS_ARB);
    ctx->Window = child_;
    ctx->DC = dc_;
    // The list is a global shared by the tests, so it is emptied here; tests with several steps
    // clear it again between them.
    calls.clear();
  }
  void TearDown() override {
    // The context is released while the window and its GL context still exist, ahead of the base
    // TearDown.
    context_.Reset();
    std::memcpy(ExtensionStates, savedStates_, sizeof savedStates_);
    GLTestWindow::TearDown();
  }

  TRef<T3dOpenglContext> context_;
  T3dOpenglContext* ctx = nullptr;

 private:
  TExtensionState savedStates_[ExtensionCount] = {};
};

// ---- Matrix selection ----

TEST_F(Korvo3dOpenglStates, OperationsOnTheSelectedKindIssueNoMatrixMode) {
  TFakeEntry fake(glMatrixMode, &RecordMatrixMode, &realMatrixMode);
  // Nothing is selected yet, so this is the call that switches to the projection. The three
  // operations after it find the kind in the cache and issue nothing, which leaves a single
  // recorded call.
  ctx->LoadIdentity(mkProjection);
  ctx->TranslateMatrix(mkProjection, 1, 0, 0);
  ctx->ScaleMatrix(mkProjection, 2, 2, 2);
  ctx->SetMatrixMode(mkProjection);
  EXPECT_EQ(calls, (std::vector<TCall>{{"glMatrixMode", GL_PROJECTION}}));

  calls.clear();
  // Alternating kinds cost a switch each time. The cache holds just the last kind, so going back
  // to the model-view matrix for the rotation needs a third call.
  ctx->LoadIdentity(mkModelView);
  ctx->LoadIdentity(mkProjection);
  ctx->RotateMatrix(mkModelView, 10, 0, 0, 1);
  EXPECT_EQ(calls, (std::vector<TCall>{{"glMatrixMode", GL_MODELVIEW},
                                       {"glMatrixMode", GL_PROJECTION},
                                       {"glMatrixMode", GL_MODELVIEW}}));
  EXPECT_EQ(ctx->GetMatrixMode(), mkModelView);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), static_cast<GLint>(GL_MODELVIEW));
}

// mkModelViewProjection and mkNone select nothing but are remembered, so the next selection
// of a real matrix issues its call even when GL still has that matrix.
TEST_F(Korvo3dOpenglStates, KindsWithoutAMatrixAreRecordedWithoutACall) {
  for (T3dMatrixKind nothing : {mkModelViewProjection, mkNone}) {
    // Selected before the recorder goes in, so GL really has the projection matrix and the only
    // question is what the context remembers.
    ctx->SetMatrixMode(mkProjection);
    TFakeEntry fake(glMatrixMode, &RecordMatrixMode, &realMatrixMode);
    calls.clear();
    ctx->SetMatrixMode(nothing);
    EXPECT_TRUE(calls.empty()) << int(nothing);
    EXPECT_EQ(ctx->GetMatrixMode(), nothing);
    ctx->SetMatrixMode(mkProjection);
    EXPECT_EQ(calls, (std::vector<TCall>{{"glMatrixMode", GL_PROJECTION}})) << int(nothing);
  }
}

TEST_F(Korvo3dOpenglStates, UnavailableKindsLeaveTheSelectionAsItWas) {
  // The extra model-view kinds are refused even with eight units, and a texture kind is refused
  // when its number exceeds the unit count: mkTexture3 with two units, mkTexture8 with seven. A
  // refusal must leave the cached kind, the active unit and GL alike, or later operations would
  // change the wrong matrix.
  struct {
    T3dMatrixKind kind;
    int32_t units;
  } cases[] = {{mkModelView1, 8}, {mkModelView2, 8}, {mkModelView3, 8}, {mkTexture3, 2}, {mkTexture8, 7}};
  for (const auto& c : cases) {
    ctx->Caps.TextureUnits = c.units;
    ctx->SetMatrixMode(mkProjection);
    TFakeEntry mode(glMatrixMode, &RecordMatrixMode, &realMatrixMode);
    TFakeEntry unit(glActiveTextureARB, &RecordActiveTexture, &realActiveTexture);
    calls.clear();
    ctx->SetMatrixMode(c.kind);
    EXPECT_TRUE(calls.empty()) << int(c.kind);
    EXPECT_EQ(ctx->GetMatrixMode(), mkProjection) << int(c.kind);
    EXPECT_EQ(ctx->ActiveUnit, 1) << int(c.kind);
  }
  EXPECT_EQ(Integer(GL_MATRIX_MODE), static_cast<GLint>(GL_PROJECTION));
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), static_cast<GLint>(GL_TEXTURE0_ARB));
}

TEST_F(Korvo3dOpenglStates, ATextureKindSelectsTheTextureMatrixOfItsUnit) {
  ctx->SetMatrixMode(mkTexture2);
  EXPECT_EQ(ctx->GetMatrixMode(), mkTexture2);
  // Units are counted from 1 here and from GL_TEXTURE0_ARB in GL, so unit 2 is GL_TEXTURE0_ARB +
  // 1.
  EXPECT_EQ(ctx->ActiveUnit, 2);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), static_cast<GLint>(GL_TEXTURE));
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), static_cast<GLint>(GL_TEXTURE0_ARB + 1));

  ctx->TranslateMatrix(mkTexture2, 0.5f, 0.25f, 0);
  TMatrix4f shifted = Identity();
  shifted.m[12] = 0.5f;
  shifted.m[13] = 0.25f;
  ExpectMatrixNear(GLMatrix(GL_TEXTURE_MATRIX), shifted, "unit 2's texture matrix");

  // Reading unit 1's matrix makes unit 1 active and leaves the cached kind alone.
  TMatrix4f m{};
  ctx->GetMatrix(mkTexture1, m);
  ExpectMatrixNear(m, Identity(), "unit 1's texture matrix");
  EXPECT_EQ(ctx->ActiveUnit, 1);
  EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE_ARB), static_cast<GLint>(GL_TEXTURE0_ARB));
  EXPECT_EQ(ctx->GetMatrixMode(), mkTexture2);
  ctx->GetMatrix(mkTexture2, m);
  ExpectMatrixNear(m, shifted, "unit 2's texture matrix read back");
}

// Without multitexturing every texture kind means the one texture matrix, whatever the unit.
TEST_F(Korvo3dOpenglStates, WithoutMultitexturingEveryTextureKindSelectsTheOneTextureMatrix) {
  ExtensionStates[extARB_multitexture] = kAbsent;
  // With one unit mkTexture5 would be refused if multitexturing were there. Without the extension
  // the unit count is not consulted, and the kind is kept as asked.
  ctx->Caps.TextureUnits = 1;
  TFakeEntry unit(glActiveTextureARB, &RecordActiveTexture, &realActiveTexture);
  ctx->SetMatrixMode(mkTexture5);
  EXPECT_EQ(ctx->GetMatrixMode(), mkTexture5);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), static_cast<GLint>(GL_TEXTURE));
  TMatrix4f m{};
  ctx->GetMatrix(mkTexture7, m);
  EXPECT_TRUE(calls.empty()) << "no unit is made active";
  EXPECT_EQ(ctx->ActiveUnit, 1);
}

// The selection's check runs only when the kind changes, and a failed selection is not cached.
TEST_F(Korvo3dOpenglStates, TheSelectionChecksForErrorsOnlyWhenItSwitches) {
  ctx->SetMatrixMode(mkModelView);
  ctx->SetStencilFunc(cpNone, 0, 0xFF);  // leaves GL_INVALID_ENUM
  // The kind is already selected, so SetMatrixMode returns from its cache without looking at the
  // error. LoadIdentity has no check of its own either, and the error stays waiting.
  EXPECT_NO_THROW(ctx->SetMatrixMode(mkModelView));
  EXPECT_NO_THROW(ctx->LoadIdentity(mkModelView));
  // This is the first real switch since the error, so its check picks it up: 1280 is 0x500,
  // GL_INVALID_ENUM, left by the stencil call and not by the selection.
  EXPECT_RAISES(ctx->SetMatrixMode(mkProjection), smallSysUtils::Exception, "fel; errnum:1280");
  // The cache keeps the old kind after the failure. Were the projection recorded here, the next
  // request for it would be skipped although its selection was reported as failed.
  EXPECT_EQ(ctx->GetMatrixMode(), mkModelView);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  ctx->SetMatrixMode(mkProjection);
  EXPECT_EQ(ctx->GetMatrixMode(), mkProjection);
}

// ---- Matrices ----

TEST_F(Korvo3dOpenglStates, TransformsBuildTheModelViewMatrix) {
  ctx->LoadIdentity(mkModelView);
  ctx->TranslateMatrix(mkModelView, 1, 2, 3);
  ctx->RotateMatrix(mkModelView, 90, 0, 0, 1);
  ctx->ScaleMatrix(mkModelView, 2, 3, 4);
  // T(1,2,3) * Rz(90) * S(2,3,4), columns first.
  const TMatrix4f expected = {{0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}};
  TMatrix4f m{};
  ctx->GetMatrix(mkModelView, m);
  ExpectMatrixNear(m, expected, "GetMatrix");
  ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), expected, "glGetFloatv");

  const TMatrix4f shift = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}};
  ctx->LoadMatrix(mkModelView, shift);
  ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), shift, "LoadMatrix");
  ctx->MultMatrix(mkModelView, shift);
  TMatrix4f twice = shift;
  // Multiplying a pure translation by itself doubles the offsets: 5, 6, 7 become 10, 12, 14. A
  // load in place of a multiplication would leave them as they were.
  twice.m[12] = 10, twice.m[13] = 12, twice.m[14] = 14;
  ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), twice, "MultMatrix");
  // The extra model-view kinds read the one model-view matrix.
  ctx->GetMatrix(mkModelView2, m);
  ExpectMatrixNear(m, twice, "mkModelView2");
}

TEST_F(Korvo3dOpenglStates, GetMatrixOfTheModelViewSelectsItAndOthersLeaveTheSelection) {
  ctx->LoadIdentity(mkProjection);
  ctx->TranslateMatrix(mkModelView, 0, 0, -2);
  ctx->SetMatrixMode(mkProjection);
  TMatrix4f m{};
  ctx->GetMatrix(mkProjection, m);
  ExpectMatrixNear(m, Identity(), "projection");
  // Reading the projection goes without selecting it, while reading the model-view matrix below
  // does switch the selection and records the switch in the cache.
  EXPECT_EQ(ctx->GetMatrixMode(), mkProjection);

  ctx->GetMatrix(mkModelView, m);
  EXPECT_FLOAT_EQ(m.m[14], -2);
  EXPECT_EQ(ctx->GetMatrixMode(), mkModelView);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), static_cast<GLint>(GL_MODELVIEW));

  // The next projection operation switches back before translating.
  ctx->TranslateMatrix(mkProjection, 5, 0, 0);
  // The translation must land in the projection matrix. If GetMatrix had switched GL without
  // updating the cache, the 5 would turn up in the model-view matrix, which the next line rules
  // out.
  EXPECT_FLOAT_EQ(GLMatrix(GL_PROJECTION_MATRIX).m[12], 5);
  EXPECT_FLOAT_EQ(GLMatrix(GL_MODELVIEW_MATRIX).m[12], 0);

  // Kinds without a GL matrix write nothing.
  for (T3dMatrixKind kind : {mkModelViewProjection, mkNone}) {
    TMatrix4f untouched;
    // A value that no matrix here would contain, so that a single written element shows.
    for (float& v : untouched.m) v = 42;
    ctx->GetMatrix(kind, untouched);
    for (float v : untouched.m) EXPECT_EQ(v, 42) << int(kind);
  }
}

TEST_F(Korvo3dOpenglStates, PushPeekAndPopKeepTheSavedMatrix) {
  ctx->LoadIdentity(mkModelView);
  ctx->TranslateMatrix(mkModelView, 1, 2, 3);
  const TMatrix4f saved = GLMatrix(GL_MODELVIEW_MATRIX);
  ctx->PushMatrix(mkModelView);
  ctx->ScaleMatrix(mkModelView, 2, 2, 2);
  // The stack starts at depth 1, so one push makes it 2: the saved matrix and the current copy
  // that the scaling changes.
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);

  // A peek is a pop followed by a push: the scaled matrix is thrown away, the saved one becomes
  // current and is saved again at once, so the depth is still 2.
  ctx->PeekMatrix(mkModelView);
  ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), saved, "after peek");
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2) << "the matrix stays saved";

  ctx->ScaleMatrix(mkModelView, 3, 3, 3);
  ctx->PopMatrix(mkModelView);
  ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), saved, "after pop");
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
  TMatrix4f m{};
  ctx->GetMatrix(mkModelView, m);
  ExpectMatrixNear(m, saved, "GetMatrix after pop");
}

TEST_F(Korvo3dOpenglStates, StackErrorsRaiseWithTheirTexts) {
  // A stack at depth 1 has nothing to pop; GL reports 0x504, stack underflow, which is 1284.
  // PeekMatrix fails in its first half and says so in its text.
  EXPECT_RAISES(ctx->PopMatrix(mkModelView), EMatrixExeption, "PopMatrix failed; errnum:1284");
  EXPECT_RAISES(ctx->PeekMatrix(mkModelView), EMatrixExeption, "PopMatrix failed inside PeekMatrix; errnum:1284");

  const GLint depth = Integer(GL_MAX_PROJECTION_STACK_DEPTH);
  // One entry is in use from the start, so depth - 1 pushes fill the stack and the next one
  // overflows with 0x503, which is 1283.
  for (GLint i = 1; i < depth; ++i) ctx->PushMatrix(mkProjection);
  EXPECT_RAISES(ctx->PushMatrix(mkProjection), EMatrixExeption, "PushMatrix failed; errnum:1283");

  // Makes room again, so the push inside the next peek can fail through the fake alone and not
  // through a full stack.
  ctx->PopMatrix(mkProjection);
  TFakeEntry failing(glPushMatrix, &FailingPushMatrix);
  // The pop inside the peek succeeds, and then the fake leaves 1280 where the push should happen.
  // The text tells which half failed; the saved matrix is gone from the stack by then.
  EXPECT_RAISES(ctx->PeekMatrix(mkProjection), EMatrixExeption, "PushMatrix failed inside PeekMatrix; errnum:1280");
}

// An error left by an unchecked call is reported by the next check, under that operation's
// class and text; operations without a check leave it waiting.
TEST_F(Korvo3dOpenglStates, ChecksReportAnEarlierErrorUnderTheirOwnText) {
  // Each entry pairs an operation with the text expected when its check finds an error left by
  // somebody else.
  struct {
    const char* text;
    std::function<void()> run;
  } checked[] = {
      {"TranslateMatrix failed; errnum:1280", [&] { ctx->TranslateMatrix(mkModelView, 1, 0, 0); }},
      {"RotateMatrix failed; errnum:1280", [&] { ctx->RotateMatrix(mkModelView, 1, 0, 0, 1); }},
      {"ScaleMatrix failed; errnum:1280", [&] { ctx->ScaleMatrix(mkModelView, 1, 1, 1); }},
      {"PushMatrix failed; errnum:1280", [&] { ctx->PushMatrix(mkModelView); }},
  };
  for (const auto& c : checked) {
    // Selected before the error is left. Otherwise the operation would have to switch first, and
    // the selection's own check would take the error and raise its general text.
    ctx->SetMatrixMode(mkModelView);
    LeaveGLError();
    EXPECT_RAISES(c.run(), EMatrixExeption, c.text);
  }
  LeaveGLError();
  EXPECT_RAISES(ctx->PopMatrix(mkModelView), EMatrixExeption, "PopMatrix failed; errnum:1280");
  LeaveGLError();
  EXPECT_RAISES(ctx->SetDepthMode(dmTestWrite), EDepthmodeExeption, "Depthmode Failed; errnum:1280");
  LeaveGLError();
  EXPECT_RAISES(ctx->SetLineWidth(1), ELineException, "Linewidth failed; errnum:1280");
  LeaveGLError();
  EXPECT_RAISES(ctx->SetPointSize(1), EPointException, "PointSize failed; errnum:1280");

  LeaveGLError();
  const TMatrix4f id = Identity();
  TMatrix4f m{};
  // These operations do not read the error at all. The model-view matrix is still selected, so no
  // selection check runs in between, and the error is there at the end for glGetError.
  EXPECT_NO_THROW({
    ctx->LoadIdentity(mkModelView);
    ctx->LoadMatrix(mkModelView, id);
    ctx->MultMatrix(mkModelView, id);
    ctx->GetMatrix(mkModelView, m);
    ctx->LookAt(mkModelView, {0, 0, 1}, {0, 0, 0}, {0, 1, 0});
    ctx->Perspective(mkModelView, 60, 1, 1, 10);
    ctx->Ortho(mkModelView, -1, 1, 1, -1, -1, 1);
    ctx->SetDepthFunc(cpLess);
    ctx->SetAlphaTest(cpNone, 0);
    ctx->SetStencilTest(false);
    ctx->SetColorMaskAll(true);
    ctx->Clear({});
  });
  EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << "the error is still waiting";
}

// Computes gluPerspective's matrix.
TMatrix4f PerspectiveMatrix(double fovY, double aspect, double zNear, double zFar) {
  // The angle is in degrees and halved, hence pi / 360: for 60 degrees f is 1 / tan(30 degrees),
  // about 1.732. It scales y as it is and x after division by the aspect.
  const double f = 1 / std::tan(fovY * std::numbers::pi / 360);
  TMatrix4f m{};
  m.m[0] = static_cast<float>(f / aspect);
  m.m[5] = static_cast<float>(f);
  // Maps the near plane to -1 and the far plane to 1 after the division by w. For 1 and 100 this
  // element is 101 / -99, about -1.0202, and element 14 is 200 / -99, about -2.0202.
  m.m[10] = static_cast<float>((zFar + zNear) / (zNear - zFar));
  // Makes w equal to -z, so that points farther along the negative z axis are divided by more and
  // appear smaller.
  m.m[11] = -1;
  m.m[14] = static_cast<float>(2 * zFar * zNear / (zNear - zFar));
  return m;
}

TEST_F(Korvo3dOpenglStates, PerspectiveStoresFieldOfViewAndAspect) {
  ctx->LoadIdentity(mkProjection);
  ctx->Perspective(mkProjection, 60, 1.5f, 1, 100);
  TMatrix4f m{};
  ctx->GetMatrix(mkProjection, m);
  ExpectMatrixNear(m, PerspectiveMatrix(60, 1.5, 1, 100), "perspective");
  // Perspective also stores its arguments, the angle in degrees as passed. The getters return
  // these stored values, and nothing is worked out from the matrix.
  EXPECT_FLOAT_EQ(ctx->GetFieldOfView(), 60);
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 1.5f);
}

// Computes glOrtho's matrix from its own argument order (bottom before top).
TMatrix4f OrthoMatrix(double l, double r, double b, double t, double n, double f) {
  TMatrix4f m{};
  m.m[0] = static_cast<float>(2 / (r - l));
  m.m[5] = static_cast<float>(2 / (t - b));
  m.m[10] = static_cast<float>(-2 / (f - n));
  m.m[12] = static_cast<float>(-(r + l) / (r - l));
  m.m[13] = static_cast<float>(-(t + b) / (t - b));
  m.m[14] = static_cast<float>(-(f + n) / (f - n));
  m.m[15] = 1;
  return m;
}

TEST_F(Korvo3dOpenglStates, OrthoTakesTopBeforeBottom) {
  struct {
    // Top stands before bottom, as in the context's Ortho and unlike glOrtho. In the second case
    // top 3 and bottom 1 give element 5 = 2 / (3 - 1) = 1 and element 13 = -2; with the two
    // swapped the signs would flip to -1 and 2.
    float left, right, top, bottom, zNear, zFar;
  } cases[] = {{-0.5f, 0.5f, 0.5f, -0.5f, -1, 1}, {0, 4, 3, 1, 0, 10}, {-2, 6, -1, 5, 1, 3}};
  for (const auto& c : cases) {
    ctx->LoadIdentity(mkProjection);
    ctx->Ortho(mkProjection, c.left, c.right, c.top, c.bottom, c.zNear, c.zFar);
    // The helper takes glOrtho's order, so bottom and top change places in this call.
    ExpectMatrixNear(GLMatrix(GL_PROJECTION_MATRIX), OrthoMatrix(c.left, c.right, c.bottom, c.top, c.zNear, c.zFar),
                     "ortho");
  }
}

// Computes gluLookAt's matrix: the rows s, u, -f, then the eye moved to the origin.
TMatrix4f LookAtMatrix(TVector3f eye, TVector3f center, TVector3f up) {
  // Divides by the length, so a zero vector must not get here: an up vector parallel to the view
  // direction would give one through the cross product below.
  auto normalize = [](double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  auto cross = [](const double a[3], const double b[3], double r[3]) {
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
  };
  double f[3] = {center.X - eye.X, center.Y - eye.Y, center.Z - eye.Z};
  normalize(f);
  const double u0[3] = {up.X, up.Y, up.Z};
  double s[3], u[3];
  cross(f, u0, s);
  normalize(s);
  // s and f are unit vectors at right angles, so their product has length 1 already and is not
  // normalized again.
  cross(s, f, u);
  const double e[3] = {eye.X, eye.Y, eye.Z};
  const double rows[3][3] = {{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, {-f[0], -f[1], -f[2]}};
  TMatrix4f m{};
  for (int r = 0; r < 3; ++r) {
    // Each axis becomes a row of the matrix while the storage runs by columns, hence c * 4 + r.
    for (int c = 0; c < 3; ++c) m.m[c * 4 + r] = static_cast<float>(rows[r][c]);
    // The translation is minus the eye measured along each axis. For the eye (2, 0, 0) looking
    // towards +x the third row is (-1, 0, 0), which gives -(-1 * 2) = 2.
    m.m[12 + r] = static_cast<float>(-(rows[r][0] * e[0] + rows[r][1] * e[1] + rows[r][2] * e[2]));
  }
  m.m[15] = 1;
  return m;
}

TEST_F(Korvo3dOpenglStates, LookAtMatchesTheViewMatrix) {
  struct {
    // The last case looks straight down the y axis, so its up vector has to be -z; the usual (0,
    // 1, 0) would be parallel to the view.
    TVector3f eye, center, up;
  } cases[] = {
      {{2, 0, 0}, {3, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {0, 0, 0}, {0, 1, 0}}, {{0, 5, 0}, {0, 0, 0}, {0, 0, -1}}};
  for (const auto& c : cases) {
    ctx->LoadIdentity(mkModelView);
    ctx->LookAt(mkModelView, c.eye, c.center, c.up);
    ExpectMatrixNear(GLMatrix(GL_MODELVIEW_MATRIX), LookAtMatrix(c.eye, c.center, c.up), "look-at");
  }
}

// ---- Viewport ----

TEST_F(Korvo3dOpenglStates, SetViewportAppliesWhatItsFlagsName) {
  T3dViewport v{};
  v.Flags = {vfViewport};
  v.X = 10, v.Y = 0, v.Width = 110, v.Height = 100;
  ctx->SetViewport(v);
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{10, 0, 110, 100}));
  // (110 - 10) / (100 - 0) is 1.0, whereas Width / Height alone would be 1.1.
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 1.0f) << "(Width - X) / (Height - Y)";
  EXPECT_EQ(Floats(GL_DEPTH_RANGE, 2), (std::vector<float>{0, 1})) << "depth range untouched";

  // Without vfViewport the same four fields serve only as the scissor box. The viewport and the
  // aspect must stay at the values of the first call.
  v.Flags = {vfDepthRange, vfScissorBox, vfScissorTest};
  v.ScissorEnabled = true;
  v.X = 1, v.Y = 2, v.Width = 30, v.Height = 40, v.Near = 0.25f, v.Far = 0.75f;
  ctx->SetViewport(v);
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{10, 0, 110, 100})) << "viewport untouched";
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 1.0f);
  EXPECT_EQ(Floats(GL_DEPTH_RANGE, 2), (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (std::vector<GLint>{1, 2, 30, 40}));
  EXPECT_EQ(Integer(GL_SCISSOR_TEST), GL_TRUE);

  v.Flags = {vfScissorTest};
  v.ScissorEnabled = false;
  ctx->SetViewport(v);
  EXPECT_EQ(Integer(GL_SCISSOR_TEST), GL_FALSE);
  // Switching the test off leaves the box alone, so switching it on later with vfScissorTest
  // brings the same box back.
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (std::vector<GLint>{1, 2, 30, 40}));
}

TEST_F(Korvo3dOpenglStates, ViewportValuesGLCannotTakeAreRangeErrors) {
  for (T3dViewportFlag flag : {vfViewport, vfScissorBox}) {
    for (int field = 0; field < 4; ++field) {
      T3dViewport v{};
      v.Flags = {flag};
      v.X = 0, v.Y = 0, v.Width = 100, v.Height = 100;
      uint32_t* values[] = {&v.X, &v.Y, &v.Width, &v.Height};
      *values[field] = 0x80000000u;
      EXPECT_THROW(ctx->SetViewport(v), ERangeError) << int(flag) << " field " << field;
    }
  }
  // The range check comes before the GL call, so the window's viewport is as it was and GL has no
  // error to report.
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, kWidth, kHeight}));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Korvo3dOpenglStates, TheAspectOfAViewportIsTakenUnsigned) {
  // A marker value: the aspect must still be 7 after a failed SetViewport.
  ctx->Aspect = 7;
  T3dViewport v{};
  v.Flags = {vfViewport};
  v.X = 20, v.Y = 0, v.Width = 10, v.Height = 100;
  // Width - X is 10 - 20, which an unsigned 32-bit value cannot hold, so the subtraction raises
  // instead of giving a huge aspect. glViewport has run by then, so the viewport is changed and
  // the aspect is not.
  EXPECT_THROW(ctx->SetViewport(v), EIntOverflow);
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{20, 0, 10, 100})) << "set before the aspect";
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 7);
  v.X = 0, v.Y = 50, v.Width = 10, v.Height = 20;
  // The same happens on the other axis, where Height - Y is 20 - 50.
  EXPECT_THROW(ctx->SetViewport(v), EIntOverflow);

  v.X = 0, v.Y = 0, v.Width = 10, v.Height = 0;
  ctx->SetViewport(v);
  // The division is done in floating point, so a height of 0 raises nothing: 10 / 0 is infinity,
  // and 0 / 0 below is not a number. Callers that use the aspect have to expect both.
  EXPECT_TRUE(std::isinf(ctx->GetAspect()));
  v.Width = 0;
  ctx->SetViewport(v);
  EXPECT_TRUE(std::isnan(ctx->GetAspect()));
}

TEST_F(Korvo3dOpenglStates, ResetViewportCoversAnOffscreenBufferWithTheScissorOn) {
  // For an offscreen context the size comes from Width and Height and not from the window, and the
  // scissor box is set to the same rectangle.
  ctx->Offscreen = true;
  ctx->Width = 1024;
  ctx->Height = 512;
  glDepthRange(0.25, 0.75);
  ctx->ResetViewport();
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 1024, 512}));
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (std::vector<GLint>{0, 0, 1024, 512}));
  EXPECT_EQ(Integer(GL_SCISSOR_TEST), GL_TRUE);
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 2.0f);
  // ResetViewport leaves the depth range alone, so a range set earlier stays in force.
  EXPECT_EQ(Floats(GL_DEPTH_RANGE, 2), (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(Korvo3dOpenglStates, ResetViewportCoversTheWindowWithTheScissorOff) {
  // Odd values everywhere, so that what the reset changes can be told from what it leaves.
  glViewport(3, 4, 5, 6);
  glScissor(1, 2, 3, 4);
  glEnable(GL_SCISSOR_TEST);
  glDepthRange(0.5, 1);
  ctx->ResetViewport();
  EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, kWidth, kHeight}));
  EXPECT_EQ(Integer(GL_SCISSOR_TEST), GL_FALSE);
  EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), (std::vector<GLint>{1, 2, 3, 4})) << "the box is left alone";
  // The test window is square, hence an aspect of 1.
  EXPECT_FLOAT_EQ(ctx->GetAspect(), 1.0f);
  EXPECT_EQ(Floats(GL_DEPTH_RANGE, 2), (std::vector<float>{0.5f, 1}));
}

TEST_F(Korvo3dOpenglStates, DepthRangeIsSetAndReadNearThenFar) {
  // Both values are exact in binary, so they come back from GL unchanged and can be compared for
  // equality.
  ctx->SetDepthRange({0.125f, 0.5f});
  EXPECT_EQ(Floats(GL_DEPTH_RANGE, 2), (std::vector<float>{0.125f, 0.5f}));
  const TVector2f range = ctx->GetDepthRange();
  EXPECT_FLOAT_EQ(range.X, 0.125f);
  EXPECT_FLOAT_EQ(range.Y, 0.5f);
}

// ---- Clearing and presenting ----

TEST_F(Korvo3dOpenglStates, ClearValuesAreSetByTheirFlags) {
  T3dClearValues values{};
  values.Flags = {cvColor, cvDepth, cvStencil, cvAccum};
  values.Color = {0.2f, 0.4f, 0.6f, 1};
  values.Accum = {0.5f, 0.25f, 0.125f, 0.75f};
  values.Depth = 0.25;
  values.Stencil = 9;
  ctx->SetClearValues(values);
  EXPECT_EQ(Floats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(Floats(GL_ACCUM_CLEAR_VALUE, 4), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.75f}));
  EXPECT_FLOAT_EQ(Floats(GL_DEPTH_CLEAR_VALUE, 1)[0], 0.25f);
  EXPECT_EQ(Integer(GL_STENCIL_CLEAR_VALUE), 9);

  // All fields differ from the first call but a single flag is set; a field written without its
  // flag would show up as 1 in the checks below.
  T3dClearValues other{};
  other.Color = {1, 1, 1, 1};
  other.Accum = {1, 1, 1, 1};
  other.Depth = 1;
  other.Stencil = 3;
  other.Flags = {cvStencil};
  ctx->SetClearValues(other);
  EXPECT_EQ(Integer(GL_STENCIL_CLEAR_VALUE), 3);
  EXPECT_EQ(Floats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(Floats(GL_ACCUM_CLEAR_VALUE, 4), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.75f}));
  EXPECT_FLOAT_EQ(Floats(GL_DEPTH_CLEAR_VALUE, 1)[0], 0.25f);
}

TEST_F(Korvo3dOpenglStates, ClearClearsColourDepthAndStencil) {
  T3dClearValues values{};
  values.Flags = {cvColor, cvDepth, cvStencil};
  values.Color = {0.2f, 0.4f, 0.6f, 1};
  values.Depth = 1;
  values.Stencil = 7;
  ctx->SetClearValues(values);
  ctx->Clear({clColor, clDepth, clStencil});
  // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
  EXPECT_EQ(ReadPixel(10, 20), (TPixel{51, 102, 153, 255}));
  // Four bytes for a single pixel, since a depth row is padded to a multiple of four.
  uint8_t depth[4] = {}, stencil[4] = {};
  ctx->ReadDepth(5, 5, 1, 1, depth);
  ctx->ReadStencil(5, 5, 1, 1, stencil);
  // A depth of 1 is read back as the full byte, 255, and a depth of 0 as 0.
  EXPECT_EQ(depth[0], 255);
  EXPECT_EQ(stencil[0], 7);

  // Clearing one buffer leaves the others.
  values.Color = {1, 0, 0, 1};
  values.Depth = 0;
  values.Stencil = 1;
  // Setting clear values touches no pixels. All three are changed here and only depth is cleared,
  // so the stencil 7 and the old colour must survive.
  ctx->SetClearValues(values);
  ctx->Clear({clDepth});
  ctx->ReadDepth(5, 5, 1, 1, depth);
  ctx->ReadStencil(5, 5, 1, 1, stencil);
  EXPECT_EQ(depth[0], 0);
  EXPECT_EQ(stencil[0], 7);
  EXPECT_EQ(ReadPixel(10, 20), (TPixel{51, 102, 153, 255}));
  ctx->Clear({});
  EXPECT_EQ(ReadPixel(10, 20), (TPixel{51, 102, 153, 255}));
}

TEST_F(Korvo3dOpenglStates, ClearPassesTheUnionOfTheBufferBits) {
  TFakeEntry fake(glClear, &RecordClear, &realClear);
  const struct {
    T3dClearBuffers buffers;
    uint32_t mask;
  } cases[] = {
      {{}, 0},
      {{clColor}, GL_COLOR_BUFFER_BIT},
      {{clDepth, clStencil}, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
      {{clColor, clDepth, clStencil}, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
      {T3dClearBuffers::FromBits(0xF8), 0},  // bits beyond the three buffers are ignored
  };
  for (const auto& c : cases) {
    calls.clear();
    ctx->Clear(c.buffers);
    // Exactly one glClear per call is expected, also for the empty set, which goes to the driver
    // with mask 0.
    EXPECT_EQ(calls, (std::vector<TCall>{{"glClear", c.mask}}));
  }
}

TEST_F(Korvo3dOpenglStates, SwapBuffersSwapsTheContextsDeviceContext) {
  TFakeEntry fake(wglSwapBuffers, &RecordSwapBuffers);
  // A number that cannot be mistaken for the window's own device context; the fake never hands it
  // to the system, and the real one is put back at the end.
  ctx->DC = 1234;
  ctx->SwapBuffers();
  EXPECT_EQ(calls, (std::vector<TCall>{{"wglSwapBuffers", 1234}}));
  ctx->DC = dc_;
}

// ---- Depth, alpha, stencil, masks, lines and points ----

TEST_F(Korvo3dOpenglStates, DepthModesSetTheTestAndTheWriteMask) {
  // The order of the rows matters: dmOff leaves the write mask as it finds it, so its GL_TRUE
  // comes from the dmTestWrite row before it.
  const struct {
    T3dDepthMode mode;
    GLint test, mask;
  } cases[] = {{dmTestOnly, GL_TRUE, GL_FALSE}, {dmTestWrite, GL_TRUE, GL_TRUE}, {dmOff, GL_FALSE, GL_TRUE}};
  for (const auto& c : cases) {
    ctx->SetDepthMode(c.mode);
    EXPECT_EQ(Integer(GL_DEPTH_TEST), c.test) << int(c.mode);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), c.mask) << int(c.mode);
  }
  ctx->SetDepthMode(dmTestOnly);
  ctx->SetDepthMode(dmOff);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE) << "dmOff keeps the mask";
  // A value beyond the enumeration changes neither the test nor the mask and raises nothing,
  // unlike the calls that look their argument up in a mapping table.
  ctx->SetDepthMode(static_cast<T3dDepthMode>(3));
  EXPECT_EQ(Integer(GL_DEPTH_TEST), GL_FALSE);
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
}

TEST_F(Korvo3dOpenglStates, DepthModesDecideWhetherAQuadWritesDepth) {
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  uint8_t depth[4] = {};
  ctx->SetDepthMode(dmTestOnly);
  DrawQuad(1, 1, 1, 1, 0);
  ctx->ReadDepth(8, 8, 1, 1, depth);
  // The quad is drawn at depth 0.5 and passes against the cleared 1, but the mask is off, so the
  // stored depth stays 255 while the colour changes.
  EXPECT_EQ(depth[0], 255);
  EXPECT_EQ(ReadPixel(8, 8), (TPixel{255, 255, 255, 255})) << "the quad passed the test";
  ctx->SetDepthMode(dmTestWrite);
  DrawQuad(1, 1, 1, 1, 0);
  ctx->ReadDepth(8, 8, 1, 1, depth);
  // With the identity matrices z = 0 maps to (0 + 1) / 2 = 0.5, or 127.5 of 255, which may round
  // either way.
  EXPECT_NEAR(depth[0], 128, 1) << "depth 0.5";
  // A farther quad now fails the test.
  DrawQuad(0, 0, 0, 1, 0.5f);
  EXPECT_EQ(ReadPixel(8, 8), (TPixel{255, 255, 255, 255}));
}

TEST_F(Korvo3dOpenglStates, CompareFunctionsMapOntoGL) {
  // In the order of the enumeration from cpNever on, since the loop adds its index to cpNever.
  const GLenum gl[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  for (int i = 0; i < 8; ++i) {
    const auto func = static_cast<T3dCompareFunc>(cpNever + i);
    ctx->SetDepthFunc(func);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), static_cast<GLint>(gl[i])) << i;
    ctx->SetAlphaTest(func, 0.25f);
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), static_cast<GLint>(gl[i])) << i;
    ctx->SetStencilFunc(func, i, 0x0F);
    EXPECT_EQ(Integer(GL_STENCIL_FUNC), static_cast<GLint>(gl[i])) << i;
    EXPECT_EQ(Integer(GL_STENCIL_REF), i);
  }
  ctx->SetDepthFunc(cpNone);
  // GL_ALWAYS is what the last round of the loop set; cpNone makes no change and leaves no GL
  // error.
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), static_cast<GLint>(GL_ALWAYS)) << "cpNone leaves the function";
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Korvo3dOpenglStates, AlphaTestIsOffForNoneAndOnWithItsReference) {
  ctx->SetAlphaTest(cpGreater, 0.5f);
  EXPECT_EQ(Integer(GL_ALPHA_TEST), GL_TRUE);
  EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), static_cast<GLint>(GL_GREATER));
  EXPECT_FLOAT_EQ(Floats(GL_ALPHA_TEST_REF, 1)[0], 0.5f);
  ctx->SetAlphaTest(cpNone, 0.9f);
  EXPECT_EQ(Integer(GL_ALPHA_TEST), GL_FALSE);
  // cpNone switches the test off and does nothing else, so the 0.9 passed along is not stored.
  EXPECT_FLOAT_EQ(Floats(GL_ALPHA_TEST_REF, 1)[0], 0.5f);
}

TEST_F(Korvo3dOpenglStates, StencilStateIsSetAsAsked) {
  ctx->SetStencilTest(true);
  EXPECT_EQ(Integer(GL_STENCIL_TEST), GL_TRUE);
  ctx->SetStencilTest(false);
  EXPECT_EQ(Integer(GL_STENCIL_TEST), GL_FALSE);

  ctx->SetStencilFunc(cpNotEqual, 5, 0x3C);
  EXPECT_EQ(Integer(GL_STENCIL_FUNC), static_cast<GLint>(GL_NOTEQUAL));
  EXPECT_EQ(Integer(GL_STENCIL_REF), 5);
  EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK), 0x3C);
  // cpNone reaches GL as 0: refused, the function kept, the error left for the next check.
  ctx->SetStencilFunc(cpNone, 1, 0xFF);
  EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
  EXPECT_EQ(Integer(GL_STENCIL_FUNC), static_cast<GLint>(GL_NOTEQUAL));

  ctx->SetStencilMask(0x0F);
  EXPECT_EQ(Integer(GL_STENCIL_WRITEMASK), 0x0F);

  const GLenum ops[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP_EXT, GL_DECR_WRAP_EXT};
  for (int i = 0; i < 8; ++i) {
    // The three arguments are shifted by one each, so every operation appears in every position
    // and a mix-up of positions shows. Round 7 sets decrement-wrap, keep and zero.
    ctx->SetStencilOp(static_cast<T3dStencilOp>(i), static_cast<T3dStencilOp>((i + 1) % 8),
                      static_cast<T3dStencilOp>((i + 2) % 8));
    EXPECT_EQ(Integer(GL_STENCIL_FAIL), static_cast<GLint>(ops[i])) << i;
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), static_cast<GLint>(ops[(i + 1) % 8])) << i;
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), static_cast<GLint>(ops[(i + 2) % 8])) << i;
  }
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Korvo3dOpenglStates, ColourMasksAreSetPerChannelOrAll) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ctx->SetColorMask(true, false, true, false);
  EXPECT_EQ(Integers(GL_COLOR_WRITEMASK, 4), (std::vector<GLint>{1, 0, 1, 0}));
  ctx->SetColorMaskAll(false);
  EXPECT_EQ(Integers(GL_COLOR_WRITEMASK, 4), (std::vector<GLint>{0, 0, 0, 0}));
  glClearColor(1, 1, 1, 1);
  // glClear obeys the colour mask: with all channels off the white clear must leave the black of
  // the first one.
  glClear(GL_COLOR_BUFFER_BIT);
  ctx->SetColorMaskAll(true);
  EXPECT_EQ(Integers(GL_COLOR_WRITEMASK, 4), (std::vector<GLint>{1, 1, 1, 1}));
  EXPECT_EQ(ReadPixel(1, 1), (TPixel{0, 0, 0, 255})) << "the masked clear wrote nothing";
}

TEST_F(Korvo3dOpenglStates, LineWidthAndPointSizeAreCheckedAfterwards) {
  ctx->SetLineWidth(2.5f);
  EXPECT_FLOAT_EQ(Floats(GL_LINE_WIDTH, 1)[0], 2.5f);
  ctx->SetPointSize(3.5f);
  EXPECT_FLOAT_EQ(Floats(GL_POINT_SIZE, 1)[0], 3.5f);
  // GL refuses a width of 0 with 0x501, invalid value, which is 1281. The check follows the call,
  // and the width set before stays in force.
  EXPECT_RAISES(ctx->SetLineWidth(0), ELineException, "Linewidth failed; errnum:1281");
  EXPECT_RAISES(ctx->SetPointSize(-1), EPointException, "PointSize failed; errnum:1281");
  EXPECT_FLOAT_EQ(Floats(GL_LINE_WIDTH, 1)[0], 2.5f);
}

// Values beyond the end of a mapping table are not members of the enumeration.
TEST_F(Korvo3dOpenglStates, ValuesBeyondAMappingTableAreRangeErrors) {
  // The first value past each table is tried: 9 for compare functions, 13 for blend factors, 8 for
  // stencil operations. The exception comes before any GL call, so no GL error is left.
  EXPECT_THROW(ctx->SetDepthFunc(static_cast<T3dCompareFunc>(9)), ERangeError);
  EXPECT_THROW(ctx->SetAlphaTest(static_cast<T3dCompareFunc>(9), 0), ERangeError);
  EXPECT_THROW(ctx->SetStencilFunc(static_cast<T3dCompareFunc>(200), 0, 0), ERangeError);
  EXPECT_THROW(ctx->SetBlendMode(bfOne, static_cast<T3dBlendFactor>(13)), ERangeError);
  EXPECT_THROW(ctx->SetStencilOp(soKeep, soKeep, static_cast<T3dStencilOp>(8)), ERangeError);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// ---- Blending ----

TEST_F(Korvo3dOpenglStates, BlendFactorsMapOntoGL) {
  // Indexed by blend factor. The last two entries repeat the source alpha pair, because
  // bfSrcAlpha2 and bfOneMinusSrcAlpha2 map to the same GL factors.
  const GLenum gl[] = {GL_ZERO,
                       GL_ONE,
                       GL_SRC_COLOR,
                       GL_ONE_MINUS_SRC_COLOR,
                       GL_SRC_ALPHA,
                       GL_ONE_MINUS_SRC_ALPHA,
                       GL_DST_ALPHA,
                       GL_ONE_MINUS_DST_ALPHA,
                       GL_DST_COLOR,
                       GL_ONE_MINUS_DST_COLOR,
                       GL_SRC_ALPHA_SATURATE,
                       GL_SRC_ALPHA,
                       GL_ONE_MINUS_SRC_ALPHA};
  // Starts at 1, since bfZero as the source does not set a factor but switches blending off.
  for (int i = 1; i < 13; ++i) {
    ctx->SetBlendMode(static_cast<T3dBlendFactor>(i), bfZero);
    EXPECT_EQ(Integer(GL_BLEND_SRC), static_cast<GLint>(gl[i])) << i;
    EXPECT_EQ(Integer(GL_BLEND_DST), static_cast<GLint>(GL_ZERO)) << i;
    EXPECT_EQ(Integer(GL_BLEND), GL_TRUE) << i;
  }
  for (int i = 0; i < 13; ++i) {
    ctx->SetBlendMode(bfOne, static_cast<T3dBlendFactor>(i));
    EXPECT_EQ(Integer(GL_BLEND_DST), static_cast<GLint>(gl[i])) << i;
  }
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  // bfZero as the source switches blending off, whatever the destination.
  ctx->SetBlendMode(bfZero, bfSrcColor);
  EXPECT_EQ(Integer(GL_BLEND), GL_FALSE);
  // What remains is the destination of the last round of the loop, index 12. The bfSrcColor passed
  // here never reached GL.
  EXPECT_EQ(Integer(GL_BLEND_DST), static_cast<GLint>(GL_ONE_MINUS_SRC_ALPHA)) << "the factors stay";
}

TEST_F(Korvo3dOpenglStates, ABlendedQuadMixesWithWhatIsThere) {
  // Background (0.4, 0.2, 0.1), quad (0.2, 0.4, 0.6) with alpha 0.5.
  const struct {
    T3dBlendFactor source, destination;
    // The channels follow from source * factor + destination * factor. With the alpha pair, red is
    // 0.2 * 0.5 + 0.4 * 0.5 = 0.3; with bfDstColor and bfZero it is 0.2 * 0.4 = 0.08.
    double r, g, b;
  } cases[] = {
      {bfOne, bfOne, 0.6, 0.6, 0.7},
      {bfSrcAlpha, bfOneMinusSrcAlpha, 0.3, 0.3, 0.35},
      {bfSrcAlpha2, bfOneMinusSrcAlpha2, 0.3, 0.3, 0.35},
      {bfDstColor, bfZero, 0.08, 0.08, 0.06},
      {bfOne, bfZero, 0.2, 0.4, 0.6},
      {bfZero, bfOne, 0.2, 0.4, 0.6},  // blending off: the quad replaces the background
  };
  for (const auto& c : cases) {
    glClearColor(0.4f, 0.2f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ctx->SetBlendMode(c.source, c.destination);
    DrawQuad(0.2f, 0.4f, 0.6f, 0.5f);
    const std::string what = std::to_string(c.source) + ", " + std::to_string(c.destination);
    // The expected channels are rounded to bytes, 0.6 to 153 for instance, and compared with a
    // tolerance of one step.
    ExpectColorNear(ReadPixel(100, 100), static_cast<int>(std::lround(c.r * 255)),
                    static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)), what);
  }
}

TEST_F(Korvo3dOpenglStates, SetBlendModeDropsAnEarlierError) {
  // Both ways through SetBlendMode are tried, the one that sets factors and the one that switches
  // blending off. Each uses up the waiting error without raising, so a later check can no longer
  // report it.
  for (T3dBlendFactor source : {bfOne, bfZero}) {
    LeaveGLError();
    ctx->SetBlendMode(source, bfOne);
    EXPECT_EQ(glGetError(), GL_NO_ERROR) << int(source);
  }
}

TEST_F(Korvo3dOpenglStates, BlendEquationsChangeHowTheQuadCombines) {
  ASSERT_TRUE(ExtensionStates[extEXT_blend_minmax].Contains(esUsable));
  ASSERT_TRUE(ExtensionStates[extEXT_blend_subtract].Contains(esUsable));
  // Background (0.4, 0.2, 0.1), quad (0.2, 0.4, 0.6), factors (one, one).
  const struct {
    T3dBlendEquation equation;
    // Results are clamped at 0. Subtract is quad minus background, so red is 0.2 - 0.4, clamped to
    // 0, and blue is 0.6 - 0.1 = 0.5; the reverse gives 0.2 for red and 0 for the other two.
    double r, g, b;
  } cases[] = {
      {beAdd, 0.6, 0.6, 0.7},
      {beSubtract, 0, 0.2, 0.5},
      {beReverseSubtract, 0.2, 0, 0},
      {beMin, 0.2, 0.2, 0.1},
      {beMax, 0.4, 0.4, 0.6},
  };
  for (const auto& c : cases) {
    glClearColor(0.4f, 0.2f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Factors of one leave both colours unweighted, so the equation alone decides the result.
    ctx->SetBlendMode(bfOne, bfOne);
    ctx->SetBlendEquation(c.equation);
    DrawQuad(0.2f, 0.4f, 0.6f, 1);
    ExpectColorNear(ReadPixel(100, 100), static_cast<int>(std::lround(c.r * 255)),
                    static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)),
                    std::to_string(c.equation));
  }
}

// Which calls each equation makes for each pair of extension states.
TEST_F(Korvo3dOpenglStates, BlendEquationsFallBackWithoutTheirExtensions) {
  // A value past the five equations, used to see which branch takes an unknown one.
  const auto beyond = static_cast<T3dBlendEquation>(5);
  const struct {
    TExtensionState minmax, subtract;
    T3dBlendEquation equation;
    // The minmax extension decides whether glBlendEquationEXT is called at all, even for the
    // subtract equations. With minmax but without subtract, whatever is not beMin or beMax becomes
    // plain addition, the unknown value included; with both extensions the unknown value makes no
    // call.
    std::vector<uint32_t> modes;  // what glBlendEquationEXT was called with
  } cases[] = {
      {kUsable, kUsable, beAdd, {GL_FUNC_ADD_EXT}},
      {kUsable, kUsable, beSubtract, {GL_FUNC_SUBTRACT_EXT}},
      {kUsable, kUsable, beReverseSubtract, {GL_FUNC_REVERSE_SUBTRACT_EXT}},
      {kUsable, kUsable, beMin, {GL_MIN_EXT}},
      {kUsable, kUsable, beMax, {GL_MAX_EXT}},
      {kUsable, kUsable, beyond, {}},
      {kUsable, kAbsent, beAdd, {GL_FUNC_ADD_EXT}},
      {kUsable, kAbsent, beSubtract, {GL_FUNC_ADD_EXT}},
      {kUsable, kAbsent, beReverseSubtract, {GL_FUNC_ADD_EXT}},
      {kUsable, kAbsent, beMin, {GL_MIN_EXT}},
      {kUsable, kAbsent, beMax, {GL_MAX_EXT}},
      {kUsable, kAbsent, beyond, {GL_FUNC_ADD_EXT}},
      {kAbsent, kUsable, beSubtract, {}},
      {kAbsent, kUsable, beMin, {}},
      {kAbsent, kAbsent, beAdd, {}},
      {kAbsent, kAbsent, beSubtract, {}},
      {kAbsent, kAbsent, beyond, {}},
  };
  TFakeEntry fake(glBlendEquationEXT, &RecordBlendEquation, &realBlendEquation);
  for (const auto& c : cases) {
    ExtensionStates[extEXT_blend_minmax] = c.minmax;
    ExtensionStates[extEXT_blend_subtract] = c.subtract;
    calls.clear();
    ctx->SetBlendEquation(c.equation);
    std::vector<TCall> expected;
    // An empty list of modes gives an empty expectation, which means that the entry point must not
    // be called.
    for (uint32_t mode : c.modes) expected.push_back({"glBlendEquationEXT", mode});
    EXPECT_EQ(calls, expected) << "minmax " << int(c.minmax.ToBits()) << ", subtract " << int(c.subtract.ToBits())
                               << ", equation " << int(c.equation);
  }
}

// ---- Read-back ----

TEST_F(Korvo3dOpenglStates, ReadPixelsGivesRowsFromTheBottomUp) {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // The scissor paints single parts of the red window: the second row green here, then pixel (1,
  // 0) blue. Reading upwards gives red, blue, green, green.
  glScissor(0, 1, 2, 1);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(1, 0, 1, 1);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  uint8_t data[20];
  // The filler shows how far the read-back writes: 2 x 2 pixels take 16 bytes, and the last four
  // must keep 0xAA.
  std::memset(data, 0xAA, sizeof data);
  ctx->ReadPixels(0, 0, 2, 2, data);
  const uint8_t expected[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  EXPECT_EQ(std::vector<uint8_t>(data, data + 16), std::vector<uint8_t>(expected, expected + 16));
  EXPECT_EQ(std::vector<uint8_t>(data + 16, data + 20), std::vector<uint8_t>(4, 0xAA)) << "four bytes a pixel";
}

TEST_F(Korvo3dOpenglStates, ReadingTheFrontOrBackBufferLeavesItSelected) {
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t data[8];
  std::memset(data, 0xAA, sizeof data);
  // Only the four written bytes and the selection are checked; the content of the front buffer is
  // left open, since nothing was presented.
  ctx->ReadFrontBuffer(0, 0, 1, 1, data);
  EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_FRONT));
  EXPECT_EQ(std::vector<uint8_t>(data + 4, data + 8), std::vector<uint8_t>(4, 0xAA));
  ctx->ReadBackBuffer(0, 0, 1, 1, data);
  // GL_READ_BUFFER is not put back after a read, so a plain ReadPixels that follows takes its
  // pixels from the buffer read last.
  EXPECT_EQ(Integer(GL_READ_BUFFER), static_cast<GLint>(GL_BACK));
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Korvo3dOpenglStates, ReadStencilWritesOneByteAPixel) {
  glClearStencil(7);
  glClear(GL_STENCIL_BUFFER_BIT);
  uint8_t data[16];
  std::memset(data, 0xAA, sizeof data);
  // Rows of four pixels need no padding, so 4 x 2 pixels fill exactly eight bytes and the other
  // eight keep the filler.
  ctx->ReadStencil(0, 0, 4, 2, data);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), std::vector<uint8_t>(8, 7));
  EXPECT_EQ(std::vector<uint8_t>(data + 8, data + 16), std::vector<uint8_t>(8, 0xAA));
}

// Rows are padded to four bytes: a 3 x 2 rectangle fills two rows of four.
TEST_F(Korvo3dOpenglStates, ReadDepthPadsEachRowToFourBytes) {
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // Limits the second clear to the upper of the two rows read, so the bottom row has depth 1 and
  // the next one 0.
  glScissor(0, 1, 3, 1);
  glClearDepth(0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  uint8_t data[16];
  std::memset(data, 0xAA, sizeof data);
  ctx->ReadDepth(0, 0, 3, 2, data);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 3), std::vector<uint8_t>(3, 255)) << "bottom row";
  // The second row starts at byte 4 and not at byte 3. A caller needs ((width + 3) / 4) * 4 bytes
  // a row, here 8 for both rows, or the read would run past a tightly sized block.
  EXPECT_EQ(std::vector<uint8_t>(data + 4, data + 7), std::vector<uint8_t>(3, 0)) << "second row";
  EXPECT_EQ(std::vector<uint8_t>(data + 8, data + 16), std::vector<uint8_t>(8, 0xAA));
}

}  // namespace
