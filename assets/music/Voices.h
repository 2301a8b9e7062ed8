// The pitched instruments. Each renders one note from its start to its end of release, at unit
// level before the mixer places it; what colours it is its tone.
#pragma once

#include "assets/music/Envelope.h"
#include "assets/music/Note.h"
#include "assets/music/Random.h"
#include "assets/music/Signal.h"

namespace music {

// Three detuned saws (the outer two split left and right) over a triangle: a wide chord voice.
// It is left bright: the pads are summed and filtered together (Arrangement's pad layer),
// which costs one filter for all of them instead of one per note.
struct PadTone {
  double detune = 0.12;  // semitones of the outer saws
  float triangle = 0.4f;
  Adsr adsr{0.6, 1.5, 0.8, 1.4};
};
StereoBuffer Pad(const Note& note, const PadTone& tone, Random& random);

// A saw-and-square pluck whose filter snaps shut: the arpeggios.
struct PluckTone {
  double cutoff = 600;   // Hz the filter settles at
  double sweep = 3000;   // Hz above that at the attack
  double snap = 0.09;    // seconds the filter takes to close most of the way
  float square = 0.35f;
  Adsr adsr{0.003, 0.6, 0.0, 0.08};
};
Samples Pluck(const Note& note, const PluckTone& tone, Random& random);

// A saw an octave over a sine sub, optionally driven into soft saturation, then a resonant
// low-pass with an envelope sweep.
struct BassTone {
  float saw = 0.6f;
  float sub = 1.0f;
  float drive = 0;        // 0 clean, a few units for grit
  double cutoff = 500;    // Hz
  double sweep = 0;       // Hz added at the attack
  double snap = 0.08;     // seconds the sweep takes to fall most of the way
  double q = 0.9;
  Adsr adsr{0.01, 0.3, 0.8, 0.12};
};
Samples Bass(const Note& note, const BassTone& tone, Random& random);

// A melody voice: a mixture of waves with delayed vibrato, a little breath noise, drive and a
// low-pass. From bright and biting (saws) to soft and hollow (triangle and sine).
struct LeadTone {
  float saw = 0.5f, square = 0.2f, triangle = 0, sine = 0, breath = 0;
  double detune = 0.08;          // semitones between the two saws
  float drive = 0;
  double cutoff = 3000, q = 0.8;
  double vibratoDepth = 0.18;    // semitones
  double vibratoRate = 5.2;      // Hz
  double vibratoDelay = 0.3;     // seconds before the vibrato fades in
  Adsr adsr{0.012, 0.4, 0.75, 0.2};
};
Samples Lead(const Note& note, const LeadTone& tone, Random& random);

// Two-operator FM: a sine carrier whose phase a sine at a harmonic ratio modulates, the
// modulation dying faster than the sound, as in a struck glass or bell.
struct BellTone {
  double ratio = 3.0;
  double index = 1.4;
  double indexDecay = 0.35;  // seconds for the brightness to fall most of the way
  Adsr adsr{0.004, 2.2, 0.0, 0.6};
};
Samples Bell(const Note& note, const BellTone& tone);

}  // namespace music
