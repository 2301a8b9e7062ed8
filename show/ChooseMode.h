// The start dialog: the display-mode frame, "Run !", "Cancel" and the "Window?" box. The main
// window shows it modally and reads its two answers.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "show/frameDisplayModes.h"

class TfrmChooseMode : public TForm {
 public:
  explicit TfrmChooseMode(TComponent* owner);

  // Fills the mode lists with "1024 x 768" preselected.
  void FormCreate(TObject* Sender);
  // The chosen mode, or null when no colour depth is selected; valid while the dialog lives.
  TDisplaySetting* SelectedMode();
  // Whether "Window?" is ticked.
  bool Windowed();

  Tfrmdisplaymodes* frmdisplaymodes1;
  TButton* Button2;
  TButton* Button1;
  TCheckBox* chkWindow;
};

// The start dialog while the main window's creation handler runs it.
extern TfrmChooseMode* frmChooseMode;
