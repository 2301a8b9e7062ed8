// The start dialog: its controls, the preselected mode, and its answers to Enter, Esc, the
// close box, the buttons and the "Window?" box. (The keys that move to the box and tick it are
// sent to the real program, in a server of its own: tab order follows the X input focus, which
// the tests sharing a server take from each other.)
#include "show/ChooseMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Application.h"
#include "tests/support/FormsTestSupport.h"
#include "tests/support/RecordingDisplayBackend.h"

namespace {

class ChooseModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    display_.Offer(calls_, {{800, 600, 32, 60}, {1024, 768, 16, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 60},
                            {1280, 1024, 32, 60}});
  }

  // The dialog made as the main window makes it; its creation fills it.
  static std::unique_ptr<TfrmChooseMode> NewDialog() {
    return std::unique_ptr<TfrmChooseMode>(TForm::Create<TfrmChooseMode>(nullptr));
  }
  // Runs the dialog modally; once it is on the screen, action drives it.
  static TModalResult RunWith(TfrmChooseMode& dialog, std::function<void()> action) {
    WhenTrue([&dialog] { return Viewable(dialog.XWindow()); }, std::move(action));
    return dialog.ShowModal();
  }

  std::vector<TDisplayCall> calls_;
  TDisplayBackendScope display_;
};

TEST_F(ChooseModeTest, TheDialogHasItsCaptionControlsAndPreselection) {
  auto dialog = NewDialog();
  EXPECT_EQ(dialog->Caption(), "Hey you, Choose!");
  EXPECT_EQ(dialog->BorderStyle(), bsDialog);
  EXPECT_EQ(dialog->Position, poScreenCenter);
  EXPECT_EQ(dialog->Width(), 190);
  EXPECT_EQ(dialog->Height(), 143);
  struct TExpected {
    TWinControl* control;
    int left, top, width, height, tabOrder;
  };
  const TExpected expected[] = {{dialog->frmdisplaymodes1, 0, 0, 177, 89, 0},
                                {dialog->Button2, 104, 112, 75, 25, 1},
                                {dialog->Button1, 8, 112, 75, 25, 2},
                                {dialog->chkWindow, 48, 88, 97, 17, 3}};
  for (const TExpected& e : expected) {
    EXPECT_EQ(e.control->Parent(), dialog.get());
    EXPECT_EQ(e.control->Left(), e.left);
    EXPECT_EQ(e.control->Top(), e.top);
    EXPECT_EQ(e.control->Width(), e.width);
    EXPECT_EQ(e.control->Height(), e.height);
    EXPECT_EQ(e.control->TabOrder(), e.tabOrder);
  }
  EXPECT_TRUE(dialog->Button1->Default);
  EXPECT_EQ(dialog->Button1->ModalResult, mrOk);
  EXPECT_TRUE(dialog->Button2->Cancel);
  EXPECT_EQ(dialog->Button2->ModalResult, mrCancel);
  EXPECT_FALSE(dialog->Windowed());
  EXPECT_EQ(dialog->frmdisplaymodes1->cbxSizes->Text(), "1024 x 768");
  const TDisplaySetting* mode = dialog->SelectedMode();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->Width, 1024u);
  EXPECT_EQ(mode->Height, 768u);
  EXPECT_EQ(mode->BitsPerPixel, 32u);
  EXPECT_EQ(mode->Frequency, 60u) << "the 16-bit depth has only 60 Hz";
}

TEST_F(ChooseModeTest, EnterRunsInFullScreen) {
  auto dialog = NewDialog();
  EXPECT_EQ(RunWith(*dialog, [&] { SendKey(dialog->XWindow(), "Return"); }), mrOk);
  EXPECT_FALSE(dialog->Windowed());
  EXPECT_FALSE(dialog->Showing());
}

TEST_F(ChooseModeTest, EscCancels) {
  auto dialog = NewDialog();
  EXPECT_EQ(RunWith(*dialog, [&] { SendKey(dialog->XWindow(), "Escape"); }), mrCancel);
}

TEST_F(ChooseModeTest, TheCloseBoxCancels) {
  auto dialog = NewDialog();
  EXPECT_EQ(RunWith(*dialog, [&] { SendClose(dialog->XWindow()); }), mrCancel);
}

TEST_F(ChooseModeTest, TheTickedWindowBoxAsksForAWindow) {
  auto dialog = NewDialog();
  EXPECT_EQ(RunWith(*dialog,
                    [&] {
                      dialog->chkWindow->SetChecked(true);
                      SendKey(dialog->XWindow(), "Return");
                    }),
            mrOk);
  EXPECT_TRUE(dialog->Windowed());
}

TEST_F(ChooseModeTest, TheButtonsGiveTheirResults) {
  for (const bool run : {true, false}) {
    auto dialog = NewDialog();
    TButton* button = run ? dialog->Button1 : dialog->Button2;
    EXPECT_EQ(RunWith(*dialog, [button] { button->Click(); }), run ? mrOk : mrCancel);
  }
}

}  // namespace
