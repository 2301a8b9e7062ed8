// The display modes the system offers, as a sorted list: every mode of at least 8 bits per pixel
// of the primary display, with the sub-lists the start dialog shows (one mode per size, the
// colour depths of a size, the frequencies of a size and depth).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/List.h"

// One display mode.
class TDisplaySetting : public TObject {
 public:
  int32_t ModeIndex = 0;  // the mode number the system enumerated it under
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BitsPerPixel = 0;
  uint32_t Frequency = 0;
};

// Orders modes by width, height, bits per pixel, then frequency, ascending.
int CompareDisplaySettings(void* Item1, void* Item2);

// A list of TDisplaySetting items. The enumerated list owns its items and its three sub-lists;
// the sub-lists only refer to the full list's items and free nothing.
class TDisplaySettings : public TList {
 public:
  // Enumerate false: an empty list that owns nothing (its depth and frequency lists come on
  // first use). True: the system's modes, sorted, with the three sub-lists.
  explicit TDisplaySettings(bool Enumerate);
  ~TDisplaySettings() override;

  void AddSetting(TDisplaySetting* Setting);
  // The item at Index, or null outside the list.
  TDisplaySetting* SettingAt(int32_t Index) const;
  // The first mode of each size, in sorted order.
  TDisplaySettings* Sizes() const { return SizeList.get(); }
  // One mode per colour depth of Mode's size (each the depth's lowest frequency), in order.
  TDisplaySettings* DepthsFor(const TDisplaySetting* Mode);
  // Every mode of Mode's size and colour depth, in order.
  TDisplaySettings* FrequenciesFor(const TDisplaySetting* Mode);

  std::unique_ptr<TDisplaySettings> SizeList;
  std::unique_ptr<TDisplaySettings> DepthList;
  std::unique_ptr<TDisplaySettings> FrequencyList;

 private:
  void Enumerate();

  bool ownsItems_;
};
