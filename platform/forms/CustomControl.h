// The custom control: a control with a native window of the window layer (an X child window of
// its form, with its own device context, which OpenGL can draw into), made on demand with the
// parameters CreateParams gives, painted by Paint whenever the server asks for it after its
// background was erased (or not: see WMEraseBkgnd).
#pragma once

#include "platform/forms/Controls.h"
#include "platform/win/Windows.h"

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT WM_ERASEBKGND = 0x0014;

using LRESULT = intptr_t;

// What a control's window is made with.
struct TCreateParams {
  LONG Style = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  struct {
    // CS_HREDRAW / CS_VREDRAW: the whole window is painted again when its width / height
    // changes. CS_OWNDC: the window keeps a device context of its own (every window of the
    // window layer has one).
    UINT style = 0;
  } WindowClass;
};

// The erase-background message: Result 1 tells that the background needs no erasing.
struct TWMEraseBkgnd {
  UINT Msg = WM_ERASEBKGND;
  HDC DC = 0;
  LRESULT Result = 0;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  // The window, made now if it is not there yet (inside the form's X window when the form is
  // shown, else waiting hidden until it is).
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  // The class style the window was made with.
  UINT WindowClassStyle() const { return classStyle_; }

  // Inside the forms layer: the server asks for the window to be painted.
  void PaintWindow();
  // The control whose window has the X window xwindow, or null.
  static TCustomControl* OfXWindow(unsigned long xwindow);

 protected:
  // The parameters of the window: a shown child window at the control's bounds.
  virtual void CreateParams(TCreateParams& params);
  // Draws the control; this one draws nothing.
  virtual void Paint() {}
  // Erases the background with the form's colour before Paint and answers 1; a control that
  // draws all of itself may answer 1 without erasing.
  virtual void WMEraseBkgnd(TWMEraseBkgnd& Message);

  void PlaceWidget() override;
  void FormWindowChanged(unsigned long xwindow) override;

 private:
  void CreateHandle();
  // Without the redraw styles the window keeps its picture when its size changes (the server
  // would otherwise drop it and ask for all of it again); set on each X window it gets.
  void KeepPictureOnResize();

  HWND handle_ = 0;
  UINT classStyle_ = 0;
  unsigned long formWindow_ = 0;  // the form's X window the window is in, 0 while parked
  int paintedWidth_ = 0, paintedHeight_ = 0;
  unsigned long gravitySetOn_ = 0;  // the X window KeepPictureOnResize last saw
};
