// Inside the window layer: pixel formats, rendering contexts and drawables that Wgl.cpp keeps
// and the WGL extension files use.
#pragma once

#include <GL/glx.h>

#include <string>
#include <vector>

#include "platform/win/Handles.h"
#include "platform/win/Wgl.h"

namespace winimpl {

// One pixel format: a GLX frame-buffer configuration with a TrueColor X visual.
struct TPixelFormat {
  GLXFBConfig config = nullptr;
  VisualID visual = 0;
  PIXELFORMATDESCRIPTOR descriptor = {};
  bool drawToPbuffer = false;
  int maxPbufferWidth = 0;
  int maxPbufferHeight = 0;
  int maxPbufferPixels = 0;
};

// The pixel formats of the screen, numbered from 1 in this order; empty without a display.
const std::vector<TPixelFormat>& PixelFormats();
// Format index (1-based), or null.
const TPixelFormat* FindPixelFormat(int index);

// One rendering context.
struct TContext {
  GLXContext context = nullptr;
  int format = 0;
  bool everCurrent = false;  // it may hold objects: it can no longer start sharing
  bool sharing = false;      // re-created by wglShareLists to share another context's objects
  bool extensionsRead = false;
  std::string extensions;    // GL_EXTENSIONS, padded with a space on both sides
  int major = 0, minor = 0;  // GL_VERSION
};
TContext* FindContext(HGLRC context);

// What a device context draws to: a GLX window or a GLX pbuffer, with its pixel format.
struct TDrawable {
  GLXDrawable drawable = 0;
  int format = 0;
};
// False for an unknown device context, one of a destroyed window, or one without a format.
bool DrawableOfDC(HDC dc, TDrawable& drawable);

// The calling thread's current context and device context (0 when none).
HGLRC CurrentContext();
HDC CurrentDC();
// Makes no context current on the calling thread.
void MakeNothingCurrent();

// Pbuffers (WglPbuffer.cpp): the GLX pbuffer and format behind a pbuffer handle.
bool PbufferDrawable(HPBUFFERARB pbuffer, TDrawable& drawable);
// Destroys the pbuffers whose destruction waited until they were no longer current.
void DestroyWaitingPbuffers();

// The core WGL entry points that "opengl32.dll" exports, by name, or null.
PROC WglCoreProc(const char* name);
// WGL extension entry points (WglExtensions.cpp) by name, or null.
PROC WglExtensionProc(const char* name);
// True when the current context's driver offers the GL entry point name, by its version or
// its extension string (GlFunctions.cpp).
bool GlFunctionOffered(const char* name, TContext& context);

}  // namespace winimpl
