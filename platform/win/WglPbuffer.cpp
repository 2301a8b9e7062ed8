// Pbuffers over GLX 1.3 pbuffers (WGL_ARB_pbuffer) and their binding to textures
// (WGL_ARB_render_texture). GLX cannot make a pbuffer's pixels a texture, so binding copies
// them: a context of the pbuffer's own format reads the chosen colour buffer, and the pixels
// become level 0 of the texture bound in the calling context.
#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/win/HandleTable.h"
#include "platform/win/WglExtensions.h"
#include "platform/win/WglInternal.h"
#include "platform/win/WindowsInternal.h"
#include "platform/win/XDisplay.h"

namespace winimpl {
namespace {

struct TPbuffer {
  GLXPbuffer pbuffer = 0;
  int format = 0;
  int width = 0, height = 0;  // as made, which WGL_PBUFFER_LARGEST_ARB may have reduced
  int textureFormat = WGL_NO_TEXTURE_ARB;
  int textureTarget = WGL_NO_TEXTURE_ARB;
  bool mipmapTexture = false;
  HDC dc = 0;
  bool destroyWaiting = false;  // destroyed while current: goes when no longer current
  std::set<int> bound;          // colour buffers bound to a texture
  GLXContext reader = nullptr;  // reads the pixels for binding; of the pbuffer's format
};

THandleTable<TPbuffer>& Pbuffers() {
  static THandleTable<TPbuffer> table(kPbufferHandles, kHandlesPerTable);
  return table;
}

// A pbuffer that has not been destroyed, or null.
TPbuffer* FindPbuffer(HPBUFFERARB pbuffer) {
  TPbuffer* p = Pbuffers().Find(pbuffer);
  return p && !p->destroyWaiting ? p : nullptr;
}

void Destroy(Display* display, HPBUFFERARB handle, TPbuffer& p) {
  TXErrorTrap trap;
  if (p.reader) glXDestroyContext(display, p.reader);
  glXDestroyPbuffer(display, p.pbuffer);
  trap.Release();
  Pbuffers().Remove(handle);
}

// The GL colour buffer of a WGL buffer name, when the pbuffer's format has it; else 0.
GLenum ColourBuffer(const TPbuffer& p, int buffer) {
  const PIXELFORMATDESCRIPTOR& d = FindPixelFormat(p.format)->descriptor;
  const bool doubleBuffered = (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
  const bool stereo = (d.dwFlags & PFD_STEREO) != 0;
  switch (buffer) {
    case WGL_FRONT_LEFT_ARB:
      return GL_FRONT_LEFT;
    case WGL_FRONT_RIGHT_ARB:
      return stereo ? GL_FRONT_RIGHT : 0;
    case WGL_BACK_LEFT_ARB:
      return doubleBuffered ? GL_BACK_LEFT : 0;
    case WGL_BACK_RIGHT_ARB:
      return doubleBuffered && stereo ? GL_BACK_RIGHT : 0;
    default:
      break;
  }
  const int aux = buffer - (WGL_BACK_RIGHT_ARB + 1);
  return aux >= 0 && aux < 10 && aux < d.cAuxBuffers ? GLenum(GL_AUX0 + aux) : 0;
}

// The render texture attributes of a new pbuffer; false for an unknown or unsupported one.
bool ReadPbufferAttributes(const int* list, TPbuffer& p, bool& largest) {
  for (; list && *list != 0; list += 2) {
    const int value = list[1];
    switch (list[0]) {
      case WGL_TEXTURE_FORMAT_ARB:
        if (value != WGL_TEXTURE_RGB_ARB && value != WGL_TEXTURE_RGBA_ARB &&
            value != WGL_NO_TEXTURE_ARB)
          return false;
        p.textureFormat = value;
        break;
      case WGL_TEXTURE_TARGET_ARB:
        // Copies go to 2D textures only.
        if (value != WGL_TEXTURE_2D_ARB && value != WGL_NO_TEXTURE_ARB) return false;
        p.textureTarget = value;
        break;
      case WGL_MIPMAP_TEXTURE_ARB:
        p.mipmapTexture = value != 0;
        break;
      case WGL_PBUFFER_LARGEST_ARB:
        largest = value != 0;
        break;
      default:
        return false;
    }
  }
  // A texture format needs a target and a target a format.
  return (p.textureFormat == WGL_NO_TEXTURE_ARB) == (p.textureTarget == WGL_NO_TEXTURE_ARB);
}

// Reads the pixels of a colour buffer of the pbuffer as RGBA bytes, bottom row first, through
// its reader context, and makes the caller's context current again.
bool ReadPixels(Display* display, TPbuffer& p, GLenum buffer, std::vector<unsigned char>& pixels) {
  const GLXDrawable draw = glXGetCurrentDrawable();
  const GLXDrawable read = glXGetCurrentReadDrawable();
  const GLXContext context = glXGetCurrentContext();
  TXErrorTrap trap;
  if (!p.reader)
    p.reader = glXCreateNewContext(display, FindPixelFormat(p.format)->config, GLX_RGBA_TYPE,
                                   nullptr, True);
  bool done = p.reader && glXMakeContextCurrent(display, p.pbuffer, p.pbuffer, p.reader);
  if (done) {
    pixels.resize(size_t(p.width) * size_t(p.height) * 4);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    done = glGetError() == GL_NO_ERROR;
  }
  glXMakeContextCurrent(display, draw, read, context);
  return trap.Release("wglBindTexImageARB failed") == 0 && done;
}

}  // namespace

bool PbufferDrawable(HPBUFFERARB pbuffer, TDrawable& drawable) {
  const TPbuffer* p = FindPbuffer(pbuffer);
  if (!p) return false;
  drawable.drawable = p->pbuffer;
  drawable.format = p->format;
  return true;
}

void DestroyWaitingPbuffers() {
  Display* display = GetXDisplay();
  if (!display) return;
  const GLXDrawable current = glXGetCurrentDrawable();
  std::vector<HPBUFFERARB> done;
  for (auto& [handle, p] : Pbuffers().Items())
    if (p.destroyWaiting && p.pbuffer != current) done.push_back(handle);
  for (HPBUFFERARB handle : done) Destroy(display, handle, *Pbuffers().Find(handle));
}

}  // namespace winimpl

using namespace winimpl;

HPBUFFERARB wglCreatePbufferARB(HDC dc, int format, int width, int height, const int* attributes) {
  Display* display = GetXDisplay();
  const TPixelFormat* pixelFormat = FindPixelFormat(format);
  TPbuffer p;
  bool largest = false;
  if (!display || !FindDC(dc) || !pixelFormat || !pixelFormat->drawToPbuffer || width <= 0 ||
      height <= 0 || !ReadPbufferAttributes(attributes, p, largest))
    return 0;
  const int glxAttributes[] = {GLX_PBUFFER_WIDTH,   width, GLX_PBUFFER_HEIGHT, height,
                               GLX_LARGEST_PBUFFER, largest ? True : False,
                               GLX_PRESERVED_CONTENTS, True, None};
  TXErrorTrap trap;
  p.pbuffer = glXCreatePbuffer(display, pixelFormat->config, glxAttributes);
  if (trap.Release("wglCreatePbufferARB failed") != 0 || !p.pbuffer) return 0;
  unsigned actualWidth = 0, actualHeight = 0;
  glXQueryDrawable(display, p.pbuffer, GLX_WIDTH, &actualWidth);
  glXQueryDrawable(display, p.pbuffer, GLX_HEIGHT, &actualHeight);
  p.format = format;
  p.width = int(actualWidth);
  p.height = int(actualHeight);
  const HPBUFFERARB handle = Pbuffers().Add(p);
  if (!handle) glXDestroyPbuffer(display, p.pbuffer);
  return handle;
}

HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer) {
  TPbuffer* p = FindPbuffer(pbuffer);
  if (!p) return 0;
  if (!p->dc) p->dc = AddDC(TDcKind::Pbuffer, pbuffer);
  return p->dc;
}

