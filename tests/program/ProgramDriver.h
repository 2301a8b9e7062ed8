// The built program, driven as a viewer would drive it: in an X server of its own (so no other
// test's windows, focus or pointer get in the way), with a home folder whose sound output is
// ALSA's null device, in a working folder of the test's own; keys and clicks go through
// xdotool, and the test watches the server through a connection of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempDir.h"

struct _XDisplay;

// What runs in a private server besides the program, and what the server offers.
struct TXServerOptions {
  // Openbox, as every desktop has a window manager: it decorates and places windows and holds
  // them to their size hints.
  bool windowManager = false;
  // The GLX extension; without it no OpenGL context can be made on the server.
  bool glx = true;
};

// The screen's pixels as 0xRRGGBB, rows from the top.
struct TScreenShot {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;

  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// A private Xvfb of the given size, stopped with the object; with a window manager, that is
// ready when the constructor returns.
class TXServer {
 public:
  TXServer(int width, int height, const TXServerOptions& options = {});
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":<number>", empty when the server did not start.
  const std::string& Name() const { return xvfb_.Name(); }
  _XDisplay* Connection() const { return display_; }
  int Width() const;
  int Height() const;

  // Runs xdotool with the arguments on this server; true when it succeeded.
  bool XdoTool(const std::string& arguments) const;
  // The viewable window of that name, a top-level one or one a window manager has framed,
  // waiting for it up to seconds; 0 when none came.
  unsigned long WaitForWindow(const std::string& name, double seconds) const;
  // The viewable window of that name now, or 0.
  unsigned long FindWindow(const std::string& name) const;
  // Position and size of the window on the screen.
  void Geometry(unsigned long window, int& x, int& y, int& width, int& height) const;
  // The window's child windows, bottom first.
  std::vector<unsigned long> Children(unsigned long window) const;
  // The atoms of a window's property of type ATOM, by name (_NET_WM_STATE ...), or its
  // CARDINAL values (_NET_FRAME_EXTENTS ...); empty when it has none.
  std::vector<std::string> AtomProperty(unsigned long window, const std::string& property) const;
  std::vector<long> CardinalProperty(unsigned long window, const std::string& property) const;
  // Asks the window to close as a window manager's close box does.
  void Close(unsigned long window) const;
  // Destroys the window from outside, as xdotool's windowclose does.
  void Destroy(unsigned long window) const;
  // Asks the window manager to close the window (_NET_CLOSE_WINDOW), which it passes on as its
  // close message.
  void AskWindowManagerToClose(unsigned long window) const;
  // The screen's pixels now, all of them or those of one rectangle.
  TScreenShot Shot() const;
  TScreenShot Shot(int x, int y, int width, int height) const;
  // Moves the pointer into the middle of the window and answers whether no cursor shows there.
  bool CursorHiddenOver(unsigned long window) const;

 private:
  // Starts openbox and waits until it has announced itself; false when it did not.
  bool StartWindowManager();

  TPrivateXServer xvfb_;
  pid_t windowManager_ = 0;
  _XDisplay* display_ = nullptr;
};

// The program, started in its own working folder.
class TProgram {
 public:
  // Starts the program on server (null: with no DISPLAY at all); with soundtrack, the show's
  // soundtrack is put into the working folder first. With holdAtSoundtrack a named pipe takes its
  // place instead: the program, which opens it once the parts have loaded and before the first
  // frame, waits there for the test (HeldAtSoundtrack), and reads an empty file once the test
  // lets it go on (ReleaseSoundtrack).
  TProgram(const TXServer* server, bool soundtrack, bool holdAtSoundtrack = false);
  // Kills the program if it still runs.
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Waits up to seconds for the program to end; true when it has ended.
  bool WaitForExit(double seconds);
  bool Running();
  // After the end: the exit code, or -1 when a signal ended the program.
  int ExitCode() const;
  // After the end: the signal that ended the program, 0 when it exited.
  int TermSignal() const;
  void Signal(int signal) const;
  // What the program wrote to its standard error.
  std::string ErrorOutput() const;
  // Waits up to seconds for the program to open the soundtrack's pipe; true when it is held there.
  bool HeldAtSoundtrack(double seconds);
  void ReleaseSoundtrack();

 private:
  TempDir dir_;
  pid_t pid_ = 0;
  int status_ = 0;
  bool ended_ = false;
  std::filesystem::path soundtrackPath_;
  int soundtrackPipe_ = -1;
};
