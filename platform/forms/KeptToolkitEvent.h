// The toolkit keeps the event it is dispatching in globals: its kind, key, text, pointer
// position, modifier state and X event. A modal loop run from inside a handler dispatches other
// events over them, and once the handler returns the toolkit goes on with the first event as the
// globals then say: the key that opened an error box would go on as the Esc that closed it.
// Made before such a loop, a TKeptToolkitEvent puts the first event back when it goes.
#pragma once

#include <array>
#include <string>

class TKeptToolkitEvent {
 public:
  TKeptToolkitEvent();
  ~TKeptToolkitEvent();
  TKeptToolkitEvent(const TKeptToolkitEvent&) = delete;
  TKeptToolkitEvent& operator=(const TKeptToolkitEvent&) = delete;

 private:
  std::array<int, 12> numbers_;  // kind, position, state, clicks and key
  bool hasText_;
  std::string text_;  // a copy: the toolkit's own buffer takes the next key's text
  const void* xevent_;
};
