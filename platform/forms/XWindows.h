// The X side of the forms' windows, kept apart from the forms: the X headers' names (Screen,
// Window) clash with the class library's.
#pragma once

#include <functional>

class Fl_Window;
union _XEvent;

// The window's X window, 0 while it is not shown.
unsigned long XWindowOf(Fl_Window* window);
// The root window of the toolkit's screen.
unsigned long XRootWindow();
// The X input focus for a window that was just shown, so that key presses reach it: without a
// window manager nothing gives it one, and a window manager need not. Waits until the window is
// viewable and sets the focus on it; under a window manager, which maps the window itself, it
// also asks that for the window's activation.
void GiveInputFocus(Fl_Window* window);

// Sees every X event before the toolkit does: a DestroyNotify of a window the toolkit still
// shows says that its X window was destroyed from outside (by a window manager, xdotool).
void NoteToolkitEvent(const _XEvent& event);
// Whether the shown window's X window was destroyed from outside: noted from its DestroyNotify,
// or, while no events are read (a handler busy loading), asked of the server.
bool WindowGone(Fl_Window* window);
// Runs hide, the toolkit's requests that take the window's X window and its back buffer down.
// On an X window destroyed from outside they find it gone on the server: that is the expected
// end, and their errors are taken quietly.
void TakeDownWindow(Fl_Window* window, const std::function<void()>& hide);
// Hides the mouse cursor over the shown window, or gives it the default one; a window destroyed
// from outside has none to set, quietly.
void SetWindowCursor(Fl_Window* window, bool hidden);
// Whether a window manager runs on the toolkit's screen: the root names a check window that
// names itself (_NET_SUPPORTING_WM_CHECK), as a window manager that follows the desktop
// conventions sets once it is ready.
bool WindowManagerRuns();
// Asks the server for a new size of the shown window, without the toolkit.
void ResizeXWindow(Fl_Window* window, int width, int height);
