// Tests of the context's lights, materials and clip planes on the test window's real rendering
// context, read back with GL's state queries; a recording glLightModeli where only the absence of
// a call shows, and a context that records its matrix operations for eye-space clip planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;

namespace {

// A context whose model-view stack operations are noted, and carried out on GL directly.
class TMatrixRecordingContext : public T3dOpenglContext {
 public:
  // Works on GL's model-view stack whatever Kind says; the text in Calls is what shows the kind
  // asked for. The base method is not called, so its mode tracking and error check play no part
  // here; tests that need those use a plain T3dOpenglContext.
  void PushMatrix(T3dMatrixKind Kind) override {
    Calls.push_back("push " + std::to_string(Kind));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
  }
  void LoadIdentity(T3dMatrixKind Kind) override {
    Calls.push_back("identity " + std::to_string(Kind));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void PopMatrix(T3dMatrixKind Kind) override {
    Calls.push_back("pop " + std::to_string(Kind));
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }

  std::vector<std::string> Calls;
};

// ---- The recording glLightModeli ----

std::vector<std::pair<GLenum, GLint>> lightModelCalls;
// SetUp stores the driver's entry here before it installs the recorder, which forwards to it.
decltype(glLightModeli) realLightModeli = nullptr;

void RecordLightModeli(GLenum pname, GLint param) {
  lightModelCalls.emplace_back(pname, param);
  // The call is still carried out, so GL's state really changes and the tests can read it back as
  // well as count calls.
  realLightModeli(pname, param);
}

std::vector<GLfloat> Light(GLenum light, GLenum pname, int count) {
  // GL writes between one and four floats depending on pname, so the buffer has room for four and
  // is cut to count afterwards. The -99 filling makes a value that GL did not write stand out.
  std::vector<GLfloat> v(4, -99);
  glread::GetLightfv(light, pname, v.data());
  v.resize(count);
  return v;
}

std::vector<GLfloat> Material(GLenum face, GLenum pname, int count) {
  std::vector<GLfloat> v(4, -99);
  glread::GetMaterialfv(face, pname, v.data());
  v.resize(count);
  return v;
}

std::vector<GLfloat> Floats(const TColor4f& c) { return {c.R, c.G, c.B, c.A}; }

// GL keeps a plane in eye coordinates, already taken through the inverse of the model-view matrix
// in force when it was set. The result therefore equals the equation passed in only if that matrix
// leaves the plane unchanged.
std::vector<double> ClipPlane(GLenum plane) {
  std::vector<double> v(4, -99);
  glread::GetClipPlane(plane, v.data());
  return v;
}

// Swaps glLightModeli for the recorder and keeps a copy of the extension table, both of them
// global, and puts them back after each test so that a change made in one test does not reach the
// next.
class OpenglLights : public GLTestWindow {
 protected:
  void SetUp() override {
    GLTestWindow::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked
    // about here. armed_ then stays false, and TearDown does not overwrite the globals with values
    // that were never saved.
    if (HasFatalFailure()) return;
    std::copy(std::begin(ExtensionStates), std::end(ExtensionStates), savedStates_);
    // The driver's entry must be stored before the recorder replaces it; the other way round the
    // recorder would call itself without end.
    realLightModeli = glLightModeli;
    glLightModeli = &RecordLightModeli;
    lightModelCalls.clear();
    armed_ = true;
    context_ = new TMatrixRecordingContext;
  }
  void TearDown() override {
    // The context is released while the window and its GL context still exist, before the base
    // class takes them down.
    context_ = nullptr;
    if (armed_) {
      glLightModeli = realLightModeli;
      std::copy(std::begin(savedStates_), std::end(savedStates_), ExtensionStates);
    }
    GLTestWindow::TearDown();
  }

  TRef<TMatrixRecordingContext> context_;

