// The frame of the start dialog with the three drop-down lists of display modes: sizes, colour
// depths and frequencies. Each item carries its mode as the item's object.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "show/DisplayModes.h"

class Tfrmdisplaymodes : public TFrame {
 public:
  explicit Tfrmdisplaymodes(TComponent* owner);

  // Fills the lists from the system's modes: the size equal to DefaultText (ignoring case) is
  // selected, else the middle one; the other two lists follow the size.
  void FillModes(const std::string& DefaultText);
  // Refills the frequencies (those of the size's lowest depth, the highest selected) and the
  // colour depths above 8 bits (the deepest selected) for the selected size.
  void cbxSizesChange(TObject* Sender);
  // The selected colour depth's mode with the selected frequency written into it, or null when
  // no colour depth is selected. Valid while the frame lives.
  TDisplaySetting* SelectedMode();

  TComboBox* cbxSizes;
  TComboBox* cbxColors;
  TComboBox* cbxFreq;

 private:
  // The full list; the lists' items point at its modes.
  std::unique_ptr<TDisplaySettings> Settings;
};
