// Keyframe tracks: keys, the owning key list and evaluation. Intermediates are long double;
// the segment parameter, the TCB factors and tangents and the Hermite basis are rounded to
// float where they are stored, results to double in Output.
//
// Sections: keys and the key list; evaluation (key search, the five modes); scaling and the
// Hermite basis.
#include "Components/scene/Anim.h"

#include "Components/core/Geometry_decl.h"
#include "platform/rtl/Checked.h"
#include "platform/rtl/Exceptions.h"

namespace {

using Extended = long double;

// Raises ERangeError unless values has at least count channels.
void RequireChannels(const TAnimValueArray& values, int32_t count) {
  if (count < 0 || values.size() < static_cast<size_t>(count)) throw ERangeError();
}

// The channels that hold a quaternion in slerp mode: X, Y, Z, W.
constexpr int32_t kQuaternionChannels = 4;

TQuaternion4f QuaternionOf(const TAnimKey& key) {
  const TAnimValueArray& v = key.Values;
  return TQuaternion::Make(static_cast<float>(v[3].Value), static_cast<float>(v[0].Value),
                           static_cast<float>(v[1].Value), static_cast<float>(v[2].Value));
}

// The TCB parameters' products for the tangent leaving K0 (G with the difference across K0, F
// with the segment's own) and the one entering K1 (D with the segment's, E across K1).
struct TTcbFactors {
  float G, F, D, E;
};

TTcbFactors TcbFactors(const TAnimKey& k0, const TAnimKey& k1) {
  const Extended tension0 = 1.0L - k0.Tension, tension1 = 1.0L - k1.Tension;
  return {static_cast<float>(tension0 * (1.0L + k0.Continuity) * (1.0L + k0.Bias)),
          static_cast<float>(tension0 * (1.0L - k0.Continuity) * (1.0L - k0.Bias)),
          static_cast<float>(tension1 * (1.0L - k1.Continuity) * (1.0L + k1.Bias)),
          static_cast<float>(tension1 * (1.0L + k1.Continuity) * (1.0L - k1.Bias))};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys and the key list

TAnimKey::TAnimKey(int32_t Count) { SetValueCount(Count); }

TAnimKey::TAnimKey(int32_t Count, float KeyTime, const std::vector<float>& KeyValues) : TAnimKey(Count) {
  Time = KeyTime;
  if (KeyValues.size() < static_cast<size_t>(Count)) throw ERangeError();
  for (int32_t i = 0; i < Count; ++i) Values[static_cast<size_t>(i)].Value = KeyValues[static_cast<size_t>(i)];
}

void TAnimKey::SetValueCount(int32_t Count) {
  if (Count < 0) throw ERangeError();
  Values.resize(static_cast<size_t>(Count), TAnimValue{});
  ValueCount = Count;
}

TAnimKeyList::~TAnimKeyList() { Clear(); }

void TAnimKeyList::Clear() {
  for (int32_t i = 0; i < Count(); ++i) delete Get<TAnimKey>(i);
  TList::Clear();
}

void TAnimKeyList::SetValueCount(int32_t Count) {
  if (this->Count() == 0) ValueCount = Count;
}

// The key is held by the list before it is handed out, so a failing Add frees it.
TAnimKey* TAnimKeyList::AddKey() {
  auto key = std::make_unique<TAnimKey>(ValueCount);
  Add(key.get());
  return key.release();
}

TAnimKey* TAnimKeyList::GetKey(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Get<TAnimKey>(Index);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TAnim::TAnim() : Keys(std::make_unique<TAnimKeyList>()) {}

TAnim::TAnim(bool WithExtraKeys) : TAnim() {
  if (WithExtraKeys) ExtraKeys = std::make_unique<TAnimKeyList>();
}

// The key search: i is the first key later than Time, or the last key. Before the first key,
// with a single key and from the last key's time on, every channel is the last key's value.
// A time equal to a key's starts the segment that begins there.
bool TAnim::Evaluate(double Time) {
  const int32_t n = Keys->Count();
  if (n == 0 || Mode > amSlerp) return false;
  const int32_t channels = Keys->ValueCount;

  int32_t i = 0;
  while (!(Keys->GetKey(i)->Time > Time) && i < n - 1) ++i;
  const TAnimKey& last = *Keys->GetKey(n - 1);
  if (i == 0 || !(Time < last.Time)) {
    RequireChannels(Output, channels);
    RequireChannels(last.Values, channels);
    for (size_t c = 0; c < static_cast<size_t>(channels); ++c) Output[c].Value = last.Values[c].Value;
    return true;
  }

  TAnimKey& k0 = *Keys->GetKey(i - 1);
  TAnimKey& k1 = *Keys->GetKey(i);
  const TAnimKey& kp = i > 1 ? *Keys->GetKey(i - 2) : k0;
  const TAnimKey& kn = i + 1 < n ? *Keys->GetKey(i + 1) : k1;
  const double elapsed = Time - static_cast<double>(k0.Time);

  if (Mode == amSlerp) {
    RequireChannels(Output, kQuaternionChannels);
    RequireChannels(k0.Values, kQuaternionChannels);
    RequireChannels(k1.Values, kQuaternionChannels);
    const double s = static_cast<double>(Extended{elapsed} / (Extended{k1.Time} - k0.Time));
    const TQuaternion4f q = TQuaternion::Slerp(QuaternionOf(k0), QuaternionOf(k1), static_cast<float>(s));
    Output[0].Value = q.X;
    Output[1].Value = q.Y;
    Output[2].Value = q.Z;
    Output[3].Value = q.W;
    return true;
  }

  RequireChannels(Output, channels);
  RequireChannels(k0.Values, channels);
  RequireChannels(k1.Values, channels);
  if (Mode == amTCB || Mode == amHermite) {
    RequireChannels(kp.Values, channels);
    RequireChannels(kn.Values, channels);
  }
  const float span = static_cast<float>(Extended{k1.Time} - k0.Time);
  const float s = static_cast<float>(Extended{elapsed} / span);
  float h1 = 0, h2 = 0, h3 = 0, h4 = 0;
  Hermite(s, h1, h2, h3, h4);

  // Only TCB reads these; the ratios scale the tangents from the neighbouring spans to this one.
  TTcbFactors tcb{};
  float ratio0 = 0, ratio1 = 0;
  if (Mode == amTCB) {
    tcb = TcbFactors(k0, k1);
    ratio0 = static_cast<float>(Extended{span} / (Extended{k1.Time} - kp.Time));
    ratio1 = static_cast<float>(Extended{span} / (Extended{kn.Time} - k0.Time));
  }

  for (int32_t c = 0; c < channels; ++c) {
    const size_t ci = static_cast<size_t>(c);
    const Extended v0 = k0.Values[ci].Value, v1 = k1.Values[ci].Value;
    const Extended vp = kp.Values[ci].Value, vn = kn.Values[ci].Value;
    Extended result = 0;
    switch (Mode) {
      case amStep: result = v0; break;
      case amLinear: result = (1.0L - s) * v0 + v1 * s; break;
      case amHermite:
        if (AutoTangents) {
          k0.Values[ci].OutTangent = static_cast<float>((v1 - vp) * 0.5L);
          k1.Values[ci].InTangent = static_cast<float>((vn - v0) * 0.5L);
        }
        result = h1 * v0 + h2 * v1 + h3 * Extended{k0.Values[ci].OutTangent} + h4 * Extended{k1.Values[ci].InTangent};
        break;
      case amTCB: {
        // The differences run across two keys (V1 - Vp, Vn - V0), not across one.
        const float d = static_cast<float>(v1 - v0);
        const float t0 = static_cast<float>((tcb.G * (v1 - vp) + Extended{tcb.F} * d) * ratio0);
        const float t1 = static_cast<float>((Extended{tcb.D} * d + tcb.E * (vn - v0)) * ratio1);
        result = h1 * v0 + h2 * v1 + Extended{h3} * t0 + Extended{h4} * t1;
        break;
      }
      case amSlerp: break;
    }
    Output[ci].Value = static_cast<double>(result);
  }
  return true;
}

void TAnim::SetValueCount(int32_t Count) {
  if (Count < 0) throw ERangeError();
  Output.resize(static_cast<size_t>(Count), TAnimValue{});
  ValueCount = Count;
  Keys->SetValueCount(Count);
}

// ---------------------------------------------------------------------------------------------
// Scaling and the Hermite basis

void TAnim::Scale(int32_t Index, float TimeScale, float ValueScale) {
  if (Index < -1) throw ERangeError();
  for (int32_t k = 0; k < Keys->Count(); ++k) {
    if (Index >= 0) RequireChannels(Keys->GetKey(k)->Values, CheckedAdd(Index, 1));
  }
  for (int32_t k = 0; k < Keys->Count(); ++k) {
    TAnimKey& key = *Keys->GetKey(k);
    key.Time = static_cast<float>(Extended{key.Time} * TimeScale);
    if (Index == -1) {
      for (TAnimValue& value : key.Values) value.Value = static_cast<double>(Extended{value.Value} * ValueScale);
    } else {
      TAnimValue& value = key.Values[static_cast<size_t>(Index)];
      value.Value = static_cast<double>(Extended{value.Value} * ValueScale);
    }
  }
}

void TAnim::Hermite(float S, float& H1, float& H2, float& H3, float& H4) {
  const float s2 = static_cast<float>(Extended{S} * S);
  const float s3 = static_cast<float>(Extended{s2} * S);
  H1 = static_cast<float>(2.0L * s3 - 3.0L * s2 + 1.0L);
  H2 = static_cast<float>(-2.0L * s3 + 3.0L * s2);
  H3 = static_cast<float>(Extended{s3} - 2.0L * s2 + S);
  H4 = static_cast<float>(Extended{s3} - s2);
}
