// Tests of the OpenGL binding: the whole-token search, the extension table's rules through a
// recording driver installed in the function variables, the GL error check, the floating-point
// environment, and the loading and the extension table against Mesa's driver in the X server.
#include "Components/opengl/newOpenGL.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "Components/core/Korvo3dExceptions.h"
#include "tests/support/Raises.h"
// Last: the X headers' macros would clash with what comes before.
#include "tests/opengl/GLWindowFixture.h"

using namespace newOpenGL;

namespace {

// ---- Whole-token search ----

struct TTokenCase {
  const char* extensions;  // may be null
  const char* name;
  bool listed;
};

// The first row is the trap for a plain substring search: the 24 characters of
// "GL_NV_vertex_array_range" do occur at the start of the text, but the token goes on with a 2, so
// the name is not listed. An empty name, or one holding a space, can't be a token and has to give
// false even where it matches as text.
const TTokenCase tokenCases[] = {
    {"GL_NV_vertex_array_range2 GL_NV_fence", "GL_NV_vertex_array_range", false},
    {"GL_NV_vertex_array_range2 GL_NV_fence", "GL_NV_vertex_array_range2", true},
    {"GL_NV_vertex_array_range2 GL_NV_fence", "GL_NV_fence", true},
    {"GL_EXT_texture3D", "GL_EXT_texture3D", true},                            // the whole text
    {"GL_EXT_texture3D GL_ARB_multitexture", "GL_EXT_texture3D", true},        // first token
    {"GL_EXT_texture3D GL_ARB_multitexture", "GL_ARB_multitexture", true},     // last token
    {"GL_ARB_multitexture XGL_EXT_texture3D", "GL_EXT_texture3D", false},      // a letter before it
    {"XGL_EXT_texture3D GL_EXT_texture3D", "GL_EXT_texture3D", true},          // a later occurrence
    {"GL_EXT_texture3D_extra", "GL_EXT_texture3D", false},                     // longer token
    {"GL_A  GL_B ", "GL_B", true},                                             // runs of spaces
    {"gl_ext_texture3d", "GL_EXT_texture3D", false},                           // case-sensitive
    {"GL_A GL_B", "", false},                                                  // empty name
    {"", "", false},
    {"GL_A GL_B", "GL_A GL_B", false},                                         // a name with a space
    {"GL_A GL_B", "GL_A ", false},
    {nullptr, "GL_A", false},                                                  // no text
    {"", "GL_A", false},
};

TEST(CheckExtension, ListsWholeTokensOnly) {
  // The cases share one test, and the streamed message names the pair that failed.
  for (const TTokenCase& c : tokenCases) {
    const std::string text = c.extensions != nullptr ? c.extensions : "(null)";
    EXPECT_EQ(CheckExtension(c.extensions, c.name), c.listed) << '"' << c.name << "\" in \"" << text << '"';
    if (c.extensions != nullptr) {
      EXPECT_EQ(std::string(c.extensions), text) << "the text is not modified";
    }
  }
}

// ---- A recording driver in the function variables ----

struct TFakeDriver {
  // No value and an empty string are different inputs: the first makes the driver answer null, the
  // second makes it answer a valid text without tokens.
  std::optional<std::string> glExtensions;  // nullopt: glGetString answers null
  std::set<std::string> exported;           // what wglGetProcAddress answers for
  std::string wglExtensions;
  // Refused names are recorded too, in the order of asking, so a test can tell where the asking
  // stopped.
  std::vector<std::string> asked;           // every name wglGetProcAddress was asked for
  std::vector<HDC> wglStringDCs;            // the DCs wglGetExtensionsStringARB was called with
  std::vector<GLenum> errors;               // pending GL errors, oldest first
};

// The function variables hold plain function pointers, which carry no object, so the fakes find
// their state through this global. They use it without a null check: it points to the fixture's
// driver from SetUp to TearDown, and the fakes may be called only in between.
TFakeDriver* driver = nullptr;

const GLubyte* FakeGetString(GLenum name) {
  // A request for another string than the extensions is answered with null as well.
  if (name != GL_EXTENSIONS || !driver->glExtensions) return nullptr;
  // The text belongs to the driver, so the pointer holds only until a test assigns glExtensions
  // again or the fixture goes.
  return reinterpret_cast<const GLubyte*>(driver->glExtensions->c_str());
}

const char* FakeGetExtensionsString(HDC dc) {
  driver->wglStringDCs.push_back(dc);
  return driver->wglExtensions.c_str();
}

// Like glGetError, it hands out one pending code per call and removes it: with {1282, 1281}
// pending, three calls give 1282, 1281 and GL_NO_ERROR.
GLenum FakeGetError() {
  if (driver->errors.empty()) return GL_NO_ERROR;
  const GLenum code = driver->errors.front();
  driver->errors.erase(driver->errors.begin());
  return code;
}

// Stands for every entry point but the WGL string; the binding never calls these.
void FakeEntry() {}

PROC FakeGetProcAddress(const char* name) {
  // Recorded before the export check, so that a name answered with null still shows up in the
  // list.
  driver->asked.emplace_back(name);
  if (driver->exported.count(name) == 0) return nullptr;
  // This entry point is really called for the WGL string, so it needs a function of the matching
  // signature. The others are only compared with null, for which one shared dummy is enough.
  if (std::string(name) == "wglGetExtensionsStringARB") return reinterpret_cast<PROC>(&FakeGetExtensionsString);
  return reinterpret_cast<PROC>(&FakeEntry);
}

// Every variable ReadExtensions resolves, by its name: the list's extension entry points and
// glTexImage3D, which becomes the EXT entry point.
std::map<std::string, void*> ExtensionVariables() {
  // The map is a snapshot of the pointers at the time of the call, so it has to be built after the
  // ReadExtensions call it is to judge.
  std::map<std::string, void*> variables;
// The list header expands this macro once per extension entry point. #name makes the key and
// newOpenGL::name the value, so an entry added to the list is checked here without a change to
// this function.
#define NEWGL_EXT(group, name, result, parameters) variables[#name] = reinterpret_cast<void*>(newOpenGL::name);
#include "Components/opengl/newOpenGLProcs.h"
  variables["glTexImage3D"] = reinterpret_cast<void*>(newOpenGL::glTexImage3D);
  return variables;
}

// Also empties glTexImage3D, which is not only an extension variable: a caller that needs the
// library's pointer later has to save it before this call.
void ClearExtensionVariables() {
#define NEWGL_EXT(group, name, result, parameters) newOpenGL::name = nullptr;
#include "Components/opengl/newOpenGLProcs.h"
  newOpenGL::glTexImage3D = nullptr;
}

// Installs the recording driver in glGetString, glGetError and wglGetProcAddress, with every
// extension state and entry point empty; puts the real ones back afterwards.
class FakeDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the fakes are installed, since they read it on their first call.
    driver = &fake_;
    savedGetString_ = glGetString;
    savedGetError_ = glGetError;
    savedGetProcAddress_ = wglGetProcAddress;
    // Has to be saved before ClearExtensionVariables below, which sets the variable to null.
    savedTexImage3D_ = glTexImage3D;
    for (TExtensionState& state : ExtensionStates) state = {};
    ClearExtensionVariables();
    glGetString = &FakeGetString;
    glGetError = &FakeGetError;
    wglGetProcAddress = &FakeGetProcAddress;
  }
  void TearDown() override {
    glGetString = savedGetString_;
    glGetError = savedGetError_;
    wglGetProcAddress = savedGetProcAddress_;
    ClearExtensionVariables();
    // Put back after the clearing, not before it: ClearExtensionVariables would wipe the restored
    // pointer, and later tests would find no glTexImage3D.
    glTexImage3D = savedTexImage3D_;
    for (TExtensionState& state : ExtensionStates) state = {};
    // By now the real functions are back in place, so nothing reaches the fakes through the
    // variables any more.
    driver = nullptr;
  }

  // GoogleTest makes a new fixture object for each test, so a test starts with no exports, no
  // recorded calls and no pending errors.
  TFakeDriver fake_;

 private:
  decltype(glGetString) savedGetString_ = nullptr;
  decltype(glGetError) savedGetError_ = nullptr;
  decltype(wglGetProcAddress) savedGetProcAddress_ = nullptr;
  decltype(glTexImage3D) savedTexImage3D_ = nullptr;
};

