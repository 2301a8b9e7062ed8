// The WGL extension string, the ARB pixel-format attributes and choice over the layer's pixel
// formats, the swap interval over GLX's, and the lookup of the extension entry points.
#include "platform/win/WglExtensions.h"

#include <GL/glx.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/win/WglInternal.h"
#include "platform/win/WindowsInternal.h"
#include "platform/win/XDisplay.h"

namespace winimpl {
namespace {

// How wglChoosePixelFormatARB compares an attribute.
enum class TMatch : uint8_t { Boolean, Exact, Minimum, Ignored };

// How one attribute is answered: match says how a choice compares it, value computes it from a
// format. The queries use value alone; Meets uses both.
struct TAttribute {
  TMatch match;
  // A plain function pointer, which works because the lambdas in the table capture nothing.
  int (*value)(const TPixelFormat&);
};

// True when at least one bit of flag is set, so callers pass a single PFD_ bit at a time.
bool Has(const TPixelFormat& f, DWORD flag) { return (f.descriptor.dwFlags & flag) != 0; }

// Every attribute this layer answers, with its value for a format.
const std::map<int, TAttribute>& Attributes() {
  using F = const TPixelFormat&;
  // Built on the first call and never changed afterwards, so pointers to its entries stay valid;
  // TRequirement relies on that. An Ignored attribute can be queried and is accepted in a choice,
  // but rules no format out. Where the value is a constant 0, asking for more than that in a
  // choice (one overlay, say) leaves no format.
  static const std::map<int, TAttribute> attributes = {
      {WGL_DRAW_TO_WINDOW_ARB,
       {TMatch::Boolean, [](F f) { return int(Has(f, PFD_DRAW_TO_WINDOW)); }}},
      {WGL_DRAW_TO_BITMAP_ARB,
       {TMatch::Boolean, [](F f) { return int(Has(f, PFD_DRAW_TO_BITMAP)); }}},
      {WGL_ACCELERATION_ARB,
       {TMatch::Exact,
        [](F f) {
          // Only these two answers occur, and the match is Exact, so a choice that asks for
          // WGL_GENERIC_ACCELERATION_ARB finds no format.
          return Has(f, PFD_GENERIC_FORMAT) ? WGL_NO_ACCELERATION_ARB : WGL_FULL_ACCELERATION_ARB;
        }}},
      {WGL_NEED_PALETTE_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_NEED_SYSTEM_PALETTE_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SWAP_LAYER_BUFFERS_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SWAP_METHOD_ARB, {TMatch::Exact, [](F) { return WGL_SWAP_UNDEFINED_ARB; }}},
      {WGL_NUMBER_OVERLAYS_ARB, {TMatch::Minimum, [](F) { return 0; }}},
      {WGL_NUMBER_UNDERLAYS_ARB, {TMatch::Minimum, [](F) { return 0; }}},
      {WGL_TRANSPARENT_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SHARE_DEPTH_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SHARE_STENCIL_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SHARE_ACCUM_ARB, {TMatch::Boolean, [](F) { return 0; }}},
      {WGL_SUPPORT_GDI_ARB, {TMatch::Boolean, [](F f) { return int(Has(f, PFD_SUPPORT_GDI)); }}},
      {WGL_SUPPORT_OPENGL_ARB,
       {TMatch::Boolean, [](F f) { return int(Has(f, PFD_SUPPORT_OPENGL)); }}},
      {WGL_DOUBLE_BUFFER_ARB, {TMatch::Boolean, [](F f) { return int(Has(f, PFD_DOUBLEBUFFER)); }}},
      {WGL_STEREO_ARB, {TMatch::Boolean, [](F f) { return int(Has(f, PFD_STEREO)); }}},
      {WGL_PIXEL_TYPE_ARB,
       {TMatch::Exact,
        [](F f) {
          return f.descriptor.iPixelType == PFD_TYPE_RGBA ? WGL_TYPE_RGBA_ARB
                                                          : WGL_TYPE_COLORINDEX_ARB;
        }}},
      {WGL_COLOR_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cColorBits); }}},
      {WGL_RED_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cRedBits); }}},
      {WGL_RED_SHIFT_ARB, {TMatch::Ignored, [](F f) { return int(f.descriptor.cRedShift); }}},
      {WGL_GREEN_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cGreenBits); }}},
      {WGL_GREEN_SHIFT_ARB, {TMatch::Ignored, [](F f) { return int(f.descriptor.cGreenShift); }}},
      {WGL_BLUE_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cBlueBits); }}},
      {WGL_BLUE_SHIFT_ARB, {TMatch::Ignored, [](F f) { return int(f.descriptor.cBlueShift); }}},
      {WGL_ALPHA_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cAlphaBits); }}},
      {WGL_ALPHA_SHIFT_ARB, {TMatch::Ignored, [](F f) { return int(f.descriptor.cAlphaShift); }}},
      {WGL_ACCUM_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cAccumBits); }}},
      {WGL_ACCUM_RED_BITS_ARB,
       {TMatch::Minimum, [](F f) { return int(f.descriptor.cAccumRedBits); }}},
      {WGL_ACCUM_GREEN_BITS_ARB,
       {TMatch::Minimum, [](F f) { return int(f.descriptor.cAccumGreenBits); }}},
      {WGL_ACCUM_BLUE_BITS_ARB,
       {TMatch::Minimum, [](F f) { return int(f.descriptor.cAccumBlueBits); }}},
      {WGL_ACCUM_ALPHA_BITS_ARB,
       {TMatch::Minimum, [](F f) { return int(f.descriptor.cAccumAlphaBits); }}},
      {WGL_DEPTH_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cDepthBits); }}},
      {WGL_STENCIL_BITS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cStencilBits); }}},
      {WGL_AUX_BUFFERS_ARB, {TMatch::Minimum, [](F f) { return int(f.descriptor.cAuxBuffers); }}},
      {WGL_DRAW_TO_PBUFFER_ARB, {TMatch::Boolean, [](F f) { return int(f.drawToPbuffer); }}},
      {WGL_MAX_PBUFFER_PIXELS_ARB, {TMatch::Ignored, [](F f) { return f.maxPbufferPixels; }}},
      {WGL_MAX_PBUFFER_WIDTH_ARB, {TMatch::Ignored, [](F f) { return f.maxPbufferWidth; }}},
      {WGL_MAX_PBUFFER_HEIGHT_ARB, {TMatch::Ignored, [](F f) { return f.maxPbufferHeight; }}},
      // Binding copies, so any pbuffer binds as an RGB or an RGBA texture (alpha 1 where the
      // buffer has none).
      {WGL_BIND_TO_TEXTURE_RGB_ARB, {TMatch::Boolean, [](F f) { return int(f.drawToPbuffer); }}},
      {WGL_BIND_TO_TEXTURE_RGBA_ARB, {TMatch::Boolean, [](F f) { return int(f.drawToPbuffer); }}},
  };
  return attributes;
}

