// Display settings: the XRandR driver on the test X server, mode choice and restoring through
// a fake driver, and the guards that restore the stored mode when the program ends.
#include "platform/win/DisplaySettings.h"

#include <gtest/gtest.h>
// After GoogleTest: the X headers' macros (None, Bool) would clash with it.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

DEVMODEA Request(DWORD fields, uint32_t width, uint32_t height, uint32_t bits, uint32_t frequency) {
  DEVMODEA m{};
  m.dmSize = sizeof m;
  m.dmFields = fields;
  m.dmPelsWidth = width;
  m.dmPelsHeight = height;
  m.dmBitsPerPel = bits;
  m.dmDisplayFrequency = frequency;
  return m;
}

constexpr DWORD kSize = DM_PELSWIDTH | DM_PELSHEIGHT;

// A display with a few modes that records what it is asked to do.
class TFakeDriver : public IDisplayDriver {
 public:
  explicit TFakeDriver(std::vector<std::string>* log, int restoreFd = -1) : log_(log), restoreFd_(restoreFd) {}
  std::vector<TDisplayMode> Modes() override {
    return {{1024, 768, 32, 60}, {1024, 768, 32, 75}, {800, 600, 32, 60}, {800, 600, 32, 85}, {640, 480, 16, 60}};
  }
  TDisplayMode Current() override { return current_; }
  bool SetMode(const TDisplayMode& m) override {
    if (log_) log_->push_back("set " + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "x" +
                              std::to_string(m.BitsPerPel) + "@" + std::to_string(m.Frequency));
    if (refuse) return false;
    current_ = m;
    return true;
  }
  void Restore() override {
    if (log_) log_->push_back("restore");
    if (restoreFd_ >= 0) (void)!write(restoreFd_, "R", 1);
    current_ = {1024, 768, 32, 60};
  }
  bool refuse = false;

 private:
  std::vector<std::string>* log_;
  int restoreFd_;
  TDisplayMode current_{1024, 768, 32, 60};
};

using TSize = std::pair<uint32_t, uint32_t>;

// What the X server itself says, read with XRandR on a connection of the test's own: the sizes
// of the modes of the primary output (or the first connected one), the size it shows now and
// the bits of a pixel of the screen's depth. Xvfb has one mode, the screen's size.
struct TServerModes {
  bool found = false;
  std::set<TSize> sizes;
  TSize current;
  uint32_t bitsPerPixel = 0;
};

TServerModes ReadServerModes() {
  TServerModes server;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return server;
  const Window root = DefaultRootWindow(display);
  int count = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == DefaultDepth(display, DefaultScreen(display)))
        server.bitsPerPixel = static_cast<uint32_t>(formats[i].bits_per_pixel);
    XFree(formats);
  }
  server.current = {static_cast<uint32_t>(DisplayWidth(display, DefaultScreen(display))),
                    static_cast<uint32_t>(DisplayHeight(display, DefaultScreen(display)))};
  if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(display, root)) {
    RROutput output = XRRGetOutputPrimary(display, root);
    for (int i = 0; output == 0 && i < res->noutput; ++i) {
      XRROutputInfo* info = XRRGetOutputInfo(display, res, res->outputs[i]);
      if (info && info->connection == RR_Connected) output = res->outputs[i];
      if (info) XRRFreeOutputInfo(info);
    }
    if (XRROutputInfo* info = output ? XRRGetOutputInfo(display, res, output) : nullptr) {
      for (int i = 0; i < res->nmode; ++i) {
        const XRRModeInfo& mode = res->modes[i];
        for (int k = 0; k < info->nmode; ++k)
          if (info->modes[k] == mode.id) server.sizes.insert({mode.width, mode.height});
      }
      if (XRRCrtcInfo* crtc = info->crtc ? XRRGetCrtcInfo(display, res, info->crtc) : nullptr) {
        server.current = {crtc->width, crtc->height};
        XRRFreeCrtcInfo(crtc);
      }
      server.found = !server.sizes.empty();
      XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(res);
  }
  XCloseDisplay(display);
  return server;
}

