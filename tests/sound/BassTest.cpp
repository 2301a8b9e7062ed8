// The sound calls: they reach the installed backend with their arguments, in order; without an
// installed backend they play through mpg123 and out123, and a failure never reaches the caller.
#include "platform/sound/Bass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/SoundFiles.h"
#include "tests/support/RecordingSoundBackend.h"
#include "tests/support/TempDir.h"

namespace {

using ::testing::ElementsAre;

TEST(Bass, TheCallsReachTheInstalledBackendInOrder) {
  std::vector<std::string> calls;
  SetSoundBackend(std::make_unique<TRecordingSoundBackend>(calls));
  EXPECT_EQ(BASS_Init(-1, 44100, 0, 0x10000003), 1);
  EXPECT_EQ(BASS_Start(), 1);
  const HSTREAM stream = BASS_StreamCreateFile(0, "Sour fern.mp3", 0, 0, 32);
  EXPECT_EQ(stream, 1u);
  EXPECT_EQ(BASS_StreamPlay(stream, 0, 0), 1);
  EXPECT_EQ(BASS_Stop(), 1);
  EXPECT_EQ(BASS_Free(), 1);
  SetSoundBackend(nullptr);
  EXPECT_THAT(calls, ElementsAre("Init(-1, 44100, 0, 268435459)", "Start()",
                                 "StreamCreateFile(0, Sour fern.mp3, 0, 0, 32)", "StreamPlay(1, 0, 0)", "Stop()",
                                 "Free()"));
}

// A backend that fails by raising, as a broken library might.
class TRaisingBackend : public ISoundBackend {
 public:
  BOOL Init(int, DWORD, DWORD, HWND) override { throw std::runtime_error("no"); }
  BOOL Start() override { throw std::bad_alloc(); }
  HSTREAM StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) override { throw std::runtime_error("no"); }
  BOOL StreamPlay(HSTREAM, BOOL, DWORD) override { throw 7; }
  BOOL Stop() override { throw std::runtime_error("no"); }
  BOOL Free() override { throw std::runtime_error("no"); }
};

TEST(Bass, NothingABackendRaisesReachesTheCaller) {
  SetSoundBackend(std::make_unique<TRaisingBackend>());
  EXPECT_EQ(BASS_Init(-1, 44100, 0, 0), 0);
  EXPECT_EQ(BASS_Start(), 0);
  EXPECT_EQ(BASS_StreamCreateFile(0, "x.mp3", 0, 0, 32), 0u);
  EXPECT_EQ(BASS_StreamPlay(1, 0, 0), 0);
  EXPECT_EQ(BASS_Stop(), 0);
  EXPECT_EQ(BASS_Free(), 0);
  SetSoundBackend(nullptr);
}

// The default backend on the system's own output, the file opened by its bare name in the
// working directory. This machine may have no sound card: ALSA's null device (set up in a
// home folder of the test's own) stands in for one where no sound server answers first.
TEST(Bass, TheDefaultBackendPlaysTheShowsSequenceOnTheSystemsOutput) {
  TempDir dir;
  dir.Write(".asoundrc", "pcm.!default { type null }\n");
  setenv("HOME", dir.Path().c_str(), 1);
  WriteMp3(dir.File("Sour fern.mp3"), Tone(44100, 2, 4410), 44100, 2);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  SetSoundBackend(nullptr);
  EXPECT_EQ(BASS_Init(-1, 44100, 0, 0), 1);
  EXPECT_EQ(BASS_Start(), 1);
  const HSTREAM stream = BASS_StreamCreateFile(0, "Sour fern.mp3", 0, 0, 32);
  EXPECT_NE(stream, 0u);
  EXPECT_EQ(BASS_StreamPlay(stream, 0, 0), 1);
  EXPECT_EQ(BASS_StreamCreateFile(0, "Missing.mp3", 0, 0, 32), 0u);
  EXPECT_EQ(BASS_Stop(), 1);
  EXPECT_EQ(BASS_Free(), 1);
  EXPECT_EQ(BASS_StreamPlay(stream, 0, 0), 0) << "freed with the rest";
  std::filesystem::current_path(previous);
}

// What call writes to the process's stderr.
template <class Call>
std::string StderrOf(const TempDir& dir, Call call) {
  const std::string path = dir.File("stderr.txt");
  std::fflush(stderr);
  const int saved = dup(2);
  std::FILE* file = std::fopen(path.c_str(), "w");
  dup2(fileno(file), 2);
  call();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sound start on a machine without a sound server and without a card: no PulseAudio server and
// no JACK server answer (they are pointed at names that are not there), and ALSA's default
// device cannot open. JACK is tried without its library's error output, and the program says
// in one line that it plays in silence. (ALSA reads its configuration once per process, so
// this stays the only test here that makes its default device fail.)
TEST(Bass, WithoutAnyOutputSoundStartSaysSoInOneLineAndNothingElse) {
  TempDir dir;
  dir.Write(".asoundrc", "pcm.!default { type hw card 99 }\n");
  setenv("HOME", dir.Path().c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + dir.File("no-pulse-server")).c_str(), 1);
  setenv("JACK_DEFAULT_SERVER", "no-jack-server-here", 1);
  SetSoundBackend(nullptr);
  BOOL opened = -1;
  EXPECT_EQ(StderrOf(dir, [&] { opened = BASS_Init(-1, 44100, 0, 0); }), "no sound output: playing in silence\n");
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(BASS_StreamCreateFile(0, "Sour fern.mp3", 0, 0, 32), 0u);
  EXPECT_EQ(BASS_Free(), 0);
}

}  // namespace
