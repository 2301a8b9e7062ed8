// The scene layer's objects applied to a real OpenGL context on the test X server: the
// camera's projection and view, nodes, animated nodes, lights, materials and maps, meshes, and
// a small scene loaded from a file of the p3d writer, each read back from GL. Expected matrices
// are built here from GL's own formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/images/TextureImage.h"
#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/Korvo3dOpenglInterfaces.h"
#include "Components/opengl/newOpenGL.h"
#include "Components/scene/Anim.h"
#include "Components/scene/korvo3dLoaderP3dReaders.h"
#include "Components/scene/korvo3dScene.h"
#include "assets/p3d/P3dWriter.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/opengl/GLReadBack.h"
#include "tests/scene/P3dTestSupport.h"
#include "tests/support/FreshWindow.h"
#include "tests/support/Raises.h"

namespace {

using namespace newOpenGL;

// ---- matrices as GL builds them (column order) ----

using TM = std::vector<double>;

TM Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The product a * b for column vectors, so b acts on a point first. GL multiplies its current
// matrix from the right in the same way: the leftmost factor is the one that was there earliest.
TM Multiply(const TM& a, const TM& b) {
  TM c(16, 0.0);
  // Element (row, col) sits at col * 4 + row; each is the sum of row `row` of a times column `col`
  // of b.
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) c[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
  return c;
}

TM Translation(double x, double y, double z) {
  TM m = Identity();
  // Elements 12 to 14 are the top of the last column, where GL's layout keeps the translation.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// glRotate's matrix of Degrees about the axis (normalised).
TM Rotation(double degrees, double x, double y, double z) {
  // An axis of length zero would divide by zero here, so callers must pass a real axis even for an
  // angle of 0.
  const double length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  const double a = degrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  // clang-format off
  return {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,
          x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
          x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
          0,                 0,                 0,                 1};
  // clang-format on
}

// The rotation of a unit quaternion, transposed: the rotation back.
TM QuaternionInverse(double w, double x, double y, double z) {
  // clang-format off
  return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),     0,
          2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),     0,
          2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y), 0,
          0,                       0,                       0,                       1};
  // clang-format on
}

// gluPerspective's matrix.
TM Perspective(double fovy, double aspect, double zNear, double zFar) {
  // Dividing by 360 instead of 180 halves the angle on its way to radians: for 60 degrees f = 1 /
  // tan(30) = 1.732.
  const double f = 1 / std::tan(fovy * std::numbers::pi / 360);
  TM m(16, 0.0);
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  // Elements 10 and 14 map -zNear to depth -1 and -zFar to 1, once divided by w, which the -1 in
  // element 11 sets to -z.
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

::testing::AssertionResult SameMatrix(const TMatrix4f& actual, const TM& expected, double tolerance = 1e-5) {
  for (int i = 0; i < 16; ++i) {
    // The margin is absolute near zero and grows with the value: 1e-5 for an expected 0, 1.1e-4
    // for an expected 10.
    if (std::fabs(actual.m[i] - expected[static_cast<size_t>(i)]) >
        tolerance * (1 + std::fabs(expected[static_cast<size_t>(i)])))
      return ::testing::AssertionFailure()
             << "element " << i << " is " << actual.m[i] << ", expected " << expected[static_cast<size_t>(i)];
  }
  return ::testing::AssertionSuccess();
}

// Compares as many values as the list holds, so a query that fills three of four floats is checked
// with three; `actual` must have at least that many.
void ExpectFloats(const GLfloat* actual, std::initializer_list<float> expected) {
  int i = 0;
  for (float e : expected) {
    EXPECT_NEAR(actual[i], e, 1e-5) << "value " << i;
    ++i;
  }
}

// A device with its window context on a fresh window, and a scene context on it.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body but still runs TearDown, which therefore has to
    // cope with a fixture that is only half built.
    ASSERT_NE(GetXDisplay(), nullptr) << "no X server: run under tools/with-xvfb.sh";
    ASSERT_NE(window_.child, 0u);
    device_ = new T3dOpenGLDevice;
    device_->CreateContext(window_.child, WindowRequest(), context_);
    ASSERT_TRUE(context_);
    // Objects created on scene_ reach GL through this device, so it is set last, once the context
    // is known to exist.
    scene_.Device = TRef<I3dDevice>(device_.Get());
  }
  void TearDown() override {
    // References go in the reverse order of SetUp: the scene's hold on the device, then the
    // context, then the device itself. window_ is a member and outlives all of this, so the
    // context is released while its window still exists.
    scene_.Device = nullptr;
    context_ = nullptr;
    device_ = nullptr;
    // wglMakeCurrent is a function pointer and can still be null if SetUp stopped early, hence the
    // test before the call.
    if (wglMakeCurrent) wglMakeCurrent(0, 0);
  }

  TMatrix4f Matrix(T3dMatrixKind kind) {
    TMatrix4f m;
    context_->GetMatrix(kind, m);
    return m;
  }

  TFreshWindow window_{320, 200};
  TRef<T3dOpenGLDevice> device_;
  TRef<I3dContext> context_;
  Tk3dSceneContext scene_;
};

