// Tests of vertex programs and storage areas. The driver here has no NV vertex programs, so the
// program object and the device's program operations are checked through recording fakes in the
// binding's function variables; storage areas through fakes for the driver's failures and for
// the rectangles asked for, and for real on the test window's buffer regions.
#include "Components/opengl/Korvo3dOpenglPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Components/images/FlexibleLoader.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Debug.h"
#include "tests/images/FakeContext.h"
#include "tests/opengl/GLTestWindow.h"
#include "tests/support/Raises.h"
#include "tests/support/TempDir.h"

using namespace newOpenGL;

namespace {

// ---- Recording fakes ----

std::vector<std::string> calls;
// The first program id handed out by the glGenProgramsNV fake; it rises by one for each id, so a
// second program gets 8.
GLuint nextProgramId = 7;
// The error the glGetError fake reports once. A test sets it just before the operation whose error
// check it wants to trip.
GLenum pendingError = GL_NO_ERROR;
// What the wglCreateBufferRegionARB fake returns; 0 stands for a driver that made no region.
HANDLE nextRegion = 99;
// The result of both the save and the restore fake; 0 makes them fail.
BOOL regionAnswer = 1;

// The prefix is a literal, so std::uppercase changes the digits alone: 0x862d becomes "0x862D".
// Expected strings have to be written the same way.
std::string Hex(unsigned value) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << value;
  return s.str();
}

// Writes a call as text through a comma fold: the separator is empty before the first argument and
// ", " from then on. Record("glBindProgramNV", "0x8620", 7) stores "glBindProgramNV(0x8620, 7)".
// Floats take the stream's default form, so 1.0f appears as 1 and 0.5f as 0.5.
template <class... Args>
void Record(const char* name, const Args&... args) {
  std::ostringstream s;
  s << name << "(";
  const char* separator = "";
  ((s << separator << args, separator = ", "), ...);
  s << ")";
  calls.push_back(s.str());
}

// Saves the variables and the extension table, installs the fakes, and puts everything back.
class ProgramFakes : public testing::Test {
 protected:
  // The globals outlive a test, so they are reset here. The extension table and the function
  // variables are saved before anything is replaced; saving later would make TearDown put fakes or
  // edited states back.
  void SetUp() override {
    calls.clear();
    nextProgramId = 7;
    pendingError = GL_NO_ERROR;
    nextRegion = 99;
    regionAnswer = 1;
    std::copy(std::begin(ExtensionStates), std::end(ExtensionStates), std::begin(savedStates_));
    // The order must match TSaved and the std::tie in TearDown. Entries of the same function type,
    // such as glEnable and glDisable, could be swapped without a compile error.
    saved_ = {glGenProgramsNV,        glDeleteProgramsNV,       glLoadProgramNV,          glProgramParameter4fNV,
              glTrackMatrixNV,        glBindProgramNV,          glEnable,                 glDisable,
              glGetError,             wglCreateBufferRegionARB, wglDeleteBufferRegionARB, wglSaveBufferRegionARB,
              wglRestoreBufferRegionARB};
    glGenProgramsNV = [](GLsizei n, GLuint* programs) {
      Record("glGenProgramsNV", n);
      // Ids are handed out in sequence, which lets a test tell the first program from the second
      // by number.
      for (GLsizei i = 0; i < n; ++i) programs[i] = nextProgramId++;
    };
    glDeleteProgramsNV = [](GLsizei n, const GLuint* programs) { Record("glDeleteProgramsNV", n, programs[0]); };
    glLoadProgramNV = [](GLenum target, GLuint id, GLsizei len, const GLubyte* program) {
      // The text is cut at len and not at a terminating zero, so the record shows exactly the
      // bytes the caller asked the driver to load.
      Record("glLoadProgramNV", Hex(target), id, len, std::string(reinterpret_cast<const char*>(program), size_t(len)));
    };
    glProgramParameter4fNV = [](GLenum target, GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
      Record("glProgramParameter4fNV", Hex(target), index, x, y, z, w);
    };
    glTrackMatrixNV = [](GLenum target, GLuint address, GLenum matrix, GLenum transform) {
      Record("glTrackMatrixNV", Hex(target), address, Hex(matrix), Hex(transform));
    };
    glBindProgramNV = [](GLenum target, GLuint id) { Record("glBindProgramNV", Hex(target), id); };
    glEnable = [](GLenum cap) { Record("glEnable", Hex(cap)); };
    glDisable = [](GLenum cap) { Record("glDisable", Hex(cap)); };
    // Reading the error also clears it, as the real glGetError does. A second check after a raised
    // error therefore finds GL_NO_ERROR.
    glGetError = []() -> GLenum { return std::exchange(pendingError, GLenum(GL_NO_ERROR)); };
    wglCreateBufferRegionARB = [](HDC dc, int layer, UINT type) -> HANDLE {
      Record("wglCreateBufferRegionARB", dc, layer, type);
      return nextRegion;
    };
    wglDeleteBufferRegionARB = [](HANDLE region) { Record("wglDeleteBufferRegionARB", region); };
    wglSaveBufferRegionARB = [](HANDLE region, int x, int y, int width, int height) -> BOOL {
      Record("wglSaveBufferRegionARB", region, x, y, width, height);
      return regionAnswer;
    };
    wglRestoreBufferRegionARB = [](HANDLE region, int x, int y, int width, int height, int xSrc,
                                   int ySrc) -> BOOL {
      Record("wglRestoreBufferRegionARB", region, x, y, width, height, xSrc, ySrc);
      return regionAnswer;
    };
  }

