// The drop-down list: items with objects, the selection and the text as the program sets them
// and as the viewer changes them (choosing from the list, typing), and when OnChange runs.
#include "platform/forms/StdCtrls.h"

#include <gtest/gtest.h>

#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>

#include <vector>

#include "platform/forms/Application.h"
#include "tests/support/FormsTestSupport.h"

namespace {

// A 200 by 60 form with one drop-down list whose three items each carry the address of a member
// object. The OnChange handler logs the ItemIndex it finds when it runs, so a test can check both
// how often the handler ran and that the selection was already up to date by then.
class TListForm : public TForm {
 public:
  explicit TListForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 200, 60);
    list = new TComboBox(this);
    list->SetParent(this);
    list->SetBounds(24, 8, 145, 21);
    list->Items().AddObject("800 x 600", &small);
    list->Items().AddObject("1024 x 768", &large);
    list->Items().AddObject("1280 x 1024", &huge);
    list->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, list);
      changes.push_back(list->ItemIndex());
    };
  }
  TComboBox* list;
  TObject small, large, huge;
  std::vector<int> changes;
};

class StdCtrlsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so no form is built without a
  // display.
  void SetUp() override { ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh"; }
};

TEST_F(StdCtrlsTest, TheProgramSetsTheSelectionAndTextWithoutOnChange) {
  TListForm form(nullptr);
  TComboBox& list = *form.list;
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.Items().Count(), 3);
  EXPECT_EQ(list.Items().Objects(1), &form.large);
  // The capital X still finds "1024 x 768" at index 1: the lookup ignores case, and the text then
  // shows the item's own spelling.
  list.SetItemIndex(list.Items().IndexOf("1024 X 768"));
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.Text(), "1024 x 768");
  EXPECT_EQ(list.Items().Objects(list.ItemIndex()), &form.large);
  list.SetText("1280 x 1024");
  EXPECT_EQ(list.ItemIndex(), 2);
  // A text that equals no item is kept as the text while the selection drops to -1.
  list.SetText("640 x 480");
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.Text(), "640 x 480");
  // The last index is 2, so 7 selects nothing.
  list.SetItemIndex(7);
  EXPECT_EQ(list.ItemIndex(), -1);
  // Selects a real item first, so that Clear has both an index and a text to remove.
  list.SetItemIndex(2);
  list.Items().Clear();
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.Text(), "");
  list.Items().AddObject("60", nullptr);
  list.SetItemIndex(list.Items().Count() - 1);
  EXPECT_EQ(list.Text(), "60");
  // Covers every setter above and Clear: changes made by the program do not reach OnChange.
  EXPECT_TRUE(form.changes.empty());
}

// The edit field and the list's button lie inside the control, wherever it is placed.
TEST_F(StdCtrlsTest, TheFieldAndTheButtonMoveWithTheList) {
  TListForm form(nullptr);
  TFrame* frame = new TFrame(&form);
  frame->SetParent(&form);
  frame->SetBounds(10, 20, 180, 40);
  // The list was made on the form and is moved into the frame here. Its place in the window
  // becomes the frame's origin plus its own: 10 + 24 = 34 and 20 + 8 = 28.
  form.list->SetParent(frame);
  form.list->SetBounds(24, 8, 145, 21);
  auto* choice = dynamic_cast<Fl_Input_Choice*>(form.list->Widget());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->x(), 34);
  EXPECT_EQ(choice->y(), 28);
  for (Fl_Widget* part : {static_cast<Fl_Widget*>(choice->input()), static_cast<Fl_Widget*>(choice->menubutton())}) {
    EXPECT_GE(part->x(), 34);
    EXPECT_LE(part->x() + part->w(), 34 + 145);
    EXPECT_GE(part->y(), 28);
    EXPECT_LE(part->y() + part->h(), 28 + 21);
  }
  // With whole pixels this means at most equal: the field may touch the button's left edge but not
  // overlap it.
  EXPECT_LT(choice->input()->x() + choice->input()->w(), choice->menubutton()->x() + 1) << "field left of the button";
}

// Each list is one stop in tab order: Tab moves from one list's field to the next list's.
TEST_F(StdCtrlsTest, TabMovesFromListToList) {
  TListForm form(nullptr);
  auto* second = new TComboBox(&form);
  second->SetParent(&form);
  second->SetBounds(24, 32, 145, 21);
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  auto* first = dynamic_cast<Fl_Input_Choice*>(form.list->Widget());
  auto* next = dynamic_cast<Fl_Input_Choice*>(second->Widget());
  ASSERT_TRUE(first && next);
  // Waits until the first field holds the focus, since a Tab sent earlier would not start from it.
  ASSERT_TRUE(DispatchUntil([&] { return Fl::focus() == first->input(); }));
  SendKey(form.XWindow(), "Tab");
  EXPECT_TRUE(DispatchUntil([&] { return Fl::focus() == next->input(); }));
}

TEST_F(StdCtrlsTest, ChoosingFromTheListSelectsTheItemAndRunsOnChange) {
  TListForm form(nullptr);
  auto* choice = dynamic_cast<Fl_Input_Choice*>(form.list->Widget());
  ASSERT_NE(choice, nullptr);
  // FLTK counts the terminating entry in size(), hence 3 + 1.
  ASSERT_EQ(choice->menubutton()->size(), 4) << "three items and the end";
  EXPECT_STREQ(choice->menubutton()->menu()[2].label(), "1280 x 1024");
  // What a click on the list's second item does.
  choice->menubutton()->picked(&choice->menubutton()->menu()[1]);
  // picked() runs the callback before it returns, so the form need not be shown and no events are
  // dispatched.
  EXPECT_EQ(form.list->ItemIndex(), 1);
  EXPECT_EQ(form.list->Text(), "1024 x 768");
  EXPECT_EQ(form.changes, std::vector<int>{1});
}

// One item is the beginning of the other, so each key gives a different match: "a" is item 0, "ab"
// item 1, and "abc" none, which is logged as -1.
TEST_F(StdCtrlsTest, TypingSelectsTheItemTheTextEquals) {
  TListForm form(nullptr);
  form.list->Items().Clear();
  form.list->Items().Add("a");
  form.list->Items().Add("ab");
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  SendKey(form.XWindow(), "a");
  SendKey(form.XWindow(), "b");
  SendKey(form.XWindow(), "c");
  EXPECT_TRUE(DispatchUntil([&] { return form.changes.size() == 3; }));
  EXPECT_EQ(form.list->Text(), "abc");
  EXPECT_EQ(form.changes, (std::vector<int>{0, 1, -1}));
}

}  // namespace
