// Another client of the test server, doing what a desktop's other programs do to the suite's
// windows, as often as the server lets it: taking the input focus to a small window of its own
// (--focus-every <microseconds>), and covering the whole screen with a window it maps and unmaps
// (--cover-every <milliseconds>). tools/stress-tests.sh runs it beside the suite: a test that
// fails while it runs depends on what the server shares between its clients.
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The suite's windows come and go: a focus request that meets a window in its change fails.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Window NewWindow(Display* display, int width, int height, unsigned long colour) {
  XSetWindowAttributes attributes{};
  // Out of any window manager's hands, so that it is where it is asked to be at once.
  attributes.override_redirect = True;
  attributes.background_pixel = colour;
  return XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                       CWOverrideRedirect | CWBackPixel, &attributes);
}

}  // namespace

int main(int argc, char** argv) {
  long focusMicroseconds = 0, coverMilliseconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--focus-every") == 0) {
      focusMicroseconds = std::atol(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--cover-every") == 0) {
      coverMilliseconds = std::atol(argv[i + 1]);
    } else {
      std::fprintf(stderr, "rival_client: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (focusMicroseconds <= 0 && coverMilliseconds <= 0) {
    std::fprintf(stderr, "usage: rival_client [--focus-every <us>] [--cover-every <ms>]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "rival_client: no X server\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  const Window focus = NewWindow(display, 4, 4, 0x00ff00);
  XMapRaised(display, focus);
  const Window cover = NewWindow(display, DisplayWidth(display, DefaultScreen(display)),
                                 DisplayHeight(display, DefaultScreen(display)), 0xff00ff);
  bool covering = false;
  auto lastCover = std::chrono::steady_clock::now();
  for (;;) {
    if (focusMicroseconds > 0) XSetInputFocus(display, focus, RevertToParent, CurrentTime);
    const auto now = std::chrono::steady_clock::now();
    if (coverMilliseconds > 0 && now - lastCover >= std::chrono::milliseconds(coverMilliseconds)) {
      if (covering) {
        XUnmapWindow(display, cover);
      } else {
        XMapRaised(display, cover);
      }
      covering = !covering;
      lastCover = now;
    }
    // Each round is handled before the next, so the server is busy but never flooded.
    XSync(display, False);
    ::usleep(static_cast<useconds_t>(focusMicroseconds > 0 ? focusMicroseconds : 1000));
  }
}
