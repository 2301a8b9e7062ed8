// The main window. Its creation handler runs the whole show: it opens the data pack, hides the
// cursor, asks for a display mode, creates the demo player on the drawing control, shows the
// loading picture, adds the parts of the timeline, starts the music, plays the timeline and
// cleans up. Cursor, display mode and sound come back on every way out of it.
#pragma once

#include <cstdint>
#include <span>

#include "Components/demo/demo3d.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "show/Draw.h"

// One row of the timeline.
struct TScheduleRow {
  const char* Name;
  // Makes the part; null for the loading part, which the main window makes and draws before
  // the timeline and then adds as it is.
  TRef<IDemoPart> (*NewPart)();
  float StartTime;
  float EndTime;
  // The row runs only when the active context has NV texture shaders.
  bool NeedsTextureShaders;
};

// The timeline in list order, which is the update and draw order.
std::span<const TScheduleRow> PartSchedule();

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);

  // The start-up, the show and the shutdown.
  void FormCreate(TObject* Sender);
  // Stops the player, when there is one.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Esc stops the player, when there is one.
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Sets the demo clock to the track bar's position in milliseconds.
  void TrackBar1Change(TObject* Sender);
  // Draws nothing, so painting never overdraws the OpenGL frame.
  void Draw1Paint(TObject* Sender);
  // Keeps the height at three quarters of the width.
  void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  // Over the whole screen, gives the drawing control the largest 4:3 rectangle in the middle of
  // it; in a window the control fills the client area, which FormCanResize keeps at 4:3.
  void FormResize(TObject* Sender);

  TTrackBar* TrackBar1;
  TDraw* Draw1;

 private:
  // The viewer may destroy the window at any moment before the frame loop, whose message
  // dispatch would notice: then the show ends here, as closing ends it (everything given back).
  bool EndedByClosing();

  uint32_t MusicStream = 0;
  TRef<IDemo3dDevice> DemoDevice;
};

// The main window.
extern TForm1* Form1;