// ---------------------------------------------------------------------------------------------
// Cameras and nodes

TEST_F(SceneTest, TheCameraTakesItsAspectFromTheContextAndItsAngleFromTheLastProjection) {
  RECT client = {};
  GetClientRect(window_.child, &client);
  ASSERT_GT(client.bottom, 0);
  // Taken from the real client area and not from the 320 x 200 asked for, since the window may
  // come out at another size.
  const float aspect = static_cast<float>(client.right) / static_cast<float>(client.bottom);
  // Seeds the context with an aspect of 1.25 that the window does not have, so the checks can tell
  // the previous projection's aspect from the new one.
  context_->Perspective(mkProjection, 45, 1.25f, 1, 10);

  Tk3dCamera camera(&scene_);
  camera.Near = 1;
  camera.Far = 100;
  camera.Action();
  EXPECT_FLOAT_EQ(camera.Aspect, aspect);
  // The angle is 60 divided by the aspect of the projection set before this one: 60 / 1.25 = 48
  // degrees. The aspect of the new matrix is already the window's.
  EXPECT_TRUE(SameMatrix(Matrix(mkProjection), Perspective(60 / 1.25, aspect, 1, 100)));
  EXPECT_FLOAT_EQ(context_->GetAspect(), aspect);
  EXPECT_FLOAT_EQ(context_->GetFieldOfView(), 48);

  // With AutoAspect off the camera keeps its own 2, but the angle still follows the last
  // projection: 60 / aspect, left by the Action above, and not 60 / 2.
  camera.AutoAspect = false;
  camera.Aspect = 2;
  camera.Render(nullptr);
  EXPECT_FLOAT_EQ(camera.Aspect, 2);
  EXPECT_TRUE(SameMatrix(Matrix(mkProjection), Perspective(60 / aspect, 2, 1, 100)));
}

TEST_F(SceneTest, ACameraWithoutTargetLooksFromItsPositionAndRotation) {
  Tk3dCamera camera(&scene_);
  camera.Position = {0, 0, 10};
  // A rotation is an angle in degrees followed by its axis. The axis stays a unit vector although
  // the angle is 0.
  camera.Rotation = {0, 1, 0, 0};
  camera.Action();
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Translation(0, 0, -10)));

  camera.Position = {1, 2, 3};
  camera.Rotation = {90, 0, 0, 1};
  camera.Action();
  // The view first moves the camera's position to the origin and then turns, so the point (1, 2,
  // 3) ends at (0, 0, 0). Swapping the factors would turn the position as well.
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Multiply(Rotation(90, 0, 0, 1), Translation(-1, -2, -3))));
}

// A node at the camera's position and rotation undoes the camera's view; its brackets keep the
// matrix around it.
TEST_F(SceneTest, ANodeTranslatesThenTurnsBackAndIsTheCamerasInverse) {
  Tk3dPRS node(&scene_);
  node.Position = {1, 2, 3};
  node.Rotation = {90, 0, 0, 1};
  // A node multiplies onto the matrix it finds, unlike the camera, which replaces it; without the
  // reset the expected product would contain whatever was there.
  context_->LoadIdentity(mkModelView);
  node.Action();
  // The node turns by the negated angle. That makes it the inverse of the camera's R(90) * T(-p),
  // which is T(p) * R(-90).
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Multiply(Translation(1, 2, 3), Rotation(-90, 0, 0, 1))));

  Tk3dCamera camera(&scene_);
  camera.Position = node.Position;
  camera.Rotation = node.Rotation;
  camera.Action();
  const TMatrix4f view = Matrix(mkModelView);
  // BeginDraw keeps the current matrix, PreProcess multiplies the node's own onto it, and EndDraw
  // brings the kept one back, so the two brackets must come in pairs.
  node.BeginDraw();
  node.PreProcess();
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Identity()));
  node.EndDraw();
  // The iterator pair copies the sixteen floats into a TM, so the matrix read earlier can serve as
  // the expected one.
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), TM(view.m, view.m + 16)));
}

TEST_F(SceneTest, ACameraWithATargetLooksAtItsWorldPosition) {
  Tk3dPRS target(&scene_);
  target.Position = {0, 5, 0};
  Tk3dCamera camera(&scene_);
  camera.Position = {0, -5, 0};
  camera.Up = {0, 0, 1};
  camera.Target = &target;
  camera.Action();
  // Action copies the target's world position into TargetPosition, so the camera follows a node
  // that has moved since the last call.
  EXPECT_FLOAT_EQ(camera.TargetPosition.Y, 5);
  // The eye looks down -Z at the target, 10 away, with Up as +Y: a turn of -90 about X.
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Multiply(Rotation(-90, 1, 0, 0), Translation(0, 5, 0))));
}

