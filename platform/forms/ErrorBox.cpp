// The error box over the toolkit.
#include "platform/forms/ErrorBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cerrno>

#include "platform/forms/Application.h"
#include "platform/forms/KeptToolkitEvent.h"
#include "platform/forms/XWindows.h"

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

void CloseBox(Fl_Widget* widget, void*) {
  // The button and the box share this callback; a top-level window has no window() of its own, so
  // it is tested for first. Hiding the box ends the loop in ShowErrorBox.
  Fl_Window* window = widget->as_window() ? widget->as_window() : widget->window();
  window->hide();
}

}  // namespace

void ShowErrorBox(const std::string& text) {
  if (!Application.Initialize()) return;
  // The box shows from inside a handler: its loop dispatches over the event that handler serves.
  const TKeptToolkitEvent kept;
  int textWidth = 360, textHeight = 0;
  // fl_measure uses the current font and takes textWidth as the width to wrap at, 360, before it
  // writes back the measured size.
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  fl_measure(text.c_str(), textWidth, textHeight);
  textWidth = std::max(textWidth, 200);
  textHeight = std::max(textHeight, 20);
  const int width = textWidth + 2 * kMargin;
  // A text of 200 by 20 gives a box 232 wide and 94 high.
  const int height = textHeight + kButtonHeight + 3 * kMargin;
  // The constructor makes the box the current group, so the message and button join it until
  // end(). Declared first, it is destroyed after them.
  Fl_Double_Window box(width, height, program_invocation_short_name);
  Fl_Box message(kMargin, kMargin, textWidth, textHeight);
  message.copy_label(text.c_str());
  message.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
  Fl_Return_Button ok((width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, "OK");
  ok.callback(CloseBox);
  box.end();
  box.callback(CloseBox);
  box.set_modal();
  box.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  box.show();
  GiveInputFocus(&box);
  while (box.shown()) Fl::wait(1e20);
}