  void TearDown() override {
    // std::tie makes a tuple of references to the variables, so one assignment restores them all
    // in the order in which they were saved.
    std::tie(glGenProgramsNV, glDeleteProgramsNV, glLoadProgramNV, glProgramParameter4fNV, glTrackMatrixNV,
             glBindProgramNV, glEnable, glDisable, glGetError, wglCreateBufferRegionARB, wglDeleteBufferRegionARB,
             wglSaveBufferRegionARB, wglRestoreBufferRegionARB) = saved_;
    std::copy(std::begin(savedStates_), std::end(savedStates_), std::begin(ExtensionStates));
  }

  using TSaved = std::tuple<decltype(glGenProgramsNV), decltype(glDeleteProgramsNV), decltype(glLoadProgramNV),
                            decltype(glProgramParameter4fNV), decltype(glTrackMatrixNV), decltype(glBindProgramNV),
                            decltype(glEnable), decltype(glDisable), decltype(glGetError),
                            decltype(wglCreateBufferRegionARB), decltype(wglDeleteBufferRegionARB),
                            decltype(wglSaveBufferRegionARB), decltype(wglRestoreBufferRegionARB)>;
  TSaved saved_;
  TExtensionState savedStates_[ExtensionCount];
};

// A context of the given size that shows a device context, as the primary context does.
class TFakeGLContext : public TImplements<TFakeContext, I3dOpenglContext> {
 public:
  // The device context is a plain number here, so a test can pass 42 and find it again in the
  // recorded call; the window tests pass a real one.
  TFakeGLContext(HDC dc, int32_t width, int32_t height) : TImplements(width, height, 1), dc_(dc) {}
  HGLRC GetRC() override { return 0; }
  void SetRC(HGLRC) override {}
  HDC GetDC() override { return dc_; }
  HPBUFFERARB GetPbuffer() override { return 0; }
  int32_t GetPixelformatIndex() override { return 0; }
  void SetPixelformatIndex(int32_t) override {}

 private:
  HDC dc_;
};

// A device whose active context the test chooses.
class TTestDevice : public T3dOpenGLDevice {
 public:
  // Replaces the device's own choice of active context, so that SaveAll and RestoreAll take their
  // size from whatever the test put in Active.
  TRef<I3dContext> GetActiveContext() override { return Active; }
  // Null until a test sets it, which is the case of a device without an active context.
  TRef<I3dContext> Active;
};

// The id is set directly, so no glGenProgramsNV is recorded. The object still owns the id:
// dropping the last reference records glDeleteProgramsNV unless the id is 0.
TRef<T3dOpenglVertexProgram> NewProgram(GLuint id) {
  TRef<T3dOpenglVertexProgram> program = new T3dOpenglVertexProgram();
  program->ProgramId = id;
  return program;
}