// ---- The extension table's rules ----

struct TStateCase {
  const char* what;
  std::optional<std::string> glExtensions;
  std::set<std::string> exported;
  // Reaches the binding only if exported holds wglGetExtensionsStringARB, the one way to ask for
  // it.
  std::string wglExtensions;
  // Values are what ToBits gives: 2 for usable alone, 6 for usable and advertised together. A row
  // that should be 0 is left out.
  std::map<TExtension, uint8_t> states;  // every other row must stay 0
  // These are names of variables, while exported holds names the driver knows. They differ for 3D
  // textures: the driver exports glTexImage3DEXT and the variable filled with it is glTexImage3D.
  std::set<std::string> resolved;        // every other variable must stay null
};

// Multitexture counts as usable only with these calls present. A case below exports two of them
// and glMultiTexCoord1fARB, but not glClientActiveTextureARB: the three exported pointers are
// resolved, yet the row stays 0.
const std::set<std::string> multitextureCalls = {"glActiveTextureARB", "glClientActiveTextureARB",
                                                 "glMultiTexCoord2fARB"};

// The cases keep apart what the table treats separately: whether a name is listed, whether its
// entry points exist, and which variables get filled. Some rows need only the name, some only the
// calls. Exports that a case leaves out of its resolved set are there to show that they are not
// picked up, as with glLockArraysEXT when only GL_EXT_blend_subtract is listed.
const std::vector<TStateCase>& StateCases() {
  // Built on the first call and kept, so the returned reference stays valid for the whole run.
  static const std::vector<TStateCase> cases = {
      {"nothing at all", std::nullopt, {}, "", {}, {}},
      {"multitexture exported but not advertised is usable only", "", multitextureCalls, "",
       {{extARB_multitexture, 2}}, multitextureCalls},
      {"multitexture advertised and exported", "GL_ARB_multitexture", multitextureCalls, "",
       {{extARB_multitexture, 6}}, multitextureCalls},
      {"multitexture without glClientActiveTextureARB is not usable", "",
       {"glActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord1fARB"}, "", {},
       {"glActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord1fARB"}},
      {"glTexImage3DEXT without GL_EXT_texture3D makes 3D textures usable", "", {"glTexImage3DEXT"}, "",
       {{extEXT_texture3D, 2}}, {"glTexImage3D"}},
      {"GL_EXT_texture3D with its entry point", "GL_EXT_texture3D", {"glTexImage3DEXT"}, "",
       {{extEXT_texture3D, 6}}, {"glTexImage3D"}},
      {"only the EXT combiners", "GL_EXT_texture_env_combine", {}, "", {{extEXT_texture_env_combine, 6}}, {}},
      {"NV_vertex_array_range2 and NV_fence", "GL_NV_vertex_array_range2 GL_NV_fence",
       {"glVertexArrayRangeNV", "glFlushVertexArrayRangeNV", "glGenFencesNV", "glSetFenceNV",
        "glGetFenceivNV"},
       "", {{extNV_vertex_array_range2, 6}, {extNV_fence, 6}}, {"glGenFencesNV", "glSetFenceNV"}},
      {"either cube map name", "GL_EXT_texture_cube_map", {}, "", {{extTexture_cube_map, 6}}, {}},
      {"entry points of a row are not asked for while its name is not listed", "GL_EXT_blend_subtract",
       {"glLockArraysEXT", "glBlendEquationEXT", "glBindProgramNV", "glMapControlPointsNV",
        "glDrawRangeElementsEXT"},
       "", {{extEXT_blend_subtract, 6}}, {}},
      {"listed rows resolve their entry points",
       "GL_EXT_compiled_vertex_array GL_EXT_draw_range_elements GL_EXT_blend_minmax GL_NV_evaluators "
       "GL_NV_vertex_program",
       {"glLockArraysEXT", "glUnlockArraysEXT", "glDrawRangeElementsEXT", "glBlendEquationEXT",
        "glEvalMapsNV", "glBindProgramNV", "glTrackMatrixNV"},
       "",
       {{extEXT_compiled_vertex_array, 6}, {extEXT_draw_range_elements, 6}, {extEXT_blend_minmax, 6},
        {extNV_evaluators, 6}, {extNV_vertex_program, 6}},
       {"glLockArraysEXT", "glUnlockArraysEXT", "glDrawRangeElementsEXT", "glBlendEquationEXT",
        "glEvalMapsNV", "glBindProgramNV", "glTrackMatrixNV"}},
      {"secondary colour calls are resolved whether listed or not", "", {"glSecondaryColor3fEXT"}, "", {},
       {"glSecondaryColor3fEXT"}},
      {"names without entry points",
       "GL_ARB_texture_compression GL_EXT_separate_specular_color GL_ARB_texture_env_combine "
       "GL_ARB_texture_env_dot3 GL_IBM_texture_mirrored_repeat GL_EXT_texture_edge_clamp "
       "GL_ARB_texture_border_clamp GL_EXT_secondary_color GL_SGIS_generate_mipmap GL_NV_texture_shader "
       "GL_ARB_texture_cube_map",
       {}, "",
       {{extARB_texture_compression, 6}, {extEXT_separate_specular_color, 6}, {extARB_texture_env_combine, 6},
        {extARB_texture_env_dot3, 6}, {extIBM_texture_mirrored_repeat, 6}, {extEXT_texture_edge_clamp, 6},
        {extARB_texture_border_clamp, 6}, {extEXT_secondary_color, 6}, {extSGIS_generate_mipmap, 6},
        {extNV_texture_shader, 6}, {extTexture_cube_map, 6}},
       {}},
      {"WGL names count in the WGL string only", "WGL_EXT_swap_control WGL_ARB_buffer_region",
       {"wglGetExtensionsStringARB", "wglSwapIntervalEXT", "wglCreateBufferRegionARB"}, "",
       {{extWGL_ARB_extensions_string, 6}}, {"wglGetExtensionsStringARB"}},
      {"the WGL extensions",
       "",
       {"wglGetExtensionsStringARB", "wglChoosePixelFormatARB", "wglGetPixelFormatAttribivARB",
        "wglCreateBufferRegionARB", "wglRestoreBufferRegionARB", "wglCreatePbufferARB", "wglQueryPbufferARB",
        "wglGetPbufferDCARB", "wglBindTexImageARB", "wglSwapIntervalEXT", "wglGetSwapIntervalEXT",
        "glDrawMeshNV"},
       "WGL_ARB_buffer_region WGL_ARB_render_texture WGL_EXT_swap_control",
       {{extWGL_ARB_extensions_string, 6}, {extWGL_ARB_pixel_format, 6}, {extWGL_ARB_buffer_region, 6},
        {extWGL_ARB_pbuffer, 6}, {extWGL_ARB_render_texture, 6}, {extWGL_EXT_swap_control, 6}},
       {"wglGetExtensionsStringARB", "wglChoosePixelFormatARB", "wglGetPixelFormatAttribivARB",
        "wglCreateBufferRegionARB", "wglRestoreBufferRegionARB", "wglCreatePbufferARB", "wglQueryPbufferARB",
        "wglGetPbufferDCARB", "wglBindTexImageARB", "wglSwapIntervalEXT", "wglGetSwapIntervalEXT",
        "glDrawMeshNV"}},
      {"a pbuffer needs both create and query; the pixel format state follows the choose call",
       "",
       {"wglGetExtensionsStringARB", "wglCreatePbufferARB", "wglGetPixelFormatAttribivARB",
        "wglCreateBufferRegionARB", "wglSwapIntervalEXT"},
       "WGL_ARB_pbuffer WGL_ARB_pixel_format",
       {{extWGL_ARB_extensions_string, 6}},
       {"wglGetExtensionsStringARB", "wglCreatePbufferARB", "wglGetPixelFormatAttribivARB"}},
  };
  return cases;
}

