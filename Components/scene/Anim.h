// The engine's keyframe track: keys with a time and one value per channel, evaluated at a time
// into an output array by one of five interpolations (step, linear, TCB, Hermite with stored or
// automatic tangents, quaternion slerp over four channels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/Object.h"

// One channel value of a key or of the output.
struct TAnimValue {
  double Value;
  float InTangent;   // used by the Hermite mode
  float OutTangent;  // used by the Hermite mode
};

using TAnimValueArray = std::vector<TAnimValue>;

// One key frame: a time and ValueCount channel values, with the TCB mode's parameters.
class TAnimKey : public TObject {
 public:
  // Create: Count zero channels at time 0.
  explicit TAnimKey(int32_t Count);
  // CreateWithValues: Count channels at KeyTime, channel i's value KeyValues[i]; fewer values
  // than channels is a range error (ERangeError).
  TAnimKey(int32_t Count, float KeyTime, const std::vector<float>& KeyValues);

  // Resizes Values to Count channels: existing ones kept, new ones zero. A negative count is a
  // range error.
  virtual void SetValueCount(int32_t Count);

  int32_t ValueCount = 0;
  float Tension = 0;
  float Bias = 0;
  float Continuity = 0;
  float Time = 0;
  TAnimValueArray Values;
};

// The keys of a track, in the order they were added. The list owns its keys: clearing or
// destroying it frees them.
class TAnimKeyList : public TList {
 public:
  TAnimKeyList() = default;
  ~TAnimKeyList() override;

  // Frees every key, then empties the list.
  void Clear() override;
  // Takes Count as the channel count of new keys, only while the list holds no keys.
  void SetValueCount(int32_t Count);
  // Appends a new key of ValueCount channels and returns it; the caller fills it.
  TAnimKey* AddKey();
  // The key at Index; null outside the list.
  TAnimKey* GetKey(int32_t Index) const;

  int32_t ValueCount = 0;
};

enum TAnimMode : uint8_t { amStep, amLinear, amTCB, amHermite, amSlerp };

// A keyframe track. Keys must stand in ascending time order with the key list's channel count;
// Evaluate writes the Value of each channel of Output.
class TAnim : public TObject {
 public:
  // Create: no keys, no channels, TCB mode.
  TAnim();
  // CreateEx: as Create, and with an (otherwise unused) second key list when asked.
  explicit TAnim(bool WithExtraKeys);

  // Fills Output for Time and returns true; false without keys or for an unknown mode, with
  // nothing written. An Output or a key with fewer channels than the evaluation writes or
  // reads is a range error (ERangeError), raised before anything is written.
  virtual bool Evaluate(double Time);
  // Nothing calls it.
  virtual void ReservedA() {}

  // Sets ValueCount and Output's size, and the key list's channel count while it has no keys.
  void SetValueCount(int32_t Count);
  // Scales every key's time by TimeScale, and the value of channel Index (every channel for
  // -1) by ValueScale. An Index that is not -1 and not a channel of every key is a range error,
  // raised before anything is scaled.
  void Scale(int32_t Index, float TimeScale, float ValueScale);
  // The cubic Hermite basis of S, in float.
  static void Hermite(float S, float& H1, float& H2, float& H3, float& H4);

  int32_t ValueCount = 0;
  std::string Name;
  bool AutoTangents = false;
  std::unique_ptr<TAnimKeyList> ExtraKeys;
  std::unique_ptr<TAnimKeyList> Keys;
  TAnimValueArray Output;
  TAnimMode Mode = amTCB;
};