// ---- The vertex program ----

using VertexProgram = ProgramFakes;

TEST_F(VertexProgram, AFreshProgramAppliesNothing) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  program->Apply();
  EXPECT_EQ(calls, std::vector<std::string>{});
  for (const T3dVertexProgramSlot& slot : program->Slots) ASSERT_FALSE(slot.Used);
}

TEST_F(VertexProgram, ConstantInTheLastSlotAndSlotsOutsideTheRange) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  // Slots run from 0 to 95. The calls with 96 and -1 raise and must leave no trace, so Apply sends
  // slot 95 alone.
  program->SetConstant4(95, 1, 2, 3, 4);
  EXPECT_RAISES(program->SetConstant4(96, 5, 6, 7, 8), ERangeError, "Range check error");
  EXPECT_RAISES(program->SetConstant(-1, TVector4f{5, 6, 7, 8}), ERangeError, "Range check error");
  EXPECT_RAISES(program->SetTrackMatrix(96, mkProjection, trIdentity), ERangeError, "Range check error");
  program->Apply();
  EXPECT_EQ(calls, std::vector<std::string>{"glProgramParameter4fNV(0x8620, 95, 1, 2, 3, 4)"});
}

TEST_F(VertexProgram, SlotsGoOutInRegisterOrder) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  // The slots are filled in the order 50, 10, 2 but sent as 2, 10, 50, because Apply walks the
  // slot array and not the history of calls. Constants and tracked matrices share that one array.
  program->SetConstant(50, TVector4f{0.5f, -1, 0, 2});
  program->SetTrackMatrix(10, mkModelView, trInverseTranspose);
  program->SetConstant4(2, 9, 8, 7, 6);
  program->Apply();
  EXPECT_EQ(calls, (std::vector<std::string>{"glProgramParameter4fNV(0x8620, 2, 9, 8, 7, 6)",
                                             "glTrackMatrixNV(0x8620, 10, 0x1700, 0x862D)",
                                             "glProgramParameter4fNV(0x8620, 50, 0.5, -1, 0, 2)"}));
}

TEST_F(VertexProgram, TrackedMatricesAndTransforms) {
  // Indexed by matrix kind. Kinds 2 to 5 are the four model-view kinds and share 0x1700; from kind
  // 6 on come the eight texture units, counting up from 0x84C0.
  const unsigned matrices[14] = {0x8629, 0x1701, 0x1700, 0x1700, 0x1700, 0x1700, 0x84C0,
                                 0x84C1, 0x84C2, 0x84C3, 0x84C4, 0x84C5, 0x84C6, 0x84C7};
  // Indexed by transform; the second and third values are not in numeric order, so the transform
  // cannot be turned into its GL value by adding to the first.
  const unsigned transforms[4] = {0x862A, 0x862C, 0x862B, 0x862D};
  TRef<T3dOpenglVertexProgram> program = NewProgram(3);
  std::vector<std::string> expected;
  for (int kind = 0; kind < 14; ++kind) {
    for (int transform = 0; transform < 4; ++transform) {
      // Fourteen kinds with four transforms fill slots 0 to 55 without a gap, so the expected
      // calls can be listed in loop order. Kind 6 with transform 1 lands in slot 25 as 0x84C0 with
      // 0x862C.
      const int slot = kind * 4 + transform;
      program->SetTrackMatrix(slot, T3dMatrixKind(kind), T3dTrackTransform(transform));
      expected.push_back("glTrackMatrixNV(0x8620, " + std::to_string(slot) + ", " + Hex(matrices[kind]) + ", " +
                         Hex(transforms[transform]) + ")");
    }
  }
  program->Apply();
  EXPECT_EQ(calls, expected);
}