TEST_F(SceneTest, WithoutAContextTheCameraRaisesAndAZeroHeightGivesAnInfiniteAspect) {
  // Two ways to have no context: no scene context at all, and one whose Device was never set. Both
  // must raise, not dereference null.
  Tk3dCamera lost(nullptr);
  EXPECT_RAISES(lost.Action(), Exception, "no context Assigned");
  EXPECT_RAISES(lost.Render(nullptr), Exception, "no context Assigned");
  Tk3dSceneContext empty;
  Tk3dCamera noDevice(&empty);
  EXPECT_RAISES(noDevice.Action(), Exception, "no context Assigned");

  context_->Perspective(mkProjection, 45, 1, 1, 10);
  context_->SetOffscreen(true);
  context_->SetWidth(64);
  // The aspect becomes 64 / 0, which in floating point is infinity and no exception; the camera
  // passes it on as it is.
  context_->SetHeight(0);
  Tk3dCamera camera(&scene_);
  camera.Action();
  context_->SetOffscreen(false);
  EXPECT_TRUE(std::isinf(camera.Aspect));
}

// ---------------------------------------------------------------------------------------------
// Animated nodes

// Two keys: the origin unturned at 0, (2, 0, 0) turned 90 degrees about Z at 160.
Tk3dAnimPRS* LoadTwoKeyController(TStandardLoader& loader, int32_t kind) {
  // The square root of 0.5 is both the sine and the cosine of 45 degrees, so (0, 0, h, h) is the
  // quaternion, w last, of a 90 degree turn about Z.
  const float h = std::sqrt(0.5f);
  p3d::Controller header;
  header.Kind = kind;
  header.KeyCount = 2;
  header.TimeStep = 160;
  // Seven floats a key, three of position and four of rotation, hence 14 for KeyCount 2. The count
  // in the header has to match this list.
  const std::vector<float> keys = {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, h, h};
  p3d::P3dWriter w;
  p3d::WriteController(w, header, keys);
  LoadBytes(loader, w.Data());
  // Null when the loader did not end up with exactly one controller, which callers must check. The
  // pointer comes from the loader's list, so the tests keep the loader in scope for as long as
  // they use it.
  return loader.AnimPRSs.Count() == 1 ? loader.AnimPRSs.Get<Tk3dAnimPRS>(0) : nullptr;
}

TEST_F(SceneTest, ANodeTakesItsControllersOutputs) {
  TStandardLoader loader;
  // Kind 4 yields position and rotation outputs; kind 2, used in the next test, yields position
  // alone.
  Tk3dAnimPRS* controller = LoadTwoKeyController(loader, 4);
  ASSERT_NE(controller, nullptr);
  // The keys lie at 0 and 160, so 80 is halfway: X = 1 between 0 and 2, and a turn of 45 degrees
  // between 0 and 90.
  ASSERT_TRUE(controller->PositionAnim->Evaluate(80));
  ASSERT_TRUE(controller->RotationAnim->Evaluate(80));
  const TAnimValueArray& q = controller->RotationAnim->Output;
  EXPECT_NEAR(controller->PositionAnim->Output[0].Value, 1, 1e-6);
  // The fourth output is w, the cosine of half the angle: 45 / 2 = 22.5 degrees, or pi / 8.
  EXPECT_NEAR(q[3].Value, std::cos(std::numbers::pi / 8), 1e-6);

  Tk3dPRS node(&scene_);
  node.Controller = controller;
  context_->LoadIdentity(mkModelView);
  node.Action();
  // The node's own fields are overwritten with the outputs, and the quaternion is turned into an
  // angle in degrees with its axis.
  EXPECT_NEAR(node.Position.X, 1, 1e-6);
  EXPECT_NEAR(node.Rotation.Angle, 45, 1e-4);
  // The transposed rotation is expected because a node turns back by its angle, with a controller
  // just as without one.
  EXPECT_TRUE(
      SameMatrix(Matrix(mkModelView),
                 Multiply(Translation(1, 0, 0), QuaternionInverse(q[3].Value, q[0].Value, q[1].Value, q[2].Value))));
  const TVector3f world = node.GetWorldPosition();
  EXPECT_NEAR(world.X, 1, 1e-6);
}

