// Keyframe tracks: keys and the owning key list, the key search shared by the modes, each
// mode's values worked out by hand (or by the mode's formula with its stated roundings), the
// tangents the automatic Hermite mode writes back, scaling, and the range errors raised where
// an evaluation or a scaling would reach past the channels.
#include "Components/scene/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// A track of Mode with Channels channels and one key per entry of times; values[k] are key k's.
std::unique_ptr<TAnim> Track(TAnimMode mode, int32_t channels, const std::vector<float>& times,
                             const std::vector<std::vector<double>>& values) {
  auto anim = std::make_unique<TAnim>();
  anim->Mode = mode;
  anim->SetValueCount(channels);
  for (size_t k = 0; k < times.size(); ++k) {
    TAnimKey* key = anim->Keys->AddKey();
    key->Time = times[k];
    for (int32_t c = 0; c < channels; ++c) key->Values[size_t(c)].Value = values[k][size_t(c)];
  }
  return anim;
}

double Evaluated(TAnim& anim, double time, int32_t channel = 0) {
  EXPECT_TRUE(anim.Evaluate(time)) << "at " << time;
  return anim.Output[size_t(channel)].Value;
}

// ---- Keys and the key list ----

TEST(AnimKey, ANewKeyHasZeroChannelsAndParameters) {
  TAnimKey key(3);
  EXPECT_EQ(key.ValueCount, 3);
  ASSERT_EQ(key.Values.size(), 3u);
  for (const TAnimValue& v : key.Values) {
    EXPECT_EQ(v.Value, 0.0);
    EXPECT_EQ(v.InTangent, 0.0f);
    EXPECT_EQ(v.OutTangent, 0.0f);
  }
  EXPECT_EQ(key.Time, 0.0f);
  EXPECT_EQ(key.Tension, 0.0f);
  EXPECT_EQ(key.Bias, 0.0f);
  EXPECT_EQ(key.Continuity, 0.0f);
}

TEST(AnimKey, CreatedWithValuesTakesOneFloatPerChannel) {
  TAnimKey key(2, 1.5f, {0.25f, -4.0f, 99.0f});
  EXPECT_EQ(key.Time, 1.5f);
  ASSERT_EQ(key.Values.size(), 2u);
  EXPECT_EQ(key.Values[0].Value, 0.25);
  EXPECT_EQ(key.Values[1].Value, -4.0);
  EXPECT_EQ(key.Values[1].OutTangent, 0.0f);
  EXPECT_THROW(TAnimKey(3, 0.0f, {1.0f, 2.0f}), ERangeError);
}

TEST(AnimKey, SetValueCountKeepsChannelsAndZeroesNewOnes) {
  TAnimKey key(2, 0.0f, {7.0f, 8.0f});
  key.Values[1].InTangent = 3.0f;
  key.SetValueCount(4);
  EXPECT_EQ(key.ValueCount, 4);
  ASSERT_EQ(key.Values.size(), 4u);
  EXPECT_EQ(key.Values[1].Value, 8.0);
  EXPECT_EQ(key.Values[1].InTangent, 3.0f);
  EXPECT_EQ(key.Values[3].Value, 0.0);
  key.SetValueCount(1);
  EXPECT_EQ(key.Values.size(), 1u);
  EXPECT_EQ(key.Values[0].Value, 7.0);
  EXPECT_THROW(key.SetValueCount(-1), ERangeError);
  EXPECT_EQ(key.ValueCount, 1);
}

TEST(AnimKeyList, TheChannelCountIsTakenOnlyWhileEmpty) {
  TAnimKeyList list;
  list.SetValueCount(3);
  TAnimKey* first = list.AddKey();
  EXPECT_EQ(first->ValueCount, 3);
  list.SetValueCount(5);
  EXPECT_EQ(list.ValueCount, 3);
  TAnimKey* second = list.AddKey();
  EXPECT_EQ(second->ValueCount, 3);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetKey(0), first);
  EXPECT_EQ(list.GetKey(1), second);
  EXPECT_EQ(list.GetKey(2), nullptr);
  EXPECT_EQ(list.GetKey(-1), nullptr);
}

