// The last stage of the mix: a look-ahead peak limiter over the whole rendered piece. Where a
// peak would pass the ceiling the gain starts falling one look-ahead before it and recovers
// over the release time afterwards, so the gain never jumps (no clicks) and no sample leaves
// above the ceiling. Below the ceiling the mix passes untouched.
#pragma once

#include "assets/music/Signal.h"

namespace music {

struct LimiterSettings {
  float ceiling = 0.89f;     // the highest sample magnitude let through (about -1 dBFS)
  double lookahead = 0.005;  // seconds over which the gain moves down before a peak
  double release = 0.2;      // seconds for the gain to recover most of the way
};

// Limits both channels with one gain, so the stereo image does not shift.
void LimitPeaks(StereoBuffer& mix, const LimiterSettings& settings);

}  // namespace music
