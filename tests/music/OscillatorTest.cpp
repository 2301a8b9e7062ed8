// The oscillators: every shape at its pitch and within range, the polynomial sine against the
// library's, and the band-limited steps against naive ones, whose aliases land where no
// harmonic belongs.
#include "assets/music/Oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using music::Oscillator;
using Shape = music::Oscillator::Shape;

std::vector<double> OneSecond(Shape shape, double hz) {
  Oscillator o(shape);
  std::vector<double> x;
  for (int i = 0; i < music::kSampleRate; ++i) x.push_back(o.Next(hz));
  return x;
}

// The amplitude of the component at hz in exactly one second of samples (whole cycles for
// whole frequencies, so nothing leaks between them).
double Amplitude(const std::vector<double>& x, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double angle = 2.0 * music::kPi * hz * static_cast<double>(i) / music::kSampleRate;
    re += x[i] * std::cos(angle);
    im += x[i] * std::sin(angle);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(x.size());
}

struct ShapeCase {
  const char* name;
  Shape shape;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class OscillatorShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OscillatorShape, RunsAtItsPitchWithinRangeAroundZero) {
  const std::vector<double> x = OneSecond(GetParam().shape, 441.0);
  int rising = 0;
  double sum = 0, peak = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) ++rising;
    sum += x[i];
    peak = std::max(peak, std::fabs(x[i]));
  }
  EXPECT_NEAR(rising, 441, 1);
  EXPECT_NEAR(sum / static_cast<double>(x.size()), 0.0, 0.01);
  EXPECT_LE(peak, 1.0 + 1e-9);
  EXPECT_GT(peak, 0.9);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OscillatorShape,
                         ::testing::Values(ShapeCase{"Sine", Shape::Sine}, ShapeCase{"Triangle", Shape::Triangle},
                                           ShapeCase{"Saw", Shape::Saw}, ShapeCase{"Square", Shape::Square}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SineOfCycles, MatchesTheLibrarySineForAnyPhase) {
  double worst = 0;
  for (int i = -20000; i <= 20000; ++i) {
    const double cycles = i * 0.000731;
    worst = std::max(worst, std::fabs(music::SineOfCycles(cycles) - std::sin(2.0 * music::kPi * cycles)));
  }
  EXPECT_LT(worst, 1e-7);
}

// At 5 kHz the ninth harmonic (45 kHz) folds to 900 Hz, far under the fundamental, where a
// naive wave puts a clearly audible alias.
TEST(Oscillator, BandLimitedStepsKeepAliasesFarBelowNaiveOnes) {
  const double hz = 5000, alias = 45000 - 44100;
  std::vector<double> naiveSaw, naiveSquare;
  double phase = 0;
  for (int i = 0; i < music::kSampleRate; ++i) {
    naiveSaw.push_back(2.0 * phase - 1.0);
    naiveSquare.push_back(phase < 0.5 ? 1.0 : -1.0);
    phase += hz / music::kSampleRate;
    phase -= std::floor(phase);
  }
  const std::vector<double> saw = OneSecond(Shape::Saw, hz), square = OneSecond(Shape::Square, hz);
  EXPECT_LT(Amplitude(saw, alias), Amplitude(naiveSaw, alias) / 100);
  EXPECT_LT(Amplitude(square, alias), Amplitude(naiveSquare, alias) / 100);
  // The fundamental stays as it was.
  EXPECT_NEAR(Amplitude(saw, hz), Amplitude(naiveSaw, hz), 0.05);
  EXPECT_NEAR(Amplitude(square, hz), Amplitude(naiveSquare, hz), 0.1);
}

}  // namespace
