/*
 * Sums placed voices into a dry stereo bus and two mono sends, then turns these into the finished
 * piece. The gain scales a voice on all three, while the pan shapes the dry bus alone. The
 * mix-down adds both effects onto the dry bus, then filters, fades and limits the sum.
 */
#include "assets/music/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/music/Filters.h"

namespace music {

namespace {

// Below the audible range: what the DC filter takes out leaves the bass alone.
constexpr double kDcCutoff = 12.0;

}  // namespace

PanGains PanLaw(float pan) {
  // Maps -1..1 to an angle of 0..pi/2, so the squares of the two gains add up to 1 at every
  // position.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

PanGains Balance(float pan) {
  // Without the clamp a pan beyond 1 would give a negative gain; at 0.5 the left gain is 0.5 and
  // the right stays 1.
  pan = std::clamp(pan, -1.0f, 1.0f);
  return {std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)};
}

Mixer::Mixer(size_t frames) : dry_(frames), reverbSend_(frames), echoSend_(frames) {}

void Mixer::Add(size_t at, const Samples& voice, const Placement& placement) {
  if (at >= Frames()) return;
  // The check above keeps this subtraction from wrapping round.
  const size_t n = std::min(voice.size(), Frames() - at);
  const PanGains pan = PanLaw(placement.pan);
  const float l = pan.left * placement.gain, r = pan.right * placement.gain;
  const float toReverb = placement.reverb * placement.gain, toEcho = placement.echo * placement.gain;
  for (size_t i = 0; i < n; ++i) {
    const float x = voice[i];
    dry_.left[at + i] += x * l;
    dry_.right[at + i] += x * r;
    reverbSend_[at + i] += x * toReverb;
    echoSend_[at + i] += x * toEcho;
  }
}

void Mixer::Add(size_t at, const StereoBuffer& voice, const Placement& placement) {
  if (at >= Frames()) return;
  const size_t n = std::min(voice.Frames(), Frames() - at);
  const PanGains balance = Balance(placement.pan);
  const float l = placement.gain * balance.left, r = placement.gain * balance.right;
  // Halving turns the sum of both sides into their average, so a voice alike on both sides sends
  // as much as a mono one.
  const float toReverb = 0.5f * placement.reverb * placement.gain, toEcho = 0.5f * placement.echo * placement.gain;
  for (size_t i = 0; i < n; ++i) {
    dry_.left[at + i] += voice.left[i] * l;
    dry_.right[at + i] += voice.right[i] * r;
    const float mono = voice.left[i] + voice.right[i];
    reverbSend_[at + i] += mono * toReverb;
    echoSend_[at + i] += mono * toEcho;
  }
}

StereoBuffer Mixer::MixDown(const MasterSettings& master) {
  StereoBuffer mix = std::move(dry_);
  Reverb(master.reverb).Process(reverbSend_, mix);
  Echo(master.echo).Process(echoSend_, mix);
  reverbSend_ = {};
  echoSend_ = {};
  OnePole dcLeft(kDcCutoff), dcRight(kDcCutoff);
  for (size_t i = 0; i < mix.Frames(); ++i) {
    const double level = master.level ? master.level(static_cast<double>(i) / kSampleRate) : 1.0;
    mix.left[i] = static_cast<float>(dcLeft.HighPass(mix.left[i]) * level);
    mix.right[i] = static_cast<float>(dcRight.HighPass(mix.right[i]) * level);
  }
  // Limiting comes last, as the steps before it can move the peaks.
  LimitPeaks(mix, master.limiter);
  return mix;
}

}  // namespace music
