// Forms over toolkit windows and frames over toolkit groups. Every event passes one dispatch
// hook first, so a form sees its keys before the focused control (key preview, default and
// cancel buttons) and knows which of its controls has the focus.
#include "platform/forms/Forms.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>

#include <cctype>
#include <numeric>

#include "platform/forms/KeptToolkitEvent.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/XWindows.h"
#include "platform/win/Windows.h"

// The toolkit window of a form: hands the close box, size changes and showing to the form.
class TFormWindow : public Fl_Double_Window {
 public:
  TFormWindow(TForm& form) : Fl_Double_Window(0, 0, 1, 1), form_(form) {}
  TForm& Form() { return form_; }

  void resize(int x, int y, int width, int height) override {
    int allowedWidth = width, allowedHeight = height;
    form_.CanResize(allowedWidth, allowedHeight);
    Fl_Double_Window::resize(x, y, allowedWidth, allowedHeight);
    // A size the server gave the window from outside comes here too, and the toolkit sends no
    // corrected size back: the X window is given the allowed one. (After a resize of the
    // program's own the toolkit has sent that size already, and sending it again changes nothing.)
    if (shown() && (allowedWidth != width || allowedHeight != height))
      ResizeXWindow(this, allowedWidth, allowedHeight);
    form_.WindowResized(x, y, allowedWidth, allowedHeight);
  }
  void show() override {
    const bool wasShown = shown();
    Fl_Double_Window::show();
    if (!wasShown) form_.WindowShown();
  }
  void hide() override {
    if (shown()) form_.WindowHiding();
    TakeDownWindow(this, [this] { Fl_Double_Window::hide(); });
  }

 private:
  TForm& form_;
};

namespace {

// The form of a toolkit window, or null.
TForm* FormOf(Fl_Window* window) {
  auto* formWindow = dynamic_cast<TFormWindow*>(window);
  return formWindow ? &formWindow->Form() : nullptr;
}

// The virtual key of the toolkit's key, 0 for keys the forms do not know.
WORD VirtualKey(int key) {
  switch (key) {
    case FL_Escape: return VK_ESCAPE;
    case FL_Enter:
    case FL_KP_Enter: return VK_RETURN;
    case FL_Tab: return VK_TAB;
    case FL_BackSpace: return VK_BACK;
    case ' ': return VK_SPACE;
    case FL_Left: return VK_LEFT;
    case FL_Up: return VK_UP;
    case FL_Right: return VK_RIGHT;
    case FL_Down: return VK_DOWN;
    default: break;
  }
  if (key >= 'a' && key <= 'z') return static_cast<WORD>(std::toupper(key));
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return static_cast<WORD>(key);
  return 0;
}

TShiftState ShiftState(int state) {
  TShiftState shift = 0;
  if (state & FL_SHIFT) shift |= ssShift;
  if (state & FL_ALT) shift |= ssAlt;
  if (state & FL_CTRL) shift |= ssCtrl;
  return shift;
}

int DispatchEvent(int event, Fl_Window* window) {
  TForm* form = FormOf(window);
  if (form && event == FL_KEYDOWN) {
    const WORD key = VirtualKey(Fl::event_key());
    if (key != 0 && form->KeyPressed(key, ShiftState(Fl::event_state()))) return 1;
  }
  const int handled = Fl::handle_(event, window);
  if (Fl_Widget* focus = Fl::focus())
    if (TForm* focusForm = FormOf(focus->top_window())) focusForm->NoteFocus();
  return handled;
}

void InstallDispatchOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Fl::event_dispatch(DispatchEvent);
}

void CloseBoxPressed(Fl_Widget*, void* form) { static_cast<TForm*>(form)->Close(); }

// The screen's size, as the server has it now (a display mode may just have changed).
void ScreenSize(int& width, int& height) {
  const HDC screen = GetDC(GetDesktopWindow());
  width = GetDeviceCaps(screen, HORZRES);
  height = GetDeviceCaps(screen, VERTRES);
}

