// Placing the score's notes: bars and beats at 120 BPM, chords and tunes as the score writes
// them, and the arrangement that turns them into voices on the mixer. Pads go to a layer of
// their own that is filtered as one, with a cutoff that follows the sections.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/music/Mixer.h"
#include "assets/music/Random.h"
#include "assets/music/Signal.h"
#include "assets/music/Voices.h"

namespace music {

inline constexpr double kBeat = 0.5;  // 120 BPM
inline constexpr double kBar = 4 * kBeat;

// The time of a beat of a bar, bars counted from origin.
inline double BarTime(double origin, int bar, double beat = 0) { return origin + bar * kBar + beat * kBeat; }

struct Chord {
  double root;                // the bass's key; the bass sounds an octave below its key
  std::array<double, 4> pad;  // the pad's keys
  std::array<double, 5> arp;  // rising keys for the arpeggios
};

// A melody note: key, the beat of its bar it starts on, its length in beats.
struct Tune {
  double key, beat, beats;
};
using TuneBar = std::vector<Tune>;

// One chord of a pad progression: when, for how long, which chord.
struct PadChange {
  double at, length;
  const Chord* chord;
};

class Arrangement {
 public:
  Arrangement(double seconds, uint64_t seed);

  // The voices' noise and start phases, drawn in the order the score plays.
  Random& Noise() { return random_; }
  void Place(double at, const Samples& voice, const Placement& placement);
  void Place(double at, const StereoBuffer& voice, const Placement& placement);
  // Puts a pad note on the pad layer, turned down on the side away from pan.
  void PlacePad(double at, const StereoBuffer& voice, float gain, float pan);

  // The pad layer through a low-pass whose cutoff in Hz follows cutoff(seconds), placed on
  // the mixer; then the master mix.
  StereoBuffer MixDown(const MasterSettings& master, const std::function<double(double)>& padCutoff,
                       const Placement& pads);

 private:
  Mixer mixer_;
  StereoBuffer pads_;
  Random random_;
};

// The pad keys of a progression: a key the next chord keeps is held on, not struck again.
void PlayPads(Arrangement& a, const std::vector<PadChange>& changes, const PadTone& tone, float gain);

// Bars of a tune from origin on; play(at, seconds, key) renders and places one note.
void PlayTune(double origin, const std::vector<TuneBar>& bars, const std::function<void(double, double, double)>& play);

}  // namespace music
