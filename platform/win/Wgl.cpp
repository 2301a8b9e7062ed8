// WGL over GLX: the pixel formats (GLX frame-buffer configurations with an X visual, described
// as PIXELFORMATDESCRIPTORs), SetPixelFormat, rendering contexts as GLX contexts, sharing,
// making current, swapping and the extension lookup.
#include "platform/win/Wgl.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/win/HandleTable.h"
#include "platform/win/WglInternal.h"
#include "platform/win/WindowsInternal.h"
#include "platform/win/XDisplay.h"

namespace winimpl {
namespace {

THandleTable<TContext>& Contexts() {
  static THandleTable<TContext> table(kContextHandles, kHandlesPerTable);
  return table;
}

struct TCurrent {
  HGLRC context = 0;
  HDC dc = 0;
};
thread_local TCurrent current_;

// A configuration attribute; 0 when GLX does not know it.
int Attribute(Display* display, GLXFBConfig config, int attribute) {
  int value = 0;
  return glXGetFBConfigAttrib(display, config, attribute, &value) == Success ? value : 0;
}

// The bits a pixel of the given depth occupies on the server: what a window of the format
// stores per pixel, as Windows reports the desktop's 32 bits per pixel.
int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = depth;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

// Describes one configuration in the 40-byte record the engine reads.
PIXELFORMATDESCRIPTOR Describe(Display* display, GLXFBConfig config, const XVisualInfo& visual) {
  PIXELFORMATDESCRIPTOR d = {};
  d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  d.nVersion = 1;
  const int drawable = Attribute(display, config, GLX_DRAWABLE_TYPE);
  d.dwFlags = PFD_SUPPORT_OPENGL;
  if (drawable & GLX_WINDOW_BIT) d.dwFlags |= PFD_DRAW_TO_WINDOW;
  if (drawable & GLX_PIXMAP_BIT) d.dwFlags |= PFD_DRAW_TO_BITMAP;
  if (Attribute(display, config, GLX_DOUBLEBUFFER)) d.dwFlags |= PFD_DOUBLEBUFFER;
  if (Attribute(display, config, GLX_STEREO)) d.dwFlags |= PFD_STEREO;
  // The driver's own word that a configuration is slow (Mesa: those with an accumulation
  // buffer) is what a generic, unaccelerated format says on Windows.
  if (Attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG)
    d.dwFlags |= PFD_GENERIC_FORMAT;
  d.iPixelType = PFD_TYPE_RGBA;
  d.cColorBits = BYTE(BitsPerPixel(display, visual.depth));
  d.cRedBits = BYTE(Attribute(display, config, GLX_RED_SIZE));
  d.cGreenBits = BYTE(Attribute(display, config, GLX_GREEN_SIZE));
  d.cBlueBits = BYTE(Attribute(display, config, GLX_BLUE_SIZE));
  d.cAlphaBits = BYTE(Attribute(display, config, GLX_ALPHA_SIZE));
  d.cRedShift = BYTE(visual.red_mask ? std::countr_zero(visual.red_mask) : 0);
  d.cGreenShift = BYTE(visual.green_mask ? std::countr_zero(visual.green_mask) : 0);
  d.cBlueShift = BYTE(visual.blue_mask ? std::countr_zero(visual.blue_mask) : 0);
  // Alpha sits above the colour channels of the pixel.
  if (d.cAlphaBits)
    d.cAlphaShift = BYTE(std::max(
        {d.cRedShift + d.cRedBits, d.cGreenShift + d.cGreenBits, d.cBlueShift + d.cBlueBits}));
  d.cAccumRedBits = BYTE(Attribute(display, config, GLX_ACCUM_RED_SIZE));
  d.cAccumGreenBits = BYTE(Attribute(display, config, GLX_ACCUM_GREEN_SIZE));
  d.cAccumBlueBits = BYTE(Attribute(display, config, GLX_ACCUM_BLUE_SIZE));
  d.cAccumAlphaBits = BYTE(Attribute(display, config, GLX_ACCUM_ALPHA_SIZE));
  d.cAccumBits = BYTE(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
  d.cDepthBits = BYTE(Attribute(display, config, GLX_DEPTH_SIZE));
  d.cStencilBits = BYTE(Attribute(display, config, GLX_STENCIL_SIZE));
  d.cAuxBuffers = BYTE(Attribute(display, config, GLX_AUX_BUFFERS));
  d.iLayerType = PFD_MAIN_PLANE;
  return d;
}

// The formats: every RGBA configuration with a TrueColor visual that a descriptor describes
// completely (no multisampling, no sRGB capability), in the driver's order.
std::vector<TPixelFormat> BuildPixelFormats() {
  std::vector<TPixelFormat> formats;
  Display* display = GetXDisplay();
  if (!display) return formats;
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
  for (int i = 0; i < count; ++i) {
    const GLXFBConfig config = configs[i];
    // Each query finds the configuration by walking the library's list (Mesa), so the tests
    // that drop the most configurations come first: most have no visual, and half of the rest
    // are sRGB-capable.
    if (!Attribute(display, config, GLX_VISUAL_ID) ||
        Attribute(display, config, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0 ||
        Attribute(display, config, GLX_X_VISUAL_TYPE) != GLX_TRUE_COLOR ||
        Attribute(display, config, GLX_SAMPLE_BUFFERS) != 0 ||
        !(Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT))
      continue;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) continue;
    TPixelFormat format;
    format.config = config;
    format.visual = visual->visualid;
    format.descriptor = Describe(display, config, *visual);
    // Mesa keeps a pbuffer in a server pixmap of the configuration's buffer size but writes it
    // with the visual's depth: where the two differ (alpha on a 24-bit visual) every switch
    // away from the pbuffer fails with BadMatch, so such configurations draw to no pbuffer.
    format.drawToPbuffer = (Attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_PBUFFER_BIT) &&
                           Attribute(display, config, GLX_BUFFER_SIZE) == visual->depth;
    format.maxPbufferWidth = Attribute(display, config, GLX_MAX_PBUFFER_WIDTH);
    format.maxPbufferHeight = Attribute(display, config, GLX_MAX_PBUFFER_HEIGHT);
    format.maxPbufferPixels = Attribute(display, config, GLX_MAX_PBUFFER_PIXELS);
    XFree(visual);
    formats.push_back(format);
  }
  if (configs) XFree(configs);
  return formats;
}

// The format of a window device context that may take a pixel format, or null.
TWindow* PixelFormatTarget(HDC dc) {
  const TDc* d = FindDC(dc);
  if (!d || d->kind != TDcKind::Window) return nullptr;
  TWindow* window = FindWindow(d->owner);
  return window && !window->desktop ? window : nullptr;
}

template <typename F>
PROC AsProc(F* function) {
  return reinterpret_cast<PROC>(function);
}

}  // namespace

const std::vector<TPixelFormat>& PixelFormats() {
  static const std::vector<TPixelFormat> formats = BuildPixelFormats();
  return formats;
}

const TPixelFormat* FindPixelFormat(int index) {
  const auto& formats = PixelFormats();
  return index >= 1 && size_t(index) <= formats.size() ? &formats[size_t(index) - 1] : nullptr;
}

TContext* FindContext(HGLRC context) { return Contexts().Find(context); }

bool DrawableOfDC(HDC dc, TDrawable& drawable) {
  const TDc* d = FindDC(dc);
  if (!d) return false;
  if (d->kind == TDcKind::Pbuffer) return PbufferDrawable(d->owner, drawable);
  const TWindow* window = FindWindow(d->owner);
  if (!window || window->desktop || !window->pixelFormat || !window->glxWindow) return false;
  drawable.drawable = window->glxWindow;
  drawable.format = window->pixelFormat;
  return true;
}

HGLRC CurrentContext() { return current_.context; }

HDC CurrentDC() { return current_.dc; }

void MakeNothingCurrent() {
  Display* display = GetXDisplay();
  if (current_.context && display) {
    TXErrorTrap trap;
    glXMakeContextCurrent(display, None, None, nullptr);
    trap.Release();
  }
  current_ = TCurrent{};
}

void ReleaseWindowDrawable(TWindow& window) {
  if (current_.dc && current_.dc == window.dc) MakeNothingCurrent();
  Display* display = GetXDisplay();
  if (window.glxWindow && display) {
    TXErrorTrap trap;
    glXDestroyWindow(display, window.glxWindow);
    trap.Release();
  }
  window.glxWindow = 0;
}

PROC WglCoreProc(const char* name) {
  static const std::map<std::string, PROC> procs = {
      {"wglCreateContext", AsProc(&wglCreateContext)},
      {"wglDeleteContext", AsProc(&wglDeleteContext)},
      {"wglGetCurrentContext", AsProc(&wglGetCurrentContext)},
      {"wglGetCurrentDC", AsProc(&wglGetCurrentDC)},
      {"wglGetProcAddress", AsProc(&wglGetProcAddress)},
      {"wglMakeCurrent", AsProc(&wglMakeCurrent)},
      {"wglShareLists", AsProc(&wglShareLists)},
      {"wglSwapBuffers", AsProc(&wglSwapBuffers)},
      {"wglDescribePixelFormat", AsProc(&wglDescribePixelFormat)},
  };
  const auto it = name ? procs.find(name) : procs.end();
  return it == procs.end() ? nullptr : it->second;
}

}  // namespace winimpl

using namespace winimpl;

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
  Display* display = GetXDisplay();
  TWindow* window = PixelFormatTarget(dc);
  const TPixelFormat* pixelFormat = FindPixelFormat(format);
  // A window takes a pixel format once.
  if (!display || !window || !pixelFormat || window->pixelFormat != 0) return 0;
  const HWND handle = FindDC(dc)->owner;
  if (window->visual != pixelFormat->visual) {
    // X fixes a window's visual when it is made: the format's visual needs a new X window.
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, pixelFormat->config);
    const bool recreated = visual && RecreateWindow(handle, *visual);
    if (visual) XFree(visual);
    if (!recreated) return 0;
    window = FindWindow(handle);
  }
  TXErrorTrap trap;
  const GLXWindow glxWindow =
      glXCreateWindow(display, pixelFormat->config, window->xwindow, nullptr);
  if (trap.ReleaseUnlessGone("SetPixelFormat failed") != 0 || !glxWindow) return 0;
  window->glxWindow = glxWindow;
  window->pixelFormat = format;
  return 1;
}

int wglDescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
  if (!FindDC(dc)) return 0;
  const int count = int(PixelFormats().size());
  if (format == 0) return count;
  const TPixelFormat* pixelFormat = FindPixelFormat(format);
  if (!pixelFormat) return 0;
  if (descriptor && bytes >= sizeof(PIXELFORMATDESCRIPTOR)) *descriptor = pixelFormat->descriptor;
  return count;
}

HGLRC wglCreateContext(HDC dc) {
  Display* display = GetXDisplay();
  TDrawable drawable;
  if (!display || !DrawableOfDC(dc, drawable)) return 0;
  const TPixelFormat* format = FindPixelFormat(drawable.format);
  TXErrorTrap trap;
  const GLXContext context =
      glXCreateNewContext(display, format->config, GLX_RGBA_TYPE, nullptr, True);
  if (trap.Release("wglCreateContext failed") != 0 || !context) return 0;
  TContext record;
  record.context = context;
  record.format = drawable.format;
  const HGLRC handle = Contexts().Add(record);
  if (!handle) glXDestroyContext(display, context);
  return handle;
}

BOOL wglDeleteContext(HGLRC context) {
  Display* display = GetXDisplay();
  TContext* record = FindContext(context);
  if (!display || !record) return 0;
  if (current_.context == context) MakeNothingCurrent();
  TXErrorTrap trap;
  glXDestroyContext(display, record->context);
  trap.Release();
  Contexts().Remove(context);
  DestroyWaitingPbuffers();
  return 1;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
  Display* display = GetXDisplay();
  if (!display) return 0;
  if (context == 0) {
    MakeNothingCurrent();
    DestroyWaitingPbuffers();
    return 1;
  }
  TContext* record = FindContext(context);
  TDrawable drawable;
  // As with WGL, the device context must have the pixel format the context was made for; a
  // failure leaves no context current.
  if (!record || !DrawableOfDC(dc, drawable) || drawable.format != record->format) {
    MakeNothingCurrent();
    return 0;
  }
  TXErrorTrap trap;
  const Bool made =
      glXMakeContextCurrent(display, drawable.drawable, drawable.drawable, record->context);
  if (trap.ReleaseUnlessGone("wglMakeCurrent failed") != 0 || !made) {
    MakeNothingCurrent();
    return 0;
  }
  current_ = TCurrent{context, dc};
  record->everCurrent = true;
  DestroyWaitingPbuffers();
  return 1;
}

