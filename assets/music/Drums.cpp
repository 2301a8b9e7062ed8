/*
 * Renders each drum or effect from scratch into a new buffer. Every function sets up its own
 * oscillators, decays and filters, then hands RunEnvelope a callback that turns the current
 * envelope level into one output frame. No sound state outlives a call except the caller's random
 * generator, which the noisy voices advance with every frame, so the order in which they are
 * rendered affects their noise.
 */
#include "assets/music/Drums.h"

#include <array>
#include <cmath>

#include "assets/music/Envelope.h"
#include "assets/music/Filters.h"
#include "assets/music/Note.h"
#include "assets/music/Oscillator.h"

namespace music {

namespace {

double Seconds(size_t frame) { return static_cast<double>(frame) / kSampleRate; }

// Six squares at frequencies with no common ratio: summed they ring like struck metal.
class Metal {
 public:
  float Next() {
    float sum = 0;
    for (size_t i = 0; i < oscillators_.size(); ++i) sum += oscillators_[i].Next(kFrequencies[i]);
    // Dividing by the number of oscillators keeps the sum within the peak of a single one.
    return sum / 6.0f;
  }

 private:
  static constexpr std::array<double, 6> kFrequencies = {263.0, 401.0, 427.0, 563.0, 687.0, 871.0};
  std::array<Oscillator, 6> oscillators_{
      Oscillator(Oscillator::Shape::Square, 0.0),  Oscillator(Oscillator::Shape::Square, 0.31),
      Oscillator(Oscillator::Shape::Square, 0.62), Oscillator(Oscillator::Shape::Square, 0.17),
      Oscillator(Oscillator::Shape::Square, 0.83), Oscillator(Oscillator::Shape::Square, 0.45)};
};

// A percussive envelope: a quick rise, then a decay to silence in decay seconds.
Adsr Hit(double attack, double decay) { return {attack, decay, 0.0, 0.01}; }

}  // namespace

Samples Kick(float velocity, const KickTone& tone, Random& random) {
  Oscillator body(Oscillator::Shape::Sine);
  ExpDecay sweep(tone.sweep), snap(0.004);
  OnePole clickTone(2500);
  Samples out;
  RunEnvelope(Hit(0.001, tone.decay), tone.decay, out, [&](size_t, float level) {
    // The pitch slides from top towards bottom as sweep dies away: with top 150 and bottom 50, a
    // sweep value of 0.5 gives 100 Hz.
    const double hz = tone.bottom + (tone.top - tone.bottom) * sweep.Next();
    // The click fades by its own short decay and not by level, so the length of the body leaves it
    // unchanged.
    const float click = clickTone.LowPass(random.Bipolar()) * tone.click * static_cast<float>(snap.Next());
    out.push_back((body.Next(hz) * level + click) * velocity);
  });
  return out;
}

Samples Snare(float velocity, Random& random) {
  Oscillator body(Oscillator::Shape::Sine);
  ExpDecay bend(0.02), ring(0.035);
  StateVariableFilter band;
  band.Set(1900, 0.8);
  Samples out;
  RunEnvelope(Hit(0.001, 0.24), 0.24, out, [&](size_t, float level) {
    const float tone = body.Next(165 + 50 * bend.Next()) * static_cast<float>(ring.Next());
    const auto noise = band.Process(random.Bipolar());
    // Squaring the level makes the tail drop faster than the envelope: at level 0.5 the gain is
    // 0.25. The tone also carries its own ring decay, so the noise outlasts it.
    out.push_back((0.55f * tone + 0.9f * noise.band + 0.35f * noise.high) * level * level * velocity);
  });
  return out;
}

Samples Hat(float velocity, const HatTone& tone, Random& random) {
  Metal metal;
  StateVariableFilter filter;
  filter.Set(tone.cutoff, 0.7);
  Samples out;
  RunEnvelope(Hit(tone.attack, tone.decay), tone.decay, out, [&](size_t, float level) {
    const float x = 0.5f * metal.Next() + 0.6f * random.Bipolar();
    out.push_back(filter.Process(x).high * level * velocity * 0.6f);
  });
  return out;
}

StereoBuffer Crash(float velocity, double decay, Random& random) {
  Metal metal;
  StateVariableFilter left, right;
  left.Set(3800, 0.6);
  right.Set(3800, 0.6);
  StereoBuffer out;
  RunEnvelope(Hit(0.002, decay), decay, out, [&](size_t, float level) {
    // One metal sample feeds both sides while each draws its own noise below, left first, so the
    // ring sits in the middle and the hiss spreads wide. Each side needs its own filter because a
    // filter carries state from sample to sample.
    const float m = 0.4f * metal.Next();
    const float gain = level * level * velocity * 0.5f;
    out.left.push_back(left.Process(m + random.Bipolar()).high * gain);
    out.right.push_back(right.Process(m + random.Bipolar()).high * gain);
  });
  return out;
}

Samples SubDrop(float velocity, double length) {
  Oscillator body(Oscillator::Shape::Sine);
  // The fall scales with the length, so long and short drops trace the same pitch curve: a
  // 2-second drop gets 0.6.
  ExpDecay fall(0.3 * length);
  // Dividing by the clipped peak brings a full-scale sine back to 1 after the drive.
  const float drive = 1.6f, norm = 1.0f / SoftClip(drive);
  Samples out;
  RunEnvelope(Hit(0.01, length), length, out, [&](size_t, float level) {
    const float x = SoftClip(drive * body.Next(32 + 68 * fall.Next())) * norm;
    out.push_back(x * level * velocity);
  });
  return out;
}

StereoBuffer Riser(float velocity, double length, Random& random) {
  StateVariableFilter left, right;
  StereoBuffer out;
  // The attack fills the whole length, so the level climbs until the end and then closes in a
  // 0.015-second release.
  RunEnvelope({length, 0.0, 1.0, 0.015}, length, out, [&](size_t frame, float level) {
    if (frame % 16 == 0) {
      // Equal times multiply the frequency by equal factors: 350 Hz at the start, about 1715
      // halfway, 8400 at the full length. The length must be above zero, as it is the divisor.
      const double hz = 350.0 * std::pow(24.0, Seconds(frame) / length);
      left.Set(hz, 2.0);
      // The right band sits 6 percent higher, so the two sides differ in pitch as well as in
      // noise.
      right.Set(hz * 1.06, 2.0);
    }
    const float gain = level * level * velocity * 0.8f;
    out.left.push_back(left.Process(random.Bipolar()).band * gain);
    out.right.push_back(right.Process(random.Bipolar()).band * gain);
  });
  return out;
}

}  // namespace music