// A key that tells when it is freed.
class TWatchedKey : public TAnimKey {
 public:
  explicit TWatchedKey(int* freed) : TAnimKey(1), freed_(freed) {}
  ~TWatchedKey() override { ++*freed_; }

 private:
  int* freed_;
};

TEST(AnimKeyList, TheListFreesItsKeys) {
  int freed = 0;
  {
    TAnimKeyList list;
    list.Add(new TWatchedKey(&freed));
    list.Add(new TWatchedKey(&freed));
    list.Clear();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(list.Count(), 0);
    list.Add(new TWatchedKey(&freed));
  }
  EXPECT_EQ(freed, 3);

  // A track frees both its key lists with their keys.
  {
    TAnim anim(true);
    anim.Keys->Add(new TWatchedKey(&freed));
    anim.ExtraKeys->Add(new TWatchedKey(&freed));
  }
  EXPECT_EQ(freed, 5);
}

// ---- The track ----

TEST(Anim, ANewTrackHasNoKeysNoChannelsAndTcbMode) {
  TAnim anim;
  EXPECT_EQ(anim.Mode, amTCB);
  EXPECT_FALSE(anim.AutoTangents);
  EXPECT_EQ(anim.ValueCount, 0);
  EXPECT_TRUE(anim.Output.empty());
  ASSERT_NE(anim.Keys, nullptr);
  EXPECT_EQ(anim.Keys->Count(), 0);
  EXPECT_EQ(anim.Keys->ValueCount, 0);
  EXPECT_EQ(anim.ExtraKeys, nullptr);

  EXPECT_NE(TAnim(true).ExtraKeys, nullptr);
  EXPECT_EQ(TAnim(false).ExtraKeys, nullptr);
  EXPECT_EQ(TAnim(true).Mode, amTCB);
}

TEST(Anim, SetValueCountAfterKeysChangesOutputButNotTheKeyList) {
  TAnim anim;
  anim.SetValueCount(3);
  EXPECT_EQ(anim.Output.size(), 3u);
  anim.Keys->AddKey();
  anim.SetValueCount(5);
  EXPECT_EQ(anim.ValueCount, 5);
  EXPECT_EQ(anim.Output.size(), 5u);
  EXPECT_EQ(anim.Keys->ValueCount, 3);
  EXPECT_EQ(anim.Keys->AddKey()->ValueCount, 3);
}

TEST(Anim, NoKeysOrAnUnknownModeWriteNothing) {
  for (int mode = amStep; mode <= 5; ++mode) {
    TAnim anim;
    anim.Mode = static_cast<TAnimMode>(mode);
    anim.SetValueCount(1);
    anim.Output[0].Value = 42;
    EXPECT_FALSE(anim.Evaluate(0.5)) << "mode " << mode;
    EXPECT_EQ(anim.Output[0].Value, 42.0);
  }
  auto anim = Track(static_cast<TAnimMode>(5), 1, {0, 1}, {{1}, {2}});
  anim->Output[0].Value = 42;
  EXPECT_FALSE(anim->Evaluate(0.5));
  EXPECT_EQ(anim->Output[0].Value, 42.0);
}

// ---- The key search, the same in every mode ----

// Outside the keys every mode gives the last key's values, in every channel, slerp included.
struct TEndCase {
  std::string name;
  std::vector<float> times;
  double time;
};

void PrintTo(const TEndCase& c, std::ostream* os) { *os << c.name; }

class KeySearchTest : public testing::TestWithParam<TEndCase> {};

