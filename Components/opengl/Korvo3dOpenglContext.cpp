// Setting up an OpenGL rendering context: the window's pixel format and rendering context, the
// off-screen buffer and its sharing, the full-screen request, the capability record,
// activation, the accessors the device sets a context up with, the allocators and destruction.
#include "Components/opengl/Korvo3dOpenglContext.h"

#include <vector>

#include "Components/opengl/Korvo3dPixelformats.h"
#include "Components/opengl/ResChange.h"
#include "Components/opengl/newOpenGL.h"
#include "platform/rtl/Checked.h"
#include "platform/win/WglExtensions.h"
#include "platform/win/Windows.h"

using namespace newOpenGL;

namespace {


// One integer limit of the current rendering context; 0 when none is current, or before the
// binding is loaded (an off-screen request made before any window context).
int32_t GetInteger(GLenum Name) {
  GLint value = 0;
  if (glGetIntegerv) glGetIntegerv(Name, &value);
  return value;
}

}  // namespace

T3dOpenglContext::T3dOpenglContext() {
  for (int unit = 1; unit <= 8; ++unit) UnitTarget[unit] = GL_TEXTURE_2D;
  ActiveUnit = 1;
}

// The rendering context goes unless it is the primary context's (an off-screen context drawing
// into the primary window); an off-screen buffer goes with its device context, and the
// window's device context is given back.
T3dOpenglContext::~T3dOpenglContext() {
  if (RC != 0 && !(Offscreen && Pbuffer == 0) && wglDeleteContext) wglDeleteContext(RC);
  if (Pbuffer != 0) {
    if (DC != 0 && newOpenGL::wglReleasePbufferDCARB) newOpenGL::wglReleasePbufferDCARB(Pbuffer, DC);
    if (newOpenGL::wglDestroyPbufferARB) newOpenGL::wglDestroyPbufferARB(Pbuffer);
  }
  if (Window != 0 && WindowDC_ != 0) ::ReleaseDC(Window, WindowDC_);
}

void T3dOpenglContext::Init(const T3dContextParams& Request) {
  Params = Request;

  // An off-screen request gets its own buffer where the driver offers pbuffers.
  if (Usable(extWGL_ARB_pbuffer) && (Params.TargetKind == ctPbuffer || Params.TargetKind == ctPbufferTexture)) {
    CreatePbuffer(Params);
    QueryCaps();
    return;
  }

  MatrixKind = mkNone;
  // Without pbuffers an off-screen context keeps the primary rendering context and the primary
  // window's device context, and so draws into that window.
  if (Params.TargetKind != ctWindow) {
    QueryCaps();
    return;
  }

  DC = WindowDC_ = ::GetDC(Window);

  if (Params.Fullscreen) RequestFullscreen();

  if (Device == nullptr) return;
  auto* openglDevice = dynamic_cast<I3dOpenglDevice*>(Device);
  T3dOpenglPixelformats* list = openglDevice ? openglDevice->GetPixelformats(DC) : nullptr;
  // Without a format there can be no rendering context, and nothing after this could draw.
  if (list == nullptr || list->Count() == 0) throw smallSysUtils::Exception("Cant init glMode");
  // Stable sorts: the last one decides first, so acceleration comes before everything else.
  list->Sort({pcAlphaBits, pcStencilBits, pcDepthBits, pcColorBits});
  list->Sort({Params.Stereo ? pcStereo : pcMono});
  if (Params.DoubleBuffer > 0) list->Sort({pcDoubleBuffer});
  list->Sort({Params.Software ? pcNotAccelerated : pcAccelerated});

  const int32_t index = list->GetItem(0)->Index;
  SetPixelformatIndex(index);
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = 40;
  wglDescribePixelFormat(DC, index, 40, &descriptor);
  SetPixelFormat(DC, index, &descriptor);
  RC = wglCreateContext(DC);
  // Without a rendering context (the window could not take the format: it was destroyed from
  // outside) wglMakeCurrent would only make nothing current, and succeed.
  if (RC == 0 || !wglMakeCurrent(DC, RC)) throw smallSysUtils::Exception("Cant init glMode");
  glEnable(GL_DEPTH_TEST);
  // The device has no primary context yet while its first context is set up: that one reads
  // what the driver offers.
  auto* device = dynamic_cast<I3dDevice*>(Device);
  if (device == nullptr || device->GetCurrentContext() == nullptr) ReadExtensions(DC);

  QueryCaps();
  if (Usable(extWGL_EXT_swap_control)) newOpenGL::wglSwapIntervalEXT(Params.VSync ? 1 : 0);
  glEnable(GL_CULL_FACE);
}

