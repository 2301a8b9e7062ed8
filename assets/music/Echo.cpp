/*
 * Bounces a mono send between two delay lines, each adding its output to one side.
 */
#include "assets/music/Echo.h"

#include <algorithm>

namespace music {

Echo::Echo(const EchoSettings& settings)
    : settings_(settings),
      left_(FrameAt(settings.delay)),
      right_(FrameAt(settings.delay)),
      tone_(settings.darkening) {}

void Echo::Process(const Samples& send, StereoBuffer& out) {
  const size_t frames = std::min(send.size(), out.Frames());
  for (size_t i = 0; i < frames; ++i) {
    const float l = left_.Read();
    const float r = right_.Read();
    // Feedback and darkening act once per round trip, on the way from right back to left.
    left_.Write(send[i] + tone_.LowPass(r * settings_.feedback));
    right_.Write(l);
    out.left[i] += l;
    out.right[i] += r;
  }
}

}  // namespace music
