// The dispatched event's state, kept across a modal loop.
#include "platform/forms/KeptToolkitEvent.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cstring>

namespace {

// Where a kept event's text lives once it is back. Restores nest (the inner loop's event is
// done with before the outer one's comes back), so one buffer serves them all; it is never
// freed, as the toolkit may still point at it when the program ends.
std::string& RestoredText() {
  static auto* text = new std::string;
  return *text;
}

}  // namespace

TKeptToolkitEvent::TKeptToolkitEvent()
    : number_(Fl::e_number),
      x_(Fl::e_x),
      y_(Fl::e_y),
      xRoot_(Fl::e_x_root),
      yRoot_(Fl::e_y_root),
      dx_(Fl::e_dx),
      dy_(Fl::e_dy),
      state_(Fl::e_state),
      clicks_(Fl::e_clicks),
      isClick_(Fl::e_is_click),
      keysym_(Fl::e_keysym),
      originalKeysym_(Fl::e_original_keysym),
      hasText_(Fl::e_text != nullptr),
      text_(Fl::e_text ? std::string(Fl::e_text, ::strnlen(Fl::e_text, size_t(std::max(Fl::e_length, 0)))) : std::string()),
      xevent_(fl_xevent) {}

TKeptToolkitEvent::~TKeptToolkitEvent() {
  Fl::e_number = number_;
  Fl::e_x = x_;
  Fl::e_y = y_;
  Fl::e_x_root = xRoot_;
  Fl::e_y_root = yRoot_;
  Fl::e_dx = dx_;
  Fl::e_dy = dy_;
  Fl::e_state = state_;
  Fl::e_clicks = clicks_;
  Fl::e_is_click = isClick_;
  Fl::e_keysym = keysym_;
  Fl::e_original_keysym = originalKeysym_;
  if (hasText_) {
    RestoredText() = text_;
    Fl::e_text = RestoredText().data();
  } else {
    Fl::e_text = nullptr;
  }
  Fl::e_length = int(text_.size());
  fl_xevent = static_cast<const XEvent*>(xevent_);
}
