// The mpg123/out123 backend, played into out123's WAVE writer so that what was played can be
// read back: rate, channels and the very samples a direct decode of the file gives; files it
// cannot play give no stream and silence; Free stops the library's thread.
#include "platform/sound/MpegSoundBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/SoundFiles.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

namespace {

// Threads of this process.
size_t ThreadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Whether the process is down to that many threads. A joined thread is still listed for a
// moment after the join returns, until the kernel has finished its exit; one that has not
// ended after half a minute never will.
bool ThreadCountFallsTo(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ThreadCount() != count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Waits until the stream has been decoded to its end (the writer is not paced, so this is
// quick); a stream that never ends fails the test after ten seconds instead of hanging it.
void WaitUntilPlayed(TMpegSoundBackend& sound) {
  for (int i = 0; i < 10000 && sound.IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(sound.IsPlaying());
}

class MpegSoundBackendTest : public ::testing::Test {
 protected:
  std::string Mp3(int rate, int channels, int frames) {
    samples_ = Tone(rate, channels, frames);
    const std::string path = dir_.File("tone.mp3");
    WriteMp3(path, samples_, rate, channels);
    return path;
  }
  TMpegSoundBackend::TOutput WavOutput() const { return {"wav", wav_}; }

  TempDir dir_;
  std::string wav_ = dir_.File("played.wav");
  std::vector<int16_t> samples_;
};

TEST_F(MpegSoundBackendTest, AStreamPlaysItsDecodedSamplesAtItsRateAndLength) {
  const struct {
    int rate, channels, frames;
  } cases[] = {{44100, 2, 44100 + 1234}, {22050, 1, 11025}, {48000, 2, 960}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channel(s)");
    const std::string mp3 = Mp3(c.rate, c.channels, c.frames);
    TPcm decoded;
    ASSERT_TRUE(DecodeMp3(mp3, decoded));
    {
      TMpegSoundBackend sound(WavOutput());
      ASSERT_EQ(sound.Init(-1, 44100, 0, 0), 1);
      ASSERT_EQ(sound.Start(), 1);
      const HSTREAM stream = sound.StreamCreateFile(0, mp3.c_str(), 0, 0, 32);
      ASSERT_NE(stream, 0u);
      ASSERT_EQ(sound.StreamPlay(stream, 0, 0), 1);
      WaitUntilPlayed(sound);
      EXPECT_EQ(sound.Stop(), 1);
      EXPECT_EQ(sound.Free(), 1);
    }
    TPcm played;
    ASSERT_TRUE(ReadWav(wav_, played));
    EXPECT_EQ(played.rate, c.rate);
    EXPECT_EQ(played.channels, c.channels);
    EXPECT_EQ(played.bits, 16);
    EXPECT_EQ(played.bytes.size(), size_t(c.frames) * size_t(c.channels) * 2) << "the encoded length, exactly";
    EXPECT_TRUE(SameBytes(played.bytes, decoded.bytes));
    // And it is the tone: a lossy copy, close to the samples that were encoded.
    double error = 0, signal = 0;
    for (size_t i = 0; i < samples_.size() && 2 * i + 1 < played.bytes.size(); ++i) {
      const auto s = int16_t(uint8_t(played.bytes[2 * i]) | uint8_t(played.bytes[2 * i + 1]) << 8);
      error += std::pow(double(s) - samples_[i], 2);
      signal += std::pow(double(samples_[i]), 2);
    }
    EXPECT_LT(error, signal / 100) << "signal to noise below 20 dB";
  }
}

TEST_F(MpegSoundBackendTest, FilesThatCannotPlayGiveNoStreamAndSilence) {
  const std::string text = dir_.Write("notes.mp3", std::string(5000, 'x'));
  const std::string empty = dir_.Write("empty.mp3", "");
  const std::string mp3 = Mp3(44100, 2, 4410);
  {
    TMpegSoundBackend sound(WavOutput());
    ASSERT_EQ(sound.Init(-1, 44100, 0, 0), 1);
    EXPECT_EQ(sound.StreamCreateFile(0, dir_.File("missing.mp3").c_str(), 0, 0, 32), 0u);
    EXPECT_EQ(sound.StreamCreateFile(0, text.c_str(), 0, 0, 32), 0u);
    EXPECT_EQ(sound.StreamCreateFile(0, empty.c_str(), 0, 0, 32), 0u);
    EXPECT_EQ(sound.StreamCreateFile(0, nullptr, 0, 0, 32), 0u);
    // Only whole files are read.
    EXPECT_EQ(sound.StreamCreateFile(1, mp3.c_str(), 0, 100, 0), 0u);
    EXPECT_EQ(sound.StreamCreateFile(0, mp3.c_str(), 10, 0, 0), 0u);
    EXPECT_EQ(sound.StreamPlay(0, 0, 0), 0);
    EXPECT_EQ(sound.StreamPlay(12345, 0, 0), 0);
    EXPECT_EQ(sound.Free(), 1);
  }
  // Nothing was started on the writer, so it wrote no samples.
  TPcm played;
  EXPECT_FALSE(ReadWav(wav_, played) && !played.bytes.empty());
}

TEST_F(MpegSoundBackendTest, CallsWithoutAnOutputAnswerFalse) {
  const std::string mp3 = Mp3(44100, 1, 4410);
  TMpegSoundBackend sound({"no-such-driver", ""});
  EXPECT_EQ(sound.Init(-1, 44100, 0, 0), 0);
  EXPECT_EQ(sound.Start(), 0);
  EXPECT_EQ(sound.StreamCreateFile(0, mp3.c_str(), 0, 0, 32), 0u);
  EXPECT_EQ(sound.Stop(), 0);
  EXPECT_EQ(sound.Free(), 0);
}

TEST_F(MpegSoundBackendTest, OnlyTheDefaultDeviceOpensAndOnlyOnce) {
  TMpegSoundBackend sound(WavOutput());
  EXPECT_EQ(sound.Init(1, 44100, 0, 0), 0);
  EXPECT_EQ(sound.Init(-1, 44100, 0, 0), 1);
  EXPECT_EQ(sound.Init(-1, 44100, 0, 0), 0);
  EXPECT_EQ(sound.Free(), 1);
  EXPECT_EQ(sound.Free(), 0);
  // Set up again after Free.
  EXPECT_EQ(sound.Init(-1, 44100, 0, 0), 1);
}

TEST_F(MpegSoundBackendTest, FreeStopsTheThreadAndLeavesACompleteFileOfWhatWasPlayed) {
  const std::string mp3 = Mp3(44100, 2, 44100 * 3);
  TPcm decoded;
  ASSERT_TRUE(DecodeMp3(mp3, decoded));
  const size_t before = ThreadCount();
  {
    TMpegSoundBackend sound(WavOutput());
    ASSERT_EQ(sound.Init(-1, 44100, 0, 0), 1);
    EXPECT_EQ(ThreadCount(), before + 1) << "the library's own thread";
    const HSTREAM stream = sound.StreamCreateFile(0, mp3.c_str(), 0, 0, 32);
    ASSERT_EQ(sound.StreamPlay(stream, 0, 0), 1);
    // Freed at once, wherever the thread is in the file.
    EXPECT_EQ(sound.Free(), 1);
    EXPECT_TRUE(ThreadCountFallsTo(before));
  }
  // The writer makes its file when the first samples reach it: when Free came before that,
  // nothing was played; otherwise its header is complete and it holds a beginning of the file.
  if (!std::filesystem::exists(wav_)) return;
  TPcm played;
  ASSERT_TRUE(ReadWav(wav_, played)) << "the writer's header is complete";
  EXPECT_EQ(played.rate, 44100);
  ASSERT_LE(played.bytes.size(), decoded.bytes.size());
  EXPECT_TRUE(SameBytes(played.bytes, decoded.bytes.substr(0, played.bytes.size()))) << "a beginning of the file";
}

}  // namespace
