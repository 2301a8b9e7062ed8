/*
 * Configures a LAME encoder, feeds it the samples in chunks, flushes it and patches the Info tag
 * into the start of the collected bytes. The order matters: lame_init_params fixes the settings
 * before any encoding, and the tag is fetched after the flush, when the totals are known. Throwing
 * midway still closes the encoder, which the unique_ptr owns.
 */
#include "assets/music/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace music {

namespace {

// Frames handed to LAME per call.
constexpr size_t kChunk = 8192;

struct LameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

// LAME reports errors as negative numbers; the encoding calls otherwise return a byte count, so 0
// passes too.
void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("mp3 encoder: ") + what + " failed (" + std::to_string(result) + ")");
}

}  // namespace

std::string EncodeMp3(const StereoBuffer& pcm, const Mp3Settings& settings) {
  std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
  if (!lame) throw std::runtime_error("mp3 encoder: lame_init failed");
  lame_global_flags* gf = lame.get();
  Check(lame_set_in_samplerate(gf, kSampleRate), "setting the input rate");
  Check(lame_set_out_samplerate(gf, kSampleRate), "setting the output rate");
  Check(lame_set_num_channels(gf, 2), "setting the channels");
  Check(lame_set_mode(gf, JOINT_STEREO), "setting the stereo mode");
  Check(lame_set_VBR(gf, vbr_off), "choosing constant bitrate");
  Check(lame_set_brate(gf, settings.bitrate), "setting the bitrate");
  Check(lame_set_quality(gf, settings.quality), "setting the quality");
  Check(lame_set_bWriteVbrTag(gf, 1), "asking for the Info tag");
  // With automatic ID3 tags off, the Info frame stays at offset 0, where it is replaced below.
  lame_set_write_id3tag_automatic(gf, 0);
  Check(lame_init_params(gf), "checking the settings");
  // LAME quietly rounds a bitrate that MPEG-1 does not have to one it has.
  if (lame_get_brate(gf) != settings.bitrate)
    throw std::runtime_error("mp3 encoder: no MPEG-1 bitrate of " + std::to_string(settings.bitrate) + " kbit/s");

  std::string out;
  // LAME's stated worst case for one call, 1.25 bytes per frame plus 7200: here 17440 bytes.
  std::vector<unsigned char> buffer(kChunk * 5 / 4 + 7200);
  for (size_t at = 0; at < pcm.Frames(); at += kChunk) {
    const int frames = static_cast<int>(std::min(kChunk, pcm.Frames() - at));
    const int n = lame_encode_buffer_ieee_float(gf, pcm.left.data() + at, pcm.right.data() + at, frames, buffer.data(),
                                                static_cast<int>(buffer.size()));
    Check(n, "encoding");
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
  }
  const int n = lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size()));
  Check(n, "flushing");
  out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));

  // The first frame was held free for the Info tag, which is only known now.
  const size_t tagSize = lame_get_lametag_frame(gf, buffer.data(), buffer.size());
  // A size larger than the buffer means that LAME copied nothing and only reported the room it
  // needs.
  if (tagSize == 0 || tagSize > buffer.size() || tagSize > out.size())
    throw std::runtime_error("mp3 encoder: no Info tag");
  // The tag overwrites as many bytes as it has, so the audio frames behind it do not move.
  out.replace(0, tagSize, reinterpret_cast<const char*>(buffer.data()), tagSize);
  return out;
}

}  // namespace music
