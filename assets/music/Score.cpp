#include "assets/music/Score.h"

#include <array>
#include <cmath>
#include <vector>

#include "assets/music/Arrangement.h"
#include "assets/music/Drums.h"

// Sections: the timeline, the chords and tunes, the tones, the figures the sections share,
// then one function per section and the accents, the pads' cutoff and the master fade.

namespace music {

namespace {

// ---- The timeline, in seconds ---------------------------------------------------------------

// A 4/4 bar every 2 s (120 BPM) puts bar lines on 2, 56 and 70 s.
constexpr double kLight = 2;
constexpr double kLightLift = 40;  // the second shock: the light section picks up its beat
constexpr double kPeace = 56;
constexpr double kRipping = 70;
constexpr double kFill = 96;  // one bar of 2/4, so that the credits start on a downbeat at 97
constexpr double kCredits = 97;
constexpr double kFadeFrom = 111;
constexpr double kSilentFrom = 128.5;
constexpr double kShocks[] = {6.8, 40.0, 56.0};

// ---- Harmony and tunes -----------------------------------------------------------------------

// D major: Dmaj9, Bm7, Gmaj7, A add9.
const std::array<Chord, 4> kLightChords{{
    {38, {54, 57, 61, 64}, {62, 66, 69, 73, 76}},
    {35, {54, 57, 62, 66}, {59, 62, 66, 69, 74}},
    {31, {54, 59, 62, 67}, {62, 66, 67, 71, 74}},
    {33, {52, 57, 61, 64}, {61, 64, 69, 71, 73}},
}};

// Gmaj9, D/F#, Em9, A9sus4, Gmaj7, Bm7, A.
const std::array<Chord, 7> kPeaceChords{{
    {31, {54, 59, 62, 69}, {}},
    {42, {54, 57, 62, 66}, {}},
    {40, {55, 59, 62, 66}, {}},
    {33, {55, 57, 62, 64}, {}},
    {31, {54, 59, 62, 66}, {}},
    {35, {54, 57, 62, 66}, {}},
    {33, {52, 57, 61, 64}, {}},
}};

// B minor: Bm, G, D, A.
const std::array<Chord, 4> kRippingChords{{
    {35, {54, 59, 62, 66}, {71, 74, 78, 83, 86}},
    {31, {55, 59, 62, 67}, {67, 71, 74, 79, 83}},
    {38, {54, 57, 62, 66}, {69, 74, 78, 81, 86}},
    {33, {52, 57, 61, 64}, {69, 73, 76, 81, 85}},
}};

// D, A/C#, Bm, G, Em7, A, D, A; the second time round it ends on D.
const Chord kCreditD{38, {54, 57, 62, 66}, {62, 66, 69, 74, 78}};
const Chord kCreditA{33, {52, 57, 61, 64}, {61, 64, 69, 73, 76}};
const std::array<Chord, 8> kCreditChords{{
    kCreditD,
    {37, {52, 57, 61, 64}, {61, 64, 69, 73, 76}},
    {35, {54, 59, 62, 66}, {59, 62, 66, 71, 74}},
    {31, {55, 59, 62, 67}, {62, 67, 71, 74, 79}},
    {40, {55, 59, 62, 64}, {59, 64, 67, 71, 74}},
    kCreditA,
    kCreditD,
    kCreditA,
}};

// The bells over the light section's first half: two phrases over D, Bm, G, A.
const std::vector<TuneBar> kLightBells{
    {{78, 0, 2}, {76, 2, 1}, {81, 3, 1}},
    {{78, 0, 3}, {74, 3, 1}},
    {{74, 0, 2}, {76, 2, 1}, {78, 3, 1}},
    {{76, 0, 3}, {73, 3, 1}},
    {{78, 0, 2}, {76, 2, 1}, {81, 3, 1}},
    {{78, 0, 3}, {74, 3, 1}},
    {{74, 0, 2}, {76, 2, 1}, {78, 3, 1}},
    {{76, 0, 2}, {69, 2, 2}},
};

// The bell melody once the light section has its beat (40-56 s).
const std::vector<TuneBar> kLightMelody{
    {{81, 0, 1}, {78, 1, 0.5}, {76, 1.5, 0.5}, {74, 2, 1}, {76, 3, 1}},
    {{78, 0, 1.5}, {76, 1.5, 0.5}, {74, 2, 1}, {71, 3, 1}},
    {{74, 0, 1}, {76, 1, 1}, {78, 2, 1}, {81, 3, 1}},
    {{76, 0, 2}, {73, 2, 1}, {76, 3, 1}},
    {{81, 0, 1}, {83, 1, 1}, {81, 2, 1}, {78, 3, 1}},
    {{78, 0, 1}, {76, 1, 1}, {74, 2, 2}},
    {{71, 0, 1}, {74, 1, 1}, {79, 2, 1}, {78, 3, 1}},
    {{76, 0, 4}},
};

// A few bells in the calm (56-70 s), after the impact has passed.
const std::vector<TuneBar> kPeaceBells{
    {{83, 2, 1}, {81, 3, 0.5}, {78, 3.5, 0.5}},
    {{78, 0, 2}, {74, 2, 2}},
    {{79, 0, 1}, {78, 1, 0.5}, {76, 1.5, 2.5}},
    {{76, 0, 2}, {74, 2, 2}},
    {{78, 0, 1}, {76, 1, 0.5}, {74, 1.5, 2.5}},
    {{73, 0, 1.5}, {74, 1.5, 0.5}, {78, 2, 2}},
    {{76, 0, 4}},
};

// The saw lead of the ripping section (78-96 s) over Bm, G, D, A, twice, and a long F#.
const std::vector<TuneBar> kRippingLead{
    {{78, 0, 0.75}, {78, 0.75, 0.75}, {74, 1.5, 0.5}, {71, 2, 1}, {74, 3, 0.5}, {76, 3.5, 0.5}},
    {{74, 0, 0.75}, {74, 0.75, 0.75}, {71, 1.5, 0.5}, {67, 2, 1}, {69, 3, 0.5}, {71, 3.5, 0.5}},
    {{69, 0, 0.75}, {69, 0.75, 0.75}, {66, 1.5, 0.5}, {74, 2, 1}, {76, 3, 0.5}, {78, 3.5, 0.5}},
    {{76, 0, 1.5}, {73, 1.5, 0.5}, {69, 2, 1}, {73, 3, 1}},
    {{83, 0, 0.75}, {81, 0.75, 0.75}, {78, 1.5, 0.5}, {74, 2, 1}, {78, 3, 0.5}, {81, 3.5, 0.5}},
    {{79, 0, 1.5}, {78, 1.5, 0.5}, {74, 2, 1}, {71, 3, 1}},
    {{78, 0, 0.75}, {76, 0.75, 0.75}, {74, 1.5, 0.5}, {69, 2, 1}, {74, 3, 0.5}, {76, 3.5, 0.5}},
    {{76, 0, 2}, {73, 2, 1}, {76, 3, 1}},
    {{78, 0, 3}},
};

// The credits' melody, sung twice over the credits' chords; the second time it comes home.
const std::vector<TuneBar> kCreditTune{
    {{69, 0, 1.5}, {74, 1.5, 0.5}, {76, 2, 1}, {78, 3, 1}},
    {{76, 0, 2}, {73, 2, 1}, {69, 3, 1}},
    {{74, 0, 1.5}, {73, 1.5, 0.5}, {71, 2, 1}, {66, 3, 1}},
    {{67, 0, 1}, {71, 1, 1}, {74, 2, 2}},
    {{76, 0, 1.5}, {78, 1.5, 0.5}, {79, 2, 1}, {76, 3, 1}},
    {{76, 0, 1}, {73, 1, 1}, {69, 2, 2}},
    {{78, 0, 1.5}, {76, 1.5, 0.5}, {74, 2, 2}},
    {{73, 0, 1}, {76, 1, 1}, {69, 2, 2}},
};
const std::vector<TuneBar> kCreditEnding{
    {{78, 0, 1.5}, {76, 1.5, 0.5}, {74, 2, 6}},
};

// ---- Tones -----------------------------------------------------------------------------------

const PadTone kIntroPad{0.12, 0.4f, {1.9, 1.5, 0.8, 1.4}};
const PadTone kLightPad{0.12, 0.4f, {0.6, 1.5, 0.8, 1.2}};
const PadTone kPeacePad{0.1, 0.5f, {0.9, 1.5, 0.85, 1.6}};
const PadTone kRippingPad{0.15, 0.3f, {0.3, 1.0, 0.75, 0.8}};
const PadTone kCreditPad{0.12, 0.4f, {0.5, 1.5, 0.8, 2.5}};

const PluckTone kArp{};
const PluckTone kRippingArp{900, 3500, 0.06, 0.45f, {0.002, 0.35, 0.0, 0.05}};

const BassTone kSoftBass{0.25f, 1.0f, 0, 350, 0, 0.08, 0.8, {0.05, 0.6, 0.85, 0.5}};
const BassTone kPulseBass{0.5f, 0.9f, 0, 550, 600, 0.06, 0.9, {0.004, 0.15, 0.6, 0.06}};
const BassTone kPeaceBass{0.1f, 1.0f, 0, 250, 0, 0.08, 0.7, {0.08, 0.5, 0.9, 0.6}};
const BassTone kGritBass{0.9f, 0.8f, 2.5f, 500, 1400, 0.07, 1.3, {0.004, 0.15, 0.6, 0.05}};

const BellTone kBell{};
const BellTone kSoftBell{3.0, 1.0, 0.4, {0.005, 2.5, 0.0, 0.8}};

const LeadTone kSawLead{0.7f, 0.25f, 0, 0, 0, 0.08, 1.2f, 3200, 0.9, 0.15, 5.4, 0.25, {0.008, 0.3, 0.8, 0.12}};
const LeadTone kFlute{0, 0.08f, 0.7f, 0.5f, 0.12f, 0, 0, 2600, 0.7, 0.2, 5.0, 0.35, {0.05, 0.4, 0.85, 0.35}};

const KickTone kSoftKick{120, 48, 0.03, 0.4, 0.05f};
const KickTone kKick{170, 46, 0.035, 0.45, 0.3f};
const KickTone kBoom{90, 34, 0.12, 1.4, 0.3f};
const HatTone kClosedHat{};
const HatTone kOpenHat{0.001, 0.3, 7000};
const HatTone kShaker{0.012, 0.09, 5500};

// ---- Figures ---------------------------------------------------------------------------------

// A chord for every bar from origin on.
std::vector<PadChange> EveryBar(double origin, const std::vector<const Chord*>& chords) {
  std::vector<PadChange> changes;
  for (size_t bar = 0; bar < chords.size(); ++bar) changes.push_back({BarTime(origin, static_cast<int>(bar)), kBar, chords[bar]});
  return changes;
}

void PlayBass(Arrangement& a, double at, double length, double key, const BassTone& tone, float gain) {
  a.Place(at, Bass({length, key, 1.0f}, tone, a.Noise()), {gain, 0, 0.05f, 0});
}

// Eighth notes up and down the chord, the notes swinging between the sides.
void PlayArpBar(Arrangement& a, double at, const Chord& chord, float velocity, float gain) {
  constexpr int kOrder[] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (int i = 0; i < 8; ++i) {
    const float pan = i % 2 == 0 ? -0.35f : 0.35f;
    a.Place(at + i * kBeat / 2, Pluck({0.2, chord.arp[kOrder[i]], velocity}, kArp, a.Noise()),
            {gain, pan, 0.25f, 0.35f});
  }
}

void PlayBells(Arrangement& a, double origin, const std::vector<TuneBar>& bars, const BellTone& tone, float gain) {
  PlayTune(origin, bars, [&](double at, double length, double key) {
    a.Place(at, Bell({length, key, 1.0f}, tone), {gain, 0.2f, 0.4f, 0.3f});
  });
}

void PlayLead(Arrangement& a, double origin, const std::vector<TuneBar>& bars, const LeadTone& tone, float gain) {
  PlayTune(origin, bars, [&](double at, double length, double key) {
    a.Place(at, Lead({length * 0.95, key, 1.0f}, tone, a.Noise()), {gain, 0.05f, 0.35f, 0.3f});
  });
}

void Hit(Arrangement& a, double at, const Samples& sound, float gain, float pan = 0) {
  a.Place(at, sound, {gain, pan, 0.12f, 0});
}

// A snare roll: count hits evenly over the span, growing louder.
void Roll(Arrangement& a, double from, double to, int count, float fromVelocity, float toVelocity, float gain) {
  for (int i = 0; i < count; ++i) {
    const float v = fromVelocity + (toVelocity - fromVelocity) * static_cast<float>(i) / static_cast<float>(count - 1);
    Hit(a, from + (to - from) * i / count, Snare(v, a.Noise()), gain, 0.1f);
  }
}

// ---- Sections --------------------------------------------------------------------------------

// 0-2 s: the first chord swells in out of silence and rings on into the light section.
void Intro(Arrangement& a) { PlayPads(a, {{0.0, 2 * kBar, &kLightChords[0]}}, kIntroPad, 0.6f); }

// 2-56 s: the chords turn every bar; from 40 s round again with the beat and the melody.
void Light(Arrangement& a) {
  constexpr int kFirstHalf = 19;  // bars from 2 to 40 s
  constexpr int kBars = 27;
  std::vector<const Chord*> chords;
  for (int bar = 0; bar < kBars; ++bar) chords.push_back(&kLightChords[((bar < kFirstHalf ? bar : bar - kFirstHalf) % 4)]);
  // The intro's chord still sounds in the first bar; the pads start again with the beat at 40.
  const std::vector<PadChange> pads = EveryBar(kLight, chords);
  PlayPads(a, {pads.begin() + 1, pads.begin() + kFirstHalf}, kLightPad, 0.6f);
  PlayPads(a, {pads.begin() + kFirstHalf, pads.end()}, kLightPad, 0.5f);

  for (int bar = 0; bar < kBars; ++bar) {
    const bool lifted = bar >= kFirstHalf;
    const Chord& chord = *chords[static_cast<size_t>(bar)];
    const double at = BarTime(kLight, bar);
    const float arpVelocity = lifted ? 0.75f : 0.5f + 0.25f * static_cast<float>(bar) / kFirstHalf;
    PlayArpBar(a, at, chord, arpVelocity, 0.9f);
    if (!lifted) {
      PlayBass(a, at, kBar - 0.1, chord.root + 12, kSoftBass, 0.3f);
      if (at >= 10) {
        Hit(a, at, Kick(0.6f, kSoftKick, a.Noise()), 0.5f);
        Hit(a, at + 2 * kBeat, Kick(0.5f, kSoftKick, a.Noise()), 0.5f);
      }
      if (at >= 26)
        for (int beat = 0; beat < 4; ++beat) Hit(a, at + (beat + 0.5) * kBeat, Hat(0.3f, kClosedHat, a.Noise()), 0.5f, 0.3f);
      continue;
    }
    constexpr float kPulse[] = {1.0f, 0.6f, 0.8f, 0.6f, 0.9f, 0.6f, 0.8f, 0.6f};
    for (int i = 0; i < 8; ++i) PlayBass(a, at + i * kBeat / 2, 0.22, chord.root + 12, kPulseBass, 0.25f * kPulse[i]);
    if (bar == kBars - 1) {
      Hit(a, at, Kick(0.8f, kSoftKick, a.Noise()), 0.8f);
      Roll(a, at, at + 2 * kBeat, 4, 0.3f, 0.45f, 0.45f);
      Roll(a, at + 2 * kBeat, at + kBar, 8, 0.5f, 0.85f, 0.45f);
      continue;
    }
    constexpr float kSixteenths[] = {0.3f, 0.12f, 0.22f, 0.12f};
    for (int beat = 0; beat < 4; ++beat) {
      Hit(a, at + beat * kBeat, Kick(0.75f, kSoftKick, a.Noise()), 0.45f);
      if (beat % 2 == 1) Hit(a, at + beat * kBeat, Snare(0.4f, a.Noise()), 0.4f, 0.1f);
      for (int s = 0; s < 4; ++s)
        Hit(a, at + (beat + s / 4.0) * kBeat, Hat(kSixteenths[s], kClosedHat, a.Noise()), 0.5f, 0.3f);
    }
  }
  PlayBells(a, 18, kLightBells, kSoftBell, 0.45f);
  PlayBells(a, kLightLift, kLightMelody, kBell, 0.4f);
}

// 56-70 s: pads, a bass that holds and a few bells; only a shaker keeps time.
void Peace(Arrangement& a) {
  std::vector<const Chord*> chords;
  for (const Chord& chord : kPeaceChords) chords.push_back(&chord);
  PlayPads(a, EveryBar(kPeace, chords), kPeacePad, 0.4f);
  for (int bar = 0; bar < 7; ++bar) {
    const double at = BarTime(kPeace, bar);
    PlayBass(a, at, kBar - 0.1, chords[static_cast<size_t>(bar)]->root + 12, kPeaceBass, 0.25f);
    if (bar >= 2 && bar < 6)
      for (int i = 0; i < 8; ++i) Hit(a, at + i * kBeat / 2, Hat(i % 2 == 0 ? 0.3f : 0.18f, kShaker, a.Noise()), 0.45f, -0.3f);
  }
  PlayBells(a, kPeace, kPeaceBells, kSoftBell, 0.35f);
  Roll(a, kRipping - kBeat, kRipping, 4, 0.3f, 0.6f, 0.45f);
}

// 70-97 s: four-to-the-floor drums, the gritty bass in eighths, arpeggios in sixteenths, the
// saw lead from 78 s, and a bar of 2/4 fill from 96 s.
void Ripping(Arrangement& a) {
  constexpr int kBars = 13;
  constexpr int kOctaves[] = {0, 0, 12, 0, 0, 12, 0, 12};
  constexpr float kHats[] = {0.35f, 0.15f, 0.5f, 0.15f};
  constexpr int kArpOrder[] = {0, 1, 2, 1, 3, 2, 4, 2, 0, 1, 2, 1, 3, 2, 4, 3};
  std::vector<const Chord*> chords;
  for (int bar = 0; bar < kBars; ++bar) chords.push_back(&kRippingChords[static_cast<size_t>(bar % 4)]);
  std::vector<PadChange> pads = EveryBar(kRipping, chords);
  pads.push_back({kFill, kCredits - kFill, &kRippingChords[3]});
  PlayPads(a, pads, kRippingPad, 0.7f);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = *chords[static_cast<size_t>(bar)];
    const double at = BarTime(kRipping, bar);
    BassTone bass = kGritBass;
    bass.cutoff = 450 + 250 * (bar % 4);  // the filter opens over each round of chords
    for (int i = 0; i < 8; ++i)
      PlayBass(a, at + i * kBeat / 2, 0.2, chord.root + 12 + kOctaves[i], bass, i % 2 == 0 ? 1.0f : 0.85f);
    for (int beat = 0; beat < 4; ++beat) {
      Hit(a, at + beat * kBeat, Kick(0.95f, kKick, a.Noise()), 0.5f);
      if (beat % 2 == 1) Hit(a, at + beat * kBeat, Snare(0.85f, a.Noise()), 0.6f, 0.1f);
      for (int s = 0; s < 4; ++s) {
        const bool open = bar % 2 == 1 && beat == 3 && s == 2;
        Hit(a, at + (beat + s / 4.0) * kBeat, Hat(kHats[s], open ? kOpenHat : kClosedHat, a.Noise()), 0.55f,
            s % 2 == 0 ? 0.3f : -0.2f);
      }
    }
    if (bar >= 2)
      for (int i = 0; i < 16; ++i)
        a.Place(at + i * kBeat / 4, Pluck({0.1, chord.arp[kArpOrder[i]], 0.55f}, kRippingArp, a.Noise()),
                {0.6f, i % 2 == 0 ? -0.5f : 0.5f, 0.15f, 0.2f});
  }
  PlayLead(a, BarTime(kRipping, 4), kRippingLead, kSawLead, 0.9f);
  // The 2/4 bar: the dominant, a kick and a roll into the credits.
  PlayBass(a, kFill, 0.9, kRippingChords[3].root + 12, kGritBass, 0.9f);
  Hit(a, kFill, Kick(0.95f, kKick, a.Noise()), 0.6f);
  Roll(a, kFill, kCredits, 8, 0.4f, 0.95f, 0.55f);
}

// 97-129 s: the melody over pads and a soft beat that thins out; the master fade takes it to
// silence.
void Credits(Arrangement& a) {
  std::vector<const Chord*> chords;
  for (int bar = 0; bar < 14; ++bar) chords.push_back(&kCreditChords[static_cast<size_t>(bar % 8)]);
  std::vector<PadChange> pads = EveryBar(kCredits, chords);
  pads.push_back({BarTime(kCredits, 14), 2 * kBar, &kCreditD});
  PlayPads(a, pads, kCreditPad, 0.45f);
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& chord = bar < 14 ? *chords[static_cast<size_t>(bar)] : kCreditD;
    const double at = BarTime(kCredits, bar);
    if (bar < 14) PlayBass(a, at, kBar - 0.1, chord.root + 12, kSoftBass, 0.3f);
    if (bar == 14) PlayBass(a, at, 2 * kBar - 0.1, chord.root + 12, kSoftBass, 0.3f);
    if (bar >= 4 && bar < 12) PlayArpBar(a, at, chord, 0.45f, 0.6f);
    if (bar < 8) {
      Hit(a, at, Kick(0.6f, kSoftKick, a.Noise()), 0.5f);
      Hit(a, at + 2 * kBeat, Kick(0.5f, kSoftKick, a.Noise()), 0.5f);
    }
    if (bar < 12)
      for (int beat = 0; beat < 4; ++beat) Hit(a, at + (beat + 0.5) * kBeat, Hat(0.25f, kClosedHat, a.Noise()), 0.5f, 0.3f);
  }
  PlayLead(a, kCredits, kCreditTune, kFlute, 0.55f);
  std::vector<TuneBar> second = kCreditTune;
  second.resize(6);
  second.insert(second.end(), kCreditEnding.begin(), kCreditEnding.end());
  PlayLead(a, BarTime(kCredits, 8), second, kFlute, 0.55f);
}

