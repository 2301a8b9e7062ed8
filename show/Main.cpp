// The main window and the show's timeline.
#include "show/Main.h"

#include <memory>

#include "Components/images/FlexibleLoader.h"
#include "Components/opengl/ResChange.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Numbers.h"
#include "platform/sound/Bass.h"
#include "show/ChooseMode.h"
#include "show/Parts.h"

TForm1* Form1 = nullptr;

namespace {

constexpr DWORD kStreamFlags = 0x20;

const TScheduleRow kSchedule[] = {
    {"TCamera", &TDemoPart::NewPart<TCamera>, 0, 0, false},
    {"TTxWrap", &TDemoPart::NewPart<TTxWrap>, 0, 131, true},
    {"TLoading", nullptr, 0, 6, false},
    {"TBgLight", &TDemoPart::NewPart<TBgLight>, 2, 60, false},
    {"TBgPeace", &TDemoPart::NewPart<TBgPeace>, 56, 74, false},
    {"TBgRipping", &TDemoPart::NewPart<TBgRipping>, 70, 101, false},
    {"TBgCred", &TDemoPart::NewPart<TBgCred>, 97, 127, false},
    {"TTextShow", &TDemoPart::NewPart<TTextShow>, 10, 40, false},
    {"TObjectView2", &TDemoPart::NewPart<TObjectView2>, 20, 58, false},
    {"TfirstView", &TDemoPart::NewPart<TfirstView>, 20, 100, false},
    {"TSecondView", &TDemoPart::NewPart<TSecondView>, 92, 195, false},
    {"TObjectView4", &TDemoPart::NewPart<TObjectView4>, 49, 70, false},
    {"TObjectView3", &TDemoPart::NewPart<TObjectView3>, 70, 97, false},
    {"TObjectView", &TDemoPart::NewPart<TObjectView>, 70, 97, false},
    {"TFgLight", &TDemoPart::NewPart<TFgLight>, 2, 60, false},
    {"TFgPeace", &TDemoPart::NewPart<TFgPeace>, 56, 74, false},
    {"TFgRipping", &TDemoPart::NewPart<TFgRipping>, 70, 98, false},
    {"TFgCred", &TDemoPart::NewPart<TFgCred>, 94, 127, false},
    {"TTxunWrap", &TDemoPart::NewPart<TTxunWrap>, 0, 131, true},
};

// What the creation handler has to give back, in this order, however it is left: the cursor,
// the display mode (the changer's destruction restores it) and the sound library.
class TShowCleanup {
 public:
  TShowCleanup() = default;
  TShowCleanup(const TShowCleanup&) = delete;
  TShowCleanup& operator=(const TShowCleanup&) = delete;
  ~TShowCleanup() {
    if (cursorHidden) Screen.SetCursor(crDefault);
    changer.reset();
    if (soundStarted) {
      BASS_Stop();
      BASS_Free();
    }
  }

  bool cursorHidden = false;
  std::unique_ptr<TResChange> changer;
  bool soundStarted = false;
};

// Frees the start dialog and clears its global, however the handler is left.
struct TDialogHolder {
  TDialogHolder() = default;
  TDialogHolder(const TDialogHolder&) = delete;
  TDialogHolder& operator=(const TDialogHolder&) = delete;
  ~TDialogHolder() { Free(); }
  void Free() {
    delete frmChooseMode;
    frmChooseMode = nullptr;
  }
};

}  // namespace

std::span<const TScheduleRow> PartSchedule() { return kSchedule; }

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  Name = "Form1";
  SetCaption(":: ");
  Position = poScreenCenter;
  KeyPreview = true;
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnCanResize = [this](TObject* sender, int& width, int& height, bool& resize) {
    FormCanResize(sender, width, height, resize);
  };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  SetBounds(217, 151, 648, 507);

  TrackBar1 = new TTrackBar(this);
  TrackBar1->SetParent(this);
  TrackBar1->SetBounds(0, 0, 640, 33);
  TrackBar1->SetAlign(alTop);
  TrackBar1->SetMax(120000);
  TrackBar1->SetPosition(0);
  TrackBar1->SetVisible(false);
  TrackBar1->OnChange = [this](TObject* sender) { TrackBar1Change(sender); };

  Draw1 = new TDraw(this);
  Draw1->SetParent(this);
  Draw1->SetBounds(0, 33, 640, 447);
  Draw1->SetAlign(alClient);
  Draw1->OnPaint = [this](TObject* sender) { Draw1Paint(sender); };
}

