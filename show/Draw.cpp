// The drawing control.
#include "show/Draw.h"

void TDrawParent::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WindowClass.style |= CS_OWNDC | CS_VREDRAW | CS_HREDRAW;
}

TDraw::TDraw(TComponent* AOwner) : TDrawParent(AOwner) {}

// The control has no canvas of its own to draw a frame on: without OnPaint nothing is drawn,
// and the OpenGL frame stays as it is.
void TDraw::Paint() {
  if (OnPaint) OnPaint(this);
}

void TDraw::HandleEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }
