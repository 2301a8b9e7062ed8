// The percussion and the effects of the accents, all made from sines, noise and a bank of
// square waves at clashing frequencies (the metal of hats and cymbals). Each renders one hit
// at unit level from its start until it has died away.
#pragma once

#include "assets/music/Random.h"
#include "assets/music/Signal.h"

namespace music {

// A sine whose pitch falls fast from top to bottom, with a little noise click on the front.
struct KickTone {
  double top = 150, bottom = 47;  // Hz
  double sweep = 0.035;           // seconds for the pitch to fall most of the way
  double decay = 0.45;            // seconds to silence
  float click = 0.2f;
};
Samples Kick(float velocity, const KickTone& tone, Random& random);

// A short falling tone under a band of noise.
Samples Snare(float velocity, Random& random);

// Metal and noise through a high-pass; short decays are closed hats, long ones open, and a
// slow attack softens it into a shaker.
struct HatTone {
  double attack = 0.001;  // seconds
  double decay = 0.05;    // seconds to silence
  double cutoff = 7000;   // Hz of the high-pass
};
Samples Hat(float velocity, const HatTone& tone, Random& random);

// A cymbal: metal and noise, different noise on each side, dying away over decay seconds.
StereoBuffer Crash(float velocity, double decay, Random& random);

// A sine falling from the bass into the sub range over its length: the weight under an
// impact.
Samples SubDrop(float velocity, double length);

// Noise through a band-pass that climbs while it swells, cut short at its end: leads the ear
// into an accent. Each side has its own noise.
StereoBuffer Riser(float velocity, double length, Random& random);

}  // namespace music
