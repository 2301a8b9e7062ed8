// The program in an X server of its own, over posix_spawn and Xlib.
#include "tests/program/ProgramDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/FormsTestSupport.h"

// Starts an X server, optionally with a window manager, and the program under test as child
// processes, and lets a test watch and steer them from outside. TXServer keeps its own Xlib
// connection, through which it finds windows by name, reads their properties, sends close requests
// and takes screen shots. TProgram builds a scratch home and working directory, spawns the program
// on the server's display and follows its pid until the exit status is collected. Waiting is done
// by polling against a steady-clock deadline, so a hung child makes a wait fail rather than block.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The test's environment with the given variables replaced (an empty value removes one).
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool changed = false;
    // The "=" keeps a change to HOME from also dropping a variable such as HOMEPAGE, whose name
    // only begins the same.
    for (const auto& [name, value] : changes) changed |= text.rfind(name + "=", 0) == 0;
    if (!changed) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) result.push_back(name + "=" + value);
  return result;
}

// The argv or envp array that exec expects, ended by a null pointer. The pointers lead into the
// given strings, so those must stay alive and unchanged until the spawn is done.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The program's windows come and go while the test looks at them: a request on one that has
// just gone fails, and the test takes the failed answer for "no such window".
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::string WindowName(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return "";
  std::string result = name;
  XFree(name);
  return result;
}

// Spawns a program with its output thrown away; 0 when it could not start.
pid_t SpawnQuietly(std::vector<std::string> args, char* const* envp) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::vector<char*> argv = Pointers(args);
  pid_t pid = 0;
  // Searches PATH for the program. A program that cannot be executed may also show up as a child
  // that exits at once, so a nonzero pid does not prove that it runs.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  // A pid of 0 would make kill signal the test's own process group.
  if (!pid) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// The raw 32-bit values of a window's property of that type, or none.
