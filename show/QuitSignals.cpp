// The quit signals.
#include "show/QuitSignals.h"

#include <csignal>

#include "platform/forms/Application.h"

namespace {

volatile std::sig_atomic_t gSignal = 0;

// Only what is safe in a signal handler: the quit request is an atomic flag and a pipe write.
void OnQuitSignal(int signal) {
  gSignal = signal;
  Application.Terminate();
}

}  // namespace

void QuitOnSignals() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

int QuitSignal() { return gSignal; }
