// The start dialog.
#include "show/ChooseMode.h"

// Builds the start dialog in code and passes its answers through. The constructor makes the
// controls as children of the form, FormCreate has the frame fill its lists, and SelectedMode and
// Windowed read the live controls after ShowModal returns, so both must be called before the
// dialog is deleted.
TfrmChooseMode* frmChooseMode = nullptr;

TfrmChooseMode::TfrmChooseMode(TComponent* owner) : TForm(owner) {
  Name = "frmChooseMode";
  SetCaption("Hey you, Choose!");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, 190, 143);
  // The handler uses frmdisplaymodes1, so it must not run before the frame below is made.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };

  frmdisplaymodes1 = new Tfrmdisplaymodes(this);
  frmdisplaymodes1->SetParent(this);
  frmdisplaymodes1->SetBounds(0, 0, 177, 89);

  Button2 = new TButton(this);
  Button2->SetParent(this);
  Button2->SetBounds(104, 112, 75, 25);
  Button2->SetCaption("Cancel");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;

  Button1 = new TButton(this);
  Button1->SetParent(this);
  Button1->SetBounds(8, 112, 75, 25);
  Button1->SetCaption("Run !");
  Button1->Default = true;
  Button1->ModalResult = mrOk;

  chkWindow = new TCheckBox(this);
  chkWindow->SetParent(this);
  chkWindow->SetBounds(48, 88, 97, 17);
  chkWindow->SetCaption("Window?");

  frmdisplaymodes1->SetTabOrder(0);
  Button2->SetTabOrder(1);
  Button1->SetTabOrder(2);
  chkWindow->SetTabOrder(3);
}

void TfrmChooseMode::FormCreate(TObject*) { frmdisplaymodes1->FillModes("1024 x 768"); }

TDisplaySetting* TfrmChooseMode::SelectedMode() { return frmdisplaymodes1->SelectedMode(); }

bool TfrmChooseMode::Windowed() { return chkWindow->Checked(); }
