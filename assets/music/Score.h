// "Sour fern", the show's soundtrack: 131 seconds at 120 BPM (a bar every 2 seconds) that
// follow the show's timeline. A pad swells in under the loading picture (0-2 s); "light"
// (2-56 s) is airy pads, arpeggios and bells in D major over a soft kick; "peace" (56-70 s)
// drops to pads, bass and a few bells; "ripping" (70-97 s) drives in B minor with full drums,
// a gritty bass and a saw lead, and ends on a 2/4 bar of fill so that the change lands at 97
// s; the "credits" (97-129 s) carry a soft melody over pads back in D major and fade to
// silence by 129 s. Impacts (cymbal, boom and a falling sub) mark the shock waves at 6.8, 40
// and 56 s.
#pragma once

#include "assets/music/Signal.h"

namespace music {

// The length of the rendering in seconds; the show stops at 129.
inline constexpr double kSoundtrackLength = 131.0;

// The whole piece, mixed and limited: the same samples in every run.
StereoBuffer RenderSoundtrack();

}  // namespace music
