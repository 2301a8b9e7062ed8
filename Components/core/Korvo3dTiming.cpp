// The frame clock. Sums and quotients are taken in extended precision and stored at the width
// of their field; divisions by zero give infinities or NaN, as the floating-point unit is set.
#include "Components/core/Korvo3dTiming.h"

#include "Components/core/smallMath.h"
#include "platform/rtl/Checked.h"
#include "platform/win/Time.h"

namespace {

int64_t Counter() {
  int64_t now = 0;
  QueryPerformanceCounter(&now);
  return now;
}

}  // namespace

T3dTiming::T3dTiming() {
  QueryPerformanceFrequency(&Frequency);
  LastCounter = Counter();
}

void T3dTiming::Reset() {
  LastCounter = Counter();
  FrameTime = 0;
  TotalTime = 0;
  RingSum = 0;
  Frames = 0;
  RingIndex = 0;
  for (float& entry : Ring) entry = 0;
}

void T3dTiming::Update() {
  const int64_t now = Counter();
  const int64_t delta = CheckedSub(now, LastCounter);
  FrameTime = static_cast<float>(static_cast<long double>(delta) / Frequency);
  LastCounter = now;
  TotalTime = static_cast<double>(static_cast<long double>(TotalTime) + FrameTime);
  Frames = CheckedAdd(Frames, 1u);
  RingIndex = (RingIndex + 1) & 127;
  RingSum = static_cast<float>((static_cast<long double>(RingSum) - Ring[RingIndex]) + FrameTime);
  Ring[RingIndex] = FrameTime;
}

void T3dTiming::UpdateAccumulated() {
  const float previous = FrameTime;
  Update();
  FrameTime = static_cast<float>(static_cast<long double>(FrameTime) + previous);
}

float T3dTiming::GetFPS() { return static_cast<float>(1.0L / FrameTime); }

float T3dTiming::GetAverageFPS() { return static_cast<float>(static_cast<long double>(Frames) / TotalTime); }

float T3dTiming::GetRecentFPS() {
  return static_cast<float>(static_cast<long double>(Min(static_cast<int64_t>(Frames), int64_t{128})) / RingSum);
}