// The first visible button in the tree below control that the test accepts, or null.
template <typename Test>
TButton* FindButton(TWinControl& control, Test test) {
  for (int i = 0; i < control.ControlCount(); ++i) {
    TControl* child = control.Controls(i);
    if (!child->Visible()) continue;
    if (auto* button = dynamic_cast<TButton*>(child); button && test(*button)) return button;
    if (auto* windowed = dynamic_cast<TWinControl*>(child))
      if (TButton* found = FindButton(*windowed, test)) return found;
  }
  return nullptr;
}

// Whether control is in the tree below parent (compares pointers only: control may be gone).
bool Holds(const TWinControl& parent, const TControl* control) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    const TControl* child = parent.Controls(i);
    if (child == control) return true;
    if (auto* windowed = dynamic_cast<const TWinControl*>(child); windowed && Holds(*windowed, control)) return true;
  }
  return false;
}

}  // namespace

// Forms ------------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner), window_(new TFormWindow(*this)) {
  window_->end();
  window_->callback(CloseBoxPressed, this);
  SetWidget(window_);
  InstallDispatchOnce();
  Screen.AddForm(this);
}

TForm::~TForm() {
  Screen.RemoveForm(this);
  DetachControls();
  window_->hide();
}

void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    if (WindowGone())
      Application.Terminate();
    else
      Application.HandleException();
  }
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  window_->copy_label(caption_.c_str());
}

void TForm::SetBounds(int left, int top, int width, int height) { window_->resize(left, top, width, height); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyBorder();
}

void TForm::ApplyBorder() {
  window_->border(borderStyle_ != bsNone);
  // A dialog keeps its size; the toolkit fixes the size of a window without a resizable part.
  window_->resizable(borderStyle_ == bsDialog ? nullptr : window_);
  ApplySizeHints();
}

void TForm::ApplySizeHints() {
  if (borderStyle_ == bsDialog) return;
  // The toolkit's own smallest size of a resizable window.
  constexpr int kSmallest = 100;
  int width = kSmallest, height = kSmallest;
  if (windowState_ != wsMaximized) CanResize(width, height);
  if (windowState_ == wsMaximized || !OnCanResize || width <= 0 || height <= 0) {
    window_->size_range(kSmallest, kSmallest);
    return;
  }
  // From the smallest allowed size on, in steps of the proportions in their lowest terms (4 x 3
  // for the main window): a window manager that keeps only to the aspect would round the height
  // of other widths its own way.
  const int step = std::gcd(width, height);
  window_->size_range(width, height, 0, 0, width / step, height / step, 1);
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  ApplySizeHints();
  if (state == wsMaximized && window_->shown()) CoverScreen();
}

void TForm::CoverScreen() {
  int width = 0, height = 0;
  ScreenSize(width, height);
  window_->resize(0, 0, width, height);
  // A window manager holds a window to its own placement and asks for full screen the standard
  // way. Without one the window covers the screen by its size alone: the toolkit's full screen
  // would re-create the X window then, and the server would destroy the controls' native windows
  // in it.
  if (WindowManagerRuns()) window_->fullscreen();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  window_->color(color == clBtnFace ? FL_BACKGROUND_COLOR
                                    : fl_rgb_color(static_cast<uchar>(color & 0xff), static_cast<uchar>((color >> 8) & 0xff),
                                                   static_cast<uchar>((color >> 16) & 0xff)));
  window_->redraw();
}

void TForm::Show() {
  if (!Application.Initialize()) return;
  if (!window_->shown()) {
    ApplyBorder();
    int width = Width(), height = Height();
    if (windowState_ == wsMaximized) {
      CoverScreen();
    } else if (Position == poScreenCenter) {
      int screenWidth = 0, screenHeight = 0;
      ScreenSize(screenWidth, screenHeight);
      CanResize(width, height);
      window_->resize((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
    } else {
      window_->resize(Left(), Top(), width, height);
    }
  }
  window_->show();
  GiveInputFocus(window_);
  RestoreFocus();
}

void TForm::Hide() { window_->hide(); }

bool TForm::Showing() const { return window_->shown() != 0; }

bool TForm::WindowGone() const { return ::WindowGone(window_); }

unsigned long TForm::XWindow() const { return XWindowOf(window_); }

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) CallHandler([&] { OnClose(this, action); });
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  Hide();
  if (Application.MainForm() == this) Application.Terminate();
}