TEST_P(KeySearchTest, EveryModeGivesTheLastKey) {
  const TEndCase c = GetParam();
  for (int mode = amStep; mode <= amSlerp; ++mode) {
    std::vector<std::vector<double>> values;
    for (size_t k = 0; k < c.times.size(); ++k) values.push_back({10.0 * k, 0.5, -1.0 - k, 3.0, 7.0 + k});
    auto anim = Track(static_cast<TAnimMode>(mode), 5, c.times, values);
    ASSERT_TRUE(anim->Evaluate(c.time));
    const std::vector<double>& last = values.back();
    for (int32_t ch = 0; ch < 5; ++ch)
      EXPECT_EQ(anim->Output[size_t(ch)].Value, last[size_t(ch)]) << "mode " << mode << ", channel " << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KeySearchTest,
    testing::Values(TEndCase{"OneKeyBefore", {2}, 1.0}, TEndCase{"OneKeyOn", {2}, 2.0},
                    TEndCase{"OneKeyAfter", {2}, 5.0}, TEndCase{"BeforeTheFirstKey", {0, 10}, -1.0},
                    TEndCase{"OnTheLastKey", {0, 10}, 10.0}, TEndCase{"AfterTheLastKey", {0, 1, 2}, 20.0},
                    // The float key time 0.1f lies above the double 0.1: the time is before it.
                    TEndCase{"JustBeforeAFloatKeyTime", {0.1f, 0.2f}, 0.1}),
    [](const testing::TestParamInfo<TEndCase>& param) { return param.param.name; });

// ---- Each mode inside the keys ----

struct TModeCase {
  std::string name;
  TAnimMode mode;
  std::vector<float> times;
  std::vector<double> values;
  double time;
  double expected;
};

void PrintTo(const TModeCase& c, std::ostream* os) { *os << c.name; }

class ModeTest : public testing::TestWithParam<TModeCase> {};

TEST_P(ModeTest, ValueAtTime) {
  const TModeCase c = GetParam();
  std::vector<std::vector<double>> values;
  for (double v : c.values) values.push_back({v});
  auto anim = Track(c.mode, 1, c.times, values);
  EXPECT_DOUBLE_EQ(Evaluated(*anim, c.time), c.expected);
}

// The segment parameter of keys 0 and 3 at time 1, rounded to float.
const float kThird = static_cast<float>(1.0 / 3.0);

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTest,
    testing::Values(
        // Step: the key that starts the segment; a time on a key starts that key's segment.
        TModeCase{"StepOnTheFirstKey", amStep, {0, 1, 2}, {10, 20, 30}, 0.0, 10},
        TModeCase{"StepJustBeforeAKey", amStep, {0, 1, 2}, {10, 20, 30}, 0.999, 10},
        TModeCase{"StepOnAKey", amStep, {0, 1, 2}, {10, 20, 30}, 1.0, 20},
        TModeCase{"StepInTheLastSegment", amStep, {0, 1, 2}, {10, 20, 30}, 1.5, 20},
        // Linear.
        TModeCase{"LinearHalfway", amLinear, {0, 10}, {0, 10}, 5.0, 5},
        TModeCase{"LinearQuarter", amLinear, {0, 10}, {0, 10}, 2.5, 2.5},
        TModeCase{"LinearLastSegment", amLinear, {0, 1, 3}, {0, 4, 8}, 2.5, 7},
        // s = 1/3 as a float, times 3 is not quite 1.
        TModeCase{"LinearSegmentParameterIsAFloat", amLinear, {0, 3}, {0, 3}, 1.0, 3.0 * kThird},
        // Hermite without tangents eases in and out: H1 = H2 = 1/2 at the middle, and at a
        // quarter H1 = 0.84375, H2 = 0.15625.
        TModeCase{"HermiteMidpoint", amHermite, {0, 2}, {4, 8}, 1.0, 6},
        TModeCase{"HermiteQuarter", amHermite, {0, 2}, {4, 8}, 0.5, 0.84375 * 4 + 0.15625 * 8},
        // TCB with every parameter 0 over x squared at 0, 1, 2, 3, segment 1..2 at a quarter:
        // T0 = ((4 - 0) + (4 - 1)) * 1/2 = 3.5 and T1 = ((4 - 1) + (9 - 1)) * 1/2 = 5.5, so
        // 0.84375 * 1 + 0.15625 * 4 + 0.140625 * 3.5 - 0.046875 * 5.5.
        TModeCase{"TcbAcrossTwoKeys", amTCB, {0, 1, 2, 3}, {0, 1, 4, 9}, 1.25, 1.703125},
        // The first segment's Kp is K0 itself, the last one's Kn is K1 itself: at the middle of
        // 0..1, T0 = ((1 - 0) + 1) * 1/1 = 2 and T1 = (1 + (4 - 0)) * 1/2 = 2.5; at a quarter
        // of 2..3, T0 = ((9 - 1) + 5) * 1/2 = 6.5 and T1 = (5 + (9 - 4)) * 1/1 = 10.
        TModeCase{"TcbFirstSegment", amTCB, {0, 1, 2, 3}, {0, 1, 4, 9}, 0.5, 0.5 + 0.125 * 2 - 0.125 * 2.5},
        TModeCase{"TcbLastSegment", amTCB, {0, 1, 2, 3}, {0, 1, 4, 9}, 2.25,
                  0.84375 * 4 + 0.15625 * 9 + 0.140625 * 6.5 - 0.046875 * 10}),
    [](const testing::TestParamInfo<TModeCase>& param) { return param.param.name; });

