// Forms: the modal loop and its results by key and close box, tab order, key preview, a modal
// form shown from a key handler, the main form's Esc, OnCanResize (also for a size the server
// gives from outside), centring, the borderless maximised form with its colour and OnResize,
// and frames.
#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/XWindows.h"
#include "platform/win/Debug.h"
#include "tests/support/FormsTestSupport.h"

namespace {

// A dialog shaped like the start dialog: a frame with a drop-down list, then "Cancel", "Run !"
// and a check box in tab order 1, 2, 3, made in another order.
class TDialog : public TForm {
 public:
  explicit TDialog(TComponent* owner) : TForm(owner) {
    SetCaption("dialog");
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetBounds(0, 0, 190, 143);
    window = new TCheckBox(this);
    window->SetParent(this);
    window->SetBounds(48, 88, 97, 17);
    window->SetCaption("Window?");
    run = new TButton(this);
    run->SetParent(this);
    run->SetBounds(8, 112, 75, 25);
    run->SetCaption("Run !");
    run->Default = true;
    run->ModalResult = mrOk;
    cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetBounds(104, 112, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    frame = new TFrame(this);
    frame->SetParent(this);
    frame->SetBounds(0, 0, 177, 89);
    sizes = new TComboBox(this);
    sizes->SetParent(frame);
    sizes->SetBounds(24, 8, 145, 21);
    frame->SetTabOrder(0);
    cancel->SetTabOrder(1);
    run->SetTabOrder(2);
    window->SetTabOrder(3);
    OnClose = [this](TObject*, TCloseAction&) { ++closes; };
  }
  TCheckBox* window;
  TButton* run;
  TButton* cancel;
  TFrame* frame;
  TComboBox* sizes;
  int closes = 0;
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh"; }
  // Sends keys to the form once it is on the screen, from inside its modal loop.
  static void KeysWhenShown(TForm& form, std::vector<std::string> keys) {
    WhenTrue([&form] { return Viewable(form.XWindow()); },
             [&form, keys] {
               for (const auto& key : keys) SendKey(form.XWindow(), key);
             });
  }
};

TEST_F(FormsTest, AModalFormEndsWithTheResultOfItsKeysAndCloseBox) {
  const struct {
    const char* how;
    std::vector<std::string> keys;  // none: the close box
    TModalResult result;
  } cases[] = {
      {"Enter presses the default button", {"Return"}, mrOk},
      {"Esc presses the cancel button", {"Escape"}, mrCancel},
      {"the close box cancels", {}, mrCancel},
      {"Tab to the cancel button, then Enter presses it", {"Tab", "Return"}, mrCancel},
      {"Tab on to the run button, Enter presses it", {"Tab", "Tab", "Return"}, mrOk},
      {"Tab on to the check box, Enter presses the default button", {"Tab", "Tab", "Tab", "Return"}, mrOk},
      {"space presses the focused cancel button", {"Tab", "space"}, mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TDialog dialog(nullptr);
    if (c.keys.empty())
      WhenTrue([&] { return Viewable(dialog.XWindow()); }, [&] { SendClose(dialog.XWindow()); });
    else
      KeysWhenShown(dialog, c.keys);
    EXPECT_EQ(dialog.ShowModal(), c.result);
    EXPECT_EQ(dialog.closes, 1) << "OnClose runs as the modal form closes";
    EXPECT_FALSE(dialog.Showing());
  }
}

TEST_F(FormsTest, TheCheckBoxTogglesWithSpaceInTabOrder) {
  TDialog dialog(nullptr);
  // The list (0, in the frame), Cancel (1), Run (2), the check box (3).
  KeysWhenShown(dialog, {"Tab", "Tab", "Tab", "space", "Return"});
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(dialog.window->Checked());
}

TEST_F(FormsTest, AnOnCloseThatKeepsTheFormKeepsTheModalLoopGoing) {
  TDialog dialog(nullptr);
  int refusals = 0;
  dialog.OnClose = [&](TObject*, TCloseAction& action) {
    if (refusals++ == 0) action = caNone;
  };
  KeysWhenShown(dialog, {"Escape"});
  // The first Esc is refused; a second one, sent once the first was refused, closes.
  WhenTrue([&] { return refusals == 1; }, [&] { SendKey(dialog.XWindow(), "Return"); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(refusals, 2);
}

TEST_F(FormsTest, KeyPreviewSeesTheKeysFirstAndCanKeepThem) {
  TDialog dialog(nullptr);
  dialog.KeyPreview = true;
  std::vector<WORD> seen;
  dialog.OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
    EXPECT_EQ(sender, &dialog);
    seen.push_back(key);
    if (key == VK_RETURN) key = 0;  // kept from the default button
    if (key == 'B') {
      EXPECT_EQ(shift, ssShift);
    }
  };
  KeysWhenShown(dialog, {"Return"});
  WhenTrue([&] { return seen.size() == 1; },
           [&] {
             SendKey(dialog.XWindow(), "b", true);
             SendKey(dialog.XWindow(), "Escape");
           });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(seen, (std::vector<WORD>{VK_RETURN, 'B', VK_ESCAPE}));
}

// A key handler that shows a modal form: once it returns, its key goes on as itself, not as the
// last key of that form's loop (the Esc sent to that form would then close this one).
TEST_F(FormsTest, AModalFormShownFromAKeyHandlerLeavesThatKeyAsItWas) {
  TDialog dialog(nullptr);
  dialog.KeyPreview = true;
  TForm inner(nullptr);
  inner.SetBounds(0, 0, 120, 80);
  int innerResults = 0;
  dialog.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    if (key != 'X') return;
    WhenTrue([&] { return Viewable(inner.XWindow()); },
             [&] {
               SendKey(inner.XWindow(), "Escape");
               SendClose(inner.XWindow());
             });
    if (inner.ShowModal() == mrCancel) ++innerResults;
  };
  KeysWhenShown(dialog, {"x"});
  // Still open once the handler is done: Enter presses the default button.
  WhenTrue([&] { return innerResults == 1; }, [&] { SendKey(dialog.XWindow(), "Return"); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(innerResults, 1);
}

TEST_F(FormsTest, EscOnAFormWithoutACancelButtonReachesOnlyItsKeyHandler) {
  TForm form(nullptr);
  form.KeyPreview = true;
  form.SetBounds(0, 0, 200, 150);
  std::vector<WORD> keys;
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  bool closed = false;
  form.OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  SendKey(form.XWindow(), "Escape");
  EXPECT_TRUE(DispatchUntil([&] { return !keys.empty(); }));
  EXPECT_EQ(keys, std::vector<WORD>{VK_ESCAPE});
  EXPECT_FALSE(closed);
  EXPECT_TRUE(form.Showing());
  // The close box closes it: OnClose, then hidden.
  SendClose(form.XWindow());
  EXPECT_TRUE(DispatchUntil([&] { return !form.Showing(); }));
  EXPECT_TRUE(closed);
}

// The main window's rule: the height is three quarters of the width, rounded half to even.
void FourToThree(TObject*, int& width, int& height, bool&) { height = int(std::nearbyint(width * 0.75)); }

TEST_F(FormsTest, OnCanResizeDecidesTheSizeAndACentredFormIsCentred) {
  TForm form(nullptr);
  form.OnCanResize = FourToThree;
  form.Position = poScreenCenter;
  form.SetBounds(217, 151, 648, 507);
  EXPECT_EQ(form.Width(), 648);
  EXPECT_EQ(form.Height(), 486);
  form.SetBounds(217, 151, 642, 507);
  EXPECT_EQ(form.Height(), 482) << "481.5 rounds to even";
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  int screenWidth = 0, screenHeight = 0, x = 0, y = 0, width = 0, height = 0;
  ScreenSize(screenWidth, screenHeight);
  ScreenGeometry(form.XWindow(), x, y, width, height);
  EXPECT_EQ(width, 642);
  EXPECT_EQ(height, 482);
  EXPECT_EQ(x, (screenWidth - 642) / 2);
  EXPECT_EQ(y, (screenHeight - 482) / 2);
}

// A size the server gives the window from outside (as a window manager or the viewer does) is
// changed to the one OnCanResize allows, on the server too.
TEST_F(FormsTest, AWindowSizedFromOutsideTakesTheSizeOnCanResizeAllows) {
  TForm form(nullptr);
  form.OnCanResize = FourToThree;
  form.SetBounds(0, 0, 648, 486);
  TFrame* client = new TFrame(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  ResizeFromOutside(form.XWindow(), 802, 300);
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(DispatchUntil([&] {
    ScreenGeometry(form.XWindow(), x, y, width, height);
    return width == 802 && height == 602;
  })) << width << " x " << height;
  EXPECT_EQ(form.Width(), 802);
  EXPECT_EQ(form.Height(), 602);
  EXPECT_EQ(client->Height(), 602);
}

// Maximised, the form covers the screen exactly, whatever OnCanResize would allow; OnResize sees
// the controls laid out, and the colour shows where no control covers the form.
TEST_F(FormsTest, ABorderlessMaximisedFormCoversTheScreenExactly) {
  TForm form(nullptr);
  form.OnCanResize = [](TObject*, int&, int& height, bool&) { height = 1; };
  form.SetBounds(217, 151, 648, 507);
  TFrame* client = new TFrame(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  std::vector<int> clientWidths;
  form.OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    clientWidths.push_back(client->Width());
  };
  form.SetBorderStyle(bsNone);
  form.SetWindowState(wsMaximized);
  form.Show();
  ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
  Settle();
  int screenWidth = 0, screenHeight = 0, x = 0, y = 0, width = 0, height = 0;
  ScreenSize(screenWidth, screenHeight);
  ScreenGeometry(form.XWindow(), x, y, width, height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, screenWidth);
  EXPECT_EQ(height, screenHeight);
  EXPECT_EQ(client->Width(), width);
  EXPECT_EQ(client->Height(), height);
  ASSERT_FALSE(clientWidths.empty());
  EXPECT_EQ(clientWidths.back(), screenWidth);
  // Read with the server grabbed and the form on top, so no other test's window decides.
  const auto middle = [&] {
    unsigned pixel = 0;
    WithServerGrabbed([&] {
      RaiseWindow(form.XWindow());
      Settle();
      pixel = MiddlePixel(form.XWindow());
    });
    return pixel;
  };
  EXPECT_EQ(middle(), BackgroundRgb());
  form.SetColor(clBlack);
  EXPECT_EQ(middle(), 0x000000u);
}

// What the layers say on the debugger channel while the object lives.
class TDebugLines {
 public:
  TDebugLines() : saved_(DebugStringSink) {
    said_ = &lines;
    DebugStringSink = [](const char* text) { said_->push_back(text); };
  }
  ~TDebugLines() { DebugStringSink = saved_; }
  TDebugLines(const TDebugLines&) = delete;
  TDebugLines& operator=(const TDebugLines&) = delete;
  std::vector<std::string> lines;

 private:
  static inline std::vector<std::string>* said_ = nullptr;
  TDebugStringSink saved_;
};

// A form whose X window is destroyed from outside closes; what meets the window gone on the
// server reports nothing: taking it down, and giving it the input focus before the form has
// read of its end (the viewer destroyed it the moment it appeared).
TEST_F(FormsTest, AFormDestroyedFromOutsideClosesQuietly) {
  for (const bool focusedOnceGone : {false, true}) {
    SCOPED_TRACE(focusedOnceGone ? "given the focus once gone" : "taken down");
    TForm form(nullptr);
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
    Settle();
    TDebugLines debug;
    DestroyFromOutside(form.XWindow());
    // The toolkit has not read the DestroyNotify yet: the window is still shown for it.
    if (focusedOnceGone) GiveInputFocus(static_cast<Fl_Window*>(form.Widget()));
    EXPECT_TRUE(DispatchUntil([&] { return !form.Showing(); }));
    // Every answer to the take-down is in once the server has handled it.
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(debug.lines.empty()) << debug.lines.front();
  }
}

TEST_F(FormsTest, ControlsInAFrameSitAtTheFramesOriginPlusTheirOwn) {
  TDialog dialog(nullptr);
  dialog.frame->SetBounds(10, 20, 177, 89);
  const Fl_Widget* list = dialog.sizes->Widget();
  EXPECT_EQ(list->x(), 10 + 24);
  EXPECT_EQ(list->y(), 20 + 8);
  EXPECT_EQ(list->w(), 145);
  EXPECT_EQ(dialog.sizes->ParentForm(), &dialog);
  EXPECT_EQ(dialog.frame->ControlCount(), 1);
}

}  // namespace
