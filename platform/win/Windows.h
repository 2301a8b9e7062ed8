// Windows of the window layer in the user and GDI form the engine calls: device contexts,
// client rectangle, style, position, text and the desktop's size, over X windows. The drawing
// control's kind of window is a native X child window with its own device context whose
// background is never erased; the forms toolkit (or a test) creates it inside a top-level
// window through CreateNativeChildWindow and hands its HWND to the engine.
#pragma once

#include <cstdint>

#include "platform/win/Handles.h"

union _XEvent;
using XEvent = _XEvent;

using LONG = int32_t;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
static_assert(sizeof(RECT) == 16);

constexpr int GWL_STYLE = -16;

constexpr LONG WS_CHILD = 0x40000000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_DLGFRAME = 0x00400000;
constexpr LONG WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr LONG WS_SYSMENU = 0x00080000;
constexpr LONG WS_THICKFRAME = 0x00040000;
constexpr LONG WS_MINIMIZEBOX = 0x00020000;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
constexpr LONG WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr HWND HWND_TOP = 0;
constexpr UINT SWP_FRAMECHANGED = 0x0020;

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

// The window's own device context (every window of this layer has one, kept for its
// lifetime), or 0 for an unknown or destroyed window. The desktop window's gives the screen.
HDC GetDC(HWND window);
// 1 when dc is window's device context; own device contexts stay valid after the release.
int ReleaseDC(HWND window, HDC dc);
// The client area, (0, 0) to (width, height); false for an unknown or destroyed window.
BOOL GetClientRect(HWND window, RECT* rect);
// The window style (GWL_STYLE only; other indices give 0).
LONG GetWindowLongA(HWND window, int index);
// Stores a new style and returns the previous one (0 on failure). As on Windows, the frame
// follows a changed WS_CAPTION / WS_THICKFRAME at the next SetWindowPos with SWP_FRAMECHANGED.
LONG SetWindowLongA(HWND window, int index, LONG newLong);
// Raises the window (HWND_TOP is the only insert-after value), moves and sizes it; with
// SWP_FRAMECHANGED a top-level window's frame is set from its style through the window
// manager's hints (_MOTIF_WM_HINTS). Other flags fail.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// The root window of the screen; its device context answers GetDeviceCaps.
HWND GetDesktopWindow();
// HORZRES and VERTRES: the screen's width and height in pixels; other indices give 0.
int GetDeviceCaps(HDC dc, int index);
// The window text; a top-level window also shows it as its title (WM_NAME).
BOOL SetWindowTextA(HWND window, const char* text);
// Copies at most maxCount - 1 characters of the window text and a terminating null; returns
// the number of characters copied.
int GetWindowTextA(HWND window, char* text, int maxCount);

// For the forms toolkit and tests ------------------------------------------------------------

// A new top-level X window (style WS_OVERLAPPEDWINDOW | WS_VISIBLE), shown; 0 on failure.
HWND CreateTopLevelWindow(const char* title, int x, int y, int width, int height);
// The drawing control's window: an X child window of parent (an X window id, of the toolkit's
// form or GetXWindow of a window of this layer) with its own device context and no background
// (style WS_CHILD, with WS_VISIBLE when shown). It selects no input events, so keys and the
// pointer reach the form; its exposures reach whoever dispatches the connection's events.
// 0 on failure.
HWND CreateNativeChildWindow(unsigned long parent, int x, int y, int width, int height, bool shown = true);
// Moves a window of this layer into another X parent at (x, y), shown or hidden, keeping its
// handle, size and contents; a toolkit parks its controls' windows on the root window this way
// while their form has no X window. False for an unknown window or a refused parent.
BOOL SetNativeParent(HWND window, unsigned long parent, int x, int y, bool shown);
// Destroys the window, its GLX window and its device context; rendering contexts stay.
BOOL DestroyWindow(HWND window);
// The X window behind window at present (SetPixelFormat may replace it), or 0.
unsigned long GetXWindow(HWND window);

// Handles the X events that this layer's own windows need: ConfigureNotify (the size
// GetClientRect reports) and DestroyNotify (the window is gone: a context drawing to it is made
// not current, and every later call on its handle fails). True when the event was one of
// these for a window of this layer. The toolkit's dispatcher hands every event here.
bool HandleWindowEvent(const XEvent& event);
// Reads and handles every pending event of the connection, for a program in which no toolkit
// reads them (tests).
void ProcessWindowEvents();
