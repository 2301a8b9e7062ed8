// The application object of the forms layer: message dispatch over FLTK's event loop, serving
// the toolkit's forms and the window layer's own windows on one X connection, and the quit
// request. Terminate posts a quit that the next dispatch retrieves; only then is Terminated set.
#pragma once

class TApplication {
 public:
  // Opens the toolkit's X connection and hands it to the window layer, so that one event stream
  // serves both; the window layer's own windows get their events through the same dispatch.
  // Runs on first use of any other operation too. False when there is no X server.
  bool Initialize();
  // Dispatches every pending message; a quit posted before or during the dispatch is retrieved
  // here and sets Terminated.
  void ProcessMessages();
  // Posts the quit request.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Dispatches messages, waiting for them, until a quit was retrieved.
  void Run();

 private:
  void RetrieveQuit();

  bool initialized_ = false;
  bool quitPosted_ = false;
  bool terminated_ = false;
};

// The program's one application object.
extern TApplication Application;