std::vector<long> Property(Display* display, Window window, const std::string& name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Xlib hands over format 32 items as longs, even where a long has 64 bits, hence the cast. At
  // most 1024 items are read. A property of another type still counts as Success, so the type is
  // compared too.
  if (XGetWindowProperty(display, window, XInternAtom(display, name.c_str(), False), 0, 1024, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      actualType == type && format == 32)
    values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return values;
}

// The window a ready window manager names on the root and on that window itself, or 0.
Window SupportingWmCheck(Display* display) {
  const std::vector<long> onRoot = Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // The root's property can outlive the window manager that set it. Reading it again on the named
  // window tells a live one from a leftover: if that window is gone, the read comes back empty.
  if (onRoot.size() != 1) return 0;
  const Window check = static_cast<Window>(onRoot[0]);
  const std::vector<long> onCheck = Property(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return onCheck.size() == 1 && static_cast<Window>(onCheck[0]) == check ? check : 0;
}

// The viewable window of that name in the tree below parent, depth first, or 0.
Window FindInTree(Display* display, Window parent, const std::string& name) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    // Skipping a child skips its whole subtree, which loses nothing: a window below an unmapped
    // one cannot be viewable.
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    found = WindowName(display, children[i]) == name ? children[i] : FindInTree(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

// The position of a colour mask's lowest bit.
int MaskShift(unsigned long mask) {
  int shift = 0;
  // For 0xff0000 this shifts 16 times until bit 0 is set and answers 16; an empty mask answers 0
  // instead of looping for ever.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

// ---- the X server ----

TXServer::TXServer(int width, int height, const TXServerOptions& options) : xvfb_(width, height, options.glx) {
  if (xvfb_.Name().empty()) return;
  // Xlib's default handler ends the process on the first failed request. The handler is set for
  // the whole test process, not just for this connection.
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(xvfb_.Name().c_str());
  if (display_ && options.windowManager && !StartWindowManager()) {
    // A null display_ marks the server as unusable. The destructor still stops a window manager
    // that started but was not ready in time.
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

bool TXServer::StartWindowManager() {
  std::vector<std::string> environment = EnvironmentWith({{"DISPLAY", Name()}});
  const std::vector<char*> envp = Pointers(environment);
  windowManager_ = SpawnQuietly({"openbox"}, envp.data());
  if (!windowManager_) return false;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (!SupportingWmCheck(display_)) {
    // The window manager ended before it was ready, and this call has collected it. Clearing the
    // pid keeps the destructor from signalling a process that no longer exists.
    if (::waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
      windowManager_ = 0;
      return false;
    }
    if (Clock::now() > end) return false;
    Pause();
  }
  return true;
}

// The window manager goes first, while its server still runs; xvfb_, being a member, is destroyed
// only after this body.
TXServer::~TXServer() {
  Stop(windowManager_);
  if (display_) XCloseDisplay(display_);
}

int TXServer::Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int TXServer::Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

// The arguments pass through the shell, so a value with spaces must arrive quoted. Only an exit
// status of 0 counts as success.
bool TXServer::XdoTool(const std::string& arguments) const {
  const std::string command = "DISPLAY=" + Name() + " xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

unsigned long TXServer::FindWindow(const std::string& name) const {
  return FindInTree(display_, DefaultRootWindow(display_), name);
}

unsigned long TXServer::WaitForWindow(const std::string& name, double seconds) const {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // The search comes before the deadline check, so even a wait of 0 seconds looks at least once.
    if (const unsigned long window = FindWindow(name)) return window;
    if (Clock::now() > end) return 0;
    Pause();
  }
}

void TXServer::Geometry(unsigned long window, int& x, int& y, int& width, int& height) const {
  ScreenGeometry(display_, window, x, y, width, height);
}

std::vector<unsigned long> TXServer::Children(unsigned long window) const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> result;
  if (XQueryTree(display_, window, &root, &parent, &children, &count)) result.assign(children, children + count);
  if (children) XFree(children);
  return result;
}

std::vector<std::string> TXServer::AtomProperty(unsigned long window, const std::string& property) const {
  std::vector<std::string> names;
  for (const long atom : Property(display_, window, property, XA_ATOM)) {
    char* name = XGetAtomName(display_, static_cast<Atom>(atom));
    // An atom without a name keeps its place as an empty string, so positions match the
    // property's.
    names.push_back(name ? name : "");
    if (name) XFree(name);
  }
  return names;
}

std::vector<long> TXServer::CardinalProperty(unsigned long window, const std::string& property) const {
  return Property(display_, window, property, XA_CARDINAL);
}

void TXServer::Close(unsigned long window) const { SendClose(display_, window); }

void TXServer::Destroy(unsigned long window) const {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

// Sends the request to the root window, where the window manager listens for it; the event itself
// names the window to close. It is only a request: the window may still be there on return.
void TXServer::AskWindowManagerToClose(unsigned long window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // from a pager, as a viewer's taskbar asks
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

TScreenShot TXServer::Shot() const { return Shot(0, 0, Width(), Height()); }

TScreenShot TXServer::Shot(int x, int y, int width, int height) const {
  TScreenShot shot;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // A rectangle reaching outside the root window makes the request fail; the answer is then a shot
  // without pixels.
  if (!image) return shot;
  shot.Width = image->width;
  shot.Height = image->height;
  shot.Pixels.resize(static_cast<size_t>(shot.Width) * shot.Height);
  // 24 or 32 bits a pixel, depending on the server's pixmap formats: the masks tell the channels.
  const int shifts[3] = {MaskShift(image->red_mask), MaskShift(image->green_mask), MaskShift(image->blue_mask)};
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int row = 0; row < shot.Height; ++row)
    for (int column = 0; column < shot.Width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      uint32_t rgb = 0;
      // Red goes in first and is pushed up by the other two. With 8-bit channels 0x33, 0x66 and
      // 0x99, rgb grows from 0x33 to 0x3366 to 0x336699, whatever the server's own channel order.
      for (int c = 0; c < 3; ++c) rgb = rgb << 8 | static_cast<uint32_t>((pixel & masks[c]) >> shifts[c]);
      shot.Pixels[static_cast<size_t>(row) * shot.Width + column] = rgb;
    }
  XDestroyImage(image);
  return shot;
}

bool TXServer::CursorHiddenOver(unsigned long window) const {
  int x = 0, y = 0, width = 0, height = 0;
  Geometry(window, x, y, width, height);
  // With the root as destination the coordinates are absolute: a 648 x 486 window at (188, 141)
  // puts the pointer at (512, 384). The sync makes sure the pointer has moved before the cursor is
  // read.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x + width / 2, y + height / 2);
  XSync(display_, False);
  return CursorImageHidden(display_);
}

// ---- the program ----

TProgram::TProgram(const TXServer* server, bool soundtrack, bool holdAtSoundtrack) {
  const std::filesystem::path home = dir_.Path() / "home";
  std::filesystem::create_directory(home);
  // Makes ALSA's default device one that discards its samples, so the program can play without a
  // sound card. The temporary stream closes at the end of the statement, so the file is complete
  // before the spawn.
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
  const std::filesystem::path work = dir_.Path() / "work";
  std::filesystem::create_directory(work);
  // Holding wins over soundtrack: the named pipe takes the file's place and blocks the program
  // when it opens it. With neither flag the working directory stays empty.
  if (holdAtSoundtrack)
    ::mkfifo((work / "Sour fern.mp3").c_str(), 0644);
  else if (soundtrack)
    std::filesystem::copy_file(BF_SOUNDTRACK, work / "Sour fern.mp3");
  soundtrackPath_ = work / "Sour fern.mp3";

  // In the sanitizer build the program keeps the test's sanitizer options, and with them the
  // leak check and its suppressions.
  std::vector<std::string> environment =
      EnvironmentWith({{"DISPLAY", server ? server->Name() : ""}, {"HOME", home.string()}});
  // Without a server DISPLAY was given an empty value, which removes the variable altogether.
  const std::vector<char*> envp = Pointers(environment);
  std::vector<std::string> args = {BF_PROGRAM};
  const std::vector<char*> argv = Pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the directory in the child only; the test keeps its own.
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, (dir_.Path() / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_.Path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, BF_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
}

TProgram::~TProgram() {
  ReleaseSoundtrack();
  if (pid_ && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool TProgram::Running() {
  if (!pid_ || ended_) return false;
  // Collects the exit status once. After that ended_ keeps the pid from being waited for or
  // signalled again, since the system may reuse it.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool TProgram::WaitForExit(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Running()) {
    if (Clock::now() > end) return false;
    Pause();
  }
  // A program that never started is not running either, but that does not count as an exit.
  return pid_ != 0;
}

// -1 also stands for a program still running or ended by a signal; TermSignal tells the latter.
int TProgram::ExitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

int TProgram::TermSignal() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

void TProgram::Signal(int signal) const {
  if (pid_ && !ended_) ::kill(pid_, signal);
}

std::string TProgram::ErrorOutput() const {
  std::ifstream in(dir_.Path() / "err.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A writer's end of a pipe opens without waiting only once a reader has the other end open;
// the program's opening returns then and its first read waits until the writer closes.
bool TProgram::HeldAtSoundtrack(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (soundtrackPipe_ < 0) {
    // Fails at once while nobody reads the pipe, hence the retries. O_CLOEXEC keeps later children
    // from inheriting this end, which would hold the pipe open after ReleaseSoundtrack.
    soundtrackPipe_ = ::open(soundtrackPath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (soundtrackPipe_ >= 0) break;
    if (!Running() || Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void TProgram::ReleaseSoundtrack() {
  // Closing the only writer's end gives the waiting read an end of file, so the program sees an
  // empty soundtrack and goes on. The -1 makes a second call harmless, as when the destructor
  // follows an explicit release.
  if (soundtrackPipe_ >= 0) ::close(soundtrackPipe_);
  soundtrackPipe_ = -1;
}
