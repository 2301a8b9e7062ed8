// The demo player and the base classes of the parts.
#include "Components/demo/demo3d.h"

#include "Components/core/NetDebug.h"
#include "Components/core/smallSysUtils.h"
#include "Components/opengl/Korvo3dOpenglDevice.h"
#include "platform/forms/Application.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

namespace {

constexpr float kShowLength = 129.0f;

}  // namespace

TRef<IDemoPart> TDemopartList::GetPart(int32_t Index) {
  TRef<IDemoPart> part;
  Supports(Get(Index).Get(), part);
  return part;
}

// "Not after t" rather than "at or before t": a start time that is not a number does not hold
// the part back.
bool IsPartActive(IDemoPart& Part, float t) {
  return Part.IsAlwaysActive() || (!(Part.GetStartTime() > t) && Part.GetEndTime() > t);
}

// ---- the player ----

TRef<IDemo3dDevice> TDemo3dDevice::NewDevice() { return TRef<IDemo3dDevice>(new TDemo3dDevice); }

void TDemo3dDevice::Init(uint32_t window, bool HasDevice) {
  Window = window;
  if (!HasDevice) Device = TRef<I3dDevice>(new T3dOpenGLDevice);
  // A caller that has a device puts it into Device first; without one there is nothing to draw on.
  if (!Device) throw smallSysUtils::Exception("The player has no device");
  T3dContextParams params{};
  params.Fullscreen = Fullscreen;
  params.DoubleBuffer = 1;
  params.ColorBits = 32;
  params.DepthBits = 24;
  params.StencilBits = 8;
  params.TargetKind = ctWindow;
  TRef<I3dContext> context;
  Device->CreateContext(Window, params, context);
  const TRef<I3dContext> primary = Device->GetCurrentContext();
  primary->ResetViewport();
  primary->Clear(T3dClearBuffers{clColor, clDepth, clStencil});
  primary->SwapBuffers();
  Scene = TRef<IDemo3dScene>(new TDemo3dScene);
  Parts = std::make_unique<TDemopartList>();
}

void TDemo3dDevice::AddPart(TRef<IDemoPart> Part, float StartTime, float EndTime) {
  Part->SetEndTime(EndTime);
  Part->SetStartTime(StartTime);
  Part->SetDevice(TRef<IDemo3dDevice>(this));
  Part->Init();
  Parts->Add(TRef<IInterface>(Part.Get()));
}

void TDemo3dDevice::Stop() { Application.Terminate(); }

void TDemo3dDevice::Run() {
  Device->GetTiming()->Reset();
  while (!Application.Terminated()) RunFrame();
}

void TDemo3dDevice::RunFrame() {
  Application.ProcessMessages();
  const TRef<I3dTiming> timing = Device->GetTiming();
  bool first = true;
  // One rounded clock value serves every activity test of the frame.
  const float t = static_cast<float>(timing->GetTotalTime());
  if (t > kShowLength) Application.Terminate();
  Device->GetActiveContext()->ResetViewport();

  const int32_t count = Parts->Count();
  for (int32_t i = 0; i < count; ++i) {
    const TRef<IDemoPart> part = Parts->GetPart(i);
    if (!IsPartActive(*part, t)) continue;
    if (!part->IsEntered()) part->Enter();
    part->Update();
  }
  for (int32_t i = 0; i < count; ++i) {
    const TRef<IDemoPart> part = Parts->GetPart(i);
    if (!IsPartActive(*part, t)) continue;
    part->Draw(first);
    first = false;
  }
  for (int32_t i = 0; i < count; ++i) {
    const TRef<IDemoPart> part = Parts->GetPart(i);
    if (IsPartActive(*part, t)) {
      part->AfterDraw();
    } else if (part->IsEntered()) {
      part->Leave();
    }
  }

  // A part may have changed the active context while it drew: the one active now is presented.
  Device->GetActiveContext()->SwapBuffers();
  timing->Update();
  if (timing->GetFrameCount() % 10 == 0) {
    const std::string text = Format("FPS:%.3f,  Time:%.3f", static_cast<double>(timing->GetRecentFPS()),
                                    timing->GetTotalTime());
    SetWindowTextA(Window, text.c_str());
  }
  DebugOutput->SendValue("FPS", 1, timing->GetFPS());
  DebugOutput->SendValue("AverageFPS", 1, timing->GetRecentFPS());
  DebugOutput->SetFrame(DebugOutput->Frame + 1);
}

// ---- the parts ----

void TBaseDemoPart::SetDevice(TRef<IDemo3dDevice> player) {
  DemoDevice = player.Get();
  Device = player->GetDevice();
  Timing = player->GetDevice()->GetTiming();
  Scene = player->GetScene();
}

void TDemoPart::Draw(bool) { LocalTime = Timing->GetTotalTime() - StartTime; }