// Indexed by TExtension, so the order has to follow that enumeration: "texture_cube_map" at index
// 6 must be the row extTexture_cube_map. The names only label failures, so a wrong order would not
// fail a test but would blame the wrong row.
const char* const rowNames[ExtensionCount] = {
    "ARB_texture_compression", "EXT_separate_specular_color", "EXT_texture_env_combine",
    "ARB_texture_env_combine", "ARB_texture_env_dot3", "ARB_multitexture", "texture_cube_map",
    "EXT_texture3D", "IBM_texture_mirrored_repeat", "EXT_texture_edge_clamp", "ARB_texture_border_clamp",
    "EXT_compiled_vertex_array", "EXT_draw_range_elements", "EXT_blend_minmax", "EXT_blend_subtract",
    "modelview_matrix2", "EXT_secondary_color", "SGIS_generate_mipmap", "NV_vertex_array_range",
    "NV_vertex_array_range2", "NV_evaluators", "NV_fence", "NV_vertex_program", "NV_texture_shader",
    "WGL_ARB_extensions_string", "WGL_ARB_pixel_format", "WGL_ARB_buffer_region", "WGL_ARB_pbuffer",
    "WGL_ARB_render_texture", "WGL_EXT_swap_control",
};

TEST_F(FakeDriverTest, ReadExtensionsSetsTheTableByItsRules) {
  for (const TStateCase& c : StateCases()) {
    SCOPED_TRACE(c.what);
    // SetUp empties the table only once per test, and this test reads the extensions once per
    // case. Without the reset here, bits and pointers of the case before could pass for results of
    // this one.
    for (TExtensionState& state : ExtensionStates) state = {};
    ClearExtensionVariables();
    fake_.glExtensions = c.glExtensions;
    fake_.exported = c.exported;
    fake_.wglExtensions = c.wglExtensions;

    // The device context is an arbitrary number: the fake WGL call records it and does nothing
    // else with it.
    ReadExtensions(7);

    // Goes over the whole table, not just the rows the case names, so a bit set where none belongs
    // fails too. For the advertised multitexture case extARB_multitexture must give 6, and
    // extNV_fence, absent from the map, must give 0.
    for (int row = 0; row < ExtensionCount; ++row) {
      const auto expected = c.states.find(static_cast<TExtension>(row));
      EXPECT_EQ(ExtensionStates[row].ToBits(), expected != c.states.end() ? expected->second : 0)
          << rowNames[row];
    }
    for (const auto& [name, value] : ExtensionVariables()) {
      // Works in both directions: a pointer missing from its variable fails, and so does one that
      // was filled though the case does not list it.
      EXPECT_EQ(value != nullptr, c.resolved.count(name) == 1) << name;
    }
  }
}

