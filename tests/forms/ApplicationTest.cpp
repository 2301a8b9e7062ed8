// The application object: the quit request and its retrieval by the next dispatch, one
// dispatch serving an FLTK form and the window layer's child window inside it, the creation of
// forms with the error box for what escapes their handlers, and Run with the main form.
#include "platform/forms/Application.h"

#include <gtest/gtest.h>
// After GoogleTest: the X headers' macros would clash with it.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"
#include "tests/support/FormsTestSupport.h"

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
    // A retrieved quit cannot be taken back, so every test needs a process of its own, as CTest
    // gives it (one process per test).
    ASSERT_FALSE(Application.Terminated()) << "run one test per process";
  }
  // Dispatches through the application until the condition holds.
  static bool ProcessUntil(const std::function<bool()>& condition) {
    return DispatchUntil([&] {
      Application.ProcessMessages();
      return condition();
    });
  }
};

// Without an X server the answer is false; the program goes on. The check runs in a fresh
// process of its own, where nothing has opened a connection yet.
TEST(ApplicationWithoutX, InitializeAnswersFalse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("DISPLAY", "unix:/nonexistent-x-server", 1);
        std::exit(Application.Initialize() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, TheWindowLayerWorksOnTheToolkitsConnection) { EXPECT_EQ(GetXDisplay(), fl_display); }

TEST_F(ApplicationTest, AQuitIsRetrievedByTheNextDispatch) {
  Application.ProcessMessages();
  EXPECT_FALSE(Application.Terminated());
  Application.Terminate();
  EXPECT_FALSE(Application.Terminated());  // posted, not yet retrieved
  Application.ProcessMessages();
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(ApplicationTest, AQuitPostedDuringADispatchEndsThatDispatch) {
  static bool ran = false;
  Fl::add_timeout(0.0, [](void*) {
    ran = true;
    Application.Terminate();
  });
  Application.ProcessMessages();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(Application.Terminated());
}

int gTicks = 0;

// Ticks every 10 ms and asks for the quit at the third tick.
void Tick(void*) {
  if (++gTicks == 3) {
    Application.Terminate();
  } else {
    Fl::repeat_timeout(0.01, Tick);
  }
}

// A loop that never returns ends the test process instead of hanging it.
void RunGuarded() {
  alarm(unsigned(kPatienceSeconds));
  Application.Run();
  alarm(0);
}

TEST_F(ApplicationTest, RunReturnsOnceAQuitIsRetrieved) {
  gTicks = 0;
  Fl::add_timeout(0.01, Tick);
  Fl_Window form(100, 100);
  form.show();
  RunGuarded();
  EXPECT_EQ(gTicks, 3);
  EXPECT_TRUE(Application.Terminated());
}

// No window and no event: only the timer runs, and its quit ends the wait it was posted in.
TEST_F(ApplicationTest, RunWithoutAWindowReturnsOnceATimerPostsTheQuit) {
  gTicks = 0;
  Fl::add_timeout(0.01, Tick);
  RunGuarded();
  EXPECT_EQ(gTicks, 3);
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(ApplicationTest, TheDispatchServesTheWindowLayersChildWindow) {
  Fl_Window form(320, 240, "form");
  form.show();
  ASSERT_TRUE(ProcessUntil([&] { return fl_xid(&form) != 0; }));
  const HWND child = CreateNativeChildWindow(fl_xid(&form), 0, 0, 320, 240);
  ASSERT_NE(child, 0u);

  // A size change made behind the layer's back reaches it through the toolkit's dispatch.
  XResizeWindow(fl_display, GetXWindow(child), 200, 100);
  XFlush(fl_display);
  RECT r{};
  EXPECT_TRUE(ProcessUntil([&] { return GetClientRect(child, &r) && r.right == 200 && r.bottom == 100; }));

  // So does its destruction: the handle is dead afterwards.
  XDestroyWindow(fl_display, GetXWindow(child));
  XFlush(fl_display);
  EXPECT_TRUE(ProcessUntil([&] { return GetDC(child) == 0; }));
  form.hide();
}

// An exception class of another library, not derived from the platform's.
namespace engine {
class ENoSceneException : public std::runtime_error {
 public:
  ENoSceneException() : std::runtime_error("NoScene failed; errnum:1282") {}
};
}  // namespace engine

// A main window whose creation handler raises what Raise raises, after setting a caption, so the
// test can see that the handler ran up to there and no further.
std::function<void()> Raise;
bool afterTheRaise = false;

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 200, 150);
    OnCreate = [this](TObject*) {
      SetCaption("created");
      Raise();
      afterTheRaise = true;
    };
  }
};