int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc) {
  TPbuffer* p = FindPbuffer(pbuffer);
  if (!p || dc == 0 || p->dc != dc) return 0;
  RemoveDC(dc);
  p->dc = 0;
  return 1;
}

BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer) {
  Display* display = GetXDisplay();
  TPbuffer* p = FindPbuffer(pbuffer);
  if (!display || !p) return 0;
  if (p->dc) RemoveDC(p->dc);
  p->dc = 0;
  p->destroyWaiting = true;
  DestroyWaitingPbuffers();
  return 1;
}

BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value) {
  const TPbuffer* p = FindPbuffer(pbuffer);
  if (!p || !value) return 0;
  switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB:
      *value = p->width;
      return 1;
    case WGL_PBUFFER_HEIGHT_ARB:
      *value = p->height;
      return 1;
    // GLX preserves the contents (GLX_PRESERVED_CONTENTS): they are never lost.
    case WGL_PBUFFER_LOST_ARB:
      *value = 0;
      return 1;
    case WGL_TEXTURE_FORMAT_ARB:
      *value = p->textureFormat;
      return 1;
    case WGL_TEXTURE_TARGET_ARB:
      *value = p->textureTarget;
      return 1;
    case WGL_MIPMAP_TEXTURE_ARB:
      *value = p->mipmapTexture ? 1 : 0;
      return 1;
    case WGL_MIPMAP_LEVEL_ARB:
      *value = 0;
      return 1;
    case WGL_CUBE_MAP_FACE_ARB:
      *value = WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB;
      return 1;
    default:
      return 0;
  }
}

BOOL wglBindTexImageARB(HPBUFFERARB pbuffer, int buffer) {
  Display* display = GetXDisplay();
  TPbuffer* p = FindPbuffer(pbuffer);
  if (!display || !p || p->textureFormat == WGL_NO_TEXTURE_ARB || !CurrentContext()) return 0;
  const GLenum colourBuffer = ColourBuffer(*p, buffer);
  if (!colourBuffer || p->bound.count(buffer)) return 0;
  std::vector<unsigned char> pixels;
  if (!ReadPixels(display, *p, colourBuffer, pixels)) return 0;
  // The caller's unpacking state stays as it was.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  const GLint internalFormat = p->textureFormat == WGL_TEXTURE_RGBA_ARB ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  glPopClientAttrib();
  p->bound.insert(buffer);
  return 1;
}

BOOL wglReleaseTexImageARB(HPBUFFERARB pbuffer, int buffer) {
  TPbuffer* p = FindPbuffer(pbuffer);
  if (!p || p->textureFormat == WGL_NO_TEXTURE_ARB || !ColourBuffer(*p, buffer)) return 0;
  p->bound.erase(buffer);
  return 1;
}

BOOL wglSetPbufferAttribARB(HPBUFFERARB pbuffer, const int* attributes) {
  if (!FindPbuffer(pbuffer)) return 0;
  for (; attributes && *attributes != 0; attributes += 2)
    if (attributes[0] != WGL_MIPMAP_LEVEL_ARB) return 0;
  return 1;
}
