// The built "Sour fern.mp3", decoded with libmpg123: 44.1 kHz stereo for the whole show, not
// silent and never at full scale, its loudness changing where the show's scenes change, an
// accent at each shock wave, a fade to silence before the show ends, and rendered again byte
// for byte the same.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/Mp3Decode.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

const DecodedMp3& Soundtrack() {
  static const DecodedMp3 pcm = DecodeMp3File(BF_SOUNDTRACK_FILE);
  return pcm;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a program with arguments and waits for it; its exit status, or -1.
int RunProgram(std::string program, std::string argument) {
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Soundtrack, IsStereoAt44100HzForTheWholeShow) {
  const DecodedMp3& pcm = Soundtrack();
  EXPECT_EQ(pcm.rate, 44100);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_GE(pcm.Seconds(), 130.0);
  EXPECT_LE(pcm.Seconds(), 132.0);
}

TEST(Soundtrack, IsAudibleAndStaysBelowFullScale) {
  const DecodedMp3& pcm = Soundtrack();
  EXPECT_GT(RmsDb(pcm, 0, 129), -30.0);
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 0.95 * 32768);
  EXPECT_GT(peak, 0.5 * 32768);
}

TEST(Soundtrack, HasAStereoImage) {
  const DecodedMp3& pcm = Soundtrack();
  double lr = 0, ll = 0, rr = 0;
  for (size_t f = 0; f < pcm.Frames(); ++f) {
    lr += pcm.At(f, 0) * pcm.At(f, 1);
    ll += pcm.At(f, 0) * pcm.At(f, 0);
    rr += pcm.At(f, 1) * pcm.At(f, 1);
  }
  const double correlation = lr / std::sqrt(ll * rr);
  EXPECT_LT(correlation, 0.9);  // the sides differ ...
  EXPECT_GT(correlation, 0.2);  // ... but belong together
  EXPECT_NEAR(10 * std::log10(ll / rr), 0.0, 1.5);  // and neither side dominates
}

// Each pair: a stretch before a scene change and one after it (clear of the accent that marks
// the change), and how much louder (positive) or quieter the second must be, in dB.
struct Change {
  const char* name;
  double beforeFrom, beforeTo, afterFrom, afterTo, atLeast;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class SoundtrackSection : public ::testing::TestWithParam<Change> {};

TEST_P(SoundtrackSection, ChangesItsLoudnessWhereTheScenesChange) {
  const Change& c = GetParam();
  const double before = RmsDb(Soundtrack(), c.beforeFrom, c.beforeTo);
  const double after = RmsDb(Soundtrack(), c.afterFrom, c.afterTo);
  if (c.atLeast > 0) EXPECT_GE(after - before, c.atLeast) << before << " dB, then " << after << " dB";
  else EXPECT_LE(after - before, c.atLeast) << before << " dB, then " << after << " dB";
}

INSTANTIATE_TEST_SUITE_P(Timeline, SoundtrackSection,
                         ::testing::Values(Change{"IntroToLight", 0.0, 2.0, 2.0, 6.5, 3.0},
                                           Change{"LightToPeace", 44.0, 54.0, 58.0, 68.0, -2.5},
                                           Change{"PeaceToRipping", 58.0, 68.0, 72.0, 96.0, 3.0},
                                           Change{"RippingToCredits", 72.0, 96.0, 99.0, 111.0, -2.0},
                                           Change{"CreditsIntoTheFade", 99.0, 111.0, 120.0, 126.0, -6.0}),
                         [](const auto& param) { return std::string(param.param.name); });

// The shock waves at 6.8, 40 and 56 s each come with an impact: the fifth of a second from
// the time is clearly louder than the one before it and the one half a second later.
TEST(Soundtrack, StrikesAnAccentAtEachShockWave) {
  for (double t : {6.8, 40.0, 56.0}) {
    const double hit = RmsDb(Soundtrack(), t, t + 0.2);
    EXPECT_GE(hit - RmsDb(Soundtrack(), t - 0.2, t), 4.0) << "at " << t;
    EXPECT_GE(hit - RmsDb(Soundtrack(), t + 0.6, t + 0.8), 4.0) << "at " << t;
  }
}

TEST(Soundtrack, StartsFromSilenceAndIsSilentByTheShowsEnd) {
  const DecodedMp3& pcm = Soundtrack();
  EXPECT_LT(RmsDb(pcm, 0, 0.05), -50.0);
  EXPECT_LT(RmsDb(pcm, 129, pcm.Seconds()), -80.0);
  // The fade is gradual: every second from 118 s on is quieter than the one before.
  for (double t = 118; t < 128; t += 1) EXPECT_LT(RmsDb(pcm, t + 1, t + 2), RmsDb(pcm, t, t + 1)) << "at " << t;
}

TEST(Soundtrack, RendersTheSameBytesAgain) {
  TempDir dir;
  const std::string again = dir.File("again.mp3");
  ASSERT_EQ(RunProgram(BF_MUSICRENDER, again), 0);
  EXPECT_TRUE(SameBytes(ReadFile(again), ReadFile(BF_SOUNDTRACK_FILE)));
}

}  // namespace
