// The performance counter over CLOCK_MONOTONIC, in nanoseconds.
#include "platform/win/Time.h"

#include <time.h>

namespace {

// Both counter calls read through this one pointer and use the monotonic clock while it is null.
// Swapping it changes frequency and counter together, so values taken before and after a swap are
// not comparable.
TPerformanceCounterSource* source_ = nullptr;

constexpr int64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

BOOL QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return 0;
  *frequency = source_ ? source_->Frequency() : kNanosecondsPerSecond;
  return 1;
}

BOOL QueryPerformanceCounter(int64_t* count) {
  if (!count) return 0;
  if (source_) {
    *count = source_->Counter();
    return 1;
  }
  timespec now = {};
  // On failure *count stays unwritten; otherwise 2 s and 5 ns give 2000000005.
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  *count = int64_t(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
  return 1;
}

TPerformanceCounterSource* SetPerformanceCounterSource(TPerformanceCounterSource* source) {
  TPerformanceCounterSource* previous = source_;
  source_ = source;
  return previous;
}