TEST_F(FakeDriverTest, NoWglExtensionStringLeavesEveryWglStateEmpty) {
  fake_.glExtensions = "GL_ARB_multitexture";
  fake_.exported = {"wglChoosePixelFormatARB", "wglCreatePbufferARB", "wglQueryPbufferARB",
                    "wglSwapIntervalEXT", "glDrawMeshNV"};
  // Set on purpose although it can't be read: the function that returns it is not among the
  // exports. A state for either name would therefore have to come from somewhere else.
  fake_.wglExtensions = "WGL_EXT_swap_control WGL_ARB_buffer_region";
  // A state left over from before is reset too.
  ExtensionStates[extWGL_ARB_extensions_string] = {esUsable, esAdvertised};

  ReadExtensions(7);

  // Relies on the WGL rows lying next to each other in TExtension, from the extensions string to
  // the swap control. A WGL row added outside that range would not be looked at here.
  for (int row = extWGL_ARB_extensions_string; row <= extWGL_EXT_swap_control; ++row) {
    EXPECT_TRUE(ExtensionStates[row].Empty()) << rowNames[row];
  }
  // The driver does export this name and the two below; they stay null because reading stops once
  // the WGL string function is missing.
  EXPECT_EQ(glDrawMeshNV, nullptr);
  EXPECT_EQ(wglChoosePixelFormatARB, nullptr);
  EXPECT_EQ(wglCreatePbufferARB, nullptr);
  // Has to be fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(fake_.asked.empty());
  EXPECT_EQ(fake_.asked.back(), "wglGetExtensionsStringARB") << "nothing is asked for after it";
  EXPECT_TRUE(fake_.wglStringDCs.empty());
}