HGLRC wglGetCurrentContext() { return current_.context; }

HDC wglGetCurrentDC() { return current_.dc; }

// GLX shares objects only between contexts made sharing: the second context, which cannot
// hold objects yet since it was never current, is made again sharing the first context's
// objects (display lists, textures), under the same handle. A second context that was
// already current or already shares fails, as it would on Windows with objects of its own.
BOOL wglShareLists(HGLRC first, HGLRC second) {
  Display* display = GetXDisplay();
  TContext* source = FindContext(first);
  TContext* target = FindContext(second);
  if (!display || !source || !target || first == second || target->everCurrent || target->sharing)
    return 0;
  const TPixelFormat* format = FindPixelFormat(target->format);
  TXErrorTrap trap;
  const GLXContext shared =
      glXCreateNewContext(display, format->config, GLX_RGBA_TYPE, source->context, True);
  if (trap.Release("wglShareLists failed") != 0 || !shared) return 0;
  glXDestroyContext(display, target->context);
  target->context = shared;
  target->sharing = true;
  return 1;
}

BOOL wglSwapBuffers(HDC dc) {
  Display* display = GetXDisplay();
  TDrawable drawable;
  if (!display || !DrawableOfDC(dc, drawable)) return 0;
  // A window destroyed from outside is gone on the server before this layer hears of it: the
  // swap of the frame drawn meanwhile fails there, quietly.
  TXErrorTrap trap;
  glXSwapBuffers(display, drawable.drawable);
  return trap.ReleaseUnlessGone("wglSwapBuffers failed") == 0;
}

// Like wglGetProcAddress on Windows: answers only with a current context, and only for entry
// points that context's driver offers. glXGetProcAddress answers for any name, so the names
// are checked against the driver's version and extension string first.
PROC wglGetProcAddress(const char* name) {
  TContext* context = FindContext(current_.context);
  if (!name || !context) return nullptr;
  if (std::strncmp(name, "wgl", 3) == 0) return WglExtensionProc(name);
  if (!GlFunctionOffered(name, *context)) return nullptr;
  return AsProc(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