// The shock waves and the section starts: a riser into each, then cymbal, boom and sub.
void Accents(Arrangement& a) {
  for (double at : kShocks) {
    const double rise = at == kShocks[0] ? 1.5 : kBar;
    a.Place(at - rise, Riser(0.6f, rise, a.Noise()), {0.35f, 0, 0.3f, 0});
    a.Place(at, Crash(0.9f, 2.8, a.Noise()), {0.5f, 0, 0.3f, 0});
    Hit(a, at, Kick(1.0f, kBoom, a.Noise()), 0.6f);
    Hit(a, at, SubDrop(0.9f, 1.8), 0.35f);
  }
  a.Place(kRipping - kBar, Riser(0.6f, kBar, a.Noise()), {0.35f, 0, 0.3f, 0});
  a.Place(kRipping, Crash(0.9f, 2.5, a.Noise()), {0.45f, 0, 0.3f, 0});
  a.Place(BarTime(kRipping, 8), Crash(0.7f, 2.0, a.Noise()), {0.35f, 0, 0.3f, 0});
  a.Place(kCredits - 1.0, Riser(0.5f, 1.0, a.Noise()), {0.3f, 0, 0.3f, 0});
  a.Place(kCredits, Crash(0.7f, 2.5, a.Noise()), {0.35f, 0, 0.3f, 0});
}

