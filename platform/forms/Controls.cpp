// Controls: parents, bounds, alignment, visibility and tab order over toolkit widgets. Widget
// positions are relative to their window, so each placement adds the parents' origins.
#include "platform/forms/Controls.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <map>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"

namespace {

// The widgets of the live controls.
std::map<Fl_Widget*, TControl*>& ControlWidgets() {
  static std::map<Fl_Widget*, TControl*> widgets;
  return widgets;
}

}  // namespace

TControl* ControlOf(Fl_Widget* widget) {
  // A part of a compound widget is not in the map itself, so the search climbs the toolkit parents
  // to the nearest registered widget.
  for (; widget; widget = widget->parent())
    if (const auto it = ControlWidgets().find(widget); it != ControlWidgets().end()) return it->second;
  return nullptr;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_) parent_->Remove(this);
  ControlWidgets().erase(widget_.get());
}

void TControl::SetWidget(Fl_Widget* widget) {
  // The reset below deletes the old widget, so its entry is erased first.
  ControlWidgets().erase(widget_.get());
  widget_.reset(widget);
  if (widget) ControlWidgets()[widget] = this;
  // A widget made while a group is current would land in it; controls are placed by SetParent.
  if (widget && widget->parent()) widget->parent()->remove(widget);
}

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent again must not move the control to the end of the tab order.
  if (parent == parent_) return;
  if (parent_) parent_->Remove(this);
  parent_ = parent;
  if (parent_) {
    parent_->Insert(this);
    parent_->Realign();
  }
}

TForm* TControl::ParentForm() {
  TControl* control = this;
  while (control->parent_) control = control->parent_;
  return dynamic_cast<TForm*>(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (parent_)
    parent_->Realign();
  else
    PlaceWidget();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (parent_)
    parent_->Realign();
  else
    PlaceWidget();
}

void TControl::WindowOrigin(int& x, int& y) {
  x = 0;
  y = 0;
  // The topmost control is left out, since a form's left_ and top_ are its place on the screen. A
  // control at 10, 5 in a frame at 0, 40 of a form gets 10, 45.
  for (TControl* c = this; c->parent_; c = c->parent_) {
    x += c->left_;
    y += c->top_;
  }
}

void TControl::PlaceWidget() {
  Fl_Widget* widget = Widget();
  if (!widget || widget->as_window()) return;
  int x = 0, y = 0;
  WindowOrigin(x, y);
  // The widget's own size only: children are placed by their controls.
  widget->Fl_Widget::resize(x, y, width_, height_);
  if (visible_ && parent_)
    widget->show();
  else
    widget->hide();
  widget->redraw();
}

void TControl::ParentDestroying() {
  // Goes first, while parent_ still leads to the window origin that a native window is moved by.
  // Clearing parent_ last keeps ~TControl from calling Remove on a parent that is gone.
  FormWindowChanged(0);
  if (Fl_Widget* widget = Widget(); widget && widget->parent()) widget->parent()->remove(widget);
  parent_ = nullptr;
}

TWinControl::~TWinControl() { DetachControls(); }

void TWinControl::DetachControls() {
  // When ~TWinControl calls this, Container() is already the base version and gives null, so each
  // control takes its widget out itself. A toolkit group deletes the children it still holds, but
  // these belong to their controls.
  while (!controls_.empty()) {
    TControl* control = controls_.back();
    controls_.pop_back();
    control->ParentDestroying();
  }
}

int TWinControl::TabOrder() const {
  const TWinControl* parent = Parent();
  if (!parent) return -1;
  const auto& list = parent->controls_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  TWinControl* parent = Parent();
  if (!parent) return;
  auto& list = parent->controls_;
  // Taken out first, so order counts among the others: with A, B, C, moving A to 1 gives B, A, C,
  // and moving it to 9 is clamped to 2, the end.
  list.erase(std::find(list.begin(), list.end(), this));
  const size_t at = static_cast<size_t>(std::clamp(order, 0, static_cast<int>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
  parent->OrderWidgets();
}

void TWinControl::Insert(TControl* control) {
  controls_.push_back(control);
  if (Fl_Group* container = Container(); container && control->Widget()) container->add(control->Widget());
  OrderWidgets();
}

void TWinControl::Remove(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (Fl_Group* container = Container(); container && control->Widget()) container->remove(control->Widget());
}

void TWinControl::OrderWidgets() {
  Fl_Group* container = Container();
  if (!container) return;
  int index = 0;
  for (TControl* control : controls_)
    if (Fl_Widget* widget = control->Widget()) container->insert(*widget, index++);
}

void TWinControl::Realign() {
  int width = 0, height = 0;
  ClientSize(width, height);
  int top = 0;
  // Fields are written directly, since SetBounds would call Realign again without end. In a 300 by
  // 200 area, alTop controls 30 and 20 high leave an alClient one 150 high at top 50.
  for (TControl* control : controls_) {
    if (!control->visible_) continue;
    if (control->align_ == alTop) {
      control->left_ = 0;
      control->top_ = top;
      control->width_ = width;
      top += control->height_;
    }
  }
  // A second pass, as an alClient control may come before an alTop one in tab order.
  for (TControl* control : controls_) {
    if (control->visible_ && control->align_ == alClient) {
      control->left_ = 0;
      control->top_ = top;
      control->width_ = width;
      control->height_ = std::max(height - top, 0);
    }
  }
  PlaceWidget();
}

void TWinControl::PlaceWidget() {
  TControl::PlaceWidget();
  for (TControl* control : controls_) {
    // A windowed child lays out its own controls again, as its size may have changed; its Realign
    // ends in PlaceWidget, which takes the walk down the tree.
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
      windowed->Realign();
    else
      control->PlaceWidget();
  }
}

void TWinControl::FormWindowChanged(unsigned long xwindow) {
  for (TControl* control : controls_) control->FormWindowChanged(xwindow);
}

bool CallHandler(const std::function<void()>& handler) {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (...) {
    // Called inside the catch block, while the exception can still be rethrown and examined.
    Application.HandleException();
    return false;
  }
}
