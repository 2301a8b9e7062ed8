// The WGL extensions this layer provides, with their standard constants: the extension string
// (WGL_ARB_extensions_string), pixel-format attributes and choice (WGL_ARB_pixel_format),
// pbuffers over GLX 1.3 pbuffers (WGL_ARB_pbuffer), pbuffers bound to textures by copying their
// pixels (WGL_ARB_render_texture), saved and restored rectangles of pixels
// (WGL_ARB_buffer_region), and the swap interval (WGL_EXT_swap_control, only where GLX offers
// one that works). The engine finds them through wglGetProcAddress.
#pragma once

#include "platform/win/Handles.h"

// WGL_ARB_pixel_format
constexpr int WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000;
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_DRAW_TO_BITMAP_ARB = 0x2002;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_NEED_PALETTE_ARB = 0x2004;
constexpr int WGL_NEED_SYSTEM_PALETTE_ARB = 0x2005;
constexpr int WGL_SWAP_LAYER_BUFFERS_ARB = 0x2006;
constexpr int WGL_SWAP_METHOD_ARB = 0x2007;
constexpr int WGL_NUMBER_OVERLAYS_ARB = 0x2008;
constexpr int WGL_NUMBER_UNDERLAYS_ARB = 0x2009;
constexpr int WGL_TRANSPARENT_ARB = 0x200A;
constexpr int WGL_SHARE_DEPTH_ARB = 0x200C;
constexpr int WGL_SHARE_STENCIL_ARB = 0x200D;
constexpr int WGL_SHARE_ACCUM_ARB = 0x200E;
constexpr int WGL_SUPPORT_GDI_ARB = 0x200F;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_STEREO_ARB = 0x2012;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_RED_SHIFT_ARB = 0x2016;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_GREEN_SHIFT_ARB = 0x2018;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_BLUE_SHIFT_ARB = 0x201A;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_ALPHA_SHIFT_ARB = 0x201C;
constexpr int WGL_ACCUM_BITS_ARB = 0x201D;
constexpr int WGL_ACCUM_RED_BITS_ARB = 0x201E;
constexpr int WGL_ACCUM_GREEN_BITS_ARB = 0x201F;
constexpr int WGL_ACCUM_BLUE_BITS_ARB = 0x2020;
constexpr int WGL_ACCUM_ALPHA_BITS_ARB = 0x2021;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_AUX_BUFFERS_ARB = 0x2024;
constexpr int WGL_NO_ACCELERATION_ARB = 0x2025;
constexpr int WGL_GENERIC_ACCELERATION_ARB = 0x2026;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_SWAP_EXCHANGE_ARB = 0x2028;
constexpr int WGL_SWAP_COPY_ARB = 0x2029;
constexpr int WGL_SWAP_UNDEFINED_ARB = 0x202A;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr int WGL_TYPE_COLORINDEX_ARB = 0x202C;

// WGL_ARB_pbuffer
constexpr int WGL_DRAW_TO_PBUFFER_ARB = 0x202D;
constexpr int WGL_MAX_PBUFFER_PIXELS_ARB = 0x202E;
constexpr int WGL_MAX_PBUFFER_WIDTH_ARB = 0x202F;
constexpr int WGL_MAX_PBUFFER_HEIGHT_ARB = 0x2030;
constexpr int WGL_PBUFFER_LARGEST_ARB = 0x2033;
constexpr int WGL_PBUFFER_WIDTH_ARB = 0x2034;
constexpr int WGL_PBUFFER_HEIGHT_ARB = 0x2035;
constexpr int WGL_PBUFFER_LOST_ARB = 0x2036;

