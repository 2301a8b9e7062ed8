// Encodes a stereo buffer to an MPEG-1 Layer III stream with LAME: constant bitrate, joint
// stereo, 44.1 kHz, and LAME's Info tag in the first frame, which tells decoders the encoder
// delay and padding so they give back exactly the frames that went in.
#pragma once

#include <string>

#include "assets/music/Signal.h"

namespace music {

struct Mp3Settings {
  int bitrate = 192;  // kbit/s, one of MPEG-1's (32, 40, 48, 56, 64, 80, 96, ..., 320)
  int quality = 5;    // LAME's algorithm choice: 0 best and slowest .. 9 worst and fastest
};

// The encoded file's bytes. Samples are taken as floats in [-1, 1]. Raises std::runtime_error
// for a bitrate MPEG-1 does not have, and when LAME refuses the settings or fails to encode.
std::string EncodeMp3(const StereoBuffer& pcm, const Mp3Settings& settings = {});

}  // namespace music
