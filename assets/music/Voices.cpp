/*
 * Turns one note at a time into samples. Each voice converts the key to a frequency, sets up its
 * own oscillators, filters and decays, and hands RunEnvelope a callback that appends one sample,
 * or one left and right pair, for the level it is given. Nothing carries over between notes except
 * the caller's Random, so the order in which notes are rendered decides which random values each
 * one gets.
 */
#include "assets/music/Voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/music/Filters.h"
#include "assets/music/Oscillator.h"

namespace music {

namespace {

// Filters are re-tuned every this many samples: tan() per sample would cost more than the
// voice, and the sweeps are slow next to it.
constexpr size_t kControlPeriod = 16;

double Seconds(size_t frame) { return static_cast<double>(frame) / kSampleRate; }

// Soft saturation that keeps unit peaks at unit level.
float Drive(float x, float drive) {
  // Zero or negative drive returns the sample untouched and never reaches the division below.
  if (drive <= 0) return x;
  return SoftClip(drive * x) / SoftClip(drive);
}

}  // namespace

StereoBuffer Pad(const Note& note, const PadTone& tone, Random& random) {
  const double hz = KeyToHz(note.key);
  // The outer saws each lie the full detune from the centre: 0.12 semitones gives a factor of
  // about 1.007, so 440 Hz is flanked by about 437 and 443 Hz.
  const double spread = std::exp2(tone.detune / 12.0);
  Oscillator low(Oscillator::Shape::Saw, random.Uniform()), centre(Oscillator::Shape::Saw, random.Uniform()),
      high(Oscillator::Shape::Saw, random.Uniform()), triangle(Oscillator::Shape::Triangle);
  StereoBuffer out;
  RunEnvelope(tone.adsr, note.length, out, [&](size_t, float level) {
    // Computed once and shared by both channels, because a second Next per frame would step these
    // oscillators twice.
    const float c = 0.6f * centre.Next(hz) + tone.triangle * triangle.Next(hz);
    const float gain = 0.1f * level * note.velocity;
    out.left.push_back((low.Next(hz / spread) + c) * gain);
    out.right.push_back((high.Next(hz * spread) + c) * gain);
  });
  return out;
}

Samples Pluck(const Note& note, const PluckTone& tone, Random& random) {
  const double hz = KeyToHz(note.key);
  Oscillator saw(Oscillator::Shape::Saw, random.Uniform()), square(Oscillator::Shape::Square, random.Uniform());
  StateVariableFilter filter;
  // The decay is stepped once per control period, not per sample, so its time shrinks by the same
  // factor: 0.09 s becomes about 248 steps of 16 samples, which is 0.09 s again.
  ExpDecay snap(tone.snap / kControlPeriod);
  Samples out;
  RunEnvelope(tone.adsr, note.length, out, [&](size_t frame, float level) {
    if (frame % kControlPeriod == 0) filter.Set(tone.cutoff + tone.sweep * note.velocity * snap.Next(), 0.9);
    const float x = (1.0f - tone.square) * saw.Next(hz) + tone.square * square.Next(hz);
    out.push_back(filter.Process(x).low * 0.5f * level * note.velocity);
  });
  return out;
}

Samples Bass(const Note& note, const BassTone& tone, Random& random) {
  const double hz = KeyToHz(note.key);
  Oscillator saw(Oscillator::Shape::Saw, random.Uniform()), sub(Oscillator::Shape::Sine);
  StateVariableFilter filter;
  ExpDecay snap(tone.snap / kControlPeriod);
  Samples out;
  RunEnvelope(tone.adsr, note.length, out, [&](size_t frame, float level) {
    if (frame % kControlPeriod == 0) filter.Set(tone.cutoff + tone.sweep * snap.Next(), tone.q);
    const float x = tone.saw * saw.Next(hz) + tone.sub * sub.Next(hz / 2.0);
    // Drive comes before the filter, so the low-pass also tames the harmonics that saturation
    // adds.
    out.push_back(filter.Process(Drive(x, tone.drive)).low * 0.25f * level * note.velocity);
  });
  return out;
}

Samples Lead(const Note& note, const LeadTone& tone, Random& random) {
  const double hz = KeyToHz(note.key);
  // Dividing by 24 moves each saw half the detune, so the two end up tone.detune apart; in Pad
  // each outer saw moves by all of it.
  const double spread = std::exp2(tone.detune / 24.0);
  Oscillator saw1(Oscillator::Shape::Saw, random.Uniform()), saw2(Oscillator::Shape::Saw, random.Uniform()),
      square(Oscillator::Shape::Square, random.Uniform()), triangle(Oscillator::Shape::Triangle),
      sine(Oscillator::Shape::Sine), vibrato(Oscillator::Shape::Sine);
  StateVariableFilter filter, breath;
  breath.Set(hz * 2.0, 1.5);
  filter.Set(tone.cutoff, tone.q);
  Samples out;
  RunEnvelope(tone.adsr, note.length, out, [&](size_t frame, float level) {
    const double t = Seconds(frame);
    // With the default delay of 0.3 s the vibrato is absent until 0.3 s, at half depth at 0.45 s
    // and full from 0.6 s.
    const double depth = tone.vibratoDepth * std::clamp((t - tone.vibratoDelay) / 0.3, 0.0, 1.0);
    // 2^(semitones / 12) by its series: a fraction of a semitone needs three terms, not exp2.
    const double bend = depth * vibrato.Next(tone.vibratoRate) * (std::numbers::ln2 / 12.0);
    // At 0.18 semitones bend peaks near 0.0104, and the first dropped term, bend^4 / 24, is about
    // 5e-10.
    const double f = hz * (1.0 + bend * (1.0 + bend * (0.5 + bend / 6.0)));
    float x = 0;
    if (tone.saw > 0) x += 0.5f * tone.saw * (saw1.Next(f / spread) + saw2.Next(f * spread));
    if (tone.square > 0) x += tone.square * square.Next(f);
    if (tone.triangle > 0) x += tone.triangle * triangle.Next(f);
    if (tone.sine > 0) x += tone.sine * sine.Next(f);
    // Noise is drawn only when breath is on, so enabling it also shifts the random values of later
    // notes.
    if (tone.breath > 0) x += tone.breath * breath.Process(random.Bipolar()).band;
    out.push_back(filter.Process(Drive(x, tone.drive)).low * 0.3f * level * note.velocity);
  });
  return out;
}

Samples Bell(const Note& note, const BellTone& tone) {
  const double hz = KeyToHz(note.key);
  // The index in cycles of the carrier's phase, where FM's usual index is in radians.
  const double depth = tone.index / (2.0 * kPi);
  double carrier = 0;
  Oscillator modulator(Oscillator::Shape::Sine);
  ExpDecay dimming(tone.indexDecay);
  Samples out;
  RunEnvelope(tone.adsr, note.length, out, [&](size_t, float level) {
    const double index = depth * (0.15 + 0.85 * dimming.Next());
    // The modulator offsets only the phase that is looked up, not the running carrier, so the
    // pitch stays at hz. The sum can fall below 0 or pass 1.
    const double x = SineOfCycles(carrier + index * modulator.Next(hz * tone.ratio));
    carrier += hz / kSampleRate;
    // One subtraction is enough while hz stays below the sample rate, as the step is then under
    // one cycle.
    if (carrier >= 1.0) carrier -= 1.0;
    out.push_back(static_cast<float>(x) * 0.4f * level * note.velocity);
  });
  return out;
}

}  // namespace music
