// The standard controls the dialogs use: the push button (default, cancel, modal result), the
// check box and the drop-down list with an edit field (items with objects).
#pragma once

#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

class Fl_Button;
class Fl_Check_Button;
class Fl_Input_Choice;

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  void SetCaption(const std::string& caption);
  // Pressing the button (click, space while it has the focus, Enter as the default or focused
  // button, Esc as the cancel button) gives its form the button's modal result.
  void Click();

  // Enter presses the button, unless another button has the focus.
  bool Default = false;
  // Esc presses the button.
  bool Cancel = false;
  TModalResult ModalResult = mrNone;

 private:
  Fl_Button* button_;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);

  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);

 private:
  Fl_Check_Button* box_;
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  // The list's items; each may carry an object. Changing them updates the list at once.
  TStrings& Items();
  // The selected item, -1 for none. Choosing an item puts its text into the edit field; text
  // typed there selects the item it equals (ignoring case) or none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The edit field's text.
  std::string Text() const;
  void SetText(const std::string& text);

  // The viewer chose an item or changed the text (not when the program sets them).
  TNotifyEvent OnChange;

  // Inside the forms layer: the viewer changed the selection or the text.
  void Changed();
  // Fills the toolkit's list from the items.
  void ItemsChanged();

 protected:
  // The edit field and the list's button move and size with the control.
  void PlaceWidget() override;

 private:
  class TItems;

  Fl_Input_Choice* choice_;
  TItems* items_;
  int itemIndex_ = -1;
};