// Intermediates are extended: 0.1 and 0.2 blended at s = float(1/3) round differently when
// each product is rounded to double first.
TEST(Anim, LinearBlendsInExtendedPrecision) {
  auto anim = Track(amLinear, 1, {0, 3}, {{0.1}, {0.2}});
  const long double s = kThird, v0 = 0.1, v1 = 0.2;
  const double extended = static_cast<double>((1.0L - s) * v0 + v1 * s);
  const double doubles = (1.0 - double{kThird}) * 0.1 + 0.2 * double{kThird};
  ASSERT_NE(extended, doubles);
  EXPECT_EQ(Evaluated(*anim, 1.0), extended);
}

TEST(Anim, TheBasisOfHermite) {
  struct {
    float s, h1, h2, h3, h4;
  } const cases[] = {
      {0, 1, 0, 0, 0},
      {1, 0, 1, 0, 0},
      {0.5f, 0.5f, 0.5f, 0.125f, -0.125f},
      {0.25f, 0.84375f, 0.15625f, 0.140625f, -0.046875f},
  };
  for (const auto& c : cases) {
    float h1 = -9, h2 = -9, h3 = -9, h4 = -9;
    TAnim::Hermite(c.s, h1, h2, h3, h4);
    EXPECT_EQ(h1, c.h1) << c.s;
    EXPECT_EQ(h2, c.h2) << c.s;
    EXPECT_EQ(h3, c.h3) << c.s;
    EXPECT_EQ(h4, c.h4) << c.s;
  }
}

TEST(Anim, StoredHermiteTangentsShapeTheCurve) {
  auto anim = Track(amHermite, 1, {0, 1}, {{0}, {1}});
  anim->Keys->GetKey(0)->Values[0].OutTangent = 2;
  anim->Keys->GetKey(1)->Values[0].InTangent = -1;
  // 0.5 * 0 + 0.5 * 1 + 0.125 * 2 - 0.125 * -1
  EXPECT_DOUBLE_EQ(Evaluated(*anim, 0.5), 0.875);
  EXPECT_EQ(anim->Keys->GetKey(0)->Values[0].OutTangent, 2.0f) << "kept without automatic tangents";
}