TEST_F(VertexProgram, AConstantReplacesATrackedMatrixAndKeepsItsFields) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  program->SetConstant4(0, 1, 1, 1, 1);
  program->SetTrackMatrix(0, mkTexture3, trTranspose);
  EXPECT_EQ(program->Slots[0].X, 1.0f) << "the constant stays while the slot tracks a matrix";
  // Setting a constant changes the slot's Kind back to 0 and its four values. The matrix fields
  // stay as they were, and Apply ignores them because it goes by Kind.
  program->SetConstant(0, TVector4f{4, 3, 2, 1});
  const T3dVertexProgramSlot& slot = program->Slots[0];
  EXPECT_TRUE(slot.Used);
  EXPECT_EQ(slot.Kind, 0);
  EXPECT_EQ(slot.MatrixKind, mkTexture3);
  EXPECT_EQ(slot.Transform, trTranspose);
  program->Apply();
  EXPECT_EQ(calls, std::vector<std::string>{"glProgramParameter4fNV(0x8620, 0, 4, 3, 2, 1)"});
}

// SetTrackMatrix accepts mkNone; the error comes from Apply, which finds no GL matrix for it.
// Apply has sent slot 0 by then and never reaches slot 6, so a failed Apply leaves the registers
// partly updated.
TEST_F(VertexProgram, TrackingNoMatrixRaisesTheRangeError) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  program->SetConstant4(0, 1, 2, 3, 4);
  program->SetTrackMatrix(5, mkNone, trIdentity);
  program->SetConstant4(6, 1, 2, 3, 4);
  EXPECT_RAISES(program->Apply(), ERangeError, "Range check error");
  EXPECT_EQ(calls, std::vector<std::string>{"glProgramParameter4fNV(0x8620, 0, 1, 2, 3, 4)"});
}

TEST_F(VertexProgram, LoadsLengthBytesOfText) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(12);
  const char text[] = "!!VP1.0 END and more";
  // The length of 11 covers "!!VP1.0 END" and leaves out the rest of the text, which must not
  // reach the driver.
  EXPECT_TRUE(program->LoadProgram(text, 11));
  EXPECT_EQ(calls, std::vector<std::string>{"glLoadProgramNV(0x8620, 12, 11, !!VP1.0 END)"});
}

TEST_F(VertexProgram, AGLErrorOfLoadingRaises) {
  TRef<T3dOpenglVertexProgram> program = NewProgram(12);
  // GL_INVALID_OPERATION is 0x502, shown in decimal as 1282 in the message.
  pendingError = GL_INVALID_OPERATION;
  EXPECT_RAISES(program->LoadProgram("!!VP1.0", 7), smallSysUtils::Exception, "fel; errnum:1282");
}

TEST_F(VertexProgram, LoadsAFileThroughTheAssetStream) {
  TempDir dir;
  const std::string text = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nEND\n";
  const std::string path = dir.Write("program.vp", text);
  const TLoaderMode savedMode = LoaderSettings.LoadMode;
  // The loader mode is a global shared with other tests; it is set to files for this test and put
  // back at the end.
  LoaderSettings.LoadMode = lmFile;
  TRef<T3dOpenglVertexProgram> program = NewProgram(4);
  EXPECT_TRUE(program->LoadFromFile(path));
  EXPECT_EQ(calls, std::vector<std::string>{"glLoadProgramNV(0x8620, 4, " + std::to_string(text.size()) + ", " +
                                            text + ")"});
  calls.clear();
  const std::string missing = dir.File("missing.vp");
  // The file is opened before anything is given to the driver, so a missing one raises without a
  // recorded call.
  EXPECT_RAISES(program->LoadFromFile(missing), Exception, "Couldn't open the file named " + missing);
  EXPECT_EQ(calls, std::vector<std::string>{});
  LoaderSettings.LoadMode = savedMode;
}

// The debug sink below captures nothing, so it reaches the running test's vector through this
// pointer. It is null outside that test.
std::vector<std::string>* debugLines = nullptr;

