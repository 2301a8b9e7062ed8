// Help for the forms tests, over Xlib and the toolkit.
#include "tests/support/FormsTestSupport.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

void SendKey(unsigned long xwindow, const std::string& keysym, bool shift) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = fl_display;
  event.xkey.window = xwindow;
  event.xkey.root = DefaultRootWindow(fl_display);
  event.xkey.subwindow = None;
  event.xkey.time = CurrentTime;
  event.xkey.x = event.xkey.y = 1;
  event.xkey.x_root = event.xkey.y_root = 1;
  event.xkey.same_screen = True;
  event.xkey.state = shift ? ShiftMask : 0;
  // The name goes to a keysym and then to the keycode that carries it in the server's current
  // mapping. Shift travels only in the state field; no separate Shift key event is sent.
  event.xkey.keycode = XKeysymToKeycode(fl_display, XStringToKeysym(keysym.c_str()));
  XSendEvent(fl_display, xwindow, True, KeyPressMask, &event);
  // The release reuses the filled-in event, so its window, keycode and state match the press.
  event.xkey.type = KeyRelease;
  XSendEvent(fl_display, xwindow, True, KeyReleaseMask, &event);
  XFlush(fl_display);
}

void SendClose(unsigned long xwindow) { SendClose(fl_display, xwindow); }

// Format 32 means the data are read as longs: l[0] carries the protocol atom and l[1] the time.
// The empty event mask in XSendEvent delivers the message to the client that created the window,
// whatever events it selected.
void SendClose(Display* display, unsigned long xwindow) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, xwindow, False, NoEventMask, &event);
  XFlush(display);
}

// Closing the connection also sends the queued destroy request. The toolkit did not ask for this,
// so it learns of it only from the server's events.
void DestroyFromOutside(unsigned long xwindow) {
  Display* outside = XOpenDisplay(DisplayString(fl_display));
  if (!outside) return;
  XDestroyWindow(outside, xwindow);
  XCloseDisplay(outside);
}

