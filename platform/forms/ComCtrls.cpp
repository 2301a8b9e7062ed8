// The track bar over a toolkit slider.
#include "platform/forms/ComCtrls.h"

#include <FL/Fl_Slider.H>

#include <algorithm>
#include <cmath>

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner), slider_(new Fl_Slider(0, 0, 150, 45)) {
  slider_->type(FL_HOR_NICE_SLIDER);
  slider_->step(1);
  slider_->bounds(0, max_);
  slider_->callback(
      [](Fl_Widget*, void* self) {
        auto* bar = static_cast<TTrackBar*>(self);
        bar->SetPosition(static_cast<int>(std::lround(bar->slider_->value())));
      },
      this);
  SetWidget(slider_);
}

void TTrackBar::SetMax(int max) {
  max_ = std::max(max, 0);
  slider_->bounds(0, max_);
  // Lowering Max from 10 to 4 with the position at 7 moves it to 4 and raises OnChange.
  if (position_ > max_) SetPosition(max_);
}

void TTrackBar::SetPosition(int position) {
  position = std::clamp(position, 0, max_);
  // Done before the early return, so the slider shows the whole, clamped position even when
  // position_ stays the same.
  slider_->value(position);
  if (position == position_) return;
  // Stored before OnChange, so a handler that sets this position again returns early.
  position_ = position;
  CallHandler([this] {
    if (OnChange) OnChange(this);
  });
}
