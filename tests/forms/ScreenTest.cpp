// The screen's cursor: crNone hides the pointer over the forms, also over a native control in
// them and on forms shown later; crDefault brings it back.
#include "platform/forms/Screen.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include "platform/forms/Application.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/Forms.h"
#include "tests/support/FormsTestSupport.h"

namespace {

TEST(Screen, TheCursorHidesOverTheFormsAndComesBack) {
  ASSERT_TRUE(Application.Initialize()) << "no X server: run under tools/with-xvfb.sh";
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  auto* control = new TCustomControl(&form);
  control->SetParent(&form);
  control->SetAlign(alClient);
  form.Show();
  const unsigned long child = GetXWindow(control->Handle());
  EXPECT_FALSE(CursorHiddenOver(child));

  Screen.SetCursor(crNone);
  EXPECT_EQ(Screen.Cursor(), crNone);
  EXPECT_TRUE(CursorHiddenOver(child)) << "over the control's own window";

  TForm later(nullptr);
  later.SetBounds(0, 0, 120, 90);
  later.Show();
  EXPECT_TRUE(CursorHiddenOver(later.XWindow())) << "a form shown afterwards";

  Screen.SetCursor(crDefault);
  EXPECT_FALSE(CursorHiddenOver(child));
  EXPECT_FALSE(CursorHiddenOver(later.XWindow()));
}

}  // namespace