 private:
  TExtensionState savedStates_[ExtensionCount] = {};
  bool armed_ = false;
};

// Within each colour the four components differ, and so do the colours from one another, so
// swapped components or mixed-up parameters show in the read-back.
const TColor4f kColourA = {0.1f, 0.2f, 0.3f, 0.4f};
const TColor4f kColourB = {0.5f, 0.6f, 0.7f, 0.8f};
const TColor4f kColourC = {0.9f, 0.8f, 0.7f, 0.6f};
const TColor4f kColourD = {0.25f, 0.5f, 0.75f, 1.0f};

// ---- Lights ----

TEST_F(OpenglLights, LightingSwitch) {
  context_->SetLighting(true);
  EXPECT_TRUE(glread::IsEnabled(GL_LIGHTING));
  context_->SetLighting(false);
  EXPECT_FALSE(glread::IsEnabled(GL_LIGHTING));
}

// Light n is GL_LIGHT0 + n - 1, and each number switches only its own light.
TEST_F(OpenglLights, LightNumbersOneToEight) {
  // Looks at all eight lights after each step, so a call that also switched a neighbour is caught.
  // A range such as 1 to 0 is empty and expects every light to be off.
  const auto expectOn = [](int first, int last, const char* step) {
    for (int n = 1; n <= 8; ++n)
      EXPECT_EQ(glread::IsEnabled(GL_LIGHT0 + n - 1) != 0, n >= first && n <= last) << step << ", light " << n;
  };
  for (uint8_t n = 1; n <= 8; ++n) {
    context_->EnableLight(n, true);
    expectOn(1, n, "on");
  }
  // The counter is unsigned, but the loop ends when n reaches 0, before it could wrap round to
  // 255.
  for (uint8_t n = 8; n >= 1; --n) {
    context_->EnableLight(n, false);
    expectOn(1, n - 1, "off");
  }
}

// Light 0 and lights above 8 are refused before GL is called.
TEST_F(OpenglLights, LightNumbersOutsideTheTableAreRangeErrors) {
  const TVector4f position = {0, 0, 1, 0};
  const TVector3f direction = {0, 0, -1};
  // Each operation gets values that GL accepts, such as a cutoff of 45 degrees, so the light
  // number is the only reason for a refusal.
  const std::vector<std::function<void(uint8_t)>> operations = {
      [&](uint8_t n) { context_->EnableLight(n, true); },
      [&](uint8_t n) { context_->SetLightColor(n, lcDiffuse, kColourA); },
      [&](uint8_t n) { context_->SetLightPosition(n, position); },
      [&](uint8_t n) { context_->SetSpotCutoff(n, 45); },
      [&](uint8_t n) { context_->SetSpotExponent(n, 2); },
      [&](uint8_t n) { context_->SetSpotDirection(n, direction); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    EXPECT_THROW(operations[i](0), ERangeError) << i;
    EXPECT_THROW(operations[i](9), ERangeError) << i;
  }
  // Had light 0 got through as GL_LIGHT0 - 1, GL would have left an invalid-enum error; none is
  // pending.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(glread::IsEnabled(GL_LIGHT0));
}

TEST_F(OpenglLights, LightColours) {
  // Light 3 is GL_LIGHT2. A different colour goes into each of the three parameters, and the last
  // check finds the ambient colour of GL_LIGHT0 still at GL's initial black with alpha 1.
  context_->SetLightColor(3, lcAmbient, kColourA);
  context_->SetLightColor(3, lcDiffuse, kColourB);
  context_->SetLightColor(3, lcSpecular, kColourC);
  EXPECT_EQ(Light(GL_LIGHT2, GL_AMBIENT, 4), Floats(kColourA));
  EXPECT_EQ(Light(GL_LIGHT2, GL_DIFFUSE, 4), Floats(kColourB));
  EXPECT_EQ(Light(GL_LIGHT2, GL_SPECULAR, 4), Floats(kColourC));
  EXPECT_EQ(Light(GL_LIGHT0, GL_AMBIENT, 4), (std::vector<GLfloat>{0, 0, 0, 1})) << "other lights untouched";
}

// GL has no emission for lights; the error is left for the next operation that checks.
TEST_F(OpenglLights, LightEmissionLeavesTheErrorPending) {
  EXPECT_NO_THROW(context_->SetLightColor(1, lcEmission, kColourA));
  // Reading the error also clears it, so nothing is left behind for later checks.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(OpenglLights, LightPositionAndSpot) {
  // GL takes both position and spot direction through the model-view matrix, so these values come
  // back unchanged only because it is the identity here. The w of 0 makes the light a directional
  // one.
  context_->SetLightPosition(2, {1, 2, 3, 0});
  context_->SetSpotCutoff(4, 30);
  context_->SetSpotExponent(4, 12.5f);
  context_->SetSpotDirection(4, {0, -1, 0});
  EXPECT_EQ(Light(GL_LIGHT1, GL_POSITION, 4), (std::vector<GLfloat>{1, 2, 3, 0}));
  EXPECT_EQ(Light(GL_LIGHT3, GL_SPOT_CUTOFF, 1), std::vector<GLfloat>{30});
  EXPECT_EQ(Light(GL_LIGHT3, GL_SPOT_EXPONENT, 1), std::vector<GLfloat>{12.5f});
  EXPECT_EQ(Light(GL_LIGHT3, GL_SPOT_DIRECTION, 3), (std::vector<GLfloat>{0, -1, 0}));
}

// The position is taken through the model-view matrix of the moment of the call.
TEST_F(OpenglLights, LightPositionFollowsTheModelView) {
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -5);
  // With w = 1 the point moves with the translation, from the origin to z = -5. With w = 0 it
  // would be a direction and the translation would have no effect.
  context_->SetLightPosition(1, {0, 0, 0, 1});
  EXPECT_EQ(Light(GL_LIGHT0, GL_POSITION, 4), (std::vector<GLfloat>{0, 0, -5, 1}));
}

TEST_F(OpenglLights, LightModel) {
  context_->SetAmbientLight(kColourB);
  std::vector<GLfloat> ambient(4);
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
  EXPECT_EQ(ambient, Floats(kColourB));

  GLint localViewer = -1;
  context_->SetLocalViewer(true);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  EXPECT_EQ(localViewer, 1);
  context_->SetLocalViewer(false);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  EXPECT_EQ(localViewer, 0);
  // The record holds exactly the two switches in order; setting the ambient colour before them
  // left no entry, so it does not go through glLightModeli.
  EXPECT_EQ(lightModelCalls, (std::vector<std::pair<GLenum, GLint>>{{GL_LIGHT_MODEL_LOCAL_VIEWER, 1},
                                                                    {GL_LIGHT_MODEL_LOCAL_VIEWER, 0}}));
}

TEST_F(OpenglLights, SeparateSpecularWhereTheDriverHasIt) {
  // Without the extension the setter makes no call, as the next test shows, and the read-backs
  // below would mean nothing. The test therefore insists that the driver has it.
  ASSERT_TRUE(ExtensionStates[extEXT_separate_specular_color].Contains(esUsable));
  GLint control = 0;
  context_->SetSeparateSpecular(true);
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, &control);
  EXPECT_EQ(control, static_cast<GLint>(GL_SEPARATE_SPECULAR_COLOR_EXT));
  context_->SetSeparateSpecular(false);
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, &control);
  EXPECT_EQ(control, static_cast<GLint>(GL_SINGLE_COLOR_EXT));
}

