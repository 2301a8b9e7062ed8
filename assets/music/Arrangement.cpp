/*
 * Collects rendered voices on a timeline and mixes them down. Ordinary voices go straight to the
 * mixer, while pads are summed in a separate buffer that MixDown filters and adds to the mixer
 * just before the master mix, so all placing has to be done by then. PlayPads and PlayTune turn
 * chords and bars into times and lengths. Pad rendering draws from the arrangement's one random
 * generator, so changing the order of calls changes the sound.
 */
#include "assets/music/Arrangement.h"

#include <algorithm>

#include "assets/music/Filters.h"

namespace music {

namespace {

// The match is exact, so a key counts as held only if both chords give the identical number.
bool Holds(const Chord& chord, double key) { return std::find(chord.pad.begin(), chord.pad.end(), key) != chord.pad.end(); }

// Each pad key keeps its place in the stereo image: low keys a little left, high ones right.
float PanOfKey(double key) { return static_cast<float>(std::clamp((key - 59.0) / 14.0, -0.5, 0.5)); }

}  // namespace

Arrangement::Arrangement(double seconds, uint64_t seed)
    : mixer_(FrameAt(seconds)), pads_(FrameAt(seconds)), random_(seed) {}

void Arrangement::Place(double at, const Samples& voice, const Placement& placement) {
  mixer_.Add(FrameAt(at), voice, placement);
}

void Arrangement::Place(double at, const StereoBuffer& voice, const Placement& placement) {
  mixer_.Add(FrameAt(at), voice, placement);
}

void Arrangement::PlacePad(double at, const StereoBuffer& voice, float gain, float pan) {
  const size_t start = FrameAt(at);
  if (start >= pads_.Frames()) return;
  // A pad running past the end of the layer is cut there; one starting beyond it was dropped
  // above.
  const size_t n = std::min(voice.Frames(), pads_.Frames() - start);
  const PanGains balance = Balance(pan);
  const float l = gain * balance.left, r = gain * balance.right;
  for (size_t i = 0; i < n; ++i) {
    pads_.left[start + i] += voice.left[i] * l;
    pads_.right[start + i] += voice.right[i] * r;
  }
}

StereoBuffer Arrangement::MixDown(const MasterSettings& master, const std::function<double(double)>& padCutoff,
                                  const Placement& pads) {
  constexpr size_t kControlPeriod = 32;
  StateVariableFilter left, right;
  for (size_t i = 0; i < pads_.Frames(); ++i) {
    // The cutoff is refreshed once every 32 frames, starting with frame 0 so that both filters are
    // set before their first sample.
    if (i % kControlPeriod == 0) {
      const double hz = padCutoff(static_cast<double>(i) / kSampleRate);
      left.Set(hz, 0.6);
      right.Set(hz, 0.6);
    }
    pads_.left[i] = left.Process(pads_.left[i]).low;
    pads_.right[i] = right.Process(pads_.right[i]).low;
  }
  mixer_.Add(0, pads_, pads);
  // The layer is now empty, so a pad placed later is dropped.
  pads_ = {};
  return mixer_.MixDown(master);
}

void PlayPads(Arrangement& a, const std::vector<PadChange>& changes, const PadTone& tone, float gain) {
  for (size_t i = 0; i < changes.size(); ++i)
    for (double key : changes[i].chord->pad) {
      if (i > 0 && Holds(*changes[i - 1].chord, key)) continue;
      size_t last = i;
      while (last + 1 < changes.size() && Holds(*changes[last + 1].chord, key)) ++last;
      // Runs from this chord's start to the end of the last chord holding the key: three 2-second
      // chords at 0, 2 and 4 give 4 + 2 - 0 = 6 seconds.
      const double length = changes[last].at + changes[last].length - changes[i].at;
      a.PlacePad(changes[i].at, Pad({length, key, 1.0f}, tone, a.Noise()), gain, PanOfKey(key));
    }
}

void PlayTune(double origin, const std::vector<TuneBar>& bars, const std::function<void(double, double, double)>& play) {
  for (size_t bar = 0; bar < bars.size(); ++bar)
    for (const Tune& note : bars[bar]) play(BarTime(origin, static_cast<int>(bar), note.beat), note.beats * kBeat, note.key);
}

}  // namespace music
