// Scenes, immediate mode and vertex-list drawing of the OpenGL context on a real window
// (Mesa): pixels and GL state read back, and recording fakes in the binding's variables where
// only the call sequence shows a behaviour.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Components/core/Korvo3dLists.h"
#include "Components/core/Korvo3dVertexList.h"
#include "Components/opengl/Korvo3dOpenglContext.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "tests/opengl/GLTestSupport.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/Raises.h"

using namespace newOpenGL;

namespace {

// What the fakes saw, one text per call.
std::vector<std::string> gCalls;
// Pointer arguments are recorded as float offsets from this address.
const void* gBase = nullptr;
// The code the fake glGetError answers once.
GLenum gError = 0;

// Gives the distance from gBase in 4-byte steps, so a pointer 12 bytes past it reads "@3". gBase
// must be set before the recorded call, otherwise the text depends on the raw address. The
// subtraction is done on integers because the two pointers need not belong to the same array.
std::string At(const void* p) {
  return "@" + std::to_string((reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(gBase)) / 4);
}

// Turns the constants these tests expect into readable words; other values come out as their
// decimal number. The unit names count from 0 like GL's constants, while the context's own units
// count from 1, so its unit 2 is recorded as "unit1".
std::string Name(GLenum e) {
  switch (e) {
    case GL_VERTEX_ARRAY: return "vertex";
    case GL_NORMAL_ARRAY: return "normal";
    case GL_TEXTURE_COORD_ARRAY: return "texcoord";
    case GL_COLOR_ARRAY: return "color";
    case GL_COLOR_MATERIAL: return "colormaterial";
    case GL_TEXTURE0_ARB: return "unit0";
    case GL_TEXTURE1_ARB: return "unit1";
    case GL_TRIANGLES: return "triangles";
    case GL_TRIANGLE_STRIP: return "strip";
    case GL_FLOAT: return "float";
    case GL_UNSIGNED_INT: return "uint";
    default: return std::to_string(e);
  }
}

// std::to_string writes six decimals, so 0.25 starts as "0.250000" and ends as "0.25". A whole
// number such as 1 loses its zeros up to the point, then the point itself, giving "1". The point
// stops the erasing, so the zero of a 10 survives.
std::string Text(float f) {
  std::string s = std::to_string(f);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

using Calls = std::vector<std::string>;

// Gives each test a fresh context on the window, with an empty call log. The fakes are plain
// function pointers and cannot capture anything, so they write to the globals above, which SetUp
// resets. Whatever a test changes in the binding's variables or the extension table is undone in
// TearDown.
class Korvo3dOpenglDrawTest : public GLTestWindow {
 protected:
  void SetUp() override {
    GLTestWindow::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before GL is used.
    if (HasFatalFailure()) return;
    // Another test of this process may have emptied the table; read it for this context.
    ReadExtensions(dc_);
    // The copy is taken after the table has been read, so TearDown puts back this context's real
    // entries and not an emptied table.
    for (int i = 0; i < ExtensionCount; ++i) savedStates_[i] = ExtensionStates[i];
    context_ = new T3dOpenglContext;
    // The counted reference keeps the context alive; context_ is the same object under its
    // concrete type, for the members the tests reach directly.
    holder_ = context_;
    gCalls.clear();
    gBase = nullptr;
    gError = 0;
  }

  void TearDown() override {
    // Undone last to first, because a variable may be faked twice in one test. The second entry
    // then holds the first fake and the first entry holds the real function, so only this order
    // ends with the real one.
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
    restore_.clear();
    for (int i = 0; i < ExtensionCount; ++i) ExtensionStates[i] = savedStates_[i];
    // The context is released after the real functions are back and before the window goes, so any
    // GL call made on its release does not land in a fake or lack a window.
    holder_.Reset();
    GLTestWindow::TearDown();
  }

  // Puts fake into a binding variable until the test ends.
  template <class F>
  void Fake(F& variable, std::type_identity_t<F> fake) {
    // Holds the variable by reference and its old value by copy, so the reference must outlive the
    // test, as the binding's globals do. The type is deduced from the variable alone, which is
    // what lets nullptr be passed as the fake.
    restore_.push_back([&variable, saved = variable] { variable = saved; });
    variable = fake;
  }

  // Records the client-array calls of SetVertexList instead of making them.
  void FakeArrayCalls() {
    // With these calls faked GL's own array state does not change, so tests using this helper can
    // check only the log and the context's flags. The unary plus turns a lambda into the function
    // pointer that the variable holds.
    Fake(glEnableClientState, +[](GLenum a) { gCalls.push_back("enable " + Name(a)); });
    Fake(glDisableClientState, +[](GLenum a) { gCalls.push_back("disable " + Name(a)); });
    Fake(glEnable, +[](GLenum c) { gCalls.push_back("glEnable " + Name(c)); });
    Fake(glClientActiveTextureARB, +[](GLenum u) { gCalls.push_back("clientactive " + Name(u)); });
    Fake(glVertexPointer, +[](GLint n, GLenum t, GLsizei s, const GLvoid* p) {
      gCalls.push_back("vertexpointer " + std::to_string(n) + " " + Name(t) + " " + std::to_string(s) + " " + At(p));
    });
    Fake(glNormalPointer, +[](GLenum t, GLsizei s, const GLvoid* p) {
      gCalls.push_back("normalpointer " + Name(t) + " " + std::to_string(s) + " " + At(p));
    });
    Fake(glTexCoordPointer, +[](GLint n, GLenum t, GLsizei s, const GLvoid* p) {
      gCalls.push_back("texcoordpointer " + std::to_string(n) + " " + Name(t) + " " + std::to_string(s) + " " + At(p));
    });
    Fake(glColorPointer, +[](GLint n, GLenum t, GLsizei s, const GLvoid* p) {
      gCalls.push_back("colorpointer " + std::to_string(n) + " " + Name(t) + " " + std::to_string(s) + " " + At(p));
    });
  }

  // One unit per pixel, origin at the bottom left, cleared to black.
  void Ortho2D() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    // The model-view matrix is reset too and left current, so vertices given afterwards are window
    // coordinates without any earlier transform.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Borrowed from holder_ and valid only until that is reset.
  T3dOpenglContext* context_ = nullptr;
  TRef<I3dDrawContext> holder_;

 private:
  // One undo step per Fake call, in the order the fakes were set.
  std::vector<std::function<void()>> restore_;
  TExtensionState savedStates_[ExtensionCount];
};

// The colour channels of a pixel (the window's format may have no alpha).
std::vector<int> Rgb(int x, int y) {
  const TPixel p = ReadPixel(x, y);
  return {p.R, p.G, p.B};
}
const std::vector<int> kBlack = {0, 0, 0};
const std::vector<int> kRed = {255, 0, 0};
const std::vector<int> kGreen = {0, 255, 0};
const std::vector<int> kBlue = {0, 0, 255};

std::vector<float> Floats(GLenum name) {
  // The -9 marks slots that GL did not write: a normal has three values, so its fourth slot still
  // reads -9. Only states of at most four values may be queried, as GL writes without knowing the
  // vector's size.
  std::vector<float> v(4, -9);
  glGetFloatv(name, v.data());
  return v;
}

// A vertex list of the format holding count vertices (position i, i, i).
TRef<T3dVertexList> ListOf(T3dVertexFormat format, int count, std::vector<int32_t> sizes = {}) {
  TRef<T3dVertexList> list = new T3dVertexList;
  // The sizes are floats per texture coordinate set and count towards the vertex size. Position,
  // normal and one set of size 2 make 3 + 3 + 2 = 8 floats, a stride of 32 bytes.
  list->SetTexCoordSizes(sizes);
  list->SetFormat(format);
  for (int i = 0; i < count; ++i) list->Vertex(float(i), float(i), float(i));
  return list;
}

// ---------------------------------------------------------------------------------------------
// Immediate mode

TEST_F(Korvo3dOpenglDrawTest, ImmediateTrianglesDrawInPlaceAndColour) {
  Ortho2D();
  context_->BeginScene();
  context_->BeginPoly(0, ptTriangles, 0);
  context_->Color(0xFF00FF00u);  // A, R, G, B: opaque green
  context_->Vertex3(16, 16, 0);
  context_->Vertex3(144, 16, 0);
  context_->Vertex3(16, 144, 0);
  // The colour changes between two triangles of the same polygon, so it must hold for the vertices
  // that follow and leave the earlier ones green.
  context_->Color4(0, 0, 1, 1);
  context_->Vertex4(2 * 160, 2 * 160, 0, 2);  // w = 2 halves the position
  context_->Vertex4(2 * 240, 2 * 160, 0, 2);
  context_->Vertex4(2 * 160, 2 * 240, 0, 2);
  context_->EndPoly();
  context_->EndScene();
  EXPECT_FALSE(context_->InPoly);
  EXPECT_FALSE(context_->InScene);

  EXPECT_EQ(Rgb(24, 24), kGreen);
  // The long side is the line x + y = 160. This point sums to 156 and is just inside, while 100,
  // 100 sums to 200 and is outside.
  EXPECT_EQ(Rgb(136, 20), kGreen);
  EXPECT_EQ(Rgb(20, 136), kGreen);
  EXPECT_EQ(Rgb(100, 100), kBlack);  // beyond the hypotenuse
  EXPECT_EQ(Rgb(8, 8), kBlack);
  // After division by w the second triangle has corners 160, 160 and 240, 160 and 160, 240. The
  // sum 340 is below its limit of 400, 460 is above it, and x = 150 lies left of its edge.
  EXPECT_EQ(Rgb(170, 170), kBlue);
  EXPECT_EQ(Rgb(230, 230), kBlack);
  EXPECT_EQ(Rgb(150, 200), kBlack);
}

// Reads the values back from GL itself, so it covers the real entry points that the next test
// replaces.
TEST_F(Korvo3dOpenglDrawTest, CurrentAttributesReachGL) {
  context_->Normal(0, 1, 0);
  EXPECT_EQ(Floats(GL_CURRENT_NORMAL), (std::vector<float>{0, 1, 0, -9}));
  context_->Color(0x80FF0000u);
  EXPECT_EQ(Floats(GL_CURRENT_COLOR), (std::vector<float>{1, 0, 0, 128 / 255.0f}));
  ASSERT_TRUE(ExtensionStates[extEXT_secondary_color].Contains(esUsable));
  context_->SecondaryColor3(0.25f, 0.5f, 0.75f, 0.125f);
  const std::vector<float> secondary = Floats(GL_CURRENT_SECONDARY_COLOR);
  // Only three channels are compared, since the secondary colour is set without the alpha
  // argument.
  EXPECT_EQ(std::vector<float>(secondary.begin(), secondary.begin() + 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Fakes show the exact bytes handed over, and also which entry point is used: packed colours go
// out as bytes, separate channels as floats.
TEST_F(Korvo3dOpenglDrawTest, PackedColoursSplitIntoChannels) {
  Fake(glColor4ub, +[](GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    gCalls.push_back("color4ub " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
                     std::to_string(a));
  });
  Fake(glSecondaryColor3ubEXT, +[](GLubyte r, GLubyte g, GLubyte b) {
    gCalls.push_back("secondary3ub " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
  });
  Fake(glSecondaryColor3fEXT, +[](GLfloat r, GLfloat g, GLfloat b) {
    gCalls.push_back("secondary3f " + Text(r) + " " + Text(g) + " " + Text(b));
  });
  context_->Color(0x80FF0000u);
  context_->Color(0x12345678u);
  context_->SecondaryColor(0x80FF0000u);
  context_->SecondaryColor3(0.25f, 0.5f, 0.75f, 9);
  // 0x12345678 splits into alpha 0x12 = 18, red 0x34 = 52, green 0x56 = 86 and blue 0x78 = 120,
  // and GL takes the alpha last. Both secondary calls drop their alpha, here 0x80 and 9.
  EXPECT_EQ(gCalls, (Calls{"color4ub 255 0 0 128", "color4ub 52 86 120 18", "secondary3ub 255 0 0",
                           "secondary3f 0.25 0.5 0.75"}));
}

// Without GL_EXT_secondary_color's entry points the secondary colour is not set.
TEST_F(Korvo3dOpenglDrawTest, SecondaryColourWithoutTheExtensionDoesNothing) {
  // The extension table stays as it was read and only the pointers are cleared. A setter that did
  // not check them would call through null.
  Fake(glSecondaryColor3fEXT, nullptr);
  Fake(glSecondaryColor3ubEXT, nullptr);
  context_->SecondaryColor3(1, 1, 1, 1);
  context_->SecondaryColor(0xFFFFFFFFu);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Korvo3dOpenglDrawTest, PrimitivesMapToGLModes) {
  Fake(glBegin, +[](GLenum mode) { gCalls.push_back(std::to_string(mode)); });
  // EndPoly still runs its error check, so the real glEnd must not be reached: without a real
  // glBegin it would raise an error.
  Fake(glEnd, +[] {});
  const std::pair<T3dPrimitive, GLenum> cases[] = {
      {ptPoints, GL_POINTS},       {ptLines, GL_LINES},
      {ptLineStrip, GL_LINE_STRIP}, {ptLineLoop, GL_LINE_LOOP},
      {ptTriangles, GL_TRIANGLES}, {ptTriangleStrip, GL_TRIANGLE_STRIP},
      {ptTriangleFan, GL_TRIANGLE_FAN},
  };
  context_->BeginScene();
  for (const auto& [primitive, mode] : cases) {
    gCalls.clear();
    context_->BeginPoly(0, primitive, 0);
    context_->EndPoly();
    EXPECT_EQ(gCalls, Calls{std::to_string(mode)}) << int(primitive);
  }
  gCalls.clear();
  // The value matches none of the primitives above. It is refused before the polygon is marked
  // open and before glBegin, so no EndPoly is needed afterwards.
  EXPECT_THROW(context_->BeginPoly(0, static_cast<T3dPrimitive>(7), 0), ERangeError);
  EXPECT_FALSE(context_->InPoly);
  EXPECT_TRUE(gCalls.empty());
}

// The three bracket calls check the context's flags first and throw without touching GL, so a
// misplaced call leaves the state as it was.
TEST_F(Korvo3dOpenglDrawTest, BracketsRefuseTheWrongOrder) {
  Fake(glBegin, +[](GLenum) { gCalls.push_back("glBegin"); });
  Fake(glEnd, +[] { gCalls.push_back("glEnd"); });
  EXPECT_RAISES(context_->BeginPoly(0, ptTriangles, 0), ENoSceneException, "Not inside scene");
  EXPECT_RAISES(context_->EndPoly(), EEndpolyExeption, "Called endpoly without a beginpoly call");
  EXPECT_RAISES(context_->EndScene(), EEndsceneExeption, "Called Endscene without a beginscene");
  EXPECT_TRUE(gCalls.empty()) << "no GL call";

  context_->BeginScene();
  context_->BeginScene();  // a second BeginScene is allowed
  context_->BeginPoly(0, ptTriangles, 0);
  // The refused EndScene keeps both flags set, so the caller can still close the polygon and then
  // the scene.
  EXPECT_RAISES(context_->EndScene(), EEndsceneExeption, "Called Endscene without a EndPoly");
  EXPECT_TRUE(context_->InScene);
  EXPECT_TRUE(context_->InPoly);
  context_->EndPoly();
  // One EndScene closes the scene although BeginScene ran twice: InScene is a flag, not a depth
  // count.
  context_->EndScene();
  EXPECT_FALSE(context_->InScene);
  EXPECT_FALSE(context_->InPoly);
  EXPECT_EQ(gCalls, (Calls{"glBegin", "glEnd"}));
}

// A polygon inside a polygon is let through to GL, which refuses it; EndPoly's check says so.
TEST_F(Korvo3dOpenglDrawTest, NestedPolygonIsReportedByEndPoly) {
  context_->BeginScene();
  context_->BeginPoly(0, ptTriangles, 0);
  context_->BeginPoly(0, ptLines, 0);
  // 1282 is GL_INVALID_OPERATION, raised by the second glBegin. EndPoly clears InPoly even though
  // it throws, which lets the EndScene below succeed.
  EXPECT_RAISES(context_->EndPoly(), EEndpolyExeption, "Begin/end poly failed; errnum:1282");
  EXPECT_FALSE(context_->InPoly);
  context_->EndScene();
}

TEST_F(Korvo3dOpenglDrawTest, TexCoordsGoToTheirUnits) {
  // Set by hand so that unit 3 is accepted whatever the driver reported.
  context_->Caps.TextureUnits = 8;
  for (uint8_t unit : {1, 3}) {
    context_->TexCoord1(unit, 0.5f);
    std::vector<std::vector<float>> seen;
    const auto read = [&] {
      // The query answers for the active unit, so the unit is switched for the read and set back
      // to the first one. Direct calls like these bypass the context's cached ActiveUnit.
      glActiveTextureARB(GL_TEXTURE0_ARB + unit - 1);
      seen.push_back(Floats(GL_CURRENT_TEXTURE_COORDS));
      glActiveTextureARB(GL_TEXTURE0_ARB);
    };
    read();
    context_->TexCoord2(unit, 0.5f, 0.25f);
    read();
    context_->TexCoord3(unit, 0.5f, 0.25f, 0.125f);
    read();
    context_->TexCoord4(unit, 0.5f, 0.25f, 0.125f, 2);
    read();
    // Coordinates that are not given take GL's defaults, 0 for the second and third and 1 for the
    // fourth. The expected rows therefore fill up from the left, and only TexCoord4 changes the
    // last value.
    EXPECT_EQ(seen, (std::vector<std::vector<float>>{
                        {0.5f, 0, 0, 1}, {0.5f, 0.25f, 0, 1}, {0.5f, 0.25f, 0.125f, 1}, {0.5f, 0.25f, 0.125f, 2}}))
        << int(unit);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Separates two kinds of bad unit: one above Caps.TextureUnits is skipped silently, while 0 and 9
// are range errors.
TEST_F(Korvo3dOpenglDrawTest, TexCoordsSkipUnitsTheHardwareLacks) {
  Fake(glTexCoord2f, +[](GLfloat s, GLfloat t) { gCalls.push_back("texcoord2 " + Text(s) + " " + Text(t)); });
  Fake(glMultiTexCoord2fARB, +[](GLenum u, GLfloat s, GLfloat t) {
    gCalls.push_back("multitexcoord2 " + Name(u) + " " + Text(s) + " " + Text(t));
  });
  context_->Caps.TextureUnits = 2;
  context_->TexCoord2(1, 1, 2);
  context_->TexCoord2(2, 3, 4);
  context_->TexCoord2(3, 5, 6);
  // Unit 1 goes through the plain glTexCoord2f, so it needs no multitexture entry point. Unit 2
  // becomes GL's second unit, and unit 3 is beyond the two allowed and leaves no call.
  EXPECT_EQ(gCalls, (Calls{"texcoord2 1 2", "multitexcoord2 unit1 3 4"}));
  EXPECT_THROW(context_->TexCoord2(0, 1, 1), ERangeError);
  EXPECT_THROW(context_->TexCoord2(9, 1, 1), ERangeError);
  EXPECT_THROW(context_->TexCoord4(0, 1, 1, 1, 1), ERangeError);
  EXPECT_EQ(gCalls.size(), 2u);
}

// A driver may list multitexture and still lack some of its entry points: a unit whose call is
// missing is skipped, the other units still get theirs.
TEST_F(Korvo3dOpenglDrawTest, TexCoordsSkipMultitextureCallsTheDriverLacks) {
  // Forces the extension to count as listed and usable, so that only the missing pointers can be
  // the reason for a skip.
  ExtensionStates[extARB_multitexture] = {esUsable, esAdvertised};
  context_->Caps.TextureUnits = 8;
  Fake(glMultiTexCoord2fARB, +[](GLenum u, GLfloat s, GLfloat t) {
    gCalls.push_back("multitexcoord2 " + Name(u) + " " + Text(s) + " " + Text(t));
  });
  Fake(glMultiTexCoord1fARB, nullptr);
  Fake(glMultiTexCoord3fARB, nullptr);
  Fake(glMultiTexCoord4fARB, nullptr);
  context_->TexCoord1(2, 1);
  context_->TexCoord2(2, 1, 2);
  context_->TexCoord3(2, 1, 2, 3);
  context_->TexCoord4(2, 1, 2, 3, 4);
  EXPECT_EQ(gCalls, Calls{"multitexcoord2 unit1 1 2"});

  // Replaces the fake set above, leaving none of the four multitexture calls. The log must stay at
  // one entry.
  Fake(glMultiTexCoord2fARB, nullptr);
  context_->TexCoord2(2, 1, 2);
  EXPECT_EQ(gCalls.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Vertex and index lists

TEST_F(Korvo3dOpenglDrawTest, SetVertexListSwitchesArraysOnOnlyWhenOff) {
  FakeArrayCalls();
  TRef<T3dVertexList> both = ListOf({vaPosition, vaNormal}, 2);
  TRef<T3dVertexList> positions = ListOf({vaPosition}, 2);
  // Offsets are counted from the start of the list's storage, so @0 is the first float of the
  // first vertex.
  gBase = both->GetData().data();
  context_->SetVertexList(both);
  // Position and normal are 6 floats, hence the stride of 24 bytes, with the normal starting at
  // float 3.
  EXPECT_EQ(gCalls, (Calls{"enable vertex", "vertexpointer 3 float 24 @0", "enable normal",
                           "normalpointer float 24 @3", "disable color"}));
  gCalls.clear();
  context_->SetVertexList(both);
  // The enables are gone because VertexArrayOn and NormalArrayOn remember them. The pointers are
  // set again each time, since another list may have other storage. The colour array has no such
  // memory here and is switched off on every call.
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 24 @0", "normalpointer float 24 @3", "disable color"}));
  gCalls.clear();
  gBase = positions->GetData().data();
  context_->SetVertexList(positions);
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 12 @0", "disable normal", "disable color"}));
  gCalls.clear();
  context_->SetVertexList(positions);
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 12 @0", "disable color"}));
  EXPECT_TRUE(context_->VertexArrayOn);
  EXPECT_FALSE(context_->NormalArrayOn);

  gCalls.clear();
  context_->SetVertexList(nullptr);  // a missing list lacks every attribute
  // The normal array is already off from the list before, so only the vertex array and the colour
  // array are mentioned.
  EXPECT_EQ(gCalls, (Calls{"disable vertex", "disable color"}));
  EXPECT_FALSE(context_->VertexArrayOn);
}

TEST_F(Korvo3dOpenglDrawTest, SetVertexListPointsIntoEachVertex) {
  FakeArrayCalls();
  TRef<T3dVertexList> list = ListOf({vaPosition, vaNormal, vaTexCoord1}, 3, {2});
  gBase = list->GetData().data();
  context_->SetVertexList(list);
  // The client unit is selected before the array is enabled and pointed, because both calls act on
  // the selected unit. The coordinates start at float 6, after position and normal.
  EXPECT_EQ(gCalls, (Calls{"enable vertex", "vertexpointer 3 float 32 @0", "enable normal", "normalpointer float 32 @3",
                           "clientactive unit0", "enable texcoord", "texcoordpointer 2 float 32 @6", "disable color"}));
  EXPECT_TRUE(context_->TexCoordArrayOn);
  gCalls.clear();
  context_->SetVertexList(list);
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 32 @0", "normalpointer float 32 @3", "clientactive unit0",
                           "texcoordpointer 2 float 32 @6", "disable color"}));

  gCalls.clear();
  TRef<T3dVertexList> plain = ListOf({vaPosition}, 1);
  gBase = plain->GetData().data();
  context_->SetVertexList(plain);
  // Switching the array off needs the client unit selected too. A list without coordinates causes
  // neither call when the array was off already, as in the test before.
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 12 @0", "disable normal", "clientactive unit0", "disable texcoord",
                           "disable color"}));
  EXPECT_FALSE(context_->TexCoordArrayOn);
}

// The first texture coordinate set belongs to unit 1: the context makes that unit active (once,
// through its cache) before pointing the client array of GL's first unit at it.
TEST_F(Korvo3dOpenglDrawTest, SetVertexListMakesUnitOneActiveForTheTextureCoordinates) {
  FakeArrayCalls();
  Fake(glActiveTextureARB, +[](GLenum u) { gCalls.push_back("active " + Name(u)); });
  context_->Caps.TextureUnits = 2;
  // Pretends that unit 2 was used last, so that the switch back to unit 1 shows up in the log.
  context_->ActiveUnit = 2;
  TRef<T3dVertexList> list = ListOf({vaPosition, vaTexCoord1}, 1, {2});
  gBase = list->GetData().data();
  context_->SetVertexList(list);
  // Position and two coordinates are 5 floats, a stride of 20 bytes with the coordinates at float
  // 3. The second call below finds ActiveUnit at 1 and omits the "active" entry.
  EXPECT_EQ(gCalls, (Calls{"enable vertex", "vertexpointer 3 float 20 @0", "active unit0", "clientactive unit0",
                           "enable texcoord", "texcoordpointer 2 float 20 @3", "disable color"}));
  EXPECT_EQ(context_->ActiveUnit, 1);
  gCalls.clear();
  context_->SetVertexList(list);
  EXPECT_EQ(gCalls, (Calls{"vertexpointer 3 float 20 @0", "clientactive unit0", "texcoordpointer 2 float 20 @3",
                           "disable color"}));
}

// The arrays follow the list's own layout, which puts the colour before the texture
// coordinates and counts the one-value attribute and the secondary colour.
TEST_F(Korvo3dOpenglDrawTest, SetVertexListFollowsTheListsLayout) {
  FakeArrayCalls();
  TRef<T3dVertexList> list = ListOf({vaPosition, vaScalar, vaColor, vaSecondaryColor, vaTexCoord1}, 2, {2});
  // Position 3, scalar 1, colour 4, secondary colour 4 and coordinates 2 make 14 floats. Offsets
  // add up in that order: colour at 3 + 1 = 4, coordinates at 4 + 4 + 4 = 12, and the stride is 56
  // bytes.
  ASSERT_EQ(list->GetValueSize(), 14);
  gBase = list->GetData().data();
  context_->SetVertexList(list);
  // The calls come in their own order, coordinates before colour, whatever the layout. The scalar
  // and the secondary colour take up room but cause no array call.
  EXPECT_EQ(gCalls, (Calls{"enable vertex", "vertexpointer 3 float 56 @0", "clientactive unit0", "enable texcoord",
                           "texcoordpointer 2 float 56 @12", "glEnable colormaterial", "enable color",
                           "colorpointer 4 float 56 @4"}));
}

// A list with a format but no vertices is refused before the first array call, so flags and GL
// stay in step. This differs from a null list, which just switches arrays off.
TEST_F(Korvo3dOpenglDrawTest, SetVertexListOfAnEmptyListIsARangeError) {
  FakeArrayCalls();
  TRef<T3dVertexList> empty = ListOf({vaPosition, vaColor}, 0);
  EXPECT_THROW(context_->SetVertexList(empty), ERangeError);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_FALSE(context_->VertexArrayOn);
}

// Runs against real GL, as the state left behind is the point. Position and colour are 7 floats,
// which gives the stride of 28.
TEST_F(Korvo3dOpenglDrawTest, ColourArrayOffLeavesColourMaterialOn) {
  TRef<T3dVertexList> coloured = ListOf({vaPosition, vaColor}, 1);
  TRef<T3dVertexList> plain = ListOf({vaPosition}, 1);
  context_->SetVertexList(coloured);
  EXPECT_EQ(Integer(GL_COLOR_ARRAY), 1);
  EXPECT_EQ(Integer(GL_COLOR_ARRAY_STRIDE), 28);
  context_->SetVertexList(plain);
  EXPECT_EQ(Integer(GL_COLOR_ARRAY), 0);
  EXPECT_EQ(Integer(GL_COLOR_MATERIAL), 1);
  EXPECT_EQ(Integer(GL_VERTEX_ARRAY), 1);
  EXPECT_EQ(Integer(GL_VERTEX_ARRAY_STRIDE), 12);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Korvo3dOpenglDrawTest, SetIndexListKeepsACountedReference) {
  TRef<T3dIndexList> indices = new T3dIndexList;
  context_->SetIndexList(indices);
  // One reference is the test's own and one the context's, so the list would outlive the caller's.
  // Setting null gives the context's back.
  EXPECT_EQ(indices->RefCount(), 2);
  context_->SetIndexList(nullptr);
  EXPECT_EQ(indices->RefCount(), 1);
}

// The way the scene reader builds its lists: merged vertices and one index per corner; the
// faces come from a face list and draw under a compiled-array lock.
TEST_F(Korvo3dOpenglDrawTest, VertexListDrawsFaceByFaceFromTheIndexList) {
  Ortho2D();
  TRef<T3dVertexList> vertices = new T3dVertexList;
  vertices->SetDedupe(true);
  vertices->SetFormat({vaPosition, vaColor});
  TRef<T3dIndexList> indices = new T3dIndexList;
  const auto corner = [&](float x, float y) {
    vertices->Vertex(x, y, 0);
    // The index is asked for after the vertex is added, because a repeated corner yields the index
    // of the vertex it was merged with and not a new one.
    indices->AddIndex(vertices->GetLastIndex());
  };
  // A red quad of two triangles on the left, a blue strip of two triangles on the right.
  vertices->Color(1, 0, 0, 1);
  for (const auto& [x, y] : {std::pair{16, 16}, {112, 16}, {112, 112}, {16, 16}, {112, 112}, {16, 112}})
    corner(float(x), float(y));
  vertices->Color(0, 0, 1, 1);
  for (const auto& [x, y] : {std::pair{144, 16}, {240, 16}, {144, 112}, {240, 112}}) corner(float(x), float(y));
  // The quad's six corners contain two repeats, 16, 16 and 112, 112, so it stores 4 vertices and
  // the strip 4 more. Each corner still adds an index, 6 + 4 = 10.
  ASSERT_EQ(vertices->GetCount(), 8);
  ASSERT_EQ(indices->GetCount(), 10);
  TRef<T3dFaceList> faces = new T3dFaceList;
  faces->AddPrimitives(0, 6, ptTriangles, -1);
  // The strip's indices follow the quad's six, so it starts at index 6 and uses four.
  faces->AddPrimitives(6, 4, ptTriangleStrip, -1);

  ASSERT_TRUE(ExtensionStates[extEXT_compiled_vertex_array].Contains(esAdvertised));
  // Pointers are set before the lock, which covers the arrays enabled at that moment, and the
  // unlock comes after the last face.
  context_->SetVertexList(vertices);
  context_->SetIndexList(indices);
  context_->LockVertexList(vertices);
  for (int32_t i = 0; i < faces->GetCount(); ++i) context_->DrawFaces(*static_cast<T3dFace*>(faces->GetItem(i)), 0);
  context_->UnLockVertexList();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  EXPECT_EQ(Rgb(20, 20), kRed);
  EXPECT_EQ(Rgb(108, 108), kRed);
  // This point is on the diagonal shared by the two triangles, so a gap between them would show
  // here. Further down, x = 128 lies in the empty strip between 112 and 144.
  EXPECT_EQ(Rgb(64, 64), kRed);
  EXPECT_EQ(Rgb(148, 20), kBlue);
  EXPECT_EQ(Rgb(236, 108), kBlue);
  EXPECT_EQ(Rgb(128, 64), kBlack);
  EXPECT_EQ(Rgb(64, 200), kBlack);
}

// Indices outside the index list are refused before GL reads them.
TEST_F(Korvo3dOpenglDrawTest, DrawFacesStaysInsideTheIndexList) {
  Fake(glDrawElements, +[](GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    gCalls.push_back("drawelements " + Name(mode) + " " + std::to_string(count) + " " + Name(type) + " " + At(indices));
  });
  T3dFace face = {};
  face.Kind = ptTriangleStrip;
  face.First = 0;
  face.Count = 3;
  // Without an index list there is nothing to bound the face against, so even a sensible range is
  // an error.
  EXPECT_THROW(context_->DrawFaces(face, 0), ERangeError) << "no index list";

  TRef<T3dIndexList> indices = new T3dIndexList;
  for (int32_t i = 0; i < 6; ++i) indices->AddIndex(i);
  context_->SetIndexList(indices);
  gBase = indices->GetData().data();
  // The storage, spare element included, is what bounds a face.
  const auto stored = static_cast<int32_t>(indices->GetData().size());
  // A face must start inside the storage and end no later than its end. From 2, a count of stored
  // - 1 ends at stored + 1, one too far. Starting at stored is refused even with a count of 0, and
  // the last element alone is still accepted.
  const struct {
    int32_t first, count;
    bool drawn;
  } cases[] = {{2, 4, true},       {stored - 1, 1, true}, {0, stored, true},
               {stored, 0, false}, {-1, 1, false},        {2, stored - 1, false}};
  for (const auto& c : cases) {
    gCalls.clear();
    face.First = c.first;
    face.Count = c.count;
    if (c.drawn) {
      context_->DrawFaces(face, 0);
      // GL gets the address of the first index, and as indices are 4 bytes wide the recorded
      // offset equals First.
      EXPECT_EQ(gCalls, Calls{"drawelements strip " + std::to_string(c.count) + " uint @" + std::to_string(c.first)});
    } else {
      EXPECT_THROW(context_->DrawFaces(face, 0), ERangeError) << c.first << " " << c.count;
      EXPECT_TRUE(gCalls.empty());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Compiled vertex arrays

TEST_F(Korvo3dOpenglDrawTest, LockFailuresOnMesaAreReported) {
  ASSERT_TRUE(ExtensionStates[extEXT_compiled_vertex_array].Contains(esAdvertised));
  TRef<T3dVertexList> list = ListOf({vaPosition}, 3);
  context_->SetVertexList(list);
  context_->LockVertexList(list);
  // The arrays are already locked, which GL answers with GL_INVALID_OPERATION, 1282. The first
  // lock stays in force, so one unlock succeeds and the next has nothing to release.
  EXPECT_RAISES(context_->LockVertexList(list), smallSysUtils::Exception, "LockVertexList failed; errnum:1282");
  context_->UnLockVertexList();
  EXPECT_RAISES(context_->UnLockVertexList(), smallSysUtils::Exception, "UnLockVertexList failed; errnum:1282");
}

// The list is never passed to SetVertexList, so the count of 5 can come only from the argument.
TEST_F(Korvo3dOpenglDrawTest, LockUsesTheListsCountAndChecksTheError) {
  Fake(glLockArraysEXT, +[](GLint first, GLsizei count) {
    gCalls.push_back("lock " + std::to_string(first) + " " + std::to_string(count));
  });
  Fake(glUnlockArraysEXT, +[] { gCalls.push_back("unlock"); });
  // Returns the prepared code once and then 0, as a real error is cleared by reading it. Code that
  // reads until no error is left therefore ends.
  Fake(glGetError, +[]() -> GLenum { return std::exchange(gError, 0u); });
  TRef<T3dVertexList> list = ListOf({vaPosition, vaNormal}, 5);

  context_->LockVertexList(list);
  context_->UnLockVertexList();
  EXPECT_EQ(gCalls, (Calls{"lock 0 5", "unlock"}));

  // 1285 is GL_OUT_OF_MEMORY. The error is raised by neither fake, which shows that the check
  // after the call picks up whatever is pending.
  gError = 1285;
  EXPECT_RAISES(context_->LockVertexList(list), smallSysUtils::Exception, "LockVertexList failed; errnum:1285");
  gError = 1285;
  EXPECT_RAISES(context_->UnLockVertexList(), smallSysUtils::Exception, "UnLockVertexList failed; errnum:1285");

  // Without the extension, or with it listed but its entry points missing, nothing is locked,
  // but a pending error is still reported.
  const struct {
    TExtensionState state;
    bool entryPoints;
    const char* what;
  } cases[] = {{{}, true, "not listed"}, {{esUsable, esAdvertised}, false, "listed without its entry points"}};
  // The case that removes the entry points must come last, since those fakes stay in place until
  // the test ends.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExtensionStates[extEXT_compiled_vertex_array] = c.state;
    if (!c.entryPoints) {
      Fake(glLockArraysEXT, nullptr);
      Fake(glUnlockArraysEXT, nullptr);
    }
    gCalls.clear();
    // With no error pending, a lock and unlock that do nothing must also not throw.
    context_->LockVertexList(list);
    context_->UnLockVertexList();
    gError = 1282;
    EXPECT_RAISES(context_->LockVertexList(list), smallSysUtils::Exception, "LockVertexList failed; errnum:1282");
    gError = 1282;
    EXPECT_RAISES(context_->UnLockVertexList(), smallSysUtils::Exception, "UnLockVertexList failed; errnum:1282");
    EXPECT_TRUE(gCalls.empty());
  }
}

}  // namespace