// The display mode changes only for the device's first full-screen context (the device hands
// its changer out once); every full-screen window loses its frame and covers the desktop.
void T3dOpenglContext::RequestFullscreen() {
  auto* openglDevice = dynamic_cast<I3dOpenglDevice*>(Device);
  if (Params.Width > 0 && Params.Height > 0 && openglDevice != nullptr && openglDevice->GetResChange() != nullptr) {
    auto change = std::make_unique<TResChange>();
    change->SetWidth(static_cast<uint32_t>(Params.Width));
    change->SetHeight(static_cast<uint32_t>(Params.Height));
    change->SetBitsPerPixel(RangeChecked<uint32_t>(Params.ColorBits));
    change->SetFrequency(RangeChecked<uint32_t>(Params.Frequency));
    change->Apply();
    // Kept until the context ends, whose end brings the stored mode back.
    FullscreenChange_ = std::move(change);
  }
  const LONG style = GetWindowLongA(Window, GWL_STYLE);
  SetWindowLongA(Window, GWL_STYLE, static_cast<LONG>(static_cast<uint32_t>(style) & 0xFF3BFFFFu));
  const HWND desktop = GetDesktopWindow();
  const HDC desktopDC = ::GetDC(desktop);
  const int width = GetDeviceCaps(desktopDC, HORZRES);
  const int height = GetDeviceCaps(desktopDC, VERTRES);
  ::ReleaseDC(desktop, desktopDC);
  SetWindowPos(Window, HWND_TOP, 0, 0, width, height, SWP_FRAMECHANGED);
}

// An off-screen buffer of the requested size and a rendering context on it, sharing objects
// with the context current now when asked; the new context is left current.
void T3dOpenglContext::CreatePbuffer(const T3dContextParams& Request) {
  Width = Request.Width;
  Height = Request.Height;
  const bool texture = Request.TargetKind == ctPbufferTexture;

  std::vector<int> attributes;
  attributes.reserve(64);
  attributes.insert(attributes.end(), {WGL_COLOR_BITS_ARB, Request.ColorBits, WGL_DEPTH_BITS_ARB, Request.DepthBits,
                                       WGL_DOUBLE_BUFFER_ARB, Request.DoubleBuffer});
  if (texture) {
    attributes.insert(attributes.end(), {WGL_DRAW_TO_PBUFFER_ARB, 1});
    attributes.insert(attributes.end(),
                      {Request.ColorBits == 32 ? WGL_BIND_TO_TEXTURE_RGBA_ARB : WGL_BIND_TO_TEXTURE_RGB_ARB, 1});
  }
  attributes.push_back(0);

  const HDC dc = wglGetCurrentDC();
  if (dc == 0) return;
  const FLOAT floatAttributes[] = {0, 0};
  int formats[256] = {};
  UINT count = 0;
  if (!newOpenGL::wglChoosePixelFormatARB(dc, attributes.data(), floatAttributes, 256, formats, &count)) return;
  if (count == 0) throw EPBufferException("Cant create pbuffer");

  std::vector<int> bufferAttributes;
  if (texture) {
    bufferAttributes = {WGL_TEXTURE_TARGET_ARB,  WGL_TEXTURE_2D_ARB, WGL_MIPMAP_TEXTURE_ARB, 1,
                        WGL_PBUFFER_LARGEST_ARB, 1,
                        WGL_TEXTURE_FORMAT_ARB,  Request.ColorBits == 32 ? WGL_TEXTURE_RGBA_ARB : WGL_TEXTURE_RGB_ARB};
  }
  bufferAttributes.push_back(0);

  Pbuffer = newOpenGL::wglCreatePbufferARB(dc, formats[0], Width, Height, bufferAttributes.data());
  if (Pbuffer == 0) throw EPBufferException("Cant create pbuffer");
  DC = newOpenGL::wglGetPbufferDCARB(Pbuffer);
  if (DC == 0) {
    // RC may still be the primary context's, which the end of a context with a buffer would
    // delete: the unusable buffer goes now, and the context is left without one.
    if (newOpenGL::wglDestroyPbufferARB) newOpenGL::wglDestroyPbufferARB(Pbuffer);
    Pbuffer = 0;
    throw EPBufferException("Cant get pbuffer dc create");
  }
  RC = wglCreateContext(DC);
  if (RC == 0) throw EPBufferException("Cant get wglContext create");
  if (Request.ShareLists) wglShareLists(wglGetCurrentContext(), RC);
  MakeCurrent();
  if (Request.DoubleBuffer == 0) glReadBuffer(GL_FRONT);
}