// Nothing here asks for a mode other than the one shown, so the test runs on any X server,
// a developer's own display included.
TEST(DisplaySettings, XRandRListsTheServersModes) {
  const TServerModes server = ReadServerModes();
  ASSERT_TRUE(server.found) << "the X server lists no output modes";
  std::set<TSize> listed;
  DEVMODEA m{};
  for (DWORD n = 0; EnumDisplaySettingsA(nullptr, n, &m); ++n) {
    ASSERT_LT(n, 100000u) << "the enumeration does not end";
    EXPECT_EQ(m.dmSize, sizeof(DEVMODEA));
    EXPECT_EQ(m.dmBitsPerPel, server.bitsPerPixel);  // a 24-bit screen stores 32 bits a pixel
    EXPECT_EQ(m.dmFields, DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY);
    listed.insert({m.dmPelsWidth, m.dmPelsHeight});
  }
  EXPECT_EQ(listed, server.sizes);
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 0, &m));

  // Asking for the mode shown changes nothing and succeeds; a size no mode has is refused.
  const DEVMODEA same = Request(kSize | DM_BITSPERPEL, server.current.first, server.current.second,
                                server.bitsPerPixel, 0);
  EXPECT_EQ(ChangeDisplaySettingsA(&same, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  const DEVMODEA none = Request(kSize, server.sizes.rbegin()->first + 1, 1, 0, 0);
  EXPECT_EQ(ChangeDisplaySettingsA(&none, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ReadServerModes().current, server.current);
}

TEST(DisplaySettings, ModesEnumerateInTheDriversOrder) {
  TDisplayModeBackend backend(std::make_unique<TFakeDriver>(nullptr));
  DEVMODEA m{};
  for (DWORD n = 0; n < 5; ++n) ASSERT_TRUE(backend.EnumDisplaySettings(n, &m)) << n;
  EXPECT_EQ(m.dmPelsWidth, 640u);
  EXPECT_EQ(m.dmBitsPerPel, 16u);
  EXPECT_FALSE(backend.EnumDisplaySettings(5, &m));
}

TEST(DisplaySettings, AChangeTakesTheRecordsMembersAndTheCurrentOnesElse) {
  const struct {
    DEVMODEA request;
    int32_t result;
    const char* set;  // the driver call, or "" for none
  } cases[] = {
      {Request(kSize, 800, 600, 0, 0), DISP_CHANGE_SUCCESSFUL, "set 800x600x32@60"},  // keeps 60 Hz
      {Request(kSize | DM_DISPLAYFREQUENCY, 800, 600, 0, 85), DISP_CHANGE_SUCCESSFUL, "set 800x600x32@85"},
      {Request(DM_DISPLAYFREQUENCY, 0, 0, 0, 75), DISP_CHANGE_SUCCESSFUL, "set 1024x768x32@75"},
      {Request(kSize | DM_BITSPERPEL, 640, 480, 16, 0), DISP_CHANGE_SUCCESSFUL, "set 640x480x16@60"},
      {Request(kSize | DM_BITSPERPEL, 1024, 768, 32, 0), DISP_CHANGE_SUCCESSFUL, ""},  // already shown
      {Request(kSize | DM_DISPLAYFREQUENCY, 1024, 768, 0, 1), DISP_CHANGE_SUCCESSFUL, ""},  // 1: default rate
      {Request(kSize, 640, 480, 0, 0), DISP_CHANGE_BADMODE, ""},  // no 32-bit 640 x 480
      {Request(kSize | DM_DISPLAYFREQUENCY, 800, 600, 0, 70), DISP_CHANGE_BADMODE, ""},
      {Request(0, 800, 600, 16, 30), DISP_CHANGE_SUCCESSFUL, ""},  // no member named
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    TDisplayModeBackend backend(std::make_unique<TFakeDriver>(&log));
    EXPECT_EQ(backend.ChangeDisplaySettings(&c.request, CDS_FULLSCREEN), c.result) << c.set;
    const std::vector<std::string> expected = *c.set ? std::vector<std::string>{c.set} : std::vector<std::string>{};
    EXPECT_EQ(log, expected);
  }
}

TEST(DisplaySettings, RestoreComesOnceAndOnlyAfterAChange) {
  std::vector<std::string> log;
  {
    TDisplayModeBackend backend(std::make_unique<TFakeDriver>(&log));
    EXPECT_EQ(backend.ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    const DEVMODEA small = Request(kSize, 800, 600, 0, 0);
    ASSERT_EQ(backend.ChangeDisplaySettings(&small, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    const DEVMODEA fast = Request(DM_DISPLAYFREQUENCY, 0, 0, 0, 85);
    ASSERT_EQ(backend.ChangeDisplaySettings(&fast, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(backend.ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(backend.ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(backend.ChangeDisplaySettings(nullptr, 1), DISP_CHANGE_BADPARAM);
    EXPECT_EQ(backend.ChangeDisplaySettings(&small, 2), DISP_CHANGE_BADFLAGS);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"set 800x600x32@60", "set 800x600x32@85", "restore"}));
}

TEST(DisplaySettings, ARefusedChangeFailsAndLeavesNothingToRestore) {
  std::vector<std::string> log;
  auto driver = std::make_unique<TFakeDriver>(&log);
  driver->refuse = true;
  {
    TDisplayModeBackend backend(std::move(driver));
    const DEVMODEA small = Request(kSize, 800, 600, 0, 0);
    EXPECT_EQ(backend.ChangeDisplaySettings(&small, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    EXPECT_EQ(backend.ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"set 800x600x32@60"}));
}

TEST(DisplaySettings, FreeingTheBackendRestoresAnActiveChange) {
  std::vector<std::string> log;
  {
    TDisplayModeBackend backend(std::make_unique<TFakeDriver>(&log));
    const DEVMODEA small = Request(kSize, 800, 600, 0, 0);
    backend.ChangeDisplaySettings(&small, CDS_FULLSCREEN);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"set 800x600x32@60", "restore"}));
}

// A child process changes the mode and then ends the way given; the parent sees the stored mode
// come back exactly once and the child end as it would have without the guard.
void ExpectRestoredWhenTheProgramEnds(void (*end)(), bool signaled, int code) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // The previous backend may hold the parent's X connection: the child must not close it.
    (void)SetDisplayBackend(std::make_unique<TDisplayModeBackend>(std::make_unique<TFakeDriver>(nullptr, fds[1])))
        .release();
    const DEVMODEA small = Request(kSize, 800, 600, 0, 0);
    if (ChangeDisplaySettingsA(&small, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) _exit(99);
    end();
    _exit(98);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string restored;
  char c;
  while (read(fds[0], &c, 1) == 1) restored += c;
  close(fds[0]);
  EXPECT_EQ(restored, "R");
  if (signaled) {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), code);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), code);
  }
}

TEST(DisplaySettings, TheStoredModeComesBackOnExitAbortAndSignals) {
  ExpectRestoredWhenTheProgramEnds([] { std::exit(3); }, false, 3);
  ExpectRestoredWhenTheProgramEnds([] { raise(SIGTERM); }, true, SIGTERM);
  ExpectRestoredWhenTheProgramEnds([] { raise(SIGINT); }, true, SIGINT);
  ExpectRestoredWhenTheProgramEnds([] { std::abort(); }, true, SIGABRT);
}

}  // namespace
