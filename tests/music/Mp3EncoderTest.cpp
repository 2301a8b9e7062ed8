// The encoder: what it writes decodes (with libmpg123) to the same number of 44.1 kHz stereo
// frames with each channel's own tone in place, the same input gives the same bytes, and a
// bitrate MPEG-1 lacks is refused.
#include "assets/music/Mp3Encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tests/support/Mp3Decode.h"
#include "tests/support/TempDir.h"

namespace {

using music::StereoBuffer;

constexpr size_t kFrames = 66150;  // 1.5 s

// 441 Hz on the left, 882 Hz on the right, under a fade in and out.
StereoBuffer TwoTones() {
  StereoBuffer b(kFrames);
  for (size_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / music::kSampleRate;
    const double fade = std::min({1.0, t / 0.05, (1.5 - t) / 0.05});
    b.left[i] = static_cast<float>(0.5 * fade * std::sin(2 * music::kPi * 441 * t));
    b.right[i] = static_cast<float>(0.3 * fade * std::sin(2 * music::kPi * 882 * t));
  }
  return b;
}

// The amplitude of the component at hz in one channel of decoded frames.
double Amplitude(const DecodedMp3& pcm, int channel, double hz) {
  double re = 0, im = 0;
  for (size_t f = 0; f < pcm.Frames(); ++f) {
    const double angle = 2 * music::kPi * hz * static_cast<double>(f) / static_cast<double>(pcm.rate);
    re += pcm.At(f, channel) * std::cos(angle);
    im += pcm.At(f, channel) * std::sin(angle);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(pcm.Frames());
}

TEST(Mp3Encoder, RoundTripsThroughADecoderFrameForFrame) {
  const StereoBuffer in = TwoTones();
  TempDir dir;
  const DecodedMp3 pcm = DecodeMp3File(dir.Write("tones.mp3", music::EncodeMp3(in)));
  EXPECT_EQ(pcm.rate, 44100);
  ASSERT_EQ(pcm.channels, 2);
  ASSERT_EQ(pcm.Frames(), kFrames);  // the Info tag lets the decoder cut delay and padding
  // Each channel keeps its tone (about 0.5 x 1.4 s / 1.5 s on average) and not the other's.
  EXPECT_NEAR(Amplitude(pcm, 0, 441), 0.5 * 1.45 / 1.5, 0.03);
  EXPECT_NEAR(Amplitude(pcm, 1, 882), 0.3 * 1.45 / 1.5, 0.02);
  EXPECT_LT(Amplitude(pcm, 0, 882), 0.005);
  EXPECT_LT(Amplitude(pcm, 1, 441), 0.005);
  // Sample for sample close to what went in: the encoder's noise is 30 dB down or more.
  double signal = 0, noise = 0;
  for (size_t f = 0; f < kFrames; ++f) {
    signal += in.left[f] * in.left[f] + in.right[f] * in.right[f];
    noise += std::pow(pcm.At(f, 0) - in.left[f], 2) + std::pow(pcm.At(f, 1) - in.right[f], 2);
  }
  EXPECT_GT(10 * std::log10(signal / noise), 30.0);
}

TEST(Mp3Encoder, GivesTheSameBytesForTheSameInput) {
  const StereoBuffer in = TwoTones();
  const std::string first = music::EncodeMp3(in);
  EXPECT_GT(first.size(), 1.5 * 192000 / 8 * 0.9);
  EXPECT_EQ(music::EncodeMp3(in), first);
}

TEST(Mp3Encoder, RefusesABitrateThatMpeg1LacksInsteadOfRoundingIt) {
  EXPECT_THROW(music::EncodeMp3(TwoTones(), {100, 5}), std::runtime_error);
  EXPECT_NO_THROW(music::EncodeMp3(TwoTones(), {96, 5}));
}

}  // namespace