// A position-only controller has no rotation output: the node keeps its own rotation.
TEST_F(SceneTest, APositionOnlyControllerLeavesTheNodesRotation) {
  TStandardLoader loader;
  Tk3dAnimPRS* controller = LoadTwoKeyController(loader, 2);
  ASSERT_NE(controller, nullptr);
  // 160 is the time of the second key, so the position is exactly that key's X of 2.
  ASSERT_TRUE(controller->PositionAnim->Evaluate(160));
  // The rotation track still exists and merely has an empty output, so code that reads elements of
  // Output must look at its size first.
  EXPECT_TRUE(controller->RotationAnim->Output.empty());
  Tk3dPRS node(&scene_);
  node.Controller = controller;
  node.Rotation = {30, 0, 1, 0};
  context_->LoadIdentity(mkModelView);
  node.Action();
  EXPECT_FLOAT_EQ(node.Position.X, 2);
  EXPECT_FLOAT_EQ(node.Rotation.Angle, 30);
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Multiply(Translation(2, 0, 0), Rotation(-30, 0, 1, 0))));

  // A camera follows the same rule as a node: position from the controller, rotation from its own
  // field.
  Tk3dCamera camera(&scene_);
  camera.Controller = controller;
  camera.Rotation = {30, 0, 1, 0};
  camera.Action();
  EXPECT_FLOAT_EQ(camera.Position.X, 2);
  EXPECT_FLOAT_EQ(camera.Rotation.Angle, 30);
}

// ---------------------------------------------------------------------------------------------
// Lights

