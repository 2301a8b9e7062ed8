// The XRandR display driver: the modes of the primary output (or the first connected one),
// switched through its CRTC, on a connection of its own (display modes need no events, and the
// exit and signal guards must reach the server without the window layer).
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <vector>

#include "platform/win/DisplaySettings.h"

namespace {

// Catches the X errors of the requests between Begin and End instead of ending the program.
class TErrorTrap {
 public:
  explicit TErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    failed_ = false;
    previous_ = XSetErrorHandler(&TErrorTrap::Handler);
  }
  // Waits for the server's answers; true when none of them was an error.
  bool End() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    return !failed_;
  }

 private:
  static int Handler(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
  static inline bool failed_ = false;
};

// Refresh rate of a mode in whole Hz; 0 when the server gives no timings.
uint32_t RefreshOf(const XRRModeInfo& m) {
  double lines = m.vTotal;
  if (m.modeFlags & RR_DoubleScan) lines *= 2;
  if (m.modeFlags & RR_Interlace) lines /= 2;
  if (m.hTotal == 0 || lines == 0) return 0;
  return static_cast<uint32_t>(std::lround(static_cast<double>(m.dotClock) / (m.hTotal * lines)));
}

class TXRandRDriver : public IDisplayDriver {
 public:
  ~TXRandRDriver() override {
    if (display_) XCloseDisplay(display_);
  }

  std::vector<TDisplayMode> Modes() override {
    std::vector<TDisplayMode> modes;
    for (const auto& m : OutputModes()) {
      bool seen = false;
      for (const auto& k : modes) seen = seen || k == m.mode;
      if (!seen) modes.push_back(m.mode);
    }
    return modes;
  }

