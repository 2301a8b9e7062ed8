// WGL over GLX: pixel-format descriptions, contexts, sharing, swapping and extension lookup,
// with the signatures the OpenGL binding resolves them under. The binding reaches these
// through GetProcAddress on the "opengl32.dll" module (SetPixelFormat is GDI's, not the
// library's: the binding falls back to calling it directly).
#pragma once

#include "platform/win/Handles.h"
#include "platform/win/PixelFormatDescriptor.h"

// GDI: sets a window device context's pixel format, once per window.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);

// The number of formats of dc; with a non-zero format (1-based) and a buffer of at least
// 40 bytes, also that format's description.
int wglDescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor);
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL wglShareLists(HGLRC first, HGLRC second);
BOOL wglSwapBuffers(HDC dc);
// An extension entry point the driver really offers (by its extension strings), else null.
PROC wglGetProcAddress(const char* name);
