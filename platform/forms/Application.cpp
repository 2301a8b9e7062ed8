// The application object over FLTK.
#include "platform/forms/Application.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"

TApplication Application;

namespace {

// Every X event passes here before FLTK sees it: the window layer takes those of its own
// windows (size changes, destruction), which FLTK does not know.
int DispatchToWindowLayer(void* event, void*) { return HandleWindowEvent(*static_cast<XEvent*>(event)) ? 1 : 0; }

}  // namespace

bool TApplication::Initialize() {
  if (initialized_) return true;
  fl_open_display();
  if (!fl_display || !UseXDisplay(fl_display)) return false;
  Fl::add_system_handler(DispatchToWindowLayer, nullptr);
  initialized_ = true;
  return true;
}

void TApplication::RetrieveQuit() {
  if (quitPosted_) {
    quitPosted_ = false;
    terminated_ = true;
  }
}

void TApplication::ProcessMessages() {
  Initialize();
  Fl::check();
  RetrieveQuit();
}

void TApplication::Terminate() {
  quitPosted_ = true;
  // A due timeout keeps a Run that is about to wait from blocking, so it retrieves the quit
  // at once (FLTK's own wake-up needs its thread lock, which this program does not use).
  Fl::add_timeout(0.0, [](void*) {});
}

void TApplication::Run() {
  Initialize();
  RetrieveQuit();
  while (!terminated_) {
    Fl::wait();
    RetrieveQuit();
  }
}
