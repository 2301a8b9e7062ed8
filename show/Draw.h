// The drawing control of the main window: a custom control whose window keeps its own device
// context (the OpenGL context takes it and keeps it) and whose background is never erased, so
// nothing flickers between OpenGL frames. Painting only calls OnPaint.
#pragma once

#include "platform/forms/CustomControl.h"

class TDrawParent : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // The inherited parameters, with CS_OWNDC, CS_VREDRAW and CS_HREDRAW in the class style.
  void CreateParams(TCreateParams& Params) override;
};

class TDraw : public TDrawParent {
 public:
  explicit TDraw(TComponent* AOwner);

  // Handle (inherited): the control's window, made on demand.

  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
  void WMEraseBkgnd(TWMEraseBkgnd& Message) override { HandleEraseBkgnd(Message); }
  // Answers 1 without erasing.
  void HandleEraseBkgnd(TWMEraseBkgnd& Message);
};
