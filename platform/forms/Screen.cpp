// The screen object.
#include "platform/forms/Screen.h"

#include <algorithm>

#include "platform/forms/Forms.h"

// Stores the cursor, then has each registered form apply it.
TScreen Screen;

void TScreen::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  for (TForm* form : forms_) form->ApplyCursor();
}

// Drops every entry for the form; an unregistered one changes nothing.
void TScreen::RemoveForm(TForm* form) { forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end()); }