// Over x squared at 0, 1, 2, 3 the automatic tangents reproduce the parabola in the middle
// segment (1.5 squared); the ends use K0 as Kp and K1 as Kn.
TEST(Anim, AutomaticHermiteTangentsAreWrittenIntoTheKeys) {
  auto anim = Track(amHermite, 2, {0, 1, 2, 3}, {{0, 0}, {1, -1}, {4, -4}, {9, -9}});
  anim->AutoTangents = true;
  TAnimKeyList& keys = *anim->Keys;

  EXPECT_DOUBLE_EQ(Evaluated(*anim, 1.5, 0), 2.25);
  EXPECT_DOUBLE_EQ(anim->Output[1].Value, -2.25);
  EXPECT_EQ(keys.GetKey(1)->Values[0].OutTangent, 2.0f);  // (4 - 0) / 2
  EXPECT_EQ(keys.GetKey(2)->Values[0].InTangent, 4.0f);   // (9 - 1) / 2
  EXPECT_EQ(keys.GetKey(2)->Values[1].InTangent, -4.0f);
  EXPECT_EQ(keys.GetKey(1)->Values[0].InTangent, 0.0f) << "only the segment's two tangents";
  EXPECT_EQ(keys.GetKey(2)->Values[0].OutTangent, 0.0f);
  EXPECT_DOUBLE_EQ(Evaluated(*anim, 1.5, 0), 2.25) << "evaluating again gives the same";

  // First segment: out (1 - 0) / 2, in (4 - 0) / 2; 0.5 + 0.125 * 0.5 - 0.125 * 2.
  EXPECT_DOUBLE_EQ(Evaluated(*anim, 0.5, 0), 0.3125);
  EXPECT_EQ(keys.GetKey(0)->Values[0].OutTangent, 0.5f);
  EXPECT_EQ(keys.GetKey(1)->Values[0].InTangent, 2.0f);
  // Last segment: out (9 - 1) / 2, in (9 - 4) / 2; 0.5 * 4 + 0.5 * 9 + 0.125 * 4 - 0.125 * 2.5.
  EXPECT_DOUBLE_EQ(Evaluated(*anim, 2.5, 0), 6.6875);
  EXPECT_EQ(keys.GetKey(2)->Values[0].OutTangent, 4.0f);
  EXPECT_EQ(keys.GetKey(3)->Values[0].InTangent, 2.5f);
}

// Tension, continuity and bias of both keys and uneven key times: the factors, the difference,
// the time ratios and the tangents each rounded to float, as written out here.
TEST(Anim, TcbParametersAndTimeRatios) {
  auto anim = Track(amTCB, 1, {0, 1, 3, 4}, {{0}, {1}, {4}, {9}});
  TAnimKey& k0 = *anim->Keys->GetKey(1);
  TAnimKey& k1 = *anim->Keys->GetKey(2);
  k0.Tension = 0.5f, k0.Continuity = 0.25f, k0.Bias = -0.5f;
  k1.Tension = -0.5f, k1.Continuity = 0.5f, k1.Bias = 0.25f;
  const double g = 0.5 * 1.25 * 0.5, f = 0.5 * 0.75 * 1.5;  // K0: (1-T)(1+C)(1+B), (1-T)(1-C)(1-B)
  const double d = 1.5 * 0.5 * 1.25, e = 1.5 * 1.5 * 0.75;  // K1: (1-T)(1-C)(1+B), (1-T)(1+C)(1-B)
  const double ratio0 = static_cast<float>(2.0 / 3.0);      // span 2 over 3 - 0
  const double ratio1 = static_cast<float>(2.0 / 3.0);      // span 2 over 4 - 1
  const double t0 = static_cast<float>((g * (4 - 0) + f * 3) * ratio0);
  const double t1 = static_cast<float>((d * 3 + e * (9 - 1)) * ratio1);
  // Time 2 is the middle of 1..3.
  EXPECT_NEAR(Evaluated(*anim, 2.0), 0.5 * 1 + 0.5 * 4 + 0.125 * t0 - 0.125 * t1, 1e-12);
  EXPECT_EQ(k0.Values[0].OutTangent, 0.0f) << "TCB stores nothing in the keys";
  EXPECT_EQ(k1.Values[0].InTangent, 0.0f);
}

// A quarter turn about Z from the identity, halfway: an eighth turn, X, Y, Z, W in channels
// 0 to 3. A fifth channel is left alone inside the keys and copied at the ends.
TEST(Anim, SlerpTurnsHalfway) {
  const double half = std::sqrt(0.5);
  auto anim = Track(amSlerp, 5, {0, 1}, {{0, 0, 0, 1, 5}, {0, 0, half, half, 6}});
  anim->Output[4].Value = -1;
  ASSERT_TRUE(anim->Evaluate(0.5));
  const double eighth = std::acos(-1.0) / 8;  // half of the 45-degree turn's angle
  EXPECT_NEAR(anim->Output[0].Value, 0, 1e-7);
  EXPECT_NEAR(anim->Output[1].Value, 0, 1e-7);
  EXPECT_NEAR(anim->Output[2].Value, std::sin(eighth), 1e-6);
  EXPECT_NEAR(anim->Output[3].Value, std::cos(eighth), 1e-6);
  EXPECT_EQ(anim->Output[4].Value, -1.0);
  ASSERT_TRUE(anim->Evaluate(1.0));
  EXPECT_EQ(anim->Output[4].Value, 6.0);
}

