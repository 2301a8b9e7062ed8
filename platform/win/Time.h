// The high-resolution performance counter in the kernel's form, over CLOCK_MONOTONIC
// (nanoseconds: the frequency is 1,000,000,000). Tests replace the counter with one they drive.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/Handles.h"

BOOL QueryPerformanceFrequency(int64_t* frequency);
BOOL QueryPerformanceCounter(int64_t* count);

// Replaces the counter and its frequency (counts per second); an empty counter brings the
// monotonic clock back.
void SetPerformanceCounter(std::function<int64_t()> counter, int64_t frequency);