TEST_F(VertexProgram, TextIsTranslatedToTheDebuggerOnly) {
  std::vector<std::string> lines;
  debugLines = &lines;
  const TDebugStringSink savedSink = DebugStringSink;
  DebugStringSink = [](const char* text) { debugLines->push_back(text); };
  TRef<T3dOpenglVertexProgram> program = NewProgram(7);
  program->SetConstant4(1, 0, 0, 0, 1);
  // Two statements give two debugger lines and no GL call. The result is false, and the program
  // keeps its id and its slots, so whatever was loaded before stays in force.
  const bool loaded = program->LoadFromText("outVertex = inVertex; MOV(outPrimaryColor, inPrimaryColor);");
  // The sink is put back before the checks, so that it no longer points at this test's lines
  // whatever the checks do.
  DebugStringSink = savedSink;
  debugLines = nullptr;
  EXPECT_FALSE(loaded) << "nothing was loaded";
  EXPECT_EQ(lines, (std::vector<std::string>{"MOV  o[HPOS], v[OPOS];", "MOV  o[COL0], v[COL0];"}));
  EXPECT_EQ(calls, std::vector<std::string>{});
  EXPECT_EQ(program->ProgramId, 7u);
  EXPECT_TRUE(program->Slots[1].Used);
}

TEST_F(VertexProgram, TheProgramObjectGoesWithTheLastReference) {
  // The returned reference is a temporary that dies at the end of this statement, so the
  // destructor has already run when the next line looks at the calls.
  NewProgram(21);
  EXPECT_EQ(calls, std::vector<std::string>{"glDeleteProgramsNV(1, 21)"});
  calls.clear();
  NewProgram(0);
  EXPECT_EQ(calls, std::vector<std::string>{}) << "no program object was made";
}

// ---- The device's program operations ----

// The driver of these tests has NV vertex programs: the fakes.
class DevicePrograms : public ProgramFakes {
 protected:
  void SetUp() override {
    // The base must run first: it saves the extension table that the next line changes, and its
    // TearDown then restores the unchanged state.
    ProgramFakes::SetUp();
    ExtensionStates[extNV_vertex_program] = TExtensionState{esUsable, esAdvertised};
  }
};

// Without the extension there is no program object to make, and no entry point is called.
TEST_F(ProgramFakes, NoVertexProgramWithoutTheExtension) {
  // Advertised but not usable: the driver names the extension, yet the device must go by esUsable
  // and treat it as absent.
  ExtensionStates[extNV_vertex_program] = TExtensionState{esAdvertised};
  TRef<I3dDevice> device = new T3dOpenGLDevice();
  // The variable comes in holding an old program. CreateVertexProgram empties it, which deletes id
  // 3, and leaves it null instead of keeping a program that is no longer meant.
  TRef<I3dVertexProgram> program = NewProgram(3);
  device->CreateVertexProgram(program);
  EXPECT_FALSE(program);
  EXPECT_EQ(calls, std::vector<std::string>{"glDeleteProgramsNV(1, 3)"}) << "only the old program was released";
}

TEST_F(DevicePrograms, CreateVertexProgramGivesAProgramItsOwnId) {
  TRef<I3dDevice> device = new T3dOpenGLDevice();
  TRef<I3dVertexProgram> first = NewProgram(1);
  device->CreateVertexProgram(first);
  TRef<I3dVertexProgram> second;
  device->CreateVertexProgram(second);
  // The old program in first is released before a new id is asked for, so its delete comes ahead
  // of the first glGenProgramsNV.
  EXPECT_EQ(calls, (std::vector<std::string>{"glDeleteProgramsNV(1, 1)", "glGenProgramsNV(1)", "glGenProgramsNV(1)"}));
  TRef<I3dOpenglVertexProgram> firstGL, secondGL;
  ASSERT_TRUE(Supports(first.Get(), firstGL));
  ASSERT_TRUE(Supports(second.Get(), secondGL));
  EXPECT_EQ(firstGL->GetProgramId(), 7u);
  EXPECT_EQ(secondGL->GetProgramId(), 8u);
}

