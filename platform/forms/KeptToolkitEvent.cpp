// The dispatched event's state, kept across a modal loop.
#include "platform/forms/KeptToolkitEvent.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cstring>

namespace {

// The toolkit's numbers that describe the event being dispatched.
int* const kEventNumbers[] = {&Fl::e_number, &Fl::e_x, &Fl::e_y, &Fl::e_x_root,
                              &Fl::e_y_root, &Fl::e_dx, &Fl::e_dy, &Fl::e_state,
                              &Fl::e_clicks, &Fl::e_is_click, &Fl::e_keysym, &Fl::e_original_keysym};

// Where a kept event's text lives once it is back. Restores nest (the inner loop's event is
// done with before the outer one's comes back), so one buffer serves them all; it is never
// freed, as the toolkit may still point at it when the program ends.
std::string& RestoredText() {
  static auto* text = new std::string;
  return *text;
}

}  // namespace

TKeptToolkitEvent::TKeptToolkitEvent() : hasText_(Fl::e_text != nullptr), xevent_(fl_xevent) {
  if (hasText_) text_.assign(Fl::e_text, ::strnlen(Fl::e_text, size_t(std::max(Fl::e_length, 0))));
  static_assert(std::size(kEventNumbers) == std::tuple_size_v<decltype(numbers_)>);
  for (size_t i = 0; i < numbers_.size(); ++i) numbers_[i] = *kEventNumbers[i];
}

TKeptToolkitEvent::~TKeptToolkitEvent() {
  for (size_t i = 0; i < numbers_.size(); ++i) *kEventNumbers[i] = numbers_[i];
  if (hasText_) {
    RestoredText() = text_;
    Fl::e_text = RestoredText().data();
  } else {
    Fl::e_text = nullptr;
  }
  Fl::e_length = int(text_.size());
  fl_xevent = static_cast<const XEvent*>(xevent_);
}
