// The standard controls over toolkit widgets: Fl_Button, Fl_Check_Button and Fl_Input_Choice,
// whose list is an item array built from the items, so their texts are no menu paths.
#include "platform/forms/StdCtrls.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>

#include <deque>
#include <vector>

// Buttons ----------------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner), button_(new Fl_Button(0, 0, 75, 25)) {
  button_->callback([](Fl_Widget*, void* self) { CallHandler([self] { static_cast<TButton*>(self)->Click(); }); }, this);
  SetWidget(button_);
}

void TButton::SetCaption(const std::string& caption) { button_->copy_label(caption.c_str()); }

void TButton::Click() {
  if (ModalResult == mrNone) return;
  if (TForm* form = ParentForm()) form->ModalResult = ModalResult;
}

// Check boxes ------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner), box_(new Fl_Check_Button(0, 0, 97, 17)) {
  SetWidget(box_);
}

void TCheckBox::SetCaption(const std::string& caption) { box_->copy_label(caption.c_str()); }

bool TCheckBox::Checked() const { return box_->value() != 0; }

void TCheckBox::SetChecked(bool checked) { box_->value(checked ? 1 : 0); }

// Drop-down lists --------------------------------------------------------------------------

// The items; every change rebuilds the toolkit's list.
class TComboBox::TItems : public TStrings {
 public:
  explicit TItems(TComboBox& combo) : combo_(combo) {}

  // The toolkit's menu, with labels that point into labels_.
  std::vector<Fl_Menu_Item> menu;
  std::deque<std::string> labels;

 protected:
  void Changed() override { combo_.ItemsChanged(); }

 private:
  TComboBox& combo_;
};

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), choice_(new Fl_Input_Choice(0, 0, 145, 21)), items_(new TItems(*this)) {
  choice_->when(FL_WHEN_CHANGED);
  choice_->input()->when(FL_WHEN_CHANGED);
  choice_->callback([](Fl_Widget*, void* self) { static_cast<TComboBox*>(self)->Changed(); }, this);
  // One stop in tab order, the edit field: the list's button opens with a click.
  choice_->menubutton()->clear_visible_focus();
  SetWidget(choice_);
  ItemsChanged();
}

TComboBox::~TComboBox() {
  choice_->menubutton()->menu(nullptr);
  delete items_;
}

TStrings& TComboBox::Items() { return *items_; }

void TComboBox::PlaceWidget() {
  TWinControl::PlaceWidget();
  // The control's placement sizes the widget alone; the compound widget lays out its parts.
  choice_->resize(choice_->x(), choice_->y(), choice_->w(), choice_->h());
}

void TComboBox::ItemsChanged() {
  items_->labels.clear();
  items_->menu.clear();
  for (int i = 0; i < items_->Count(); ++i) {
    items_->labels.push_back(items_->Strings(i));
    Fl_Menu_Item item{};
    item.text = items_->labels.back().c_str();
    items_->menu.push_back(item);
  }
  items_->menu.push_back(Fl_Menu_Item{});  // the end of the menu
  choice_->menubutton()->menu(items_->menu.data());
  if (itemIndex_ >= items_->Count()) SetItemIndex(-1);
  if (items_->Count() == 0) SetText("");
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  if (index >= 0) {
    choice_->menubutton()->value(index);
    choice_->input()->value(items_->Strings(index).c_str());
  } else {
    choice_->input()->value("");
  }
}

std::string TComboBox::Text() const { return choice_->input()->value(); }

void TComboBox::SetText(const std::string& text) {
  choice_->input()->value(text.c_str());
  itemIndex_ = items_->IndexOf(text);
}

void TComboBox::Changed() {
  // A chosen item puts its own text into the field; typed text selects what it equals.
  const std::string text = Text();
  const int chosen = choice_->menubutton()->value();
  itemIndex_ = chosen >= 0 && chosen < items_->Count() && items_->Strings(chosen) == text ? chosen : items_->IndexOf(text);
  CallHandler([this] {
    if (OnChange) OnChange(this);
  });
}
