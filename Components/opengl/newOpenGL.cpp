// The binding's variables, the loading of "opengl32.dll" and "glu32.dll", the extension table
// with its resolution rules, the whole-token search, the GL error check and the floating-point
// environment set when the program starts.
#include "Components/opengl/newOpenGL.h"

#include <fenv.h>

#include <cfenv>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "platform/win/Modules.h"

namespace newOpenGLGdi {
// The window layer's SetPixelFormat (newOpenGLGdi.cpp).
FARPROC SetPixelFormatEntry();
}  // namespace newOpenGLGdi

namespace newOpenGL {

#define NEWGL_GL(name, result, parameters) result(*name) parameters = nullptr;
#define NEWGL_WGL(name, result, parameters) result(*name) parameters = nullptr;
#define NEWGL_GLU(name, result, parameters) result(*name) parameters = nullptr;
#define NEWGL_EXT(group, name, result, parameters) result(*name) parameters = nullptr;
#include "Components/opengl/newOpenGLProcs.h"

// The core names: 112 of OpenGL 1.1 and 14 of WGL from "opengl32.dll", 3 from "glu32.dll".
#define NEWGL_GL(name, result, parameters) +1
constexpr int glNameCount = 0
#include "Components/opengl/newOpenGLProcs.h"
    ;
#define NEWGL_WGL(name, result, parameters) +1
constexpr int wglNameCount = 0
#include "Components/opengl/newOpenGLProcs.h"
    ;
#define NEWGL_GLU(name, result, parameters) +1
constexpr int gluNameCount = 0
#include "Components/opengl/newOpenGLProcs.h"
    ;
static_assert(glNameCount == 112 && wglNameCount == 14 && gluNameCount == 3);

HMODULE GLHandle = 0;
HMODULE GLUHandle = 0;
TExtensionState ExtensionStates[ExtensionCount] = {};
uint32_t LastGLError = 0;

namespace {

// The groups of extension entry points of the list, one per row that resolves some.
enum TProcGroup {
  grpMultitexture,
  grpCompiledVertexArray,
  grpDrawRangeElements,
  grpBlendMinmax,
  grpSecondaryColor,
  grpVertexArrayRange,
  grpEvaluators,
  grpFence,
  grpVertexProgram,
  grpWglExtensionsString,
  grpWglPixelFormat,
  grpWglBufferRegion,
  grpWglPbuffer,
  grpWglRenderTexture,
  grpWglSwapControl,
  grpDrawMesh,
};

constexpr TExtensionState UsableOnly = {esUsable};               // 2
constexpr TExtensionState Listed = {esUsable, esAdvertised};     // 6

// The entry point of a library by name; a library that did not load gives nothing (module 0
// would be the program itself).
template <class F>
void ResolveFrom(HMODULE module, F& variable, const char* name) {
  variable = module != 0 ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

// An extension entry point from the driver; null for a name it does not offer.
template <class F>
void ResolveExtension(F& variable, const char* name) {
  variable = reinterpret_cast<F>(wglGetProcAddress != nullptr ? wglGetProcAddress(name) : nullptr);
}

// Resolves every entry point of one group, in the order of the list.
void ResolveGroup(TProcGroup group) {
#define NEWGL_EXT(grp, name, result, parameters) \
  if (group == grp) ResolveExtension(name, #name);
#include "Components/opengl/newOpenGLProcs.h"
}

// "listed -> 6": the state becomes 6 when the name is listed, else it stays as it was.
void SetWhenListed(TExtension row, const char* extensions, const char* name) {
  if (CheckExtension(extensions, name)) ExtensionStates[row] = Listed;
}

// The entry points of a row are asked for only when its name is listed.
void ResolveWhenListed(TExtension row, const char* extensions, const char* name, TProcGroup group) {
  if (!CheckExtension(extensions, name)) return;
  ResolveGroup(group);
  ExtensionStates[row] = Listed;
}

// The WGL part of the table, tested in the WGL extension string of dc only. Without
// wglGetExtensionsStringARB no WGL state is touched and nothing more is resolved.
void ReadWglExtensions(HDC dc) {
  ExtensionStates[extWGL_ARB_extensions_string] = {};
  ResolveGroup(grpWglExtensionsString);
  if (wglGetExtensionsStringARB == nullptr) return;
  ExtensionStates[extWGL_ARB_extensions_string] = Listed;
  const char* wglExtensions = wglGetExtensionsStringARB(dc);

  ExtensionStates[extWGL_ARB_pixel_format] = {};
  ResolveGroup(grpWglPixelFormat);
  if (wglChoosePixelFormatARB != nullptr) ExtensionStates[extWGL_ARB_pixel_format] = Listed;

  ResolveWhenListed(extWGL_ARB_buffer_region, wglExtensions, "WGL_ARB_buffer_region", grpWglBufferRegion);

  ExtensionStates[extWGL_ARB_pbuffer] = {};
  ResolveGroup(grpWglPbuffer);
  if (wglCreatePbufferARB != nullptr && wglQueryPbufferARB != nullptr) {
    ExtensionStates[extWGL_ARB_pbuffer] = Listed;
  }

  ResolveGroup(grpWglRenderTexture);
  SetWhenListed(extWGL_ARB_render_texture, wglExtensions, "WGL_ARB_render_texture");

  ResolveWhenListed(extWGL_EXT_swap_control, wglExtensions, "WGL_EXT_swap_control", grpWglSwapControl);

  ResolveGroup(grpDrawMesh);
}

// Keeps every floating-point exception masked from start-up on.
struct TFloatingPointSetup {
  TFloatingPointSetup() { SetFloatingPointEnvironment(); }
} floatingPointSetup;

}  // namespace

bool InitOpenGL() {
  GLHandle = LoadLibraryA("opengl32.dll");
  GLUHandle = LoadLibraryA("glu32.dll");
  if (GLHandle == 0 && GLUHandle == 0) return false;
  LoadOpenGLProcs();
  return true;
}

// The OpenGL library has no SetPixelFormat on this platform; GDI's (the window layer's) is
// taken instead.
void LoadOpenGLProcs() {
#define NEWGL_GL(name, result, parameters) ResolveFrom(GLHandle, name, #name);
#define NEWGL_WGL(name, result, parameters) ResolveFrom(GLHandle, name, #name);
#define NEWGL_GLU(name, result, parameters) ResolveFrom(GLUHandle, name, #name);
#include "Components/opengl/newOpenGLProcs.h"
  if (GLHandle != 0 && SetPixelFormat == nullptr) {
    SetPixelFormat = reinterpret_cast<decltype(SetPixelFormat)>(newOpenGLGdi::SetPixelFormatEntry());
  }
}

// The GL rows in table order, then the WGL rows.
void ReadExtensions(HDC dc) {
  const char* extensions =
      glGetString != nullptr ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;

  SetWhenListed(extARB_texture_compression, extensions, "GL_ARB_texture_compression");
  SetWhenListed(extEXT_separate_specular_color, extensions, "GL_EXT_separate_specular_color");
  SetWhenListed(extEXT_texture_env_combine, extensions, "GL_EXT_texture_env_combine");
  SetWhenListed(extARB_texture_env_combine, extensions, "GL_ARB_texture_env_combine");
  SetWhenListed(extARB_texture_env_dot3, extensions, "GL_ARB_texture_env_dot3");

  // Texture units work whenever the driver exports the three calls they need, advertised or not.
  ResolveGroup(grpMultitexture);
  ExtensionStates[extARB_multitexture] = {};
  if (glMultiTexCoord2fARB != nullptr && glActiveTextureARB != nullptr && glClientActiveTextureARB != nullptr) {
    ExtensionStates[extARB_multitexture] = UsableOnly;
  }
  SetWhenListed(extARB_multitexture, extensions, "GL_ARB_multitexture");

  if (CheckExtension(extensions, "GL_ARB_texture_cube_map") ||
      CheckExtension(extensions, "GL_EXT_texture_cube_map")) {
    ExtensionStates[extTexture_cube_map] = Listed;
  }

  // From here on glTexImage3D is the driver's EXT entry point.
  ResolveExtension(glTexImage3D, "glTexImage3DEXT");
  if (glTexImage3D != nullptr) ExtensionStates[extEXT_texture3D] = UsableOnly;
  SetWhenListed(extEXT_texture3D, extensions, "GL_EXT_texture3D");

  SetWhenListed(extIBM_texture_mirrored_repeat, extensions, "GL_IBM_texture_mirrored_repeat");
  SetWhenListed(extEXT_texture_edge_clamp, extensions, "GL_EXT_texture_edge_clamp");
  SetWhenListed(extARB_texture_border_clamp, extensions, "GL_ARB_texture_border_clamp");
  ResolveWhenListed(extEXT_compiled_vertex_array, extensions, "GL_EXT_compiled_vertex_array",
                    grpCompiledVertexArray);
  ResolveWhenListed(extEXT_draw_range_elements, extensions, "GL_EXT_draw_range_elements",
                    grpDrawRangeElements);
  ResolveWhenListed(extEXT_blend_minmax, extensions, "GL_EXT_blend_minmax", grpBlendMinmax);
  SetWhenListed(extEXT_blend_subtract, extensions, "GL_EXT_blend_subtract");
  // extModelview_matrix2 is never set.

  ResolveGroup(grpSecondaryColor);
  SetWhenListed(extEXT_secondary_color, extensions, "GL_EXT_secondary_color");

  SetWhenListed(extSGIS_generate_mipmap, extensions, "GL_SGIS_generate_mipmap");
  ResolveWhenListed(extNV_vertex_array_range, extensions, "GL_NV_vertex_array_range", grpVertexArrayRange);
  SetWhenListed(extNV_vertex_array_range2, extensions, "GL_NV_vertex_array_range2");
  ResolveWhenListed(extNV_evaluators, extensions, "GL_NV_evaluators", grpEvaluators);
  ResolveWhenListed(extNV_fence, extensions, "GL_NV_fence", grpFence);
  ResolveWhenListed(extNV_vertex_program, extensions, "GL_NV_vertex_program", grpVertexProgram);
  SetWhenListed(extNV_texture_shader, extensions, "GL_NV_texture_shader");

  ReadWglExtensions(dc);
}

// An occurrence counts when a space or the start of the text stands before it and a space or
// the end after it. The next search starts after the occurrence: a token cannot begin inside
// it, since the name holds no space.
bool CheckExtension(const char* Extensions, const std::string& Name) {
  if (Name.empty() || Name.find(' ') != std::string::npos) return false;
  const char* occurrence = smallSysUtils::StrPos(Extensions, Name.c_str());
  while (occurrence != nullptr) {
    const bool startsToken = occurrence == Extensions || occurrence[-1] == ' ';
    const char after = occurrence[Name.size()];
    if (startsToken && (after == ' ' || after == '\0')) return true;
    occurrence = smallSysUtils::StrPos(occurrence + Name.size(), Name.c_str());
  }
  return false;
}

bool ReadGLError() {
  LastGLError = glGetError();
  return LastGLError == GL_NO_ERROR;
}

// Traps stay off in both the SSE and the x87 unit (fedisableexcept masks both); the x87 unit
// keeps 64-bit mantissas for long double arithmetic.
void SetFloatingPointEnvironment() {
  fedisableexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
  fpu_control_t word;
  _FPU_GETCW(word);
  word |= _FPU_EXTENDED;
  _FPU_SETCW(word);
#endif
}

}  // namespace newOpenGL
