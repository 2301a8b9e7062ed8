// Forms and frames. A form is a top-level toolkit window with a caption, bounds (of its client
// area: the frame around it is the window manager's), placement, border, state, colour, key
// preview, a modal loop with its result, and the creation, close, key and resize events. A frame
// is a panel of controls that a form embeds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"

class Fl_Group;
class TFormWindow;

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

enum TPosition : uint8_t { poDesigned, poScreenCenter };
enum TFormBorderStyle : uint8_t { bsNone, bsSizeable, bsDialog };
enum TWindowState : uint8_t { wsNormal, wsMaximized };
enum TCloseAction : uint8_t { caNone, caHide };

// A colour as 0x00BBGGRR, or the system's colour of button faces.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // A new form of class F, its creation handler run once it is constructed (an exception that
  // escapes the handler is shown in the error box, and the form is still returned).
  template <class F>
  static F* Create(TComponent* owner) {
    F* form = new F(owner);
    form->DoCreate();
    return form;
  }
  // Runs OnCreate, as the end of a form's creation. A handler that fails once the form's window
  // was destroyed from outside has met the viewer's close, not a fault: the application ends
  // without the error box.
  void DoCreate();

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // Bounds of the client area on the screen; OnCanResize may change the size. The window
  // manager is told the sizes OnCanResize allows (see ApplySizeHints), and a size that the
  // server gives the window from outside is changed to the one OnCanResize allows.
  void SetBounds(int left, int top, int width, int height) override;
  void SetBorderStyle(TFormBorderStyle style);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  // Maximised: the whole screen, exactly (OnCanResize is not asked): under a window manager the
  // form asks it for full screen; without one it covers the screen itself.
  void SetWindowState(TWindowState state);
  TWindowState WindowState() const { return windowState_; }
  // The colour of the client area where no control covers it.
  void SetColor(TColor color);
  TColor Color() const { return color_; }

  // Shows the form (placed as Position and WindowState say) and gives it the input focus.
  void Show();
  void Hide();
  // Asks the form to close: a modal form ends with mrCancel; another runs OnClose, whose
  // action (caHide unless changed) hides it, and closing the main form ends the application.
  void Close();
  // Shows the form modally and dispatches messages until ModalResult is set (a button with a
  // modal result sets it, the close box sets mrCancel) and OnClose lets it close, or until the
  // application is terminated (mrCancel). The form is hidden again; returns the result.
  TModalResult ShowModal();
  bool Showing() const;
  // Whether the shown form's window was destroyed from outside (by a window manager, xdotool).
  bool WindowGone() const;
  // The form's X window, 0 while it is not shown.
  unsigned long XWindow() const;

  TPosition Position = poDesigned;
  // The form sees key presses before its focused control.
  bool KeyPreview = false;
  TModalResult ModalResult = mrNone;

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;
  TCanResizeEvent OnCanResize;
  // After each change of size, once the aligned controls have been laid out again.
  TNotifyEvent OnResize;

  // Inside the forms layer -------------------------------------------------------------
  // A key pressed on the form: preview, then the dialog keys (Enter for the focused or default
  // button, Esc for the cancel button). True when it was used up.
  bool KeyPressed(WORD key, TShiftState shift);
  // The window got a new size from the toolkit or the window manager.
  void WindowResized(int x, int y, int width, int height);
  // The window was just shown or is about to be hidden: the windows of native controls follow.
  void WindowShown();
  void WindowHiding();
  // Applies OnCanResize to a proposed size; a maximised form keeps the size it is given.
  void CanResize(int& width, int& height);
  // Remembers the control that has the toolkit's focus now, if it is one of this form's.
  void NoteFocus();
  // Shows the screen's cursor over the form.
  void ApplyCursor();

 protected:
  Fl_Group* Container() override;

 private:
  // Gives the toolkit's focus to the focused control again, or to the first in tab order.
  void RestoreFocus();
  void CloseModal();
  void DoClose(TCloseAction& action);
  void ApplyBorder();
  // The sizes the window manager may give the window: a dialog's own only; a maximised form's
  // any; another form's those of the proportions OnCanResize gives it, in steps that keep them
  // exactly (OnCanResize is taken to keep one aspect, as the main window's does), so that a
  // window manager's size is one OnCanResize allows and the two never fight over it.
  void ApplySizeHints();
  // Makes the shown window cover the screen, through the window manager's full screen when one
  // runs.
  void CoverScreen();

  TFormWindow* window_;
  std::string caption_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TColor color_ = clBtnFace;
  bool modal_ = false;
  TControl* focused_ = nullptr;  // the control that had the focus last
};

class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* owner);

 protected:
  Fl_Group* Container() override;

 private:
  Fl_Group* group_;
};

template <class F>
void TApplication::CreateForm(F*& reference) {
  F* form = new F(nullptr);
  reference = form;
  AddForm(form);
  form->DoCreate();
  if (!MainForm()) SetMainForm(form);
}