TEST_F(FakeDriverTest, WglExtensionStringIsReadFromTheGivenDC) {
  // The counterpart of the test above: with just this one export, the asking goes on to the end of
  // the WGL names even though each of them is refused.
  fake_.exported = {"wglGetExtensionsStringARB"};
  ReadExtensions(42);
  // The braces make a vector of one element with the value 42, so this checks the number of calls
  // as well as the device context: the string is read exactly once.
  EXPECT_EQ(fake_.wglStringDCs, std::vector<HDC>{42});
  EXPECT_EQ(fake_.asked.back(), "glDrawMeshNV") << "the last name asked for";
}

// The core glTexImage3D of the library is replaced even when the driver has no EXT one.
TEST_F(FakeDriverTest, TexImage3DBecomesTheExtensionEntryPoint) {
  // A non-null start value is what gives the null check below its meaning: the pointer can only be
  // null afterwards if ReadExtensions overwrote it.
  glTexImage3D = reinterpret_cast<decltype(glTexImage3D)>(&FakeEntry);
  fake_.glExtensions = "GL_EXT_texture3D";
  ReadExtensions(7);
  EXPECT_EQ(glTexImage3D, nullptr);
  // The mirror image of the table case with the entry point but no name, which gives 2: here the
  // name without the entry point gives 6.
  EXPECT_EQ(ExtensionStates[extEXT_texture3D].ToBits(), 6) << "listed is enough for the state";
}

// ---- The GL error check ----

TEST_F(FakeDriverTest, CheckGLErrorWithoutErrorIsTrue) {
  EXPECT_TRUE(CheckGLError<ESetTextureExeption>("setTexture failed"));
  // A check that finds no error leaves the code at zero.
  EXPECT_EQ(LastGLError, 0u);
}