TEST_F(SceneTest, LightsTakeTheNextNumberAndSetTheirColoursPositionAndSpot) {
  // GL transforms a light's position and spot direction by the modelview matrix at the moment they
  // are set. With the identity the values read back are the ones given.
  context_->LoadIdentity(mkModelView);
  Tk3dLight sun(&scene_);
  // A fourth component of 0 makes the light directional; the spot further down uses 1, a place in
  // space.
  sun.Position = {0, 0, 1, 0};
  sun.Diffuse = {0.5f, 0.25f, 1, 0};
  sun.Specular = {1, 1, 1, 0};
  sun.Action();
  EXPECT_TRUE(scene_.LightUsed[0]);
  EXPECT_TRUE(glread::IsEnabled(GL_LIGHT0));
  GLfloat v[4];
  glread::GetLightfv(GL_LIGHT0, GL_POSITION, v);
  ExpectFloats(v, {0, 0, 1, 0});
  glread::GetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  ExpectFloats(v, {0.5f, 0.25f, 1, 0});
  glread::GetLightfv(GL_LIGHT0, GL_AMBIENT, v);
  ExpectFloats(v, {0, 0, 0, 0});

  Tk3dLight spot(&scene_);
  spot.Position = {0, 0, 0, 1};
  spot.IsSpot = true;
  spot.SpotCutoff = 32;
  spot.SpotExponent = 32;
  spot.SpotDirection = {0, 0, -1};
  spot.Action();
  // The sun still holds number 0, so the second light of the same scene context becomes GL_LIGHT1.
  EXPECT_TRUE(glread::IsEnabled(GL_LIGHT1));
  glread::GetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
  EXPECT_FLOAT_EQ(v[0], 32);
  glread::GetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, v);
  EXPECT_FLOAT_EQ(v[0], 32);
  // The spot direction has three components, and v[3] keeps what an earlier query left in it, so
  // three values are compared.
  glread::GetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, v);
  ExpectFloats(v, {0, 0, -1});
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Spot lights read from a file reach GL with half the cone as the cutoff and 128 / sqrt(cone / 4)
// as the exponent, brought into GL's ranges (exponent 0 to 128, cutoff 0 to 90 or 180), so that
// no error is left for a later call.
TEST_F(SceneTest, SpotLightsFromAFileReachGLWithinItsRanges) {
  struct TCase {
    float cone;
    float cutoff;
    float exponent;
  };
  // For a cone of 16 the cutoff is 8 and the exponent 128 / sqrt(16 / 4) = 64. At 64 both come to
  // 32, which would hide a swap of the two. GL accepts a cutoff from 0 to 90 or exactly 180, so
  // 100 falls back to 90 while 180 stays.
  const TCase cases[] = {
      {16, 8, 64},            // tells the cutoff and the exponent apart
      {64, 32, 32},
      {4, 2, 128},            // the narrowest cone GL takes as it is
      {2, 1, 128},            // exponent 181.02
      {0, 0, 128},            // exponent infinite
      {180, 90, 19.08111f},   // the widest cone GL takes as it is
      {200, 90, 18.10193f},   // cutoff 100
      {360, 180, 13.49238f},  // cutoff 180: no spot cone at all
      {-8, 0, 0},             // cutoff -4, exponent NaN
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.cone);
    p3d::Light spot;
    spot.Spot = 1;
    spot.ConeAngle = c.cone;
    p3d::P3dWriter w;
    p3d::WriteLight(w, 1, 0, -1, "spot", spot);
    // A new scene context for each row starts with no light number in use, so the spot is
    // GL_LIGHT0 every time. With the fixture's scene_ the ninth row would get no light.
    Tk3dSceneContext scene;
    scene.Device = TRef<I3dDevice>(device_.Get());
    TStandardLoader loader;
    LoadBytes(loader, w.Data(), &scene);
    ASSERT_EQ(loader.Lights.Count(), 1);
    // Values no row expects, so that a value GL refused does not pass as the last row's.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 45);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 7);
    loader.Lights.Get<Tk3dLight>(0)->Action();
    GLfloat v[4];
    glread::GetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, v);
    EXPECT_FLOAT_EQ(v[0], c.cutoff);
    glread::GetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, v);
    // The expected exponents are rounded decimals, such as 128 / sqrt(45) = 19.08111, so they are
    // compared with a margin.
    EXPECT_NEAR(v[0], c.exponent, 1e-4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(SceneTest, ANinthLightOnAContextAndALightWithoutOneDoNothing) {
  // Each light is destroyed at the end of its turn, yet its number stays taken in
  // scene_.LightUsed; numbers belong to the scene context and not to the life of a light.
  for (int n = 0; n < 8; ++n) {
    Tk3dLight light(&scene_);
    light.Diffuse = {0.1f * static_cast<float>(n), 0, 0, 1};
    light.Action();
  }
  for (bool used : scene_.LightUsed) EXPECT_TRUE(used);
  Tk3dLight ninth(&scene_);
  ninth.Diffuse = {1, 1, 1, 1};
  ninth.Action();
  GLfloat v[4];
  glread::GetLightfv(GL_LIGHT7, GL_DIFFUSE, v);
  // Light 7 was given a red of 0.7. Had the ninth light reused the last number, its white would
  // read 1 here.
  EXPECT_NEAR(v[0], 0.7f, 1e-6);

  Tk3dLight alone(nullptr);
  EXPECT_FALSE(alone.Device);
  alone.Action();
  Tk3dSceneContext noDevice;
  // Having a scene context is enough to take a number, even with no device to send the light to,
  // so a slot is used up although nothing reaches GL.
  Tk3dLight numbered(&noDevice);
  numbered.Action();
  EXPECT_TRUE(noDevice.LightUsed[0]);
  EXPECT_FALSE(noDevice.LightUsed[1]);
}

// ---------------------------------------------------------------------------------------------
// Materials and maps

TEST_F(SceneTest, AMaterialSetsItsRecordAndMapsWithoutTexturesDoNothing) {
  Tk3dMaterial material(&scene_);
  material.SetMaterial(
      {mfFront, {0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.8f, 0.9f, 1}, {0, 0, 0.1f, 1}, 40});
  // A map without a texture must not take a unit: its TextureUnit stays 0, the value for none,
  // since units for maps count from 1.
  Tk3dMap blank(&scene_);
  material.Maps.Add(&blank);
  material.Action();
  GLfloat v[4];
  glread::GetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  ExpectFloats(v, {0.4f, 0.5f, 0.6f, 1});
  glread::GetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  ExpectFloats(v, {0.7f, 0.8f, 0.9f, 1});
  glread::GetMaterialfv(GL_FRONT, GL_SHININESS, v);
  EXPECT_FLOAT_EQ(v[0], 40);
  EXPECT_EQ(blank.TextureUnit, 0);
  auto* opengl = dynamic_cast<T3dOpenglContext*>(context_.Get());
  ASSERT_NE(opengl, nullptr);
  for (int unit = 1; unit <= 8; ++unit) EXPECT_FALSE(opengl->UnitUsed[unit]) << unit;
  // Restore pairs with Action, and has to cope with a map that holds no unit.
  material.Restore();
}

// A loaded 2 x 2 white texture of the device.
TRef<I3dTexture> WhiteTexture(I3dDevice& device) {
  TRef<I3dImage> image(new T3dImage);
  image->Init(nullptr, 2, 2, 1, fdtByte, ffRGBA);
  // 2 x 2 pixels of four bytes make 16; another size or format needs this count changed with it,
  // or the fill would run short or past the data.
  std::memset(image->GetData(), 255, 16);
  T3dTextureParams params{};
  params.Kind = tk2D;
  params.Format = tfRGBA;
  params.Images[0] = image;
  TRef<I3dTexture> texture;
  device.CreateTexture(params, texture);
  // CreateTexture answers through its last argument, which may stay empty. The function then
  // returns an empty reference, and callers assert on it before use.
  if (texture) texture->Load();
  return texture;
}

TEST_F(SceneTest, AMapBindsItsTextureToAFreeUnitThatModulatesThePreviousStage) {
  Tk3dMap map(&scene_);
  map.Texture = WhiteTexture(*device_);
  ASSERT_TRUE(map.Texture);
  TRef<I3dOpenglTexture> named;
  // The GL name is reached through the OpenGL interface of the texture, and it is needed to
  // compare with what GL reports as bound.
  ASSERT_TRUE(Supports(map.Texture.Get(), named));
  auto* opengl = dynamic_cast<T3dOpenglContext*>(context_.Get());
  ASSERT_NE(opengl, nullptr);

  Tk3dMaterial material(&scene_);
  material.Maps.Add(&map);
  material.Action();
  EXPECT_EQ(map.TextureUnit, 1);
  EXPECT_TRUE(opengl->UnitUsed[1]);
  {
    // The binding, the enable flag and the environment belong to the texture unit that is active,
    // so unit 1 has to be selected before they are read.
    glread::TOnUnit unit(1);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(named->GetTextureName()));
    EXPECT_TRUE(glread::IsEnabled(GL_TEXTURE_2D));
    // The unit multiplies the result of the stage before it with its own texture, so lighting and
    // earlier maps still show through.
    EXPECT_EQ(glread::TexEnv(GL_COMBINE_RGB_ARB), static_cast<GLint>(GL_MODULATE));
    EXPECT_EQ(glread::TexEnv(GL_SOURCE0_RGB_ARB), static_cast<GLint>(GL_PREVIOUS_ARB));
    EXPECT_EQ(glread::TexEnv(GL_SOURCE1_RGB_ARB), static_cast<GLint>(GL_TEXTURE));
    EXPECT_FALSE(glread::IsEnabled(GL_TEXTURE_GEN_S));
  }
  material.Restore();
  // Restore gives the unit back to the context and switches its texturing off; without it each
  // drawn material would use up another unit.
  EXPECT_FALSE(opengl->UnitUsed[1]);
  {
    glread::TOnUnit unit(1);
    EXPECT_FALSE(glread::IsEnabled(GL_TEXTURE_2D));
  }
}

