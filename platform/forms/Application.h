// The application object of the forms layer: message dispatch over FLTK's event loop, serving
// the toolkit's forms and the window layer's own windows on one X connection, and the quit
// request. Terminate posts a quit that the next dispatch retrieves; only then is Terminated set.
// It creates the program's forms (the first one is the main form) and shows the exceptions that
// escape their handlers in the error box.
#pragma once

#include <atomic>
#include <string>

class TForm;

class TApplication {
 public:
  // Opens the toolkit's X connection and hands it to the window layer, so that one event stream
  // serves both; the window layer's own windows get their events through the same dispatch.
  // Runs on first use of any other operation too. False when there is no X server.
  bool Initialize();
  // Dispatches every pending message; a quit posted before or during the dispatch is retrieved
  // here and sets Terminated.
  void ProcessMessages();
  // Posts the quit request. Safe to call from a signal handler.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Waits for messages and dispatches them once; a quit retrieved here sets Terminated.
  void HandleMessage();
  // Shows the main form, if there is one and no quit was retrieved, then dispatches messages,
  // waiting for them, until a quit was retrieved (closing the main form posts one).
  void Run();

  // Creates a form of class F into reference (set before its creation handler runs), which the
  // application keeps for the program's life; the first form created becomes the main form once
  // its creation is over. Defined with the forms.
  template <class F>
  void CreateForm(F*& reference);
  TForm* MainForm() const { return mainForm_; }

  // Shows the exception being handled (call it inside a catch block) in the error box: the
  // platform's exceptions with their message, any other by its class name.
  void HandleException();
  // The last exception shown in the error box, in one line for a log: the platform's exceptions
  // by their message, others by their class name and the message they carry. Empty while none
  // was shown.
  const std::string& LastErrorText() const { return lastErrorText_; }

 private:
  void RetrieveQuit();
  void AddForm(TForm* form);
  void SetMainForm(TForm* form) { mainForm_ = form; }

  bool initialized_ = false;
  // Set by Terminate, which a signal handler may call.
  std::atomic<bool> quitPosted_ = false;
  static_assert(std::atomic<bool>::is_always_lock_free);
  bool terminated_ = false;
  TForm* mainForm_ = nullptr;
  std::string lastErrorText_;
};

// The program's one application object.
extern TApplication Application;
