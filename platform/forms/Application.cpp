// The application object over FLTK.
#include "platform/forms/Application.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <fcntl.h>
#include <unistd.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/ErrorBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/XWindows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "platform/win/XDisplay.h"

TApplication Application;

namespace {

// Every X event passes here before FLTK sees it: the window layer takes those of its own
// windows (size changes, destruction), which FLTK does not know; the forms note what FLTK's
// windows go through.
int DispatchToWindowLayer(void* event, void*) {
  const XEvent& xevent = *static_cast<XEvent*>(event);
  if (HandleWindowEvent(xevent)) return 1;
  NoteToolkitEvent(xevent);
  return 0;
}

// A quit posted while the toolkit calls a timer or a handler must end a wait that would
// otherwise block until the next event; the toolkit's own wake-up needs its thread lock. A byte
// in this pipe makes the wait return.
int wakePipe[2] = {-1, -1};

// Empties the pipe: its bytes only end the wait they were written for.
void DrainWakePipe(FL_SOCKET fd, void*) {
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

// The toolkit ends the program when it cannot reach the X server, so the connection is opened
// here first and handed to it.
bool TApplication::Initialize() {
  if (initialized_) return true;
  if (!fl_display) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);
  }
  if (!UseXDisplay(fl_display)) return false;
  Fl::add_system_handler(DispatchToWindowLayer, nullptr);
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) == 0) Fl::add_fd(wakePipe[0], FL_READ, DrainWakePipe);
  initialized_ = true;
  return true;
}

void TApplication::RetrieveQuit() {
  if (quitPosted_.exchange(false)) terminated_ = true;
}

void TApplication::ProcessMessages() {
  Initialize();
  Fl::check();
  RetrieveQuit();
}

void TApplication::Terminate() {
  quitPosted_ = true;
  // Wakes a Run that waits for messages, so it retrieves the quit at once. A full pipe already
  // holds a wake-up.
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
  }
}

// The forms live as long as the program: the list is never destroyed, so no exit handler
// frees windows after the toolkit is gone.
void TApplication::AddForm(TForm* form) {
  static auto* forms = new std::vector<TForm*>;
  forms->push_back(form);
}

void TApplication::HandleMessage() {
  Initialize();
  // The toolkit's wait without a time answers at once while no window is shown.
  Fl::wait(1e20);
  RetrieveQuit();
}

void TApplication::Run() {
  Initialize();
  RetrieveQuit();
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

namespace {

// The unqualified name of the class of the exception being handled.
std::string CurrentExceptionClassName() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (!type) return "";
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                         std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type->name();
  if (const size_t scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

}  // namespace

void TApplication::HandleException() {
  std::string text;
  try {
    throw;
  } catch (const Exception& e) {
    text = lastErrorText_ = e.Message;
  } catch (const std::exception& e) {
    text = CurrentExceptionClassName();
    lastErrorText_ = text + ": " + e.what();
  } catch (...) {
    text = lastErrorText_ = CurrentExceptionClassName();
  }
  ShowErrorBox(text);
}