void TForm::CloseModal() {
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) ModalResult = mrNone;
}

TModalResult TForm::ShowModal() {
  if (!Application.Initialize()) return mrCancel;
  // Shown from a handler, the form's loop dispatches over the event that handler serves.
  const TKeptToolkitEvent kept;
  ModalResult = mrNone;
  modal_ = true;
  window_->set_modal();
  Show();
  // Checked before each wait: showing the window may already have run handlers that set the
  // result or asked the application to end, and no further message need come.
  for (;;) {
    if (Application.Terminated()) {
      ModalResult = mrCancel;
      break;
    }
    if (ModalResult != mrNone) {
      CloseModal();
      if (ModalResult != mrNone) break;
    }
    Application.HandleMessage();
  }
  modal_ = false;
  Hide();
  window_->set_non_modal();
  return ModalResult;
}

bool TForm::KeyPressed(WORD key, TShiftState shift) {
  RestoreFocus();
  if (KeyPreview && OnKeyDown) {
    // The exception ends the key's handling, as if the key handler had kept it.
    if (!CallHandler([&] { OnKeyDown(this, key, shift); })) return true;
    if (key == 0) return true;
  }
  if (key == VK_RETURN) {
    // Enter presses the focused button, else the default one.
    auto* focused = dynamic_cast<TButton*>(ControlOf(Fl::focus()));
    TButton* button = focused ? focused : FindButton(*this, [](TButton& b) { return b.Default; });
    if (!button) return false;
    button->Click();
    return true;
  }
  if (key == VK_ESCAPE) {
    // Esc presses the cancel button; it never closes the form on its own.
    if (TButton* button = FindButton(*this, [](TButton& b) { return b.Cancel; })) button->Click();
    return true;
  }
  return false;
}

void TForm::CanResize(int& width, int& height) {
  if (!OnCanResize || windowState_ == wsMaximized) return;
  int newWidth = width, newHeight = height;
  bool resize = true;
  CallHandler([&] { OnCanResize(this, newWidth, newHeight, resize); });
  if (resize) {
    width = newWidth;
    height = newHeight;
  } else if (Width() > 0 && Height() > 0) {
    width = Width();
    height = Height();
  }
}

void TForm::WindowResized(int x, int y, int width, int height) {
  const bool resized = width != Width() || height != Height();
  TControl::SetBounds(x, y, width, height);
  Realign();
  if (resized && OnResize) CallHandler([this] { OnResize(this); });
}

void TForm::WindowShown() {
  FormWindowChanged(XWindowOf(window_));
  ApplyCursor();
}

void TForm::WindowHiding() { FormWindowChanged(0); }

void TForm::ApplyCursor() {
  SetWindowCursor(window_, Screen.Cursor() == crNone);
}

void TForm::NoteFocus() {
  TControl* control = ControlOf(Fl::focus());
  if (control && control != this && Holds(*this, control)) focused_ = control;
}

void TForm::RestoreFocus() {
  if (!window_->shown()) return;
  if (Fl::focus() && window_->contains(Fl::focus()) && Fl::focus() != window_) return;
  // Without a window manager the toolkit drops its focus whenever the X focus leaves; the form
  // keeps its focused control, as the first in tab order at first.
  if (focused_ && Holds(*this, focused_) && focused_->Widget()->take_focus()) return;
  window_->take_focus();
  NoteFocus();
}

Fl_Group* TForm::Container() { return window_; }

// Frames -----------------------------------------------------------------------------------

TFrame::TFrame(TComponent* owner) : TWinControl(owner), group_(new Fl_Group(0, 0, 1, 1)) {
  group_->end();
  group_->resizable(nullptr);
  SetWidget(group_);
}

Fl_Group* TFrame::Container() { return group_; }