// ---- Channels missing ----

TEST(Anim, AnOutputWithFewerChannelsThanTheKeysIsARangeError) {
  for (int mode = amStep; mode <= amHermite; ++mode) {
    auto anim = Track(static_cast<TAnimMode>(mode), 3, {0, 1}, {{1, 2, 3}, {4, 5, 6}});
    anim->SetValueCount(2);
    anim->Output[0].Value = anim->Output[1].Value = 42;
    for (double time : {0.5, 2.0}) {
      EXPECT_THROW(anim->Evaluate(time), ERangeError) << "mode " << mode << " at " << time;
      EXPECT_EQ(anim->Output[0].Value, 42.0);
      EXPECT_EQ(anim->Output[1].Value, 42.0);
    }
  }
}

TEST(Anim, SlerpOverFewerThanFourChannelsIsARangeError) {
  auto anim = Track(amSlerp, 3, {0, 1}, {{0, 0, 0}, {0, 0, 1}});
  anim->Output[0].Value = 42;
  EXPECT_THROW(anim->Evaluate(0.5), ERangeError);
  EXPECT_EQ(anim->Output[0].Value, 42.0);
  // Outside the keys only the three channels are copied.
  ASSERT_TRUE(anim->Evaluate(1.0));
  EXPECT_EQ(anim->Output[2].Value, 1.0);

  // Four output channels are not enough when the keys have three.
  anim->SetValueCount(4);
  EXPECT_THROW(anim->Evaluate(0.5), ERangeError);
}

// ---- Scaling ----

TEST(Anim, ScaleTimesAndOneOrEveryChannel) {
  auto anim = Track(amLinear, 3, {0, 1.5f}, {{1, 2, 3}, {4, 5, 6}});
  TAnimKey& second = *anim->Keys->GetKey(1);
  second.Values[2].InTangent = 1, second.Tension = 0.5f;

  anim->Scale(-1, 4, 1);
  EXPECT_EQ(anim->Keys->GetKey(0)->Time, 0.0f);
  EXPECT_EQ(second.Time, 6.0f);
  EXPECT_EQ(second.Values[0].Value, 4.0);
  EXPECT_EQ(second.Values[2].Value, 6.0);

  anim->Scale(2, 1, 0.5f);
  EXPECT_EQ(second.Time, 6.0f);
  EXPECT_EQ(anim->Keys->GetKey(0)->Values[2].Value, 1.5);
  EXPECT_EQ(second.Values[2].Value, 3.0);
  EXPECT_EQ(second.Values[1].Value, 5.0);
  EXPECT_EQ(second.Values[2].InTangent, 1.0f) << "tangents are not scaled";
  EXPECT_EQ(second.Tension, 0.5f);

  anim->Scale(-1, 0.5f, 2);
  EXPECT_EQ(second.Time, 3.0f);
  EXPECT_EQ(second.Values[0].Value, 8.0);
  EXPECT_EQ(second.Values[2].Value, 6.0);
}

TEST(Anim, ScalingAChannelTheKeysDoNotHaveIsARangeError) {
  auto anim = Track(amLinear, 3, {0, 1}, {{1, 2, 3}, {4, 5, 6}});
  for (int32_t index : {3, -2}) {
    EXPECT_THROW(anim->Scale(index, 2, 2), ERangeError) << index;
    EXPECT_EQ(anim->Keys->GetKey(1)->Time, 1.0f) << "nothing scaled";
    EXPECT_EQ(anim->Keys->GetKey(1)->Values[2].Value, 6.0);
  }
}

}  // namespace
