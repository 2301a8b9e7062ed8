// The program's entry: the application object, then the main window, whose creation plays the
// whole show; the message loop that follows ends at once.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "show/Main.h"
#include "show/QuitSignals.h"

int main() {
  if (!Application.Initialize()) {
    std::fputs("Brassfinch: cannot open the X display; the show needs one (is DISPLAY set?)\n", stderr);
    return 1;
  }
  QuitOnSignals();
  Application.CreateForm(Form1);
  // A show that could not play has said why in the error box and has given back the cursor, the
  // display mode and the sound on its way out; its empty window is not left open.
  if (const std::string& error = Application.LastErrorText(); !error.empty()) {
    std::fprintf(stderr, "Brassfinch: the show could not play: %s\n", error.c_str());
    return 1;
  }
  Application.Run();
  // Ended by a signal: end as the signal would have, now that everything is given back.
  if (const int signal = QuitSignal()) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return 0;
}