// With every unit taken the map finds none: it is left out, and the material still sets its
// record and leaves every unit as it was.
TEST_F(SceneTest, AMapFindingEveryUnitTakenIsLeftOutOfItsMaterial) {
  auto* opengl = dynamic_cast<T3dOpenglContext*>(context_.Get());
  ASSERT_NE(opengl, nullptr);
  // Counts how many units the context hands out. AllocTextureUnit answers 0 once none is free, and
  // the test never gives these units back, so the map below cannot get one.
  int taken = 0;
  while (context_->AllocTextureUnit() != 0) ++taken;
  ASSERT_GT(taken, 0);
  Tk3dMap map(&scene_);
  map.Texture = WhiteTexture(*device_);
  ASSERT_TRUE(map.Texture);
  Tk3dMaterial material(&scene_);
  material.SetMaterial({mfFront, {0, 0, 0, 1}, {0.4f, 0.5f, 0.6f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10});
  material.Maps.Add(&map);
  // Two things have to stay equal: GL's active unit and the context's own record of it. Were only
  // one to change, later calls that rely on the record would work on the wrong unit.
  const GLint activeBefore = glread::ActiveTexture();
  const uint8_t recordBefore = opengl->ActiveUnit;

  material.Action();
  EXPECT_EQ(map.TextureUnit, 0);
  GLfloat v[4];
  glread::GetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  ExpectFloats(v, {0.4f, 0.5f, 0.6f, 1});
  EXPECT_EQ(glread::ActiveTexture(), activeBefore);
  EXPECT_EQ(opengl->ActiveUnit, recordBefore);
  // Bounded by what the context reports and by 8, the highest unit these tests look at.
  for (int unit = 1; unit <= opengl->Caps.TextureUnits && unit <= 8; ++unit) {
    SCOPED_TRACE(unit);
    const glread::TOnUnit on(unit);
    EXPECT_FALSE(glread::IsEnabled(GL_TEXTURE_2D));
    // GL_MODULATE is GL's initial environment mode, so finding it here means no combine setup was
    // written to the unit.
    EXPECT_EQ(glread::TexEnv(GL_TEXTURE_ENV_MODE), static_cast<GLint>(GL_MODULATE));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  material.Restore();
  // Restore may free only a unit the map itself took. As its TextureUnit is 0, the units taken
  // above must all still be in use.
  for (int unit = 1; unit <= taken; ++unit) EXPECT_TRUE(opengl->UnitUsed[unit]) << unit;
}

// ---------------------------------------------------------------------------------------------
// Meshes

TEST(SceneObject, TheLayoutOfTheFormatsAttributes) {
  Tk3dObject mesh(nullptr);
  mesh.Format = {vaPosition, vaNormal, vaTexCoord1};
  // The argument lists the size of each texture coordinate set. Offsets count floats: position at
  // 0, normal at 3, the two coordinates at 6, which gives a stride of 3 + 3 + 2 = 8.
  mesh.SetFormat({2});
  // Absent attributes among the first seven slots are marked -1, because 0 is a real offset, the
  // one of the position.
  const int32_t expected[] = {0, 3, -1, -1, -1, 6, -1};
  for (int a = 0; a < 7; ++a) EXPECT_EQ(mesh.Offsets[a], expected[a]) << a;
  EXPECT_EQ(mesh.Stride, 8);
  // This slot holds 0 although the format lacks the attribute, so a 0 here must not be read as an
  // offset.
  EXPECT_EQ(mesh.Offsets[vaAttrib15], 0);
  mesh.Format = {vaPosition, vaTexCoord1, vaTexCoord2};
  // Two coordinate sets but a single size: the missing size raises an error and is not taken as
  // some default.
  EXPECT_THROW(mesh.SetFormat({2}), ERangeError);
  EXPECT_EQ(mesh.FaceList->GetCount(), 0);
  mesh.Action();  // no device: nothing
}

// Reads the pixel at the window's centre from the back buffer.
uint32_t CentrePixel(I3dContext& context) {
  uint8_t rgba[4] = {};
  context.ReadBackBuffer(context.GetWidth() / 2, context.GetHeight() / 2, 1, 1, rgba);
  // Packs the pixel as 0xRRGGBB and drops alpha, so white is 0xFFFFFF and a cleared black is 0
  // whatever the alpha is.
  return uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
}

// A triangle over the whole view: drawn only through an index buffer selected on the device.
TEST_F(SceneTest, AMeshDrawsItsFacesOnlyFromASelectedIndexBuffer) {
  // With both matrices at identity the corners below are clip coordinates, and the visible square
  // runs from -1 to 1.
  context_->LoadIdentity(mkProjection);
  context_->LoadIdentity(mkModelView);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3f(1, 1, 1);
  Tk3dObject mesh(&scene_);
  mesh.FaceList->AddPrimitives(0, 3, ptTriangles, -1);

  glEnable(0xFFFF);  // a pending error, which the mesh reads and drops
  mesh.Action();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The face list has a triangle, but no index buffer is selected, so the centre keeps the clear
  // colour.
  EXPECT_EQ(CentrePixel(*context_), 0u);

  TRef<I3dObjectBuffer> buffer;
  device_->CreateObjectBuffer(0, buffer);
  TRef<I3dVertexBuffer> positions;
  // The edge from (3, -1) to (-1, 3) runs along x + y = 2 and so through the corner (1, 1): one
  // triangle covers the whole square, its centre included.
  const float corners[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  buffer->CreateVertexBuffer(3, 1, 2, nullptr, positions);
  std::memcpy(positions->GetMemory(), corners, sizeof corners);
  TRef<I3dIndexBuffer> indices;
  const uint32_t order[3] = {0, 1, 2};
  buffer->CreateIndexBuffer(3, nullptr, indices);
  std::memcpy(indices->GetMemory(), order, sizeof order);
  // Both buffers are filled through their memory first; UpdateBuffers comes after that, so it
  // finds the finished contents.
  buffer->UpdateBuffers();
  // The object buffer is chosen first, since the stream and index numbers that follow, both 0,
  // refer to buffers inside it.
  device_->SetObjectBuffer(buffer);
  device_->SetVertexStream(0, vaPosition);
  device_->SelectIndexBuffer(0);
  mesh.Action();
  EXPECT_EQ(CentrePixel(*context_), 0xFFFFFFu);
  // Takes the positions off the device again before the local references to the buffers go away.
  device_->SetVertexStream(-1, vaPosition);
}

// ---------------------------------------------------------------------------------------------
// A scene from a file

// A camera, a light, a material, an animated node and its mesh, read with the standard readers
// on the context and applied in scene order.
TEST_F(SceneTest, ASmallSceneFromAFileAppliesToTheContext) {
  const float h = std::sqrt(0.5f);
  p3d::P3dWriter w;
  p3d::WriteCamera(w, 1, 0, -1, "Camera01", 60, 100, 1);
  p3d::Light sun;
  sun.Directional = 1;
  sun.Color[0] = 0.5f;
  // With specular off the light's specular colour must reach GL as black, not as a copy of its
  // colour.
  sun.SpecularOn = 0;
  p3d::WriteLight(w, 2, 0, -1, "Sun", sun);
  p3d::Material paint;
  paint.Diffuse[2] = 0.25f;
  paint.Shininess = 0.5f;
  p3d::BeginMaterial(w, 0, -1, -1, "Paint", paint);
  w.EndChunk();
  const float origin[3] = {0, 0, 0};
  const float unturned[4] = {0, 0, 0, 1};
  const float one[3] = {1, 1, 1};
  p3d::WriteNode(w, 3, 0, -1, "Box01", origin, unturned, one);
  p3d::Controller motion;
  motion.Id = 3;
  // The link id is the id given to the node Box01, and the test uses this match to bring the two
  // together.
  motion.LinkId = 3;
  motion.KeyCount = 2;
  // The same two keys as in LoadTwoKeyController: the origin unturned, then X = 2 with 90 degrees
  // about Z.
  p3d::WriteController(w, motion, std::vector<float>{0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, h, h});
  const float pivot[7] = {0, 0, 0, 0, 0, 0, 1};
  const float vertices[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  const uint32_t indices[] = {0, 1, 2};
  const p3d::FaceGroup groups[] = {{4, -1, 0, 3}};
  p3d::WriteMesh(w, 3, 0, -1, "Box01", pivot, 0x0A, 3, vertices, indices, groups);

  TStandardLoader loader;
  EXPECT_EQ(LoadBytes(loader, w.Data(), &scene_), static_cast<int32_t>(w.Data().size()));
  ASSERT_EQ(loader.Cameras.Count(), 1);
  ASSERT_EQ(loader.Lights.Count(), 1);
  ASSERT_EQ(loader.Materials.Count(), 1);
  ASSERT_EQ(loader.PRSs.Count(), 1);
  ASSERT_EQ(loader.AnimPRSs.Count(), 1);
  ASSERT_EQ(loader.Geoms.Count(), 1);
  auto* camera = loader.Cameras.Get<Tk3dCamera>(0);
  auto* node = loader.PRSs.Get<Tk3dPRS>(0);
  auto* controller = loader.AnimPRSs.Get<Tk3dAnimPRS>(0);
  auto* mesh = loader.Geoms.Get<Tk3dObject>(0);
  // The loader's part ends with equal link ids; attaching the controller to the node is done by
  // hand below.
  ASSERT_EQ(controller->LinkID, node->LinkID);
  EXPECT_EQ(mesh->Device, TRef<I3dDevice>(device_.Get()));
  node->Controller = controller;
  // Replaces the placement from the file, so that the view is the plain Translation(0, 0, -10) the
  // checks rely on.
  camera->Position = {0, 0, 10};
  camera->Rotation = {0, 1, 0, 0};

  ASSERT_TRUE(controller->PositionAnim->Evaluate(80));
  ASSERT_TRUE(controller->RotationAnim->Evaluate(80));
  // The camera divides 60 by the aspect of the last projection. Setting an aspect of 1 first makes
  // its angle 60 / 1 = 60.
  context_->Perspective(mkProjection, 60, 1, 1, 100);
  // The camera comes first: GL places the light with the view in force when it is set, and the
  // node multiplies onto that view.
  camera->Action();
  loader.Lights.Get<Tk3dLight>(0)->Action();
  loader.Materials.Get<Tk3dMaterial>(0)->Action();
  node->BeginDraw();
  node->Action();
  // Read between the node's Action and EndDraw, the only stretch in which the view and the node's
  // own matrix are combined.
  const TMatrix4f inside = Matrix(mkModelView);
  mesh->Action();
  node->EndDraw();

  EXPECT_TRUE(SameMatrix(Matrix(mkProjection), Perspective(60, camera->Aspect, 1, 100)));
  const TAnimValueArray& q = controller->RotationAnim->Output;
  const TM local = Multiply(Translation(controller->PositionAnim->Output[0].Value, 0, 0),
                            QuaternionInverse(q[3].Value, q[0].Value, q[1].Value, q[2].Value));
  EXPECT_TRUE(SameMatrix(inside, Multiply(Translation(0, 0, -10), local)));
  // EndDraw has brought back the bare view, so an object drawn next would not inherit the node's
  // movement.
  EXPECT_TRUE(SameMatrix(Matrix(mkModelView), Translation(0, 0, -10)));

  GLfloat v[4];
  EXPECT_TRUE(glread::IsEnabled(GL_LIGHT0));
  glread::GetLightfv(GL_LIGHT0, GL_POSITION, v);
  // A directional light has w = 0, so the view's shift of -10 does not move it, and with no turn
  // in the view it reads back unchanged.
  ExpectFloats(v, {0, 0, 1, 0});
  glread::GetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  ExpectFloats(v, {0.5f, 1, 1, 0});
  glread::GetLightfv(GL_LIGHT0, GL_SPECULAR, v);
  ExpectFloats(v, {0, 0, 0, 0});
  glread::GetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  // Only blue was set in the file record; 0.8 is the writer's default for the other two.
  ExpectFloats(v, {0.8f, 0.8f, 0.25f, 1});
  glread::GetMaterialfv(GL_FRONT, GL_SHININESS, v);
  // The file holds shininess as a fraction, and 0.5 arrives in GL as 50, a factor of 100.
  EXPECT_FLOAT_EQ(v[0], 50);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
