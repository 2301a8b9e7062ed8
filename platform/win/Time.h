// The Windows kernel's high-resolution performance counter, over the monotonic clock. A test
// can put its own counter in place of the clock (SetPerformanceCounterSource).
#pragma once

#include <cstdint>

#include "platform/win/Handles.h"

// Counts per second of the counter; false for a null argument.
BOOL QueryPerformanceFrequency(int64_t* frequency);
// The counter's present value; false for a null argument.
BOOL QueryPerformanceCounter(int64_t* count);

// What the two calls read.
class TPerformanceCounterSource {
 public:
  virtual ~TPerformanceCounterSource() = default;
  virtual int64_t Frequency() = 0;
  virtual int64_t Counter() = 0;
};

// Makes the two calls read source (null: the monotonic clock again); returns the source used
// before (null for the monotonic clock). The caller keeps source alive while it is in use.
TPerformanceCounterSource* SetPerformanceCounterSource(TPerformanceCounterSource* source);
