// The display-mode frame.
#include "show/frameDisplayModes.h"

#include "platform/rtl/SysUtils.h"

namespace {

TComboBox* NewList(TWinControl* parent, int top, const std::string& text) {
  auto* list = new TComboBox(parent);
  list->SetParent(parent);
  list->SetBounds(24, top, 145, 21);
  list->SetText(text);
  return list;
}

// The mode of the selected item, or null when nothing is selected.
TDisplaySetting* SelectedSetting(TComboBox& list) {
  const int index = list.ItemIndex();
  // Covers both no selection and an index past the end; callers test for null.
  if (index < 0 || index >= list.Items().Count()) return nullptr;
  // The cast holds because this frame adds items only with a TDisplaySetting as their object.
  return static_cast<TDisplaySetting*>(list.Items().Objects(index));
}

// Selects the last item, if there is one.
void SelectLast(TComboBox& list) {
  if (list.Items().Count() > 0) list.SetItemIndex(list.Items().Count() - 1);
}

}  // namespace

Tfrmdisplaymodes::Tfrmdisplaymodes(TComponent* owner) : TFrame(owner) {
  SetBounds(0, 0, 184, 86);
  cbxSizes = NewList(this, 8, "cbxSizes");
  // Only the sizes list has a handler, since the other two are derived from it and nothing depends
  // on them.
  cbxSizes->OnChange = [this](TObject* sender) { cbxSizesChange(sender); };
  cbxColors = NewList(this, 32, "cbxColors");
  cbxFreq = NewList(this, 56, "cbxFreq");
  cbxSizes->SetTabOrder(0);
  cbxColors->SetTabOrder(1);
  cbxFreq->SetTabOrder(2);
}

void Tfrmdisplaymodes::FillModes(const std::string& DefaultText) {
  // The size items go first because they point at modes owned by the Settings object replaced on
  // the next line.
  cbxSizes->Items().Clear();
  Settings = std::make_unique<TDisplaySettings>(true);
  TDisplaySettings& sizes = *Settings->Sizes();
  for (int32_t i = 0; i < sizes.Count(); ++i) {
    TDisplaySetting* mode = sizes.SettingAt(i);
    cbxSizes->Items().AddObject(Format("%d x %d", mode->Width, mode->Height), mode);
  }
  const int32_t found = cbxSizes->Items().IndexOf(DefaultText);
  const int32_t count = cbxSizes->Items().Count();
  // With no sizes at all nothing is selected.
  if (found >= 0) {
    cbxSizes->SetItemIndex(found);
  } else if (count > 0) {
    // Rounds up the list: 5 sizes give index 2, and so do 4.
    cbxSizes->SetItemIndex(count / 2);
  }
  // Called directly, so the dependent lists are refilled without relying on the index assignment
  // to raise OnChange.
  cbxSizesChange(cbxSizes);
}

void Tfrmdisplaymodes::cbxSizesChange(TObject*) {
  const TDisplaySetting* size = SelectedSetting(*cbxSizes);
  // Both lists are emptied before the early return, so without a selected size no items of an
  // earlier one remain.
  cbxFreq->Items().Clear();
  cbxColors->Items().Clear();
  if (!size || !Settings) return;
  TDisplaySettings& frequencies = *Settings->FrequenciesFor(size);
  for (int32_t i = 0; i < frequencies.Count(); ++i) {
    TDisplaySetting* mode = frequencies.SettingAt(i);
    cbxFreq->Items().AddObject(Format("%d", mode->Frequency), mode);
  }
  SelectLast(*cbxFreq);
  TDisplaySettings& depths = *Settings->DepthsFor(size);
  for (int32_t i = 0; i < depths.Count(); ++i) {
    TDisplaySetting* mode = depths.SettingAt(i);
    // A size offering 8 bits at most leaves this list empty, and SelectedMode then returns null.
    if (mode->BitsPerPixel > 8) cbxColors->Items().AddObject(Format("%d", mode->BitsPerPixel), mode);
  }
  SelectLast(*cbxColors);
}

// The frequency goes into the selected item's own mode, not into a copy, so a later call for the
// same item finds the value written before.
TDisplaySetting* Tfrmdisplaymodes::SelectedMode() {
  TDisplaySetting* mode = SelectedSetting(*cbxColors);
  if (!mode) return nullptr;
  // A typed frequency that is no item leaves the depth's own frequency.
  if (const TDisplaySetting* frequency = SelectedSetting(*cbxFreq)) mode->Frequency = frequency->Frequency;
  return mode;
}