TEST_F(OpenglLights, SeparateSpecularWithoutTheExtensionMakesNoCall) {
  // An empty state makes the extension look absent to the context although the driver has it.
  // TearDown restores the table.
  ExtensionStates[extEXT_separate_specular_color] = TExtensionState{};
  context_->SetSeparateSpecular(true);
  // The colour control alone could not tell a skipped call from one that set the single colour
  // again; the empty record can.
  EXPECT_TRUE(lightModelCalls.empty());
  GLint control = 0;
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL_EXT, &control);
  EXPECT_EQ(control, static_cast<GLint>(GL_SINGLE_COLOR_EXT));
}

// ---- Materials ----

struct TFaceCase {
  T3dMaterialFace face;
  bool front, back;  // which GL faces take the values
};

const TFaceCase faceCases[] = {{mfFront, true, false}, {mfBack, false, true}, {mfFrontAndBack, true, true}};

// What GL's material of one face reads back as before anything is set.
const std::vector<GLfloat> kDefaultAmbient = {0.2f, 0.2f, 0.2f, 1};
const std::vector<GLfloat> kDefaultDiffuse = {0.8f, 0.8f, 0.8f, 1};
// GL's initial value for both specular and emission, so one constant serves the two.
const std::vector<GLfloat> kDefaultBlack = {0, 0, 0, 1};

