// The frame clock (part of the engine's base unit): measures each frame with the platform's
// performance counter, adds the frame times into the demo time, counts frames and gives the
// frame rates of the last frame, of the whole run and of the last up to 128 frames.
#pragma once

#include <cstdint>

#include "Components/core/Korvo3dBase.h"

class T3dTiming : public TInterfaced<I3dTiming> {
 public:
  // The first frame runs from construction until the first Reset or Update.
  T3dTiming();

  void Reset() override;
  void Update() override;
  void UpdateAccumulated() override;
  float GetFrameTime() override { return FrameTime; }
  double GetTotalTime() override { return TotalTime; }
  void SetTotalTime(double Value) override { TotalTime = Value; }
  float GetFPS() override;
  float GetAverageFPS() override;
  float GetRecentFPS() override;
  uint32_t GetFrameCount() override { return Frames; }

  float Ring[129] = {};  // only entries 0..127 are written
  float RingSum = 0;
  int32_t RingIndex = 0;
  int64_t Frequency = 0;
  int64_t LastCounter = 0;
  float FrameTime = 0;
  double TotalTime = 0;
  uint32_t Frames = 0;
};