// The value of attribute for format, or false when the attribute is unknown.
bool AttributeValue(int format, int attribute, int& value) {
  // Answered before the format is looked up, so the format number may be invalid here, 0 for
  // example. The attribute is not in the table, so a choice list that names it is refused as
  // unknown.
  if (attribute == WGL_NUMBER_PIXEL_FORMATS_ARB) {
    value = int(PixelFormats().size());
    return true;
  }
  // The format and the attribute are both looked up before either is used; if one is missing,
  // value is left untouched.
  const TPixelFormat* f = FindPixelFormat(format);
  const auto it = Attributes().find(attribute);
  if (!f || it == Attributes().end()) return false;
  value = it->second.value(*f);
  return true;
}

// One requirement of a choice: the attribute and the value asked for.
struct TRequirement {
  // Points into the static table of Attributes() and owns nothing.
  const TAttribute* attribute;
  int value;
};

// Reads an attribute list (pairs ended by 0, or null) into requirements; false for an
// attribute this layer does not know.
template <typename T>
bool ReadRequirements(const T* list, std::vector<TRequirement>& requirements) {
  // Steps through name and value pairs. Only a 0 in the name position ends the list, so a value of
  // 0 (such as "not double buffered") is read normally. A null list adds no requirements.
  for (; list && *list != 0; list += 2) {
    const auto it = Attributes().find(int(list[0]));
    if (it == Attributes().end()) return false;
    // Appends, so the integer and the float list add up in one vector. A float value is cut to a
    // whole number: 24.9 asks for 24. An attribute given twice yields two requirements, and both
    // must hold: depth 16 and depth 24 together mean at least 24.
    requirements.push_back(TRequirement{&it->second, int(list[1])});
  }
  return true;
}