// Both faces back to GL's initial material.
void ResetMaterials() {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kDefaultAmbient.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kDefaultDiffuse.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kDefaultBlack.data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kDefaultBlack.data());
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

// For a face that should not have been touched, set is false and GL's initial values are expected,
// so a write that reaches the wrong face fails here.
void ExpectMaterial(GLenum face, bool set, const TColor4f& ambient, const TColor4f& diffuse, const TColor4f& specular,
                    const TColor4f& emission, float shininess) {
  EXPECT_EQ(Material(face, GL_AMBIENT, 4), set ? Floats(ambient) : kDefaultAmbient) << face;
  EXPECT_EQ(Material(face, GL_DIFFUSE, 4), set ? Floats(diffuse) : kDefaultDiffuse) << face;
  EXPECT_EQ(Material(face, GL_SPECULAR, 4), set ? Floats(specular) : kDefaultBlack) << face;
  EXPECT_EQ(Material(face, GL_EMISSION, 4), set ? Floats(emission) : kDefaultBlack) << face;
  EXPECT_EQ(Material(face, GL_SHININESS, 1), std::vector<GLfloat>{set ? shininess : 0}) << face;
}

TEST_F(OpenglLights, MaterialRecordOnItsFaces) {
  for (const TFaceCase& c : faceCases) {
    // Needed in each round: the first round fills the front face, and the second, for the back
    // face, expects the front to be at its initial values again.
    ResetMaterials();
    const T3dMaterial material = {c.face, kColourA, kColourB, kColourC, kColourD, 40};
    context_->SetMaterial(material);
    ExpectMaterial(GL_FRONT, c.front, kColourA, kColourB, kColourC, kColourD, 40);
    ExpectMaterial(GL_BACK, c.back, kColourA, kColourB, kColourC, kColourD, 40);
  }
}

// The record's check uses the engine's root class with no text of its own.
TEST_F(OpenglLights, MaterialRecordReportsAPendingError) {
  // 0x0001 is no capability GL knows, so this leaves GL_INVALID_ENUM pending, which is 0x0500 or
  // 1280 in the message below.
  glEnable(0x0001);
  const T3dMaterial material = {mfFront, kColourA, kColourB, kColourC, kColourD, 40};
  bool raised = false;
  try {
    context_->SetMaterial(material);
  } catch (const smallSysUtils::Exception& e) {
    raised = true;
    EXPECT_EQ(e.Message, "; errnum:1280");
    // The handler would also catch derived classes; comparing the type ids pins the exception to
    // exactly the root class.
    EXPECT_EQ(typeid(e), typeid(smallSysUtils::Exception));
  }
  EXPECT_TRUE(raised);
  // GL's own refusal: a shininess above 128.
  const T3dMaterial shiny = {mfFront, kColourA, kColourB, kColourC, kColourD, 500};
  // The check in the first call has used up the earlier error, so only the new one is reported:
  // GL_INVALID_VALUE, 0x0501 or 1281.
  EXPECT_RAISES(context_->SetMaterial(shiny), smallSysUtils::Exception, "; errnum:1281");
}

TEST_F(OpenglLights, MaterialColoursOnItsFaces) {
  for (const TFaceCase& c : faceCases) {
    ResetMaterials();
    // The colours go in the opposite order to the record test, as ambient, diffuse, specular and
    // emission, so each parameter gets a different value from before.
    context_->SetMaterialColors(c.face, kColourD, kColourC, kColourB, kColourA, 7);
    ExpectMaterial(GL_FRONT, c.front, kColourD, kColourC, kColourB, kColourA, 7);
    ExpectMaterial(GL_BACK, c.back, kColourD, kColourC, kColourB, kColourA, 7);
  }
  // No check of its own: a refused shininess stays pending.
  EXPECT_NO_THROW(context_->SetMaterialColors(mfFront, kColourA, kColourA, kColourA, kColourA, 500));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
}

