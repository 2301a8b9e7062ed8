#include "assets/music/Limiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace music {

namespace {

// The smallest value of each window of values[i - radius .. i + radius] (cut at the ends),
// through a queue of candidate indices whose values rise from front to back.
std::vector<float> SlidingMinimum(const std::vector<float>& values, size_t radius) {
  const size_t n = values.size();
  std::vector<float> result(n);
  std::vector<size_t> queue(n);
  size_t head = 0, tail = 0, next = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t last = std::min(n - 1, i + radius);
    for (; next <= last; ++next) {
      while (tail > head && values[queue[tail - 1]] >= values[next]) --tail;
      queue[tail++] = next;
    }
    while (queue[head] + radius < i) ++head;
    result[i] = values[queue[head]];
  }
  return result;
}

}  // namespace

void LimitPeaks(StereoBuffer& mix, const LimiterSettings& settings) {
  const size_t n = mix.Frames();
  if (n == 0) return;
  const size_t radius = FrameAt(settings.lookahead);

  // The gain each frame needs on its own.
  std::vector<float> gain(n);
  for (size_t i = 0; i < n; ++i) {
    const float peak = std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i]));
    gain[i] = peak > settings.ceiling ? settings.ceiling / peak : 1.0f;
  }
  // Every frame takes the lowest gain within a look-ahead either side, then recovers no faster
  // than the release allows. Each value stays at or below the need of every frame within one
  // radius, so the average below does too.
  gain = SlidingMinimum(gain, radius);
  const double recovery = 1.0 - std::exp(-1.0 / (settings.release * kSampleRate));
  for (size_t i = 1; i < n; ++i) {
    const double recovered = gain[i - 1] + (1.0 - gain[i - 1]) * recovery;
    gain[i] = std::min(gain[i], static_cast<float>(recovered));
  }
  // A moving average over one radius either side turns the steps into ramps.
  const size_t half = radius / 2;
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + gain[i];
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i >= half ? i - half : 0;
    const size_t to = std::min(n, i + half + 1);
    const double average = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
    const auto g = static_cast<float>(std::min(average, 1.0));
    mix.left[i] *= g;
    mix.right[i] *= g;
  }
}

}  // namespace music