// Every requirement must hold, and the first that fails decides. With no requirements each format
// is accepted.
bool Meets(const TPixelFormat& format, const std::vector<TRequirement>& requirements) {
  for (const TRequirement& r : requirements) {
    const int value = r.attribute->value(format);
    switch (r.attribute->match) {
      case TMatch::Boolean:
        // Compares truth, not numbers, so 5 asks for the same as 1. A requested 0 is a demand too:
        // WGL_DOUBLE_BUFFER_ARB 0 rejects double-buffered formats.
        if ((value != 0) != (r.value != 0)) return false;
        break;
      case TMatch::Exact:
        if (value != r.value) return false;
        break;
      case TMatch::Minimum:
        // Asking for 24 depth bits rejects a format with 16 and accepts those with 24 or 32;
        // asking for 0 accepts them all.
        if (value < r.value) return false;
        break;
      case TMatch::Ignored:
        break;
    }
  }
  return true;
}

// Swap control ---------------------------------------------------------------------------------

enum class TSwapControl : uint8_t { Unavailable, Ext, Mesa };

// The GLX swap interval that works here: GLX_EXT_swap_control or GLX_MESA_swap_control as the
// screen's GLX extensions list them (the client's string lists them under Xvfb too, where they
// fail; GLX_SGI_swap_control cannot set 0 and is not used).
TSwapControl SwapControl() {
  // Worked out on the first call and kept for the life of the process, so the extension string,
  // the lookup and the interval functions all act on the same answer.
  static const TSwapControl control = [] {
    Display* display = GetXDisplay();
    if (!display) return TSwapControl::Unavailable;
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    // The spaces around the list let each name be searched with a space on both sides, the first
    // and last included. Without them a longer name that merely begins the same, such as
    // GLX_EXT_swap_control_tear, would count as a match. A null list becomes just spaces and
    // matches nothing.
    const std::string extensions = std::string(" ") + (list ? list : "") + " ";
    // EXT is preferred when both are listed; it sets the interval of a given drawable, while
    // MESA's function takes no drawable and works on the current context.
    if (extensions.find(" GLX_EXT_swap_control ") != std::string::npos) return TSwapControl::Ext;
    if (extensions.find(" GLX_MESA_swap_control ") != std::string::npos) return TSwapControl::Mesa;
    return TSwapControl::Unavailable;
  }();
  return control;
}

// GLX 1.3 brings the pbuffers that WGL pbuffers and render textures stand on.
bool HasPbuffers() {
  // Asked once and kept. Version 1.2 fails the test, 1.3 and 1.4 pass, and so would 2.0. Without a
  // display the answer is false.
  static const bool has = [] {
    Display* display = GetXDisplay();
    int major = 0, minor = 0;
    return display && glXQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 3));
  }();
  return has;
}