TEST_F(OpenglLights, MaterialColourAndShininess) {
  // The three arrays belong together by index: parameter i is set to colour i and read back under
  // GL name i. Only the back face is written, so the front ambient checked after the loop must
  // still be the initial one.
  const T3dColorParam params[] = {lcAmbient, lcDiffuse, lcSpecular, lcEmission};
  const GLenum names[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
  const TColor4f colours[] = {kColourA, kColourB, kColourC, kColourD};
  for (int i = 0; i < 4; ++i) {
    context_->SetMaterialColor(mfBack, params[i], colours[i]);
    EXPECT_EQ(Material(GL_BACK, names[i], 4), Floats(colours[i])) << i;
  }
  EXPECT_EQ(Material(GL_FRONT, GL_AMBIENT, 4), kDefaultAmbient);
  context_->SetMaterialShininess(mfFrontAndBack, 64);
  EXPECT_EQ(Material(GL_FRONT, GL_SHININESS, 1), std::vector<GLfloat>{64});
  EXPECT_EQ(Material(GL_BACK, GL_SHININESS, 1), std::vector<GLfloat>{64});
}

// ---- Clip planes ----

TEST_F(OpenglLights, ClipPlaneNumbersOneToSix) {
  // Plane n is GL_CLIP_PLANE0 + n - 1, so 1 to 6 cover planes 0 to 5. This loop leaves all of them
  // on, which gives the second loop something to switch off.
  for (uint8_t n = 1; n <= 6; ++n) {
    context_->EnableClipPlane(n, true);
    EXPECT_TRUE(glread::IsEnabled(GL_CLIP_PLANE0 + n - 1)) << int(n);
  }
  for (uint8_t n = 1; n <= 6; ++n) {
    context_->EnableClipPlane(n, false);
    EXPECT_FALSE(glread::IsEnabled(GL_CLIP_PLANE0 + n - 1)) << int(n);
  }
}

// Plane 0 and planes above 6 are refused before GL or the matrices are touched.
TEST_F(OpenglLights, ClipPlaneNumbersOutsideTheTableAreRangeErrors) {
  const double equation[4] = {0, 1, 0, 0};
  for (uint8_t n : {0, 7}) {
    EXPECT_THROW(context_->EnableClipPlane(n, true), ERangeError) << int(n);
    EXPECT_THROW(context_->SetClipPlane(n, true, 0, 1, 0, 0), ERangeError) << int(n);
    EXPECT_THROW(context_->SetClipPlaneD(n, true, equation), ERangeError) << int(n);
  }
  // The plane setters were called for eye space, so a number checked only after the matrix work
  // had begun would have left a push in this list.
  EXPECT_TRUE(context_->Calls.empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without eye space the plane is in the model-view's coordinates and no matrix is touched; in
// eye space the model-view is identity for the call and comes back afterwards.
TEST_F(OpenglLights, ClipPlaneInModelOrEyeSpace) {
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -5);

  // The plane z = 0 of the model lies at z = -5 in eye space after the translation. GL stores it
  // as (0, 0, 1, 5), since 1 * -5 + 5 = 0.
  context_->SetClipPlane(1, false, 0, 0, 1, 0);
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE0), (std::vector<double>{0, 0, 1, 5}));
  EXPECT_TRUE(context_->Calls.empty());

  context_->SetClipPlane(2, true, 0, 1, 0, 0);
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE1), (std::vector<double>{0, 1, 0, 0}));
  const std::string modelView = std::to_string(mkModelView);
  // A shift along z does not alter a plane that faces along y, so it is this list that shows the
  // identity being loaded. The order matters: the push has to save the matrix before the identity
  // overwrites it, and the pop brings it back.
  EXPECT_EQ(context_->Calls,
            (std::vector<std::string>{"push " + modelView, "identity " + modelView, "pop " + modelView}));
  GLfloat matrix[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  // GL matrices are stored by columns, so element 14 is the z translation; -5 means that the pop
  // restored the matrix.
  EXPECT_FLOAT_EQ(matrix[14], -5);
}