  TDisplayMode Current() override {
    if (!Open()) return {};
    int width = 0, height = 0;
    ScreenSize(width, height);
    TDisplayMode current{static_cast<uint32_t>(width), static_cast<uint32_t>(height), BitsPerPixel(), 0};
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, root_);
    if (!res) return current;
    if (XRRCrtcInfo* crtc = CrtcOf(res)) {
      for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == crtc->mode) current = FromInfo(res->modes[i]);
      XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(res);
    return current;
  }

  bool SetMode(const TDisplayMode& mode) override {
    if (!Open()) return false;
    RRMode id = 0;
    for (const auto& m : OutputModes())
      if (m.mode == mode) id = m.id;
    if (id == 0) return false;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, root_);
    if (!res) return false;
    XRRCrtcInfo* crtc = CrtcOf(res);
    if (!crtc) {
      XRRFreeScreenResources(res);
      return false;
    }
    if (!saved_) {
      saved_ = true;
      savedMode_ = crtc->mode;
      savedX_ = crtc->x;
      savedY_ = crtc->y;
      savedRotation_ = crtc->rotation;
      savedOutputs_.assign(crtc->outputs, crtc->outputs + crtc->noutput);
      ScreenSize(savedWidth_, savedHeight_);
      savedMmWidth_ = DisplayWidthMM(display_, screen_);
      savedMmHeight_ = DisplayHeightMM(display_, screen_);
    }
    const bool ok = Apply(res, crtc->x, crtc->y, id, crtc->rotation, crtc->outputs, crtc->noutput,
                          static_cast<int>(mode.Width), static_cast<int>(mode.Height));
    XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(res);
    if (!ok) Restore();
    return ok;
  }

  void Restore() override {
    if (!saved_ || !display_) return;
    saved_ = false;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, root_);
    if (!res) return;
    Apply(res, savedX_, savedY_, savedMode_, savedRotation_, savedOutputs_.data(),
          static_cast<int>(savedOutputs_.size()), savedWidth_, savedHeight_, savedMmWidth_, savedMmHeight_);
    XRRFreeScreenResources(res);
  }

 private:
  struct TOutputMode {
    RRMode id;
    TDisplayMode mode;
  };

  bool Open() {
    if (display_) return true;
    if (triedOpen_) return false;
    triedOpen_ = true;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    int event = 0, error = 0;
    if (!XRRQueryExtension(display_, &event, &error)) {
      XCloseDisplay(display_);
      display_ = nullptr;
      return false;
    }
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    return true;
  }

  // The screen's size as the server has it now. Xlib's DisplayWidth and DisplayHeight keep the
  // size the connection opened with, since this connection reads no screen-change events, so
  // after a change of ours they would still give the size before it.
  void ScreenSize(int& width, int& height) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display_, root_, &root, &x, &y, &w, &h, &border, &depth)) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    } else {
      width = DisplayWidth(display_, screen_);
      height = DisplayHeight(display_, screen_);
    }
  }

  // The bits of one pixel of the screen's default depth (32 for a 24-bit screen).
  uint32_t BitsPerPixel() {
    const int depth = DefaultDepth(display_, screen_);
    int count = 0;
    uint32_t bits = static_cast<uint32_t>(depth);
    if (XPixmapFormatValues* formats = XListPixmapFormats(display_, &count)) {
      for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = static_cast<uint32_t>(formats[i].bits_per_pixel);
      XFree(formats);
    }
    return bits;
  }

  TDisplayMode FromInfo(const XRRModeInfo& m) { return {m.width, m.height, BitsPerPixel(), RefreshOf(m)}; }

  RROutput PrimaryOutput(XRRScreenResources* res) {
    RROutput primary = XRRGetOutputPrimary(display_, root_);
    if (primary) return primary;
    for (int i = 0; i < res->noutput; ++i) {
      XRROutputInfo* info = XRRGetOutputInfo(display_, res, res->outputs[i]);
      const bool connected = info && info->connection == RR_Connected;
      if (info) XRRFreeOutputInfo(info);
      if (connected) return res->outputs[i];
    }
    return 0;
  }

  XRRCrtcInfo* CrtcOf(XRRScreenResources* res) {
    const RROutput output = PrimaryOutput(res);
    if (!output) return nullptr;
    XRROutputInfo* info = XRRGetOutputInfo(display_, res, output);
    if (!info) return nullptr;
    XRRCrtcInfo* crtc = info->crtc ? XRRGetCrtcInfo(display_, res, info->crtc) : nullptr;
    if (crtc) crtc_ = info->crtc;
    XRRFreeOutputInfo(info);
    return crtc;
  }

  std::vector<TOutputMode> OutputModes() {
    std::vector<TOutputMode> modes;
    if (!Open()) return modes;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(display_, root_);
    if (!res) return modes;
    const RROutput output = PrimaryOutput(res);
    if (XRROutputInfo* info = output ? XRRGetOutputInfo(display_, res, output) : nullptr) {
      for (int k = 0; k < info->nmode; ++k)
        for (int i = 0; i < res->nmode; ++i)
          if (res->modes[i].id == info->modes[k]) modes.push_back({res->modes[i].id, FromInfo(res->modes[i])});
      XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(res);
    return modes;
  }

  // Sets the CRTC and the screen size; the screen grows before the CRTC and shrinks after it.
  bool Apply(XRRScreenResources* res, int x, int y, RRMode mode, Rotation rotation, RROutput* outputs, int count,
             int width, int height, int mmWidth = 0, int mmHeight = 0) {
    if (mmWidth == 0) mmWidth = savedWidth_ ? savedMmWidth_ * width / savedWidth_ : 0;
    if (mmHeight == 0) mmHeight = savedHeight_ ? savedMmHeight_ * height / savedHeight_ : 0;
    int screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    const bool grow = width > screenWidth || height > screenHeight;
    TErrorTrap trap(display_);
    if (grow) XRRSetScreenSize(display_, root_, width, height, mmWidth, mmHeight);
    const Status status = XRRSetCrtcConfig(display_, res, crtc_, CurrentTime, x, y, mode, rotation, outputs, count);
    if (!grow && status == RRSetConfigSuccess) XRRSetScreenSize(display_, root_, width, height, mmWidth, mmHeight);
    return trap.End() && status == RRSetConfigSuccess;
  }

  Display* display_ = nullptr;
  bool triedOpen_ = false;
  int screen_ = 0;
  Window root_ = 0;
  RRCrtc crtc_ = 0;
  bool saved_ = false;
  RRMode savedMode_ = 0;
  int savedX_ = 0, savedY_ = 0;
  Rotation savedRotation_ = 0;
  std::vector<RROutput> savedOutputs_;
  int savedWidth_ = 0, savedHeight_ = 0, savedMmWidth_ = 0, savedMmHeight_ = 0;
};

}  // namespace

std::unique_ptr<IDisplayDriver> CreateXRandRDriver() { return std::make_unique<TXRandRDriver>(); }
