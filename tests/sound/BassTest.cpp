// The sound calls: they reach the installed backend with their arguments, in order; without an
// installed backend they play through mpg123 and out123, and a failure never reaches the caller.
#include "platform/sound/Bass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sound/JackFallback.h"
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

// A Unix socket bound at path that takes no connections, as a JACK server's socket is left when
// the server died; removed with the object.
class TDeadSocket {
 public:
  explicit TDeadSocket(const std::string& path) : path_(path), fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~TDeadSocket() {
    close(fd_);
    unlink(path_.c_str());
  }
  bool Bound() const { return bound_; }

 private:
  std::string path_;
  int fd_;
  bool bound_ = false;
};

std::string JackSocket(const std::string& server) {
  return "/dev/shm/jack_" + server + "_" + std::to_string(getuid()) + "_0";
}

TEST(Bass, AJackServerIsFoundByItsSocket) {
  const std::string server = "brassfinch-test-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  EXPECT_FALSE(JackServerRuns());
  {
    std::ofstream(JackSocket(server)) << "not a socket";
    EXPECT_FALSE(JackServerRuns());
    unlink(JackSocket(server).c_str());
  }
  const TDeadSocket socket(JackSocket(server));
  ASSERT_TRUE(socket.Bound());
  EXPECT_TRUE(JackServerRuns());
  unsetenv("JACK_DEFAULT_SERVER");
}

// Sound start on a machine without a sound server and without a card: no PulseAudio server
// answers (it is pointed at a name that is not there), ALSA's default device cannot open, and
// JACK's server is not there or does not answer. JACK is tried only with a server socket and
// without its library's error output, and the program says in one line that it plays in
// silence. ALSA reads its configuration once per process, so each start runs in a process of
// its own, which ends without the exit handlers that might print.
TEST(Bass, WithoutAnyOutputSoundStartSaysSoInOneLineAndNothingElse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool jackSocket : {false, true}) {
    SCOPED_TRACE(jackSocket ? "a JACK server socket that takes no connections" : "no JACK server");
    TempDir dir;
    dir.Write(".asoundrc", "pcm.!default { type hw card 99 }\n");
    const std::string server = "brassfinch-test-" + std::to_string(getpid());
    std::unique_ptr<TDeadSocket> socket;
    if (jackSocket) socket = std::make_unique<TDeadSocket>(JackSocket(server));
    const auto start = [&] {
      setenv("HOME", dir.Path().c_str(), 1);
      setenv("PULSE_SERVER", ("unix:" + dir.File("no-pulse-server")).c_str(), 1);
      setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
      SetSoundBackend(nullptr);
      const bool silent = BASS_Init(-1, 44100, 0, 0) == 0 && BASS_StreamCreateFile(0, "x.mp3", 0, 0, 32) == 0;
      _exit(silent ? 0 : 1);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), ::testing::Eq("no sound output: playing in silence\n"));
  }
}

}  // namespace
