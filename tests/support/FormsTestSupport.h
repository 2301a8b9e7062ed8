// Help for the forms tests: input sent to a window as the X server would deliver it (keys,
// the close box), actions run from inside whatever loop dispatches once a condition holds, and
// what the server says of a window. The X calls live in their own file: the X headers' names
// clash with the class library's (Screen).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

// Sends a key press and release (keysym name: "Return", "Escape", "Tab", "space", "b") to the
// X window, whatever has the input focus.
void SendKey(unsigned long xwindow, const std::string& keysym, bool shift = false);
// Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW).
void SendClose(unsigned long xwindow);
// The same over another connection, to a server of the test's own.
void SendClose(_XDisplay* display, unsigned long xwindow);
// Destroys the X window from a connection of its own, as a window manager or xdotool does.
void DestroyFromOutside(unsigned long xwindow);
// Runs action once, from the toolkit's dispatch, when condition first holds (checked every
// few milliseconds).
void WhenTrue(std::function<bool()> condition, std::function<void()> action);
// How long a test waits for what should happen: far longer than a loaded machine running many
// tests on one X server takes, well within a test's time limit. Only a failing test waits it out.
constexpr double kPatienceSeconds = 30;
// Dispatches until the condition holds; false when it still does not after that many seconds.
bool DispatchUntil(const std::function<bool()>& condition, double seconds = kPatienceSeconds);
// Lets the server answer everything sent so far and dispatches what it sent back.
void Settle();
// Runs action with the X server grabbed: meanwhile it serves no other client, so no window of
// another test comes over this one's or leaves it, and what this test sees is its own doing.
void WithServerGrabbed(const std::function<void()>& action);
// Grabs the server for this test, or lets it go: while grabbed it serves no other client, so
// what this test's windows show stays its own until it lets go (WithServerGrabbed, across
// whatever runs in between).
void HoldServer(bool hold);
// Waits until the server has handled everything sent so far; dispatches nothing, so what it
// sent back waits for the next dispatch.
void Sync();

// The error box's title and text, once it showed.
struct TBoxSeen {
  std::string title, text;
  bool seen = false;
};
// Once the error box (titled with the program's name) shows: notes its title and text into box,
// runs seen, then closes the box by its close box or by Esc.
void CloseErrorBoxWhenShown(TBoxSeen& box, bool byCloseBox, std::function<void()> seen = {});
// Whether the X window is mapped and viewable.
bool Viewable(unsigned long xwindow);
// The X parent of the window.
unsigned long XParent(unsigned long xwindow);
unsigned long RootXWindow();
// The window's position on the screen and size, as the server has them.
void ScreenGeometry(unsigned long xwindow, int& x, int& y, int& width, int& height);
void ScreenGeometry(_XDisplay* display, unsigned long xwindow, int& x, int& y, int& width, int& height);
// Whether the cursor the server shows now has no visible pixel.
bool CursorImageHidden(_XDisplay* display);
// The screen's size in pixels.
void ScreenSize(int& width, int& height);
// Whether the pointer, moved into the middle of the window (its top-level raised first), shows
// no cursor image; with the server grabbed, so no window of another test decides.
bool CursorHiddenOver(unsigned long xwindow);
// Whether the window's visual can be drawn with OpenGL (GLX_USE_GL and RGBA).
bool GlCapableVisual(unsigned long xwindow);
// Fills the window with an RGB colour, and reads the pixel at its middle as 0xRRGGBB.
void FillWindow(unsigned long xwindow, unsigned rgb);
unsigned MiddlePixel(unsigned long xwindow);
// The window's pixels as the server has them: red, green, blue bytes, rows top first.
struct TWindowPixels {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;
};
TWindowPixels WindowPixels(unsigned long xwindow);
// Makes the server send an exposure of all of the window (its contents stay as they are).
void ExposeWindow(unsigned long xwindow);
// Raises the window above the others.
void RaiseWindow(unsigned long xwindow);
// Asks the server for a new size of the window, past the toolkit, as another client does.
void ResizeFromOutside(unsigned long xwindow, int width, int height);
// The toolkit's form background colour as 0xRRGGBB.
unsigned BackgroundRgb();