void T3dOpenglContext::QueryCaps() {
  Caps.TextureUnits = Usable(extARB_multitexture) ? GetInteger(GL_MAX_TEXTURE_UNITS_ARB) : 1;
  Caps.ModelViewMatrices = 1;
  Caps.MaxLights = GetInteger(GL_MAX_LIGHTS);
  Caps.MaxTextureWidth = GetInteger(GL_MAX_TEXTURE_SIZE);
  Caps.MaxTextureHeight = GetInteger(GL_MAX_TEXTURE_SIZE);
  Caps.TexEnvCombine = Usable(extARB_texture_env_combine);
  Caps.TexEnvDot3 = Usable(extARB_texture_env_dot3);
  Caps.Texture3D = Usable(extEXT_texture3D);
  if (Caps.Texture3D) {
    Caps.Max3DTextureWidth = GetInteger(GL_MAX_3D_TEXTURE_SIZE_EXT);
    Caps.Max3DTextureHeight = GetInteger(GL_MAX_3D_TEXTURE_SIZE_EXT);
    Caps.Max3DTextureDepth = GetInteger(GL_MAX_3D_TEXTURE_SIZE_EXT);
  }
  Caps.CubeMap = Usable(extTexture_cube_map);
  Caps.VertexProgramNV = Usable(extNV_vertex_program);
  Caps.TextureShaderNV = Usable(extNV_texture_shader);
}

void T3dOpenglContext::MakeCurrent() { wglMakeCurrent(DC, RC); }

// A buffer bound to a texture is given back when its context stops being the active one.
void T3dOpenglContext::Deactivate() {
  if (Params.TargetKind == ctPbufferTexture && newOpenGL::wglReleaseTexImageARB)
    newOpenGL::wglReleaseTexImageARB(Pbuffer, WGL_FRONT_LEFT_ARB);
}

T3dCaps T3dOpenglContext::GetCaps() { return Caps; }
T3dCaps T3dOpenglContext::GetCapabilities() { return Caps; }
T3dContextParams T3dOpenglContext::GetParams() { return Params; }
TObject* T3dOpenglContext::GetDevice() { return Device; }
void T3dOpenglContext::SetDevice(TObject* Value) { Device = Value; }
HWND T3dOpenglContext::GetWindow() { return Window; }

// A new window brings its own device context; the old window's is given back first.
void T3dOpenglContext::SetWindow(HWND Value) {
  if (Value == Window) return;
  if (Window != 0 && WindowDC_ != 0) ::ReleaseDC(Window, WindowDC_);
  Window = Value;
  DC = WindowDC_ = ::GetDC(Window);
}

bool T3dOpenglContext::GetOffscreen() { return Offscreen; }
void T3dOpenglContext::SetOffscreen(bool Value) { Offscreen = Value; }

// A window context reads its window's size at every call, so it follows the window.
int32_t T3dOpenglContext::GetWidth() {
  if (Offscreen) return Width;
  RECT rect = {};
  GetClientRect(Window, &rect);
  return rect.right;
}

void T3dOpenglContext::SetWidth(int32_t Value) { Width = Value; }

int32_t T3dOpenglContext::GetHeight() {
  if (Offscreen) return Height;
  RECT rect = {};
  GetClientRect(Window, &rect);
  return rect.bottom;
}

void T3dOpenglContext::SetHeight(int32_t Value) { Height = Value; }
int32_t T3dOpenglContext::GetDepth() { return Depth; }
void T3dOpenglContext::SetDepth(int32_t Value) { Depth = Value; }

uint8_t T3dOpenglContext::AllocLight() { return AllocLightNumber(); }
void T3dOpenglContext::FreeLight(uint8_t Light) { FreeLightNumber(Light); }
void T3dOpenglContext::FreeAllLights() { FreeAllLightNumbers(); }
uint8_t T3dOpenglContext::AllocTextureUnit() { return AllocTextureUnitNumber(); }
void T3dOpenglContext::FreeTextureUnit(uint8_t Unit) { FreeTextureUnitNumber(Unit); }
void T3dOpenglContext::FreeAllTextureUnits() { FreeAllTextureUnitNumbers(); }

HGLRC T3dOpenglContext::GetRC() { return RC; }
void T3dOpenglContext::SetRC(HGLRC Value) { RC = Value; }
HDC T3dOpenglContext::GetDC() { return DC; }
HPBUFFERARB T3dOpenglContext::GetPbuffer() { return Pbuffer; }
int32_t T3dOpenglContext::GetPixelformatIndex() { return PixelformatIndex; }
void T3dOpenglContext::SetPixelformatIndex(int32_t Index) { PixelformatIndex = Index; }