template <typename F>
F GlxProc(const char* name) {
  // GLX may return a non-null pointer even for a function the driver does not support, so a result
  // alone proves nothing; the swap functions check SwapControl() first.
  return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

template <typename F>
PROC AsProc(F* function) {
  // Erases the signature so that different functions fit in one map. The caller must cast the
  // pointer back to the function's real type before calling it.
  return reinterpret_cast<PROC>(function);
}

}  // namespace

// Finds an entry point by its exact, case-sensitive name, which must not be null. Pbuffer and swap
// names are given out only under the same conditions that put their extensions in
// wglGetExtensionsStringARB; a new extension has to be added in both places.
PROC WglExtensionProc(const char* name) {
  static const std::map<std::string, PROC> procs = {
      {"wglGetExtensionsStringARB", AsProc(&wglGetExtensionsStringARB)},
      {"wglGetPixelFormatAttribivARB", AsProc(&wglGetPixelFormatAttribivARB)},
      {"wglGetPixelFormatAttribfvARB", AsProc(&wglGetPixelFormatAttribfvARB)},
      {"wglChoosePixelFormatARB", AsProc(&wglChoosePixelFormatARB)},
      {"wglCreateBufferRegionARB", AsProc(&wglCreateBufferRegionARB)},
      {"wglDeleteBufferRegionARB", AsProc(&wglDeleteBufferRegionARB)},
      {"wglSaveBufferRegionARB", AsProc(&wglSaveBufferRegionARB)},
      {"wglRestoreBufferRegionARB", AsProc(&wglRestoreBufferRegionARB)},
  };
  static const std::map<std::string, PROC> pbufferProcs = {
      {"wglCreatePbufferARB", AsProc(&wglCreatePbufferARB)},
      {"wglGetPbufferDCARB", AsProc(&wglGetPbufferDCARB)},
      {"wglReleasePbufferDCARB", AsProc(&wglReleasePbufferDCARB)},
      {"wglDestroyPbufferARB", AsProc(&wglDestroyPbufferARB)},
      {"wglQueryPbufferARB", AsProc(&wglQueryPbufferARB)},
      {"wglBindTexImageARB", AsProc(&wglBindTexImageARB)},
      {"wglReleaseTexImageARB", AsProc(&wglReleaseTexImageARB)},
      {"wglSetPbufferAttribARB", AsProc(&wglSetPbufferAttribARB)},
  };
  // Without pbuffers these names fall through to the last table, which does not hold them, and so
  // come out as null.
  if (HasPbuffers()) {
    const auto it = pbufferProcs.find(name);
    if (it != pbufferProcs.end()) return it->second;
  }
  if (SwapControl() != TSwapControl::Unavailable) {
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0) return AsProc(&wglSwapIntervalEXT);
    if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0) return AsProc(&wglGetSwapIntervalEXT);
  }
  const auto it = procs.find(name);
  return it == procs.end() ? nullptr : it->second;
}

}  // namespace winimpl

using namespace winimpl;

// The device context is only checked for being known; the string is the same for each one. It
// lives in a static, so the returned pointer stays valid and the caller must not free it.
const char* wglGetExtensionsStringARB(HDC dc) {
  if (!FindDC(dc)) return nullptr;
  static const std::string extensions = [] {
    std::string list = "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_buffer_region";
    if (HasPbuffers()) list += " WGL_ARB_pbuffer WGL_ARB_render_texture";
    if (SwapControl() != TSwapControl::Unavailable) list += " WGL_EXT_swap_control";
    return list;
  }();
  return extensions.c_str();
}

BOOL wglGetPixelFormatAttribivARB(HDC dc, int format, int layerPlane, UINT count,
                                  const int* attributes, int* values) {
  if (!FindDC(dc) || layerPlane != 0 || !attributes || !values) return 0;
  // Stops at the first attribute that cannot be answered. Values before it have already been
  // written, so after a failure the array may be partly filled. A count of 0 succeeds.
  for (UINT i = 0; i < count; ++i)
    if (!AttributeValue(format, attributes[i], values[i])) return 0;
  return 1;
}

