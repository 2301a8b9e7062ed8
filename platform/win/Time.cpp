// The performance counter over the monotonic clock, or over a counter a test installed.
#include "platform/win/Time.h"

#include <time.h>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::function<int64_t()>& InstalledCounter() {
  static std::function<int64_t()> counter;
  return counter;
}
int64_t gFrequency = kNanosecondsPerSecond;

}  // namespace

BOOL QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return 0;
  *frequency = gFrequency;
  return 1;
}

BOOL QueryPerformanceCounter(int64_t* count) {
  if (!count) return 0;
  if (const auto& counter = InstalledCounter()) {
    *count = counter();
    return 1;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  *count = static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
  return 1;
}

void SetPerformanceCounter(std::function<int64_t()> counter, int64_t frequency) {
  InstalledCounter() = std::move(counter);
  gFrequency = InstalledCounter() && frequency > 0 ? frequency : kNanosecondsPerSecond;
}