// The pads' brightness through the piece: opening with the intro's swell, brighter once the
// light section lifts, dark in the calm, open while ripping, closing through the credits.
double PadCutoff(double t) {
  struct Point {
    double t, hz;
  };
  constexpr Point kCurve[] = {{0, 400},     {2, 1200},    {3, 1300},    {38, 1300},   {40, 2000},
                              {55.9, 2000}, {57, 900},    {69, 900},    {70, 1800},   {96.5, 1800},
                              {97.5, 1500}, {115, 1500},  {129, 700}};
  if (t <= kCurve[0].t) return kCurve[0].hz;
  for (size_t i = 1; i < std::size(kCurve); ++i)
    if (t < kCurve[i].t)
      return kCurve[i - 1].hz + (kCurve[i].hz - kCurve[i - 1].hz) * (t - kCurve[i - 1].t) / (kCurve[i].t - kCurve[i - 1].t);
  return kCurve[std::size(kCurve) - 1].hz;
}

// The master level: full until the credits' last bars, then a raised-cosine fade to silence.
double MasterLevel(double t) {
  if (t <= kFadeFrom) return 1.0;
  if (t >= kSilentFrom) return 0.0;
  return 0.5 + 0.5 * std::cos(kPi * (t - kFadeFrom) / (kSilentFrom - kFadeFrom));
}

}  // namespace

StereoBuffer RenderSoundtrack() {
  Arrangement a(kSoundtrackLength, 0x507F3A9Eull);
  Intro(a);
  Light(a);
  Peace(a);
  Ripping(a);
  Credits(a);
  Accents(a);
  MasterSettings master;
  master.level = MasterLevel;
  return a.MixDown(master, PadCutoff, {1.0f, 0, 0.5f, 0});
}

}  // namespace music
