// The track bar: a horizontal slider from 0 to Max.
#pragma once

#include "platform/forms/Controls.h"

class Fl_Slider;

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* owner);

  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  // Moves the slider (kept within 0..Max); OnChange follows as when the viewer moves it.
  void SetPosition(int position);

  TNotifyEvent OnChange;

 private:
  Fl_Slider* slider_;
  int max_ = 10;
  int position_ = 0;
};