TEST_F(DevicePrograms, SetVertexProgramBindsAndApplies) {
  TRef<I3dDevice> device = new T3dOpenGLDevice();
  TRef<I3dVertexProgram> program;
  device->CreateVertexProgram(program);
  program->SetConstant4(3, 1, 0, 0, 1);
  program->SetTrackMatrix(0, mkModelViewProjection, trIdentity);
  // Drops the glGenProgramsNV of the creation, so that the comparison covers SetVertexProgram
  // alone.
  calls.clear();
  device->SetVertexProgram(program);
  // The program is bound before its slots are applied, and the slots go out by number, so the
  // matrix in slot 0 precedes the constant in slot 3 although it was set later.
  EXPECT_EQ(calls, (std::vector<std::string>{"glEnable(0x8620)", "glBindProgramNV(0x8620, 7)",
                                             "glTrackMatrixNV(0x8620, 0, 0x8629, 0x862A)",
                                             "glProgramParameter4fNV(0x8620, 3, 1, 0, 0, 1)"}));
  calls.clear();
  device->SetVertexProgram(nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"glDisable(0x8620)"});
}

TEST_F(DevicePrograms, ABindAfterTextRunsTheProgramLoadedBefore) {
  const TDebugStringSink savedSink = DebugStringSink;
  DebugStringSink = [](const char*) {};
  TRef<I3dDevice> device = new T3dOpenGLDevice();
  TRef<I3dVertexProgram> program;
  device->CreateVertexProgram(program);
  program->LoadProgram("!!VP1.0 END", 11);
  program->LoadFromText("outVertex = inNormal;");
  DebugStringSink = savedSink;
  calls.clear();
  device->SetVertexProgram(program);
  // No slot was set, so enabling and binding are the whole sequence. LoadFromText left id 7 in
  // place, and the bind does not load anything again.
  EXPECT_EQ(calls, (std::vector<std::string>{"glEnable(0x8620)", "glBindProgramNV(0x8620, 7)"}));
}

// ---- Storage areas ----

using StoreageArea = ProgramFakes;

TEST_F(StoreageArea, NothingWithoutBufferRegions) {
  ExtensionStates[extWGL_ARB_buffer_region] = TExtensionState{esAdvertised};
  TRef<T3dOpenGLDevice> device = new T3dOpenGLDevice();
  // A current context is present, so the missing extension is the one reason for getting no area.
  device->CurrentContext = new TFakeGLContext(42, 64, 64);
  TRef<I3dStoreageArea> area = new T3dOpenglStoreageArea(5, nullptr);
  calls.clear();
  device->CreateStoreageArea({sbBackColor}, area);
  EXPECT_FALSE(area);
  EXPECT_EQ(calls, std::vector<std::string>{"wglDeleteBufferRegionARB(5)"}) << "only the old area was released";
}

TEST_F(StoreageArea, BuffersBecomeTheRegionMaskOfThePrimaryContext) {
  ExtensionStates[extWGL_ARB_buffer_region] = TExtensionState{esUsable};
  TRef<T3dOpenGLDevice> device = new T3dOpenGLDevice();
  device->CurrentContext = new TFakeGLContext(42, 64, 64);
  // Each buffer is one bit of the region mask and the bits are combined: back colour and depth
  // give 2 | 4 = 6, all four give 15, and an empty set still asks for a region with mask 0.
  const struct {
    T3dStoreageBuffers buffers;
    int mask;
  } cases[] = {
      {{sbFrontColor}, 1}, {{sbBackColor}, 2}, {{sbDepth}, 4}, {{sbStencil}, 8},
      {{sbBackColor, sbDepth}, 6}, {{sbFrontColor, sbBackColor, sbDepth, sbStencil}, 15}, {{}, 0},
  };
  for (const auto& c : cases) {
    // The area of the previous round is released at the end of its scope and records a delete;
    // clearing keeps that out of this round's comparison.
    calls.clear();
    TRef<I3dStoreageArea> area;
    device->CreateStoreageArea(c.buffers, area);
    ASSERT_TRUE(area);
    EXPECT_EQ(calls, std::vector<std::string>{"wglCreateBufferRegionARB(42, 0, " + std::to_string(c.mask) + ")"});
    calls.clear();
    area->SaveBuffer(1, 2, 3, 4);
    // The 99 returned by the create fake comes back as the first argument, so the area kept the
    // handle it was given.
    EXPECT_EQ(calls, std::vector<std::string>{"wglSaveBufferRegionARB(99, 1, 2, 3, 4)"});
  }
}

TEST_F(StoreageArea, AnAreaKeepsItsDeviceAndFreesItsRegion) {
  ExtensionStates[extWGL_ARB_buffer_region] = TExtensionState{esUsable};
  TRef<T3dOpenGLDevice> device = new T3dOpenGLDevice();
  device->CurrentContext = new TFakeGLContext(42, 64, 64);
  const int32_t before = device->RefCount();
  TRef<I3dStoreageArea> area;
  device->CreateStoreageArea({sbBackColor}, area);
  // An area holds one counted reference to its device, so the device outlives its areas. Releasing
  // the area gives the reference back and deletes the region.
  EXPECT_EQ(device->RefCount(), before + 1);
  calls.clear();
  area.Reset();
  EXPECT_EQ(device->RefCount(), before);
  EXPECT_EQ(calls, std::vector<std::string>{"wglDeleteBufferRegionARB(99)"});
}

TEST_F(StoreageArea, WithoutAPrimaryContextTheDriverMakesNoRegion) {
  ExtensionStates[extWGL_ARB_buffer_region] = TExtensionState{esUsable};
  // The driver is made to return no region and to refuse its use, as it would for the null device
  // context passed here.
  nextRegion = 0;
  regionAnswer = 0;
  TRef<I3dDevice> device = new T3dOpenGLDevice();
  TRef<I3dStoreageArea> area;
  device->CreateStoreageArea({sbBackColor}, area);
  // A failed region does not show in the result of CreateStoreageArea: the area is there all the
  // same, and the failure appears as an exception at the first save.
  ASSERT_TRUE(area);
  EXPECT_EQ(calls, std::vector<std::string>{"wglCreateBufferRegionARB(0, 0, 2)"});
  EXPECT_RAISES(area->SaveBuffer(0, 0, 1, 1), smallSysUtils::Exception, "SaveBufferError");
}

