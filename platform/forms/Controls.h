// Controls of the forms layer: a control has a parent, bounds inside the parent's client area,
// an alignment and a visibility, and is shown by a toolkit widget; a windowed control can hold
// other controls, in tab order. Key codes and shift states are those of the key events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/win/Handles.h"

class Fl_Group;
class Fl_Widget;
class TForm;
class TWinControl;

// Virtual key codes of the keys the forms handle.
constexpr WORD VK_BACK = 8;
constexpr WORD VK_TAB = 9;
constexpr WORD VK_RETURN = 13;
constexpr WORD VK_ESCAPE = 27;
constexpr WORD VK_SPACE = 32;
constexpr WORD VK_LEFT = 37;
constexpr WORD VK_UP = 38;
constexpr WORD VK_RIGHT = 39;
constexpr WORD VK_DOWN = 40;

using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1 << 0;
constexpr TShiftState ssAlt = 1 << 1;
constexpr TShiftState ssCtrl = 1 << 2;

// A key handler may clear Key (to 0) to keep the key from the focused control.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

enum TAlign : uint8_t { alNone, alTop, alClient };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Puts the control into parent (null: out of any); its widget moves with it.
  void SetParent(TWinControl* parent);
  // The form the control is on, or null.
  TForm* ParentForm();

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bounds inside the parent's client area; an aligned control's parent may change them again.
  virtual void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // The toolkit widget that shows the control.
  Fl_Widget* Widget() const { return widget_.get(); }
  // The control's origin inside its window's client area.
  void WindowOrigin(int& x, int& y);

 protected:
  // Gives the control its widget, made by the derived class's constructor; the control owns it.
  void SetWidget(Fl_Widget* widget);
  // Moves the widget (and what it shows) to the control's bounds and visibility.
  virtual void PlaceWidget();
  // The parent goes away: the widget leaves it.
  virtual void ParentDestroying();
  // The form's X window appeared (its id) or is about to go (0); a control with a native
  // window of its own moves it in or out.
  virtual void FormWindowChanged(unsigned long) {}

 private:
  friend class TWinControl;

  std::unique_ptr<Fl_Widget> widget_;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
};

class TWinControl : public TControl {
  friend class TForm;

 public:
  using TControl::TControl;
  ~TWinControl() override;

  int TabOrder() const;
  // Moves the control to position order among its parent's controls (clamped), which is the
  // order Tab moves the focus in.
  void SetTabOrder(int order);
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

  // Lays the aligned controls out in the client area: alTop ones stacked from the top in tab
  // order, an alClient one over what is left; then places every control's widget.
  void Realign();

 protected:
  // Where the widgets of the controls go; null for a control that holds none.
  virtual Fl_Group* Container() { return nullptr; }
  // The client area's size.
  virtual void ClientSize(int& width, int& height) {
    width = Width();
    height = Height();
  }
  void PlaceWidget() override;
  void FormWindowChanged(unsigned long xwindow) override;
  // Lets go of every control before the container goes.
  void DetachControls();

 private:
  friend class TControl;

  void Insert(TControl* control);
  void Remove(TControl* control);
  // Puts the widgets into the container in tab order.
  void OrderWidgets();

  std::vector<TControl*> controls_;  // in tab order
};

// The control whose widget is widget or holds it (a part of a compound widget), or null.
TControl* ControlOf(Fl_Widget* widget);

// Runs an event handler; an exception that escapes it is shown in the error box and goes no
// further, as the toolkit's callbacks cannot carry one. False when the handler raised.
bool CallHandler(const std::function<void()>& handler);
