// The display-mode list over EnumDisplaySettingsA.
#include "show/DisplayModes.h"

#include "platform/win/DisplaySettings.h"

namespace {

// Turns the system's mode enumeration into one sorted list and filters that into lists of borrowed
// pointers. Sorting puts equal sizes, and within them equal depths, side by side; the size and
// depth filters depend on it, as they drop repeats by looking only at the last one taken.
// DepthsFor and FrequenciesFor each refill one list, so a result holds only until the next call.
int CompareUnsigned(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// The first differing field decides: 800 x 600 at 32 bits comes before 1024 x 768 at 16.
int CompareDisplaySettings(void* Item1, void* Item2) {
  const auto& a = *static_cast<const TDisplaySetting*>(Item1);
  const auto& b = *static_cast<const TDisplaySetting*>(Item2);
  if (int c = CompareUnsigned(a.Width, b.Width)) return c;
  if (int c = CompareUnsigned(a.Height, b.Height)) return c;
  if (int c = CompareUnsigned(a.BitsPerPixel, b.BitsPerPixel)) return c;
  return CompareUnsigned(a.Frequency, b.Frequency);
}

TDisplaySettings::TDisplaySettings(bool enumerate) : ownsItems_(enumerate) {
  if (enumerate) Enumerate();
}

TDisplaySettings::~TDisplaySettings() {
  // Sub-lists hold the same pointers as the full list; deleting them here too would free each item
  // twice.
  if (!ownsItems_) return;
  for (int32_t i = 0; i < Count(); ++i) delete Get<TDisplaySetting>(i);
}

void TDisplaySettings::Enumerate() {
  DepthList = std::make_unique<TDisplaySettings>(false);
  FrequencyList = std::make_unique<TDisplaySettings>(false);
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  for (DWORD n = 0; EnumDisplaySettingsA(nullptr, n, &mode); ++n) {
    // A skipped mode still uses up its number, so ModeIndex can have gaps.
    if (mode.dmBitsPerPel < 8) continue;
    auto* setting = new TDisplaySetting;
    setting->ModeIndex = static_cast<int32_t>(n);
    setting->Width = mode.dmPelsWidth;
    setting->Height = mode.dmPelsHeight;
    setting->BitsPerPixel = mode.dmBitsPerPel;
    setting->Frequency = mode.dmDisplayFrequency;
    AddSetting(setting);
  }
  Sort(CompareDisplaySettings);
  SizeList = std::make_unique<TDisplaySettings>(false);
  uint32_t width = 0, height = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TDisplaySetting* setting = Get<TDisplaySetting>(i);
    // Sorted as 800 x 600 at 16 bits, 800 x 600 at 32, 1024 x 768 at 16, items 0 and 2 are taken.
    if (setting->Width == width && setting->Height == height) continue;
    SizeList->AddSetting(setting);
    width = setting->Width;
    height = setting->Height;
  }
}

void TDisplaySettings::AddSetting(TDisplaySetting* Setting) { Add(Setting); }

TDisplaySetting* TDisplaySettings::SettingAt(int32_t Index) const {
  return Index >= 0 && Index < Count() ? Get<TDisplaySetting>(Index) : nullptr;
}

TDisplaySettings* TDisplaySettings::DepthsFor(const TDisplaySetting* Mode) {
  if (!DepthList) DepthList = std::make_unique<TDisplaySettings>(false);
  DepthList->Clear();
  const TDisplaySetting* last = nullptr;
  // A null Mode ends the loop at once and leaves the list empty.
  for (int32_t i = 0; Mode && i < Count(); ++i) {
    TDisplaySetting* setting = Get<TDisplaySetting>(i);
    if (setting->Width != Mode->Width || setting->Height != Mode->Height) continue;
    // Of 16 bits at 60 and 75 Hz and 32 bits at 60, the first and third stay.
    if (last && setting->BitsPerPixel == last->BitsPerPixel) continue;
    DepthList->AddSetting(setting);
    last = setting;
  }
  return DepthList.get();
}

TDisplaySettings* TDisplaySettings::FrequenciesFor(const TDisplaySetting* Mode) {
  if (!FrequencyList) FrequencyList = std::make_unique<TDisplaySettings>(false);
  FrequencyList->Clear();
  for (int32_t i = 0; Mode && i < Count(); ++i) {
    TDisplaySetting* setting = Get<TDisplaySetting>(i);
    if (setting->Width == Mode->Width && setting->Height == Mode->Height && setting->BitsPerPixel == Mode->BitsPerPixel)
      FrequencyList->AddSetting(setting);
  }
  return FrequencyList.get();
}