void TForm1::FormCreate(TObject*) {
  TFlexibleStream::SetLoadMode(lmPackedResource);
  TFlexibleStream::OpenPackResource("FILES");
  // Unpacked while the start dialog waits for the viewer, so that little is left to do after
  // "Run !".
  TFlexibleStream::ReadPackAhead();

  TShowCleanup cleanup;
  Screen.SetCursor(crNone);
  cleanup.cursorHidden = true;
  cleanup.changer = std::make_unique<TResChange>();

  TDialogHolder dialog;
  frmChooseMode = TForm::Create<TfrmChooseMode>(nullptr);
  if (frmChooseMode->ShowModal() == mrCancel) {
    Application.Terminate();
    return;
  }
  // Without a mode to switch to (no modes, or none of more than 8 bits) the show plays in the
  // window.
  if (!frmChooseMode->Windowed()) {
    if (const TDisplaySetting* mode = frmChooseMode->SelectedMode()) {
      TResChange& changer = *cleanup.changer;
      changer.SetWidth(mode->Width);
      changer.SetHeight(mode->Height);
      changer.SetBitsPerPixel(mode->BitsPerPixel);
      changer.SetFrequency(mode->Frequency);
      changer.Apply();
      // The window covers the screen of whatever shape, and the picture keeps its 4:3 in the
      // middle of it, with black bars at the sides or above and below.
      SetBorderStyle(bsNone);
      SetColor(clBlack);
      Draw1->SetAlign(alNone);
      SetWindowState(wsMaximized);
    }
  }
  dialog.Free();

  DemoDevice = TDemo3dDevice::NewDevice();
  Show();
  if (EndedByClosing()) return;
  DemoDevice->Init(Draw1->Handle(), false);
  if (EndedByClosing()) return;

  const TRef<IDemoPart> loading = TDemoPart::NewPart<TLoading>();
  loading->SetDevice(DemoDevice);
  loading->Init();
  loading->Draw(true);
  DemoDevice->GetDevice()->GetActiveContext()->SwapBuffers();

  for (const TScheduleRow& row : kSchedule) {
    if (EndedByClosing()) return;
    if (row.NeedsTextureShaders && !DemoDevice->GetDevice()->GetActiveContext()->GetCaps().TextureShaderNV) continue;
    DemoDevice->AddPart(row.NewPart ? row.NewPart() : loading, row.StartTime, row.EndTime);
  }

  // The sound library takes no window here; the form's X window stands for the main window.
  cleanup.soundStarted = true;
  BASS_Init(-1, 44100, 0, static_cast<HWND>(XWindow()));
  BASS_Start();
  MusicStream = BASS_StreamCreateFile(0, "Sour fern.mp3", 0, 0, kStreamFlags);
  BASS_StreamPlay(MusicStream, 0, 0);

  if (EndedByClosing()) return;
  DemoDevice->Run();
}

bool TForm1::EndedByClosing() {
  if (!WindowGone()) return false;
  Application.Terminate();
  return true;
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  if (DemoDevice) DemoDevice->Stop();
}

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE && DemoDevice) DemoDevice->Stop();
}

void TForm1::TrackBar1Change(TObject*) {
  if (DemoDevice) DemoDevice->GetDevice()->GetTiming()->SetTotalTime(TrackBar1->Position() / 1000.0);
}

void TForm1::Draw1Paint(TObject*) {}

void TForm1::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool&) {
  NewHeight = static_cast<int>(Round(NewWidth * 0.75L));
}

void TForm1::FormResize(TObject*) {
  if (WindowState() != wsMaximized) return;
  int width = Width(), height = 0;
  bool resize = true;
  FormCanResize(this, width, height, resize);
  if (height > Height()) {
    height = Height();
    width = static_cast<int>(Round(height / 0.75L));
  }
  Draw1->SetBounds((Width() - width) / 2, (Height() - height) / 2, width, height);
}