// With the context's own matrix operations: the eye-space plane leaves the model-view matrix as it
// was and the model-view selected, also when the projection was selected before.
TEST_F(OpenglLights, EyeSpaceClipPlaneLeavesTheModelViewSelectedAndUnchanged) {
  TRef<T3dOpenglContext> real = new T3dOpenglContext;
  real->LoadIdentity(mkModelView);
  real->TranslateMatrix(mkModelView, 0, 0, -5);
  // Loading the identity also selects the projection, which is the starting point this test needs.
  real->LoadIdentity(mkProjection);
  ASSERT_EQ(real->GetMatrixMode(), mkProjection);
  real->SetClipPlane(3, true, 0, 1, 0, 2);
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE2), (std::vector<double>{0, 1, 0, 2}));
  // The mode the context remembers and the mode GL is really in are checked separately, because
  // they must agree after the call.
  EXPECT_EQ(real->GetMatrixMode(), mkModelView);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, static_cast<GLint>(GL_MODELVIEW));
  GLfloat matrix[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  EXPECT_FLOAT_EQ(matrix[14], -5);
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // A depth of 1 is the bottom of the stack, so the push had its matching pop.
  EXPECT_EQ(depth, 1);

  // Without eye space no matrix is selected: the projection stays.
  real->LoadIdentity(mkProjection);
  // GL takes a clip plane through the model-view even while the projection is selected, so the
  // translation by -5 still applies and the last term becomes 5.
  real->SetClipPlane(3, false, 0, 0, 1, 0);
  EXPECT_EQ(real->GetMatrixMode(), mkProjection);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, static_cast<GLint>(GL_PROJECTION));
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE2), (std::vector<double>{0, 0, 1, 5}));
}

// Only the eye-space plane checks the GL error, through its matrix push: an error pending from an
// earlier call is reported as the push's, and the plane is not set. A plane in model space
// leaves the error pending.
TEST_F(OpenglLights, EyeSpaceClipPlaneReportsAPendingErrorAsThePush) {
  TRef<T3dOpenglContext> real = new T3dOpenglContext;
  real->LoadIdentity(mkModelView);
  // Leaves an error pending on purpose. The model-space plane that follows is set all the same and
  // does not consume it, so the eye-space call is the first to find it.
  glEnable(0x0001);
  EXPECT_NO_THROW(real->SetClipPlane(1, false, 0, 1, 0, 0));
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE0), (std::vector<double>{0, 1, 0, 0}));

  EXPECT_RAISES(real->SetClipPlane(2, true, 0, 0, 1, 3), EMatrixExeption, "PushMatrix failed; errnum:1280");
  // All zeros is GL's initial equation, so the exception left before the plane was set.
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE1), (std::vector<double>{0, 0, 0, 0}));
  // Reporting the first error also cleared it, so a new one is needed for the variant that takes
  // doubles.
  glEnable(0x0001);
  const double equation[4] = {1, 0, 0, 0};
  EXPECT_RAISES(real->SetClipPlaneD(3, true, equation), EMatrixExeption, "PushMatrix failed; errnum:1280");
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE2), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenglLights, ClipPlaneFromDoubles) {
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 3, 0);
  const double equation[4] = {0, 0.5, 0, -1};
  // The plane 0.5y - 1 = 0 lies at y = 2 in the model and, moved up by 3, at y = 5 in eye space.
  // The last term becomes -1 - 0.5 * 3 = -2.5.
  context_->SetClipPlaneD(6, false, equation);
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE5), (std::vector<double>{0, 0.5, 0, -2.5}));
  EXPECT_TRUE(context_->Calls.empty());
  // In eye space the last term stays -1. The translation along y would have changed it, so here
  // the read-back itself proves that the identity was in force.
  context_->SetClipPlaneD(5, true, equation);
  EXPECT_EQ(ClipPlane(GL_CLIP_PLANE4), (std::vector<double>{0, 0.5, 0, -1}));
  // The three calls are the push, the identity and the pop of the eye-space plane; the model-space
  // one before it added none.
  EXPECT_EQ(context_->Calls.size(), 3u);
}

}  // namespace