namespace {

// Allocated by WhenTrue and owned by the chain of timeouts until Poll takes it over to run the
// action.
struct TPending {
  std::function<bool()> condition;
  std::function<void()> action;
};

// The toolkit's wait runs the timeouts that are due and then waits for the next event or
// timeout, so a loop waiting without a time limit would not see what an action run from a
// timeout did when the action sent no event. A byte in this pipe ends that wait. (A timeout
// added from inside a timeout cannot: the toolkit counts the late running of the one that adds
// it against it, so on a loaded machine it is due at once and runs before the wait.)
int wakePipe[2] = {-1, -1};

void DrainWakePipe(int fd, void*) {
  char bytes[64];
  // Reads until the pipe is empty, when the non-blocking read fails and ends the loop. Bytes left
  // behind would keep the descriptor readable and call this again.
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

void WakeTheWaitingLoop() {
  if (wakePipe[0] < 0) {
    // Non-blocking at both ends: the drain loop relies on it to stop, and a write into a full pipe
    // returns instead of hanging the dispatch. If creation fails, the descriptors stay -1 and the
    // next call tries again.
    if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    Fl::add_fd(wakePipe[0], FL_READ, DrainWakePipe);
  }
  const char byte = 1;
  // The result can be ignored when the pipe is full, because a full pipe is already readable and
  // ends the wait by itself.
  [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

void Poll(void* data) {
  auto* pending = static_cast<TPending*>(data);
  if (pending->condition()) {
    // Ownership is taken before the action runs, so the entry is freed even if the action throws.
    // No timeout is pending for it by then, so an action that dispatches events itself cannot be
    // started a second time.
    const std::unique_ptr<TPending> done(pending);
    done->action();
    WakeTheWaitingLoop();
  } else {
    Fl::repeat_timeout(0.005, Poll, data);
  }
}

}  // namespace

void WhenTrue(std::function<bool()> condition, std::function<void()> action) {
  // The first check comes from a timeout, so the action never runs inside this call, even when the
  // condition already holds.
  Fl::add_timeout(0.005, Poll, new TPending{std::move(condition), std::move(action)});
}

// The condition is tested before the deadline, so one that already holds gives true even with zero
// seconds. The short wait bounds each sleep, so changes that come without an event are noticed
// too.
bool DispatchUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Fl::wait(0.005);
  }
  return true;
}

void Settle() {
  // Handlers run by one check may send new requests, whose answers only the next round's sync
  // brings in; hence several rounds.
  for (int i = 0; i < 3; ++i) {
    XSync(fl_display, False);
    Fl::check();
  }
}

void HoldServer(bool hold) {
  if (hold) {
    XGrabServer(fl_display);
  } else {
    XUngrabServer(fl_display);
  }
  XSync(fl_display, False);
}

// Server grabs do not nest: the release at the end also ends a hold taken earlier with
// HoldServer(true).
void WithServerGrabbed(const std::function<void()>& action) {
  // Released however the action ends.
  struct TGrab {
    // The grab needs no sync here: requests of one connection are handled in order, so it precedes
    // whatever the action sends over it.
    TGrab() { XGrabServer(fl_display); }
    ~TGrab() { HoldServer(false); }
  } grab;
  action();
}

void Sync() { XSync(fl_display, False); }

// The box argument is captured by reference and written from a later dispatch, so it must outlive
// the wait.
void CloseErrorBoxWhenShown(TBoxSeen& box, bool byCloseBox, std::function<void()> seen) {
  const auto boxWindow = [] {
    Fl_Window* window = Fl::modal();
    const bool isBox = window && window->shown() && window->label() &&
                       std::string(window->label()) == program_invocation_short_name;
    return isBox ? window : nullptr;
  };
  // The toolkit's shown() does not tell that the server has mapped the window, so the server is
  // asked as well before any input is sent.
  WhenTrue([boxWindow] { return boxWindow() && Viewable(fl_xid(boxWindow())); },
           [&box, byCloseBox, seen = std::move(seen), boxWindow] {
             Fl_Window* window = boxWindow();
             box.seen = true;
             box.title = window->label();
             box.text = window->child(0)->label() ? window->child(0)->label() : "";
             // Runs while the box is still open, so the callback can examine it.
             if (seen) seen();
             if (byCloseBox)
               SendClose(fl_xid(window));
             else
               SendKey(fl_xid(window), "Escape");
           });
}

bool Viewable(unsigned long xwindow) {
  // Viewable needs every ancestor mapped too; a mapped window inside an unmapped one gives false,
  // as does window 0.
  XWindowAttributes attributes{};
  return xwindow && XGetWindowAttributes(fl_display, xwindow, &attributes) && attributes.map_state == IsViewable;
}

unsigned long XParent(unsigned long xwindow) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(fl_display, xwindow, &root, &parent, &children, &count);
  if (children) XFree(children);
  return parent;
}

unsigned long RootXWindow() { return DefaultRootWindow(fl_display); }

void ScreenGeometry(unsigned long xwindow, int& x, int& y, int& width, int& height) {
  ScreenGeometry(fl_display, xwindow, x, y, width, height);
}

// The attributes' own x and y are relative to the parent, so the window's origin is translated to
// root coordinates instead.
void ScreenGeometry(Display* display, unsigned long xwindow, int& x, int& y, int& width, int& height) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, xwindow, &attributes);
  Window child = 0;
  XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  width = attributes.width;
  height = attributes.height;
}

void ScreenSize(int& width, int& height) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(fl_display, DefaultRootWindow(fl_display), &attributes);
  width = attributes.width;
  height = attributes.height;
}

bool CursorImageHidden(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return false;
  bool hidden = true;
  // The top byte of each pixel is its alpha: 0x80402010 gives 0x80 and counts as visible. An image
  // that cannot be fetched counts as not hidden.
  for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
    if ((image->pixels[i] >> 24) != 0) hidden = false;
  XFree(image);
  return hidden;
}

bool CursorHiddenOver(unsigned long xwindow) {
  // Raising a child window only restacks it among its siblings.
  unsigned long topLevel = xwindow;
  // Climbs until the parent is the root, which ends at a window manager's frame if there is one. A
  // parent of 0 also stops it.
  for (unsigned long parent = XParent(topLevel); parent != 0 && parent != RootXWindow(); parent = XParent(parent))
    topLevel = parent;
  bool hidden = false;
  WithServerGrabbed([&] {
    int x = 0, y = 0, width = 0, height = 0;
    ScreenGeometry(xwindow, x, y, width, height);
    XRaiseWindow(fl_display, topLevel);
    XWarpPointer(fl_display, None, DefaultRootWindow(fl_display), 0, 0, 0, 0, x + width / 2, y + height / 2);
    // The toolkit must handle the pointer's arrival, and may set its cursor in answer, before the
    // image is read.
    Settle();
    hidden = CursorImageHidden(fl_display);
  });
  return hidden;
}