// WGL_ARB_render_texture
constexpr int WGL_BIND_TO_TEXTURE_RGB_ARB = 0x2070;
constexpr int WGL_BIND_TO_TEXTURE_RGBA_ARB = 0x2071;
constexpr int WGL_TEXTURE_FORMAT_ARB = 0x2072;
constexpr int WGL_TEXTURE_TARGET_ARB = 0x2073;
constexpr int WGL_MIPMAP_TEXTURE_ARB = 0x2074;
constexpr int WGL_TEXTURE_RGB_ARB = 0x2075;
constexpr int WGL_TEXTURE_RGBA_ARB = 0x2076;
constexpr int WGL_NO_TEXTURE_ARB = 0x2077;
constexpr int WGL_TEXTURE_CUBE_MAP_ARB = 0x2078;
constexpr int WGL_TEXTURE_1D_ARB = 0x2079;
constexpr int WGL_TEXTURE_2D_ARB = 0x207A;
constexpr int WGL_MIPMAP_LEVEL_ARB = 0x207B;
constexpr int WGL_CUBE_MAP_FACE_ARB = 0x207C;
constexpr int WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB = 0x207D;
constexpr int WGL_FRONT_LEFT_ARB = 0x2083;
constexpr int WGL_FRONT_RIGHT_ARB = 0x2084;
constexpr int WGL_BACK_LEFT_ARB = 0x2085;
constexpr int WGL_BACK_RIGHT_ARB = 0x2086;

// WGL_ARB_buffer_region
constexpr UINT WGL_FRONT_COLOR_BUFFER_BIT_ARB = 0x00000001;
constexpr UINT WGL_BACK_COLOR_BUFFER_BIT_ARB = 0x00000002;
constexpr UINT WGL_DEPTH_BUFFER_BIT_ARB = 0x00000004;
constexpr UINT WGL_STENCIL_BUFFER_BIT_ARB = 0x00000008;

// The names of the WGL extensions, separated by spaces; null for an unknown device context.
const char* wglGetExtensionsStringARB(HDC dc);

// The values of count attributes of format (layer 0 only); false for an unknown format or
// attribute. WGL_NUMBER_PIXEL_FORMATS_ARB needs no format.
BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int layerPlane, UINT count,
                                  const int* attributes, int* values);
BOOL wglGetPixelFormatAttribfvARB(HDC dc, int format, int layerPlane, UINT count,
                                  const int* attributes, FLOAT* values);
// Up to maxFormats formats that meet both attribute lists (pairs ended by 0; either may be
// null), those that can draw to a pbuffer first, each group in format order, and their
// number; false for an unknown attribute.
BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                             UINT maxFormats, int* formats, UINT* count);

// A pbuffer of format (which must draw to pbuffers) of width x height (smaller with
// WGL_PBUFFER_LARGEST_ARB when the driver cannot make that size), or 0. Render texture
// attributes: WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_TARGET_ARB (2D only), WGL_MIPMAP_TEXTURE_ARB.
HPBUFFERARB wglCreatePbufferARB(HDC dc, int format, int width, int height, const int* attributes);
// The pbuffer's device context (the same one until it is released), or 0.
HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer);
int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc);
// Destroys the pbuffer; one still current goes when it is no longer current.
BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer);
BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value);

// Copies the pbuffer's colour buffer (WGL_FRONT_LEFT_ARB ...) into level 0 of the texture bound
// to GL_TEXTURE_2D in the current context. Fails when that buffer is still bound.
BOOL wglBindTexImageARB(HPBUFFERARB pbuffer, int buffer);
BOOL wglReleaseTexImageARB(HPBUFFERARB pbuffer, int buffer);
// WGL_MIPMAP_LEVEL_ARB: this layer's pbuffers render into level 0 only, which any level
// asked for comes to, as the closest level there is.
BOOL wglSetPbufferAttribARB(HPBUFFERARB pbuffer, const int* attributes);

// A region for the buffers of type (WGL_*_BUFFER_BIT_ARB) of dc's drawable (layer 0), or 0.
HANDLE wglCreateBufferRegionARB(HDC dc, int layerPlane, UINT type);
void wglDeleteBufferRegionARB(HANDLE region);
// Saves the rectangle with lower-left corner (x, y) of the region's buffers; a zero width or
// height frees what was saved. The region's device context must be the current one.
BOOL wglSaveBufferRegionARB(HANDLE region, int x, int y, int width, int height);
// Draws the saved pixels from (xSrc, ySrc) of the saved rectangle into the rectangle at
// (x, y); the part outside what was saved is left alone.
BOOL wglRestoreBufferRegionARB(HANDLE region, int x, int y, int width, int height, int xSrc,
                               int ySrc);

// The swap interval of the current context's window (only where WGL_EXT_swap_control is
// listed).
BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