BOOL wglGetPixelFormatAttribfvARB(HDC dc, int format, int layerPlane, UINT count,
                                  const int* attributes, FLOAT* values) {
  if (!FindDC(dc) || layerPlane != 0 || !attributes || !values) return 0;
  for (UINT i = 0; i < count; ++i) {
    // Goes through an integer because the table holds only integer values; the float version
    // therefore gives the same numbers as the integer one.
    int value = 0;
    if (!AttributeValue(format, attributes[i], value)) return 0;
    values[i] = FLOAT(value);
  }
  return 1;
}

BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                             UINT maxFormats, int* formats, UINT* count) {
  std::vector<TRequirement> requirements;
  // The formats array may be null only when maxFormats is 0. On any failure here neither formats
  // nor count is written.
  if (!FindDC(dc) || !count || (maxFormats > 0 && !formats) ||
      !ReadRequirements(intAttributes, requirements) ||
      !ReadRequirements(floatAttributes, requirements))
    return 0;
  // The order is the implementation's: formats that can also draw to a pbuffer come first,
  // since a caller may make a pbuffer of the first format without asking for one that can
  // (the engine's off-screen context does); otherwise format order.
  UINT found = 0;
  // One pass for each group, both sharing found, so the limit spans them. If formats 1 to 4 all
  // match, 2 and 4 can draw to a pbuffer and maxFormats is 3, the result is 2, 4, 1. Format
  // numbers are 1-based, hence i + 1, and count is the number written, never above maxFormats.
  const auto& all = PixelFormats();
  for (bool pbuffer : {true, false})
    for (size_t i = 0; i < all.size() && found < maxFormats; ++i)
      if (all[i].drawToPbuffer == pbuffer && Meets(all[i], requirements))
        formats[found++] = int(i + 1);
  *count = found;
  // Finding no format is still a success, so the caller has to look at count as well.
  return 1;
}

// Needs a current device context with a drawable. An interval of 0 is allowed, a negative one is
// refused.
BOOL wglSwapIntervalEXT(int interval) {
  Display* display = GetXDisplay();
  TDrawable drawable;
  if (!display || interval < 0 || SwapControl() == TSwapControl::Unavailable ||
      !DrawableOfDC(CurrentDC(), drawable))
    return 0;
  // Set up before the GLX call, since X reports a bad request through its error handler and not
  // through a return value.
  TXErrorTrap trap;
  bool done = false;
  if (SwapControl() == TSwapControl::Ext) {
    auto swapInterval = GlxProc<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT");
    if (swapInterval) {
      swapInterval(display, drawable.drawable, interval);
      // The EXT function returns nothing, so this records only that the call was made; whether it
      // worked is decided by the trap below.
      done = true;
    }
  } else {
    auto swapInterval = GlxProc<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA");
    // MESA's function returns 0 for success and an error code otherwise.
    done = swapInterval && swapInterval(unsigned(interval)) == 0;
  }
  // Release stands first so that it runs even when done is false; the other way round, && would
  // skip it.
  return trap.Release("wglSwapIntervalEXT failed") == 0 && done;
}

// A result of 0 can mean an interval of 0 or that there is nothing to ask: no display, no swap
// control or no current drawable.
int wglGetSwapIntervalEXT() {
  Display* display = GetXDisplay();
  TDrawable drawable;
  if (!display || SwapControl() == TSwapControl::Unavailable ||
      !DrawableOfDC(CurrentDC(), drawable))
    return 0;
  if (SwapControl() == TSwapControl::Ext) {
    // Starts at 0 so that the result is defined even if the query writes nothing.
    unsigned value = 0;
    glXQueryDrawable(display, drawable.drawable, GLX_SWAP_INTERVAL_EXT, &value);
    return int(value);
  }
  auto getInterval = GlxProc<PFNGLXGETSWAPINTERVALMESAPROC>("glXGetSwapIntervalMESA");
  return getInterval ? getInterval() : 0;
}
