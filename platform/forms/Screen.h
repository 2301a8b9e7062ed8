// The screen object: the cursor shown over every form of the program.
#pragma once

#include <cstdint>
#include <vector>

class TForm;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;

class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  // crNone hides the pointer over the program's forms (and the controls in them), crDefault
  // shows the usual one again; forms shown later get it too.
  void SetCursor(TCursor cursor);

  // Inside the forms layer: the forms that exist.
  void AddForm(TForm* form) { forms_.push_back(form); }
  void RemoveForm(TForm* form);

 private:
  TCursor cursor_ = crDefault;
  std::vector<TForm*> forms_;
};

// The program's one screen object.
extern TScreen Screen;