TEST_F(FakeDriverTest, CheckGLErrorRaisesTheCallersClassWithTheCode) {
  // In decimal, as the messages print them, these are 1282 and 1281.
  fake_.errors = {GL_INVALID_OPERATION, GL_INVALID_VALUE};
  EXPECT_RAISES(CheckGLError<ESetTextureExeption>("setTexture failed"), ESetTextureExeption,
                "setTexture failed; errnum:1282");
  EXPECT_EQ(LastGLError, 1282u);
  // One code per call: the next one waits for the next check.
  EXPECT_RAISES(CheckGLError<EPBufferException>("pbuffer"), EPBufferException, "pbuffer; errnum:1281");
  // Both pending codes have been taken by the two checks above, so the third finds nothing.
  EXPECT_TRUE(CheckGLError<EPBufferException>("pbuffer"));
}

// ---- Floating-point environment ----

TEST(FloatingPoint, EveryExceptionMaskedAndRoundingToNearest) {
  // Flags left raised by earlier work would trap the moment they are unmasked on the x87 unit.
  std::feclearexcept(FE_ALL_EXCEPT);
  // Starts from a state that is wrong in both respects, with two traps enabled and rounding
  // upwards, so that the call below has to change both to pass.
  feenableexcept(FE_DIVBYZERO | FE_INVALID);
  std::fesetround(FE_UPWARD);

  SetFloatingPointEnvironment();

  // The result is the set of exceptions that trap, so 0 means that none does.
  EXPECT_EQ(fegetexcept(), 0);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
  fpu_control_t word;
  _FPU_GETCW(word);
  // The low six bits of the x87 control word are the exception masks, where a set bit means
  // masked.
  EXPECT_EQ(word & 0x3F, 0x3F) << "all six x87 exceptions masked";
  // Bits 8 and 9 select the precision; both set is the full 64-bit mantissa of long double.
  EXPECT_EQ(word & 0x300, 0x300) << "64-bit mantissa";
  // Bits 10 and 11 select the rounding; both clear is to nearest.
  EXPECT_EQ(word & 0xC00, 0) << "round to nearest";
#endif
  // Volatile keeps the compiler from working out the divisions itself, so they really run in the
  // environment just set. A trap left enabled would end the test with SIGFPE instead of giving
  // infinity or NaN.
  volatile float zero = 0.0f;
  EXPECT_TRUE(std::isinf(1.0f / zero));
  EXPECT_TRUE(std::isnan(zero / zero));
  // On x86-64 float arithmetic runs in the SSE unit and long double in the x87 unit, each with
  // masks of its own, so the division is tried in both.
  volatile long double zeroL = 0.0L;
  EXPECT_TRUE(std::isinf(1.0L / zeroL));
}

// ---- Against Mesa's driver ----

