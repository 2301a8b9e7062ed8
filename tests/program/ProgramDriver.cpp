// The program in an X server of its own, over posix_spawn and Xlib.
#include "tests/program/ProgramDriver.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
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
    for (const auto& [name, value] : changes) changed |= text.rfind(name + "=", 0) == 0;
    if (!changed) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) result.push_back(name + "=" + value);
  return result;
}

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

}  // namespace

// ---- the X server ----

TXServer::TXServer(int width, int height, const TXServerOptions& options) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server writes its display number to descriptor 3 once it accepts connections.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24",
                                   "-nolisten", "tcp", "-noreset"};
  if (!options.glx) args.insert(args.end(), {"-extension", "GLX"});
  const std::vector<char*> argv = Pointers(args);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    pid_ = 0;
    ::close(pipe[0]);
    return;
  }
  std::string number;
  char c = 0;
  while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(name_.c_str());
}

TXServer::~TXServer() {
  if (display_) XCloseDisplay(display_);
  if (pid_) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

int TXServer::Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int TXServer::Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

bool TXServer::XdoTool(const std::string& arguments) const {
  const std::string command = "DISPLAY=" + name_ + " xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

unsigned long TXServer::FindWindow(const std::string& name) const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
        WindowName(display_, children[i]) == name)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

unsigned long TXServer::WaitForWindow(const std::string& name, double seconds) const {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (const unsigned long window = FindWindow(name)) return window;
    if (Clock::now() > end) return 0;
    Pause();
  }
}

void TXServer::Geometry(unsigned long window, int& x, int& y, int& width, int& height) const {
  ScreenGeometry(display_, window, x, y, width, height);
}

void TXServer::Close(unsigned long window) const { SendClose(display_, window); }

bool TXServer::CursorHiddenOver(unsigned long window) const {
  int x = 0, y = 0, width = 0, height = 0;
  Geometry(window, x, y, width, height);
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x + width / 2, y + height / 2);
  XSync(display_, False);
  return CursorImageHidden(display_);
}

// ---- the program ----

TProgram::TProgram(const TXServer* server, bool soundtrack) {
  const std::filesystem::path home = dir_.Path() / "home";
  std::filesystem::create_directory(home);
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
  const std::filesystem::path work = dir_.Path() / "work";
  std::filesystem::create_directory(work);
  if (soundtrack) std::filesystem::copy_file(BF_SOUNDTRACK, work / "Sour fern.mp3");

  // In the sanitizer build the program keeps the test's sanitizer options, and with them the
  // leak check and its suppressions.
  std::vector<std::string> environment =
      EnvironmentWith({{"DISPLAY", server ? server->Name() : ""}, {"HOME", home.string()}});
  const std::vector<char*> envp = Pointers(environment);
  std::vector<std::string> args = {BF_PROGRAM};
  const std::vector<char*> argv = Pointers(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, (dir_.Path() / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_.Path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawn(&pid_, BF_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
}

TProgram::~TProgram() {
  if (pid_ && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool TProgram::Running() {
  if (!pid_ || ended_) return false;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool TProgram::WaitForExit(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Running()) {
    if (Clock::now() > end) return false;
    Pause();
  }
  return pid_ != 0;
}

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