bool GlCapableVisual(unsigned long xwindow) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(fl_display, xwindow, &attributes)) return false;
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(fl_display, VisualIDMask, &wanted, &count);
  if (!info) return false;
  // Both start at zero, so a failed query counts as not capable.
  int useGl = 0, rgba = 0;
  glXGetConfig(fl_display, info, GLX_USE_GL, &useGl);
  glXGetConfig(fl_display, info, GLX_RGBA, &rgba);
  XFree(info);
  return useGl && rgba;
}

namespace {

// The pixel value of an RGB colour in the window's colormap.
unsigned long PixelOf(unsigned long xwindow, unsigned rgb) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(fl_display, xwindow, &attributes);
  XColor colour{};
  // Multiplying by 257 spreads a byte over X's 16-bit range: 0x80 becomes 0x8080 and 0xff becomes
  // 0xffff.
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
  colour.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
  XAllocColor(fl_display, attributes.colormap, &colour);
  return colour.pixel;
}

}  // namespace

void FillWindow(unsigned long xwindow, unsigned rgb) {
  GC gc = XCreateGC(fl_display, xwindow, 0, nullptr);
  XSetForeground(fl_display, gc, PixelOf(xwindow, rgb));
  // The server clips the rectangle to the window, so its size need not be asked for.
  XFillRectangle(fl_display, xwindow, gc, 0, 0, 10000, 10000);
  XFreeGC(fl_display, gc);
  XSync(fl_display, False);
}

unsigned MiddlePixel(unsigned long xwindow) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(fl_display, xwindow, &attributes);
  XImage* image = XGetImage(fl_display, xwindow, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
  // Lies outside 0xRRGGBB, so a failed read cannot pass for a colour.
  if (!image) return 0xffffffff;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  XColor colour{};
  colour.pixel = pixel;
  XQueryColor(fl_display, attributes.colormap, &colour);
  return unsigned(colour.red >> 8) << 16 | unsigned(colour.green >> 8) << 8 | unsigned(colour.blue >> 8);
}

// A failed query or image fetch gives the empty result, with zero size and no bytes.
TWindowPixels WindowPixels(unsigned long xwindow) {
  TWindowPixels pixels;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(fl_display, xwindow, &attributes)) return pixels;
  XImage* image = XGetImage(fl_display, xwindow, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return pixels;
  // A channel's bits as a byte, from the visual's mask of it.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    // Scales to the full byte range: mask 0xf800 becomes 0x1f after 11 shifts, so a channel value
    // of 31 gives 255 and 16 gives 131. A zero mask gives 0.
    return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
  pixels.Width = attributes.width;
  pixels.Height = attributes.height;
  pixels.Rgb.reserve(size_t(pixels.Width) * size_t(pixels.Height) * 3);
  for (int y = 0; y < pixels.Height; ++y)
    for (int x = 0; x < pixels.Width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.Rgb.push_back(channel(pixel, image->red_mask));
      pixels.Rgb.push_back(channel(pixel, image->green_mask));
      pixels.Rgb.push_back(channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return pixels;
}

void ExposeWindow(unsigned long xwindow) {
  // A width and height of 0 reach to the window's right and bottom edges; the final True requests
  // the exposure events.
  XClearArea(fl_display, xwindow, 0, 0, 0, 0, True);
  XFlush(fl_display);
}

void RaiseWindow(unsigned long xwindow) {
  XRaiseWindow(fl_display, xwindow);
  XSync(fl_display, False);
}

void ResizeFromOutside(unsigned long xwindow, int width, int height) {
  XResizeWindow(fl_display, xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Only sends the request; the toolkit hears of the new size in a later dispatch.
  XFlush(fl_display);
}

unsigned BackgroundRgb() {
  uchar r = 0, g = 0, b = 0;
  Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
  return unsigned(r) << 16 | unsigned(g) << 8 | b;
}
