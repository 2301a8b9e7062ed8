// The custom control over a native window of the window layer. The toolkit holds a plain widget
// in its place so alignment and visibility work as for any control; the window follows it. While
// the form has no X window (before it is shown, after it is hidden) the window waits, hidden, on
// the root window, so the form's hiding never destroys it.
#include "platform/forms/CustomControl.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/x.H>

#include <set>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/win/XDisplay.h"

namespace {

std::set<TCustomControl*>& LiveControls() {
  static std::set<TCustomControl*> controls;
  return controls;
}

// Hands the exposures of the controls' windows to them, before the toolkit sees them.
int DispatchExpose(void* event, void*) {
  const XEvent& e = *static_cast<XEvent*>(event);
  if (e.type != Expose) return 0;
  TCustomControl* control = TCustomControl::OfXWindow(e.xexpose.window);
  if (!control) return 0;
  if (e.xexpose.count == 0) control->PaintWindow();
  return 1;
}

void InstallExposeDispatchOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Fl::add_system_handler(DispatchExpose, nullptr);
}

}  // namespace

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  auto* place = new Fl_Box(0, 0, 1, 1);
  place->box(FL_NO_BOX);
  SetWidget(place);
  LiveControls().insert(this);
}

TCustomControl::~TCustomControl() {
  LiveControls().erase(this);
  if (handle_) DestroyWindow(handle_);
}

TCustomControl* TCustomControl::OfXWindow(unsigned long xwindow) {
  for (TCustomControl* control : LiveControls())
    if (control->handle_ && GetXWindow(control->handle_) == xwindow) return control;
  return nullptr;
}

void TCustomControl::CreateParams(TCreateParams& params) {
  params.Style = WS_CHILD | (Visible() ? WS_VISIBLE : 0);
  WindowOrigin(params.X, params.Y);
  params.Width = Width();
  params.Height = Height();
}

HWND TCustomControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TCustomControl::CreateHandle() {
  if (!Application.Initialize()) return;
  TCreateParams params;
  CreateParams(params);
  TForm* form = ParentForm();
  formWindow_ = form ? form->XWindow() : 0;
  const bool shown = formWindow_ && (params.Style & WS_VISIBLE);
  const unsigned long parent = formWindow_ ? formWindow_ : DefaultRootWindow(fl_display);
  handle_ = CreateNativeChildWindow(parent, params.X, params.Y, params.Width, params.Height, shown);
  if (!handle_) return;
  classStyle_ = params.WindowClass.style;
  paintedWidth_ = params.Width;
  paintedHeight_ = params.Height;
  KeepPictureOnResize();
  InstallExposeDispatchOnce();
}

void TCustomControl::KeepPictureOnResize() {
  const Window xwindow = GetXWindow(handle_);
  if (!xwindow || xwindow == gravitySetOn_) return;
  gravitySetOn_ = xwindow;
  XSetWindowAttributes attributes{};
  attributes.bit_gravity = (classStyle_ & (CS_HREDRAW | CS_VREDRAW)) ? ForgetGravity : NorthWestGravity;
  TXErrorTrap trap;
  XChangeWindowAttributes(fl_display, xwindow, CWBitGravity, &attributes);
  trap.Release();
}

void TCustomControl::PlaceWidget() {
  TWinControl::PlaceWidget();
  if (!handle_) return;
  KeepPictureOnResize();
  int x = 0, y = 0;
  WindowOrigin(x, y);
  SetWindowPos(handle_, HWND_TOP, x, y, Width(), Height(), 0);
  const bool shown = formWindow_ && Visible();
  if (shown != ((GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) != 0))
    SetNativeParent(handle_, formWindow_ ? formWindow_ : DefaultRootWindow(fl_display), x, y, shown);
  // With the redraw styles a size change repaints all of the window, not only what it gained.
  const bool redraw = ((classStyle_ & CS_HREDRAW) && Width() != paintedWidth_) ||
                      ((classStyle_ & CS_VREDRAW) && Height() != paintedHeight_);
  paintedWidth_ = Width();
  paintedHeight_ = Height();
  if (redraw && shown) XClearArea(fl_display, GetXWindow(handle_), 0, 0, 0, 0, True);
}

void TCustomControl::FormWindowChanged(unsigned long xwindow) {
  TWinControl::FormWindowChanged(xwindow);
  formWindow_ = xwindow;
  if (!handle_) return;
  int x = 0, y = 0;
  WindowOrigin(x, y);
  SetNativeParent(handle_, xwindow ? xwindow : DefaultRootWindow(fl_display), x, y, xwindow && Visible());
}

void TCustomControl::PaintWindow() {
  TWMEraseBkgnd message;
  message.DC = GetDC(handle_);
  CallHandler([&] {
    WMEraseBkgnd(message);
    Paint();
  });
}

void TCustomControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  const Window xwindow = GetXWindow(handle_);
  XWindowAttributes attributes{};
  if (!xwindow || !XGetWindowAttributes(fl_display, xwindow, &attributes)) return;
  uchar r = 0, g = 0, b = 0;
  Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
  XColor colour{};
  colour.red = static_cast<unsigned short>(r * 257);
  colour.green = static_cast<unsigned short>(g * 257);
  colour.blue = static_cast<unsigned short>(b * 257);
  TXErrorTrap trap;
  if (XAllocColor(fl_display, attributes.colormap, &colour)) {
    GC gc = XCreateGC(fl_display, xwindow, 0, nullptr);
    XSetForeground(fl_display, gc, colour.pixel);
    XFillRectangle(fl_display, xwindow, gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height));
    XFreeGC(fl_display, gc);
  }
  trap.Release();
  Message.Result = 1;
}