TEST_F(StoreageArea, SavesAndRestoresRectangles) {
  // Saving and restoring a given rectangle needs no device, so null will do; SaveAll and
  // RestoreAll are the ones that ask it for the active context.
  TRef<I3dStoreageArea> area = new T3dOpenglStoreageArea(99, nullptr);
  EXPECT_TRUE(area->SaveBuffer(10, 20, 30, 40));
  EXPECT_TRUE(area->RestoreBuffer(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(calls, (std::vector<std::string>{"wglSaveBufferRegionARB(99, 10, 20, 30, 40)",
                                             "wglRestoreBufferRegionARB(99, 1, 2, 3, 4, 5, 6)"}));
}

TEST_F(StoreageArea, DriverFailuresRaise) {
  regionAnswer = 0;
  TRef<TTestDevice> device = new TTestDevice();
  // The 8 x 8 active context gives SaveAll and RestoreAll a size, so that they get as far as the
  // driver and fail there.
  device->Active = new TFakeContext(8, 8, 1);
  TRef<I3dStoreageArea> area = new T3dOpenglStoreageArea(99, TRef<I3dDevice>(device.Get()));
  EXPECT_RAISES(area->SaveBuffer(0, 0, 8, 8), smallSysUtils::Exception, "SaveBufferError");
  EXPECT_RAISES(area->RestoreBuffer(0, 0, 8, 8, 0, 0), smallSysUtils::Exception, "RestoreBufferError");
  EXPECT_RAISES(area->SaveAll(), smallSysUtils::Exception, "SaveBufferError");
  EXPECT_RAISES(area->RestoreAll(), smallSysUtils::Exception, "RestoreBufferError");
}

TEST_F(StoreageArea, TheWholeAreaIsTheActiveContext) {
  TRef<TTestDevice> device = new TTestDevice();
  device->Active = new TFakeContext(1024, 512, 1);
  TRef<I3dStoreageArea> area = new T3dOpenglStoreageArea(99, TRef<I3dDevice>(device.Get()));
  EXPECT_TRUE(area->SaveAll());
  // The size is read at each call and not remembered from the save, so the restore covers 640 x
  // 480 although 1024 x 512 was saved.
  device->Active = new TFakeContext(640, 480, 1);
  EXPECT_TRUE(area->RestoreAll());
  EXPECT_EQ(calls, (std::vector<std::string>{"wglSaveBufferRegionARB(99, 0, 0, 1024, 512)",
                                             "wglRestoreBufferRegionARB(99, 0, 0, 640, 480, 0, 0)"}));
}

TEST_F(StoreageArea, WithoutAnActiveContextTheWholeAreaFails) {
  TRef<TTestDevice> device = new TTestDevice();
  TRef<I3dStoreageArea> area = new T3dOpenglStoreageArea(99, TRef<I3dDevice>(device.Get()));
  EXPECT_RAISES(area->SaveAll(), smallSysUtils::Exception, "SaveBufferError");
  EXPECT_RAISES(area->RestoreAll(), smallSysUtils::Exception, "RestoreBufferError");
  // Without an active context there is no size, and both operations raise before calling the
  // driver, with the same texts as a driver failure.
  EXPECT_EQ(calls, std::vector<std::string>{});
}

// ---- Storage areas on the test window's real buffer regions ----

class StoreageAreaOnWindow : public GLTestWindow {
 protected:
  void SetUp() override {
    GLTestWindow::SetUp();
    // A fatal failure in the base SetUp returns from that function alone. Without this check the
    // rest would run on a window or context that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ExtensionStates[extWGL_ARB_buffer_region].Contains(esUsable));
    device_ = new TTestDevice();
    device_->CurrentContext = new TFakeGLContext(dc_, kWidth, kHeight);
    // One context serves as the primary one, whose device context the region is made for, and as
    // the active one, whose size SaveAll and RestoreAll use.
    device_->Active = device_->CurrentContext;
    // The scissor test also limits glClear, so it has to be off for ClearTo to fill the window.
    glDisable(GL_SCISSOR_TEST);
  }
  void TearDown() override {
    // The device goes first, while the window and its GL context are still there for whatever its
    // release does.
    device_ = nullptr;
    GLTestWindow::TearDown();
  }

  static void ClearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  TRef<TTestDevice> device_;
};

const TPixel kRed{255, 0, 0, 255};
const TPixel kBlue{0, 0, 255, 255};

TEST_F(StoreageAreaOnWindow, RestoresASavedRectangle) {
  TRef<I3dStoreageArea> area;
  device_->CreateStoreageArea({sbBackColor}, area);
  ASSERT_TRUE(area);
  ClearTo(1, 0, 0);
  EXPECT_TRUE(area->SaveBuffer(0, 0, 64, 64));
  ClearTo(0, 0, 1);
  ASSERT_EQ(ReadPixel(10, 10), kBlue);
  EXPECT_TRUE(area->RestoreBuffer(0, 0, 32, 32, 0, 0));
  // Copies the 16 x 16 block at (8, 8) of the region to (128, 100). It fills 128 to 143 across and
  // 100 to 115 up, so (143, 115) is the last red pixel and (144, 116) lies just outside.
  EXPECT_TRUE(area->RestoreBuffer(128, 100, 16, 16, 8, 8));
  EXPECT_EQ(ReadPixel(0, 0), kRed);
  EXPECT_EQ(ReadPixel(31, 31), kRed);
  EXPECT_EQ(ReadPixel(32, 32), kBlue);
  EXPECT_EQ(ReadPixel(128, 100), kRed);
  EXPECT_EQ(ReadPixel(143, 115), kRed);
  EXPECT_EQ(ReadPixel(144, 116), kBlue);
  EXPECT_EQ(ReadPixel(200, 200), kBlue);
}

TEST_F(StoreageAreaOnWindow, SavesAndRestoresTheWholeActiveContext) {
  TRef<I3dStoreageArea> area;
  device_->CreateStoreageArea({sbBackColor, sbDepth}, area);
  ASSERT_TRUE(area);
  ClearTo(1, 0, 0);
  EXPECT_TRUE(area->SaveAll());
  ClearTo(0, 0, 1);
  EXPECT_TRUE(area->RestoreAll());
  // The two opposite corners show that the restore reaches the full width and height; a size one
  // short would leave the last pixel blue.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}, std::pair{100, 37}})
    EXPECT_EQ(ReadPixel(x, y), kRed) << x << ", " << y;
}

}  // namespace