TEST(InitOpenGL, LoadsBothLibrariesAndResolvesTheCoreNames) {
  // Fatal, since the rest of the test looks at handles and pointers that this call fills.
  ASSERT_TRUE(InitOpenGL());
  EXPECT_NE(GLHandle, 0u);
  EXPECT_NE(GLUHandle, 0u);
  std::vector<std::string> missing;
// The same list header is read again, now with the macros for the core GL and GLU names. Each
// entry turns into a null check that notes its name.
#define NEWGL_GL(name, result, parameters) \
  if (newOpenGL::name == nullptr) missing.emplace_back(#name);
#define NEWGL_GLU(name, result, parameters) \
  if (newOpenGL::name == nullptr) missing.emplace_back(#name);
#include "Components/opengl/newOpenGLProcs.h"
  // The WGL calls the window layer provides; SetPixelFormat is its GDI one.
  const std::pair<const char*, void*> wgl[] = {
      {"wglCreateContext", reinterpret_cast<void*>(wglCreateContext)},
      {"wglDeleteContext", reinterpret_cast<void*>(wglDeleteContext)},
      {"wglGetCurrentContext", reinterpret_cast<void*>(wglGetCurrentContext)},
      {"wglGetCurrentDC", reinterpret_cast<void*>(wglGetCurrentDC)},
      {"wglGetProcAddress", reinterpret_cast<void*>(wglGetProcAddress)},
      {"wglMakeCurrent", reinterpret_cast<void*>(wglMakeCurrent)},
      {"wglShareLists", reinterpret_cast<void*>(wglShareLists)},
      {"wglSwapBuffers", reinterpret_cast<void*>(wglSwapBuffers)},
      {"wglDescribePixelFormat", reinterpret_cast<void*>(wglDescribePixelFormat)},
      {"SetPixelFormat", reinterpret_cast<void*>(SetPixelFormat)},
  };
  for (const auto& [name, value] : wgl) {
    if (value == nullptr) missing.emplace_back(name);
  }
  // Comparing the whole list with an empty one makes a single failure print every unresolved name
  // at once.
  EXPECT_EQ(missing, std::vector<std::string>{}) << "unresolved";
  for (const auto& [name, value] : ExtensionVariables()) {
    // Left out because the library has a core function of this name, so it may be set before
    // ReadExtensions replaces it.
    if (name != "glTexImage3D") {
      EXPECT_EQ(value, nullptr) << name << " waits for ReadExtensions";
    }
  }
}

// The words of an extension string.
std::set<std::string> Tokens(const char* text) {
  std::set<std::string> tokens;
  // A null text counts as empty. Extraction skips runs of white space, so "GL_A  GL_B " gives the
  // two words GL_A and GL_B. Looking a name up in the set is then an exact comparison that does
  // not depend on CheckExtension, the function under test.
  std::istringstream words(text != nullptr ? text : "");
  for (std::string word; words >> word;) tokens.insert(word);
  return tokens;
}

// Runs the binding on a real window and context, and starts and leaves each test with an empty
// table, since the states and variables are globals shared with the other tests.
class MesaExtensionsTest : public opengltest::GLWindowTest {
 protected:
  void SetUp() override {
    opengltest::GLWindowTest::SetUp();
    // Done after the base class has set up, so that whatever is in the table later comes from the
    // test's own ReadExtensions call.
    for (TExtensionState& state : ExtensionStates) state = {};
    ClearExtensionVariables();
  }
  void TearDown() override {
    opengltest::GLWindowTest::TearDown();
    for (TExtensionState& state : ExtensionStates) state = {};
    ClearExtensionVariables();
  }
};

TEST_F(MesaExtensionsTest, ReadExtensionsMatchesTheDriversStrings) {
  // A fatal failure inside a helper only returns from the helper; this macro ends the test as
  // well, so the extensions are not read without a current context.
  ASSERT_NO_FATAL_FAILURE(MakeCurrentContext());
  ReadExtensions(dc_);

  // What the show needs of Mesa, and what Mesa does not have.
  for (TExtension row : {extARB_multitexture, extEXT_texture_env_combine, extARB_texture_env_combine,
                         extTexture_cube_map, extEXT_texture3D}) {
    EXPECT_EQ(ExtensionStates[row].ToBits(), 6) << rowNames[row];
  }
  EXPECT_TRUE(ExtensionStates[extNV_vertex_program].Empty());
  EXPECT_TRUE(ExtensionStates[extNV_texture_shader].Empty());
  EXPECT_TRUE(ExtensionStates[extModelview_matrix2].Empty());
  EXPECT_NE(glActiveTextureARB, nullptr);
  EXPECT_NE(glClientActiveTextureARB, nullptr);
  EXPECT_NE(glMultiTexCoord2fARB, nullptr);
  EXPECT_NE(glTexImage3D, nullptr);
  // Follows from the empty vertex program row above: entry points of that row are not asked for
  // while its name is not listed.
  EXPECT_EQ(glBindProgramNV, nullptr);

  // Every row that tests one name is 6 exactly when the driver lists the name.
  const std::set<std::string> gl = Tokens(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  // With an empty set, each row below would be expected to be 0, and a driver string that was
  // never read could pass.
  ASSERT_FALSE(gl.empty());
  // Rows that don't hang on one name are left out: the cube map row accepts either of two names,
  // and the multitexture and 3D texture rows can be 2 through their entry points alone.
  const std::pair<TExtension, const char*> named[] = {
      {extARB_texture_compression, "GL_ARB_texture_compression"},
      {extEXT_separate_specular_color, "GL_EXT_separate_specular_color"},
      {extEXT_texture_env_combine, "GL_EXT_texture_env_combine"},
      {extARB_texture_env_combine, "GL_ARB_texture_env_combine"},
      {extARB_texture_env_dot3, "GL_ARB_texture_env_dot3"},
      {extIBM_texture_mirrored_repeat, "GL_IBM_texture_mirrored_repeat"},
      {extEXT_texture_edge_clamp, "GL_EXT_texture_edge_clamp"},
      {extARB_texture_border_clamp, "GL_ARB_texture_border_clamp"},
      {extEXT_compiled_vertex_array, "GL_EXT_compiled_vertex_array"},
      {extEXT_draw_range_elements, "GL_EXT_draw_range_elements"},
      {extEXT_blend_minmax, "GL_EXT_blend_minmax"},
      {extEXT_blend_subtract, "GL_EXT_blend_subtract"},
      {extEXT_secondary_color, "GL_EXT_secondary_color"},
      {extSGIS_generate_mipmap, "GL_SGIS_generate_mipmap"},
      {extNV_vertex_array_range, "GL_NV_vertex_array_range"},
      {extNV_vertex_array_range2, "GL_NV_vertex_array_range2"},
      {extNV_evaluators, "GL_NV_evaluators"},
      {extNV_fence, "GL_NV_fence"},
      {extNV_vertex_program, "GL_NV_vertex_program"},
      {extNV_texture_shader, "GL_NV_texture_shader"},
  };
  for (const auto& [row, name] : named) {
    // The value 2 fails in both branches: for these rows, being usable and being advertised go
    // together.
    EXPECT_EQ(ExtensionStates[row].ToBits(), gl.count(name) == 1 ? 6 : 0) << name;
  }
  // These two entry points are resolved just when their names are listed, so pointer and name must
  // agree whichever way this driver answers.
  EXPECT_EQ(glLockArraysEXT != nullptr, gl.count("GL_EXT_compiled_vertex_array") == 1);
  EXPECT_EQ(glBlendEquationEXT != nullptr, gl.count("GL_EXT_blend_minmax") == 1);

  // The WGL rows follow the window layer's WGL string.
  ASSERT_NE(wglGetExtensionsStringARB, nullptr);
  EXPECT_EQ(ExtensionStates[extWGL_ARB_extensions_string].ToBits(), 6);
  const std::set<std::string> wgl = Tokens(wglGetExtensionsStringARB(dc_));
  // This row and the pbuffer row follow their entry points rather than a name in the WGL string,
  // so they are not compared with the string as the three rows below are.
  EXPECT_EQ(ExtensionStates[extWGL_ARB_pixel_format].ToBits(), 6);
  EXPECT_EQ(ExtensionStates[extWGL_ARB_pbuffer].ToBits(), 6);
  for (const auto& [row, name] : {std::pair{extWGL_ARB_buffer_region, "WGL_ARB_buffer_region"},
                                  std::pair{extWGL_ARB_render_texture, "WGL_ARB_render_texture"},
                                  std::pair{extWGL_EXT_swap_control, "WGL_EXT_swap_control"}}) {
    EXPECT_EQ(ExtensionStates[row].ToBits(), wgl.count(name) == 1 ? 6 : 0) << name;
  }
  EXPECT_EQ(wglSwapIntervalEXT != nullptr, wgl.count("WGL_EXT_swap_control") == 1);
  EXPECT_EQ(glDrawMeshNV, nullptr) << "no driver here has it";
}

// The resolved entry points work on the current context, and the driver's errors reach the
// check with their codes.
TEST_F(MesaExtensionsTest, ResolvedEntryPointsWorkAndErrorsAreReported) {
  ASSERT_NO_FATAL_FAILURE(MakeCurrentContext());
  ReadExtensions(dc_);
  // Makes sure no earlier error is pending, since glGetError would hand it to a later check, which
  // would then blame the wrong call.
  ASSERT_TRUE(CheckGLError<ETextureExeption>("before"));

  // Texture unit names are consecutive, unit 0 being 0x84C0, so this is unit 1 and one less is
  // unit 0.
  constexpr GLenum GL_TEXTURE1_ARB = 0x84C1;
  constexpr GLenum GL_ACTIVE_TEXTURE_ARB = 0x84E0;
  glActiveTextureARB(GL_TEXTURE1_ARB);
  GLint active = 0;
  // Reading the unit back from the driver shows that the resolved pointer had its effect, not
  // merely that it is non-null.
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, static_cast<GLint>(GL_TEXTURE1_ARB));
  // Back to unit 0, so that the texture below is bound and uploaded there.
  glActiveTextureARB(GL_TEXTURE1_ARB - 1);

  constexpr GLenum GL_TEXTURE_3D = 0x806F;
  constexpr GLenum GL_RGBA = 0x1908;
  constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_3D, texture);
  // 4 x 4 x 4 texels of 4 bytes each, 256 bytes in all. A row takes 16 bytes, a multiple of the
  // default unpack alignment of 4, so the driver expects no padding between rows.
  const uint8_t texels[4 * 4 * 4 * 4] = {};
  glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(GL_RGBA), 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  EXPECT_TRUE(CheckGLError<ETextureExeption>("3D upload"));
  glDeleteTextures(1, &texture);

  // The driver answers with GL_INVALID_ENUM, 0x0500, which is the 1280 in the message below.
  glEnable(0xFFFF);  // no such capability
  EXPECT_RAISES(CheckGLError<ESetTextureExeption>("setTexture failed"), ESetTextureExeption,
                "setTexture failed; errnum:1280");
  // The check that raised has already taken the code from the driver, so the same check now
  // passes.
  EXPECT_TRUE(CheckGLError<ESetTextureExeption>("setTexture failed"));
}

}  // namespace
