// The mixing desk: voices are placed on a dry stereo bus with a level and an equal-power pan,
// and sent to the reverb and the echo; the mix-down adds the effect returns, takes out DC,
// applies the master level over time and limits the peaks.
#pragma once

#include <cstddef>
#include <functional>

#include "assets/music/Echo.h"
#include "assets/music/Limiter.h"
#include "assets/music/Reverb.h"
#include "assets/music/Signal.h"

namespace music {

struct Placement {
  float gain = 1;    // level on the dry bus
  float pan = 0;     // -1 left .. 0 centre .. +1 right
  float reverb = 0;  // send to the reverb
  float echo = 0;    // send to the echo
};

struct MasterSettings {
  ReverbSettings reverb;
  EchoSettings echo;
  // The master level at a time in seconds (fades); 1 throughout when empty.
  std::function<double(double)> level;
  LimiterSettings limiter;
};

class Mixer {
 public:
  explicit Mixer(size_t frames);

  size_t Frames() const { return dry_.Frames(); }
  // Adds a mono voice from frame at on; what runs past the end is cut.
  void Add(size_t at, const Samples& voice, const Placement& placement);
  // Adds a stereo voice; the pan then turns one side down (balance), the sends take both.
  void Add(size_t at, const StereoBuffer& voice, const Placement& placement);

  // The finished mix. The buses are used up: call once.
  StereoBuffer MixDown(const MasterSettings& master);

 private:
  StereoBuffer dry_;
  Samples reverbSend_, echoSend_;
};

// The left and right gains of an equal-power pan position: both 1/sqrt(2) at the centre.
struct PanGains {
  float left, right;
};
PanGains PanLaw(float pan);
// The gains of a balance position for a stereo source: the centre keeps both sides at unity,
// and moving away from a side turns that side down, to nothing at the far end.
PanGains Balance(float pan);

}  // namespace music
