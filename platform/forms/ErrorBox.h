// The error box: a modal window with the program's name as its title, the text and an "OK"
// button, which Enter, Esc and the close box press too.
#pragma once

#include <string>

// Shows the box and returns when it is closed.
void ShowErrorBox(const std::string& text);
