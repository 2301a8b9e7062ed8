// Buffer regions (WGL_ARB_buffer_region) by reading and drawing pixels: saving reads the
// rectangle of each buffer of the region into memory, restoring draws it back at the window
// position asked for, with every fragment operation that could change the pixels switched off
// for the moment and the caller's GL state put back afterwards.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/HandleTable.h"
#include "platform/win/WglExtensions.h"
#include "platform/win/WglInternal.h"
#include "platform/win/WindowsInternal.h"

namespace winimpl {
namespace {

struct TRegion {
  HDC dc = 0;
  UINT type = 0;
  int width = 0, height = 0;         // of what was saved; 0 when nothing is saved
  std::vector<uint8_t> front, back;  // RGBA
  std::vector<GLuint> depth;
  std::vector<uint8_t> stencil;
};

THandleTable<TRegion>& Regions() {
  static THandleTable<TRegion> table(kRegionHandles, kHandlesPerTable);
  return table;
}

constexpr UINT kAllBuffers = WGL_FRONT_COLOR_BUFFER_BIT_ARB | WGL_BACK_COLOR_BUFFER_BIT_ARB |
                             WGL_DEPTH_BUFFER_BIT_ARB | WGL_STENCIL_BUFFER_BIT_ARB;

// The buffers of the region that its drawable has.
UINT PresentBuffers(const TRegion& region) {
  TDrawable drawable;
  if (!DrawableOfDC(region.dc, drawable)) return 0;
  const PIXELFORMATDESCRIPTOR& d = FindPixelFormat(drawable.format)->descriptor;
  UINT present = WGL_FRONT_COLOR_BUFFER_BIT_ARB;
  if (d.dwFlags & PFD_DOUBLEBUFFER) present |= WGL_BACK_COLOR_BUFFER_BIT_ARB;
  if (d.cDepthBits) present |= WGL_DEPTH_BUFFER_BIT_ARB;
  if (d.cStencilBits) present |= WGL_STENCIL_BUFFER_BIT_ARB;
  return region.type & present;
}

// The region of handle when its device context is the current one, else null: the pixels are
// read and drawn with the current context.
TRegion* CurrentRegion(HANDLE handle) {
  TRegion* region = Regions().Find(handle);
  if (!region || !CurrentContext() || CurrentDC() != region->dc) return nullptr;
  return region;
}

template <typename F>
F GlProc(const char* name) {
  return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// Pixel transfer as drawing and reading need it: no scaling, biasing, mapping or zoom.
void PlainPixelTransfer() {
  const GLenum scales[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE,
                           GL_DEPTH_SCALE};
  const GLenum biases[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS, GL_DEPTH_BIAS};
  for (GLenum scale : scales) glPixelTransferf(scale, 1.0f);
  for (GLenum bias : biases) glPixelTransferf(bias, 0.0f);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  glPixelTransferi(GL_MAP_STENCIL, GL_FALSE);
  glPixelTransferi(GL_INDEX_SHIFT, 0);
  glPixelTransferi(GL_INDEX_OFFSET, 0);
  glPixelZoom(1.0f, 1.0f);
}

// Switches off what would change drawn pixels: tests, blending, fog, logic operation, every
// texture unit's targets, and the shading program.
void PlainFragments() {
  const GLenum off[] = {GL_ALPHA_TEST,           GL_BLEND, GL_DEPTH_TEST,     GL_STENCIL_TEST,
                        GL_SCISSOR_TEST,         GL_FOG,   GL_COLOR_LOGIC_OP, GL_COLOR_SUM,
                        GL_FRAGMENT_PROGRAM_ARB, GL_DITHER};
  for (GLenum state : off) glDisable(state);
  auto activeTexture = GlProc<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
                            GL_TEXTURE_RECTANGLE};
  for (GLint unit = 0; unit < units; ++unit) {
    if (activeTexture) activeTexture(GLenum(GL_TEXTURE0 + unit));
    for (GLenum target : targets) glDisable(target);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace
}  // namespace winimpl

using namespace winimpl;

HANDLE wglCreateBufferRegionARB(HDC dc, int layerPlane, UINT type) {
  TDrawable drawable;
  if (!DrawableOfDC(dc, drawable) || layerPlane != 0 || type == 0 || (type & ~kAllBuffers))
    return 0;
  TRegion region;
  region.dc = dc;
  region.type = type;
  return Regions().Add(std::move(region));
}

void wglDeleteBufferRegionARB(HANDLE region) { Regions().Remove(region); }

BOOL wglSaveBufferRegionARB(HANDLE handle, int x, int y, int width, int height) {
  TRegion* region = CurrentRegion(handle);
  if (!region || width < 0 || height < 0) return 0;
  region->front.clear();
  region->back.clear();
  region->depth.clear();
  region->stencil.clear();
  region->width = region->height = 0;
  if (width == 0 || height == 0) return 1;
  glFlush();
  const UINT buffers = PresentBuffers(*region);
  const size_t pixels = size_t(width) * size_t(height);
  GLint readBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  PlainPixelTransfer();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  if (buffers & WGL_FRONT_COLOR_BUFFER_BIT_ARB) {
    region->front.resize(pixels * 4);
    glReadBuffer(GL_FRONT);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, region->front.data());
  }
  if (buffers & WGL_BACK_COLOR_BUFFER_BIT_ARB) {
    region->back.resize(pixels * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, region->back.data());
  }
  if (buffers & WGL_DEPTH_BUFFER_BIT_ARB) {
    region->depth.resize(pixels);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, region->depth.data());
  }
  if (buffers & WGL_STENCIL_BUFFER_BIT_ARB) {
    region->stencil.resize(pixels);
    glReadPixels(x, y, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, region->stencil.data());
  }
  glPopClientAttrib();
  glPopAttrib();
  glReadBuffer(GLenum(readBuffer));
  region->width = width;
  region->height = height;
  return 1;
}

BOOL wglRestoreBufferRegionARB(HANDLE handle, int x, int y, int width, int height, int xSrc,
                               int ySrc) {
  TRegion* region = CurrentRegion(handle);
  if (!region || width < 0 || height < 0) return 0;
  auto windowPos = GlProc<PFNGLWINDOWPOS2IPROC>("glWindowPos2i");
  auto useProgram = GlProc<PFNGLUSEPROGRAMPROC>("glUseProgram");
  if (!windowPos) return 0;
  // Only the part of the source rectangle inside what was saved is drawn.
  const int left = std::max(xSrc, 0), bottom = std::max(ySrc, 0);
  const int right = std::min(xSrc + width, region->width);
  const int top = std::min(ySrc + height, region->height);
  if (left >= right || bottom >= top) return 1;
  glFlush();
  GLint program = 0;
  if (useProgram) glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  if (useProgram) useProgram(0);
  PlainPixelTransfer();
  PlainFragments();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, region->width);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, bottom);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, left);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  windowPos(x + (left - xSrc), y + (bottom - ySrc));
  const GLsizei w = right - left, h = top - bottom;
  if (!region->front.empty()) {
    glDrawBuffer(GL_FRONT);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, region->front.data());
  }
  if (!region->back.empty()) {
    glDrawBuffer(GL_BACK);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, region->back.data());
  }
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (!region->depth.empty()) {
    // Depth values are written only with the test on; ALWAYS lets every one through.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDrawPixels(w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, region->depth.data());
    glDisable(GL_DEPTH_TEST);
  }
  if (!region->stencil.empty()) {
    glStencilMask(~0u);
    glDrawPixels(w, h, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, region->stencil.data());
  }
  glPopClientAttrib();
  glPopAttrib();
  if (useProgram) useProgram(GLuint(program));
  return 1;
}