TMainForm* Main = nullptr;

TEST_F(ApplicationTest, AnExceptionInACreationHandlerIsShownAndTheFormIsStillCreated) {
  const struct {
    const char* what;
    std::function<void()> raise;
    std::string text;
    std::string logged;
    bool byCloseBox;
  } cases[] = {
      {"the platform's exception: its message", [] { throw EReadError(); }, "Stream read error", "Stream read error",
       false},
      {"another class: only its name", [] { throw engine::ENoSceneException(); }, "ENoSceneException",
       "ENoSceneException: NoScene failed; errnum:1282", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raise = c.raise;
    afterTheRaise = false;
    TBoxSeen box;
    CloseErrorBoxWhenShown(box, c.byCloseBox);
    TMainForm* form = nullptr;
    Application.CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(Application.LastErrorText(), c.logged);
    EXPECT_EQ(box.title, program_invocation_short_name);
    EXPECT_EQ(form->Caption(), "created");
    EXPECT_FALSE(afterTheRaise);
    EXPECT_FALSE(form->Showing());
  }
}

// A creation handler that fails once the viewer has destroyed its form's window from outside
// met the close, not a fault: no error box, and the application ends.
TEST_F(ApplicationTest, ACreationHandlerFailingOnAWindowDestroyedFromOutsideEndsTheApplication) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  bool goneSeen = false;
  form.OnCreate = [&](TObject*) {
    form.Show();
    ASSERT_TRUE(DispatchUntil([&] { return Viewable(form.XWindow()); }));
    EXPECT_FALSE(form.WindowGone());
    DestroyFromOutside(form.XWindow());
    // Nothing is dispatched while the handler runs: the server is asked.
    goneSeen = form.WindowGone();
    throw Exception("Cant init glMode");
  };
  TBoxSeen box;
  CloseErrorBoxWhenShown(box, false);
  form.DoCreate();
  EXPECT_TRUE(goneSeen);
  EXPECT_FALSE(box.seen);
  EXPECT_EQ(Application.LastErrorText(), "");
  EXPECT_TRUE(ProcessUntil([] { return Application.Terminated(); }));
}

TEST_F(ApplicationTest, TheFirstFormCreatedIsTheMainFormAndRunShowsItUntilItIsClosed) {
  Raise = [] { throw Exception("Must open a stream"); };
  TBoxSeen box;
  CloseErrorBoxWhenShown(box, false);
  Application.CreateForm(Main);
  EXPECT_EQ(Application.MainForm(), Main);
  TMainForm* second = nullptr;
  Raise = [] {};
  Application.CreateForm(second);
  EXPECT_EQ(Application.MainForm(), Main);
  bool wasShown = false;
  WhenTrue([] { return Viewable(Main->XWindow()); },
           [&] {
             wasShown = true;
             SendClose(Main->XWindow());
           });
  RunGuarded();
  EXPECT_TRUE(wasShown);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_FALSE(Main->Showing());
}

// The key whose handler raised goes no further (the first Enter does not press the default
// button), and the dialog's loop goes on once the box is closed: the second Enter presses it.
TEST_F(ApplicationTest, AnExceptionInAnEventHandlerIsShownAndTheModalLoopGoesOn) {
  TForm dialog(nullptr);
  dialog.SetBounds(0, 0, 200, 100);
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetBounds(60, 60, 75, 25);
  ok->Default = true;
  ok->ModalResult = mrOk;
  dialog.KeyPreview = true;
  int enters = 0;
  dialog.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN && ++enters == 1) throw Exception("Not now");
  };
  TBoxSeen box;
  WhenTrue([&] { return Viewable(dialog.XWindow()); },
           [&] {
             CloseErrorBoxWhenShown(box, false);
             SendKey(dialog.XWindow(), "Return");
           });
  // The box was closed once the dialog is the modal window again.
  WhenTrue([&] { return box.seen && Fl::modal() && fl_xid(Fl::modal()) == dialog.XWindow(); },
           [&] { SendKey(dialog.XWindow(), "Return"); });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(box.text, "Not now");
  EXPECT_EQ(enters, 2);
}

}  // namespace
