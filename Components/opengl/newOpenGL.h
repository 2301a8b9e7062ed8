// The run-time binding of OpenGL, WGL and GLU: one process-wide function variable per entry
// point, under the function's own name and null until resolved; the extension table that the
// renderer tests before it uses an extension; the whole-token extension search and the GL error
// check. Nothing of OpenGL is linked: the libraries are loaded and searched when the first pixel
// format list is built.
//
// The variables live in namespace newOpenGL, apart from the window layer's functions of the same
// names (wglMakeCurrent, SetPixelFormat ...): a source that calls GL says
// `using namespace newOpenGL;` and must not include platform/win/Wgl.h.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Components/core/smallSysUtils.h"
#include "Components/opengl/glConstants.h"
#include "platform/rtl/Sets.h"
#include "platform/win/Handles.h"
#include "platform/win/PixelFormatDescriptor.h"

// The OpenGL scalar types, as the OpenGL ABI defines them.
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLvoid = void;
using GLbyte = signed char;
using GLshort = short;
using GLint = int;
using GLubyte = unsigned char;
using GLushort = unsigned short;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;


// Glyph outlines of wglUseFontOutlinesA; the binding only passes the pointer through.
struct GLYPHMETRICSFLOAT;

namespace newOpenGL {

// Every entry point's variable: `glBindTexture`, `wglMakeCurrent`, `gluBuild2DMipmaps` ...
#define NEWGL_GL(name, result, parameters) extern result(*name) parameters;
#define NEWGL_WGL(name, result, parameters) extern result(*name) parameters;
#define NEWGL_GLU(name, result, parameters) extern result(*name) parameters;
#define NEWGL_EXT(group, name, result, parameters) extern result(*name) parameters;
#include "Components/opengl/newOpenGLProcs.h"

// The two libraries, "opengl32.dll" and "glu32.dll"; 0 when not loaded. Never released.
extern HMODULE GLHandle;
extern HMODULE GLUHandle;

// One flag of an extension's state: esUsable (bit value 2) means the entry points the renderer
// needs are there, esAdvertised (bit value 4) that the name stands in the driver's extension
// string. The only states stored are 0, 2 and 6.
enum TExtensionFlag : uint8_t { esUsable = 1, esAdvertised = 2 };
using TExtensionState = TSet<TExtensionFlag>;
static_assert(sizeof(TExtensionState) == 1);

// The rows of the extension table, in the order ReadExtensions fills them.
enum TExtension : uint8_t {
  extARB_texture_compression,
  extEXT_separate_specular_color,
  extEXT_texture_env_combine,
  extARB_texture_env_combine,
  extARB_texture_env_dot3,
  extARB_multitexture,
  extTexture_cube_map,  // "GL_ARB_texture_cube_map" or "GL_EXT_texture_cube_map"
  extEXT_texture3D,
  extIBM_texture_mirrored_repeat,
  extEXT_texture_edge_clamp,
  extARB_texture_border_clamp,
  extEXT_compiled_vertex_array,
  extEXT_draw_range_elements,
  extEXT_blend_minmax,
  extEXT_blend_subtract,
  extModelview_matrix2,  // a second model-view matrix: no name is tested, always empty
  extEXT_secondary_color,
  extSGIS_generate_mipmap,
  extNV_vertex_array_range,
  extNV_vertex_array_range2,
  extNV_evaluators,
  extNV_fence,
  extNV_vertex_program,
  extNV_texture_shader,
  extWGL_ARB_extensions_string,
  extWGL_ARB_pixel_format,
  extWGL_ARB_buffer_region,
  extWGL_ARB_pbuffer,
  extWGL_ARB_render_texture,
  extWGL_EXT_swap_control,
};
constexpr int ExtensionCount = extWGL_EXT_swap_control + 1;

// The state of every row; all empty until ReadExtensions.
extern TExtensionState ExtensionStates[ExtensionCount];

// Whether a row's entry points are there, and whether its name stands in the driver's string.
inline bool Usable(TExtension extension) { return ExtensionStates[extension].Contains(esUsable); }
inline bool Advertised(TExtension extension) { return ExtensionStates[extension].Contains(esAdvertised); }

// Loads both libraries and resolves the core entry points; false (and nothing resolved) only
// when neither library loads.
bool InitOpenGL();
// Resolves the 129 core GL, WGL and GLU entry points from the two library handles.
void LoadOpenGLProcs();
// Reads the GL and WGL extension strings of the context current on dc, sets every extension
// state and resolves the extension entry points.
void ReadExtensions(HDC dc);
// True when Name stands in Extensions (a null-terminated text, may be null) as a whole token.
bool CheckExtension(const char* Extensions, const std::string& Name);

// The GL error code CheckGLError read last.
extern uint32_t LastGLError;
// Reads one GL error code into LastGLError; true when it is GL_NO_ERROR.
bool ReadGLError();

// The renderer's error check: reads one GL error; true when there is none, otherwise raises E
// (an engine exception class) with Msg, "; errnum:" and the code in decimal. Call sites read
// CheckGLError<ESetTextureExeption>("setTexture failed").
template <class E>
bool CheckGLError(const std::string& Msg) {
  static_assert(std::is_base_of_v<smallSysUtils::Exception, E>, "an engine exception class");
  if (ReadGLError()) return true;
  throw E(Msg + "; errnum:" + smallSysUtils::IntToStr(static_cast<int32_t>(LastGLError)));
}

// Masks every floating-point exception and rounds to nearest, with extended precision for the
// x87 unit where there is one. The unit runs it once when the program starts.
void SetFloatingPointEnvironment();

}  // namespace newOpenGL
