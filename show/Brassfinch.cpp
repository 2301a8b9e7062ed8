// The program's entry: the application object, then the main window, whose creation plays the
// whole show; the message loop that follows ends at once. Ctrl-C and SIGTERM end the show as
// Esc does, so the display mode, the cursor and the sound come back before the program goes.
#include <csignal>
#include <cstdio>

#include "platform/forms/Application.h"
#include "show/Main.h"

namespace {

volatile std::sig_atomic_t gSignal = 0;

// Posts the quit request, which the next message dispatch retrieves.
void OnQuitSignal(int signal) {
  gSignal = signal;
  Application.Terminate();
}

void QuitOnSignals() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the program at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main() {
  if (!Application.Initialize()) {
    std::fputs("Brassfinch: cannot open the X display; the show needs one (is DISPLAY set?)\n", stderr);
    return 1;
  }
  QuitOnSignals();
  Application.CreateForm(Form1);
  Application.Run();
  // Ended by a signal: end as the signal would have, now that everything is back.
  if (const int signal = gSignal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return 0;
}
