// The fit's numerical core on known waves: the periodogram's peak, the
// search over runs far apart, the Levenberg-Marquardt refinement with its
// bounds and covariance, and the spacing the search starts from.
#include "analysis/wavefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace analysis::detail {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A wave x = A sin(2 pi f t + phase + g) + c sampled at the times t (days),
// with a slowly turning g and Gaussian noise.
Samples KnownWave(const std::vector<double>& t, double amplitude, double frequency, double phase, double offset,
                  double noise = 0.0, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::normal_distribution<double> error(0.0, noise > 0.0 ? noise : 1.0);
  Samples s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double g = 0.1 * std::sin(t[i] / 50.0);
    s.jd.push_back(2451545.0 + t[i]);
    s.tau.push_back(t[i]);
    s.turn.push_back(g);
    s.x.push_back(amplitude * std::sin(kTwoPi * frequency * t[i] + phase + g) + offset +
                  (noise > 0.0 ? error(random) : 0.0));
    s.line.push_back(static_cast<int>(i) + 2);
  }
  return s;
}

std::vector<double> Every(double step, int count, double start = 0.0) {
  std::vector<double> t;
  for (int k = 0; k < count; ++k) t.push_back(start + step * k);
  return t;
}

TEST(GlsPower, ExactWaveHasPowerOneAtItsFrequencyOnly) {
  const double f = 1.0 / 3.551;
  const Samples s = KnownWave(Every(0.25, 160), 4.7, f, 0.4, 0.1);
  const std::vector<std::size_t> used = UsedIndices(s, {});
  EXPECT_NEAR(GlsPower(s, Frame::Full, used, f, 0.0, 1).front(), 1.0, 1e-9);
  // Half a peak width (1 / 40 days) off, much less; the grid's own values
  // agree with single evaluations.
  const std::vector<double> grid = GlsPower(s, Frame::Full, used, f - 0.02, 0.005, 9);
  for (std::size_t k = 0; k < grid.size(); ++k)
    EXPECT_NEAR(grid[k], GlsPower(s, Frame::Full, used, f - 0.02 + 0.005 * static_cast<double>(k), 0.0, 1).front(), 1e-9) << k;
  EXPECT_LT(GlsPower(s, Frame::Full, used, f + 1.0 / 80.0, 0.0, 1).front(), 0.7);
  // On the seen axis the turning g is ignored: the exact wave is no longer exact.
  EXPECT_LT(GlsPower(s, Frame::Seen, used, f, 0.0, 1).front(), 1.0 - 1e-6);
}

TEST(SearchPeriod, FindsAKnownWavesPeriodAndItsOtherPeaks) {
  const double f = 1.0 / 7.1546;
  const Samples s = KnownWave(Every(0.5, 60), 7.4, f, -1.0, 0.0, 0.03);
  const Search search = SearchPeriod(s, Frame::Full, 1.0 / 40.0, 1.0);
  ASSERT_TRUE(search.found);
  EXPECT_NEAR(search.best.frequency, f, 1.0 / (5.0 * 30.0));
  EXPECT_NEAR(search.best.amplitude, 7.4, 0.2);
  EXPECT_GT(search.bestPower, 0.99);
  ASSERT_EQ(search.frequencies.size(), search.power.size());
  for (double peak : search.peaks) EXPECT_GT(std::fabs(peak - search.best.frequency), 1.0 / (5.0 * 30.0));
}

TEST(SearchPeriod, RunsAYearApartAreToldApartByTheirResiduals) {
  // Two months a year apart: the fringes 1/365 cycles a day apart are
  // nearly as high as the right one.
  const double f = 1.0 / 1.769138;
  std::vector<double> t = Every(0.5, 60);
  for (double x : Every(0.5, 60, 365.0)) t.push_back(x);
  const Samples s = KnownWave(t, 2.95, f, 2.0, 0.0, 0.01);
  const Search search = SearchPeriod(s, Frame::Full, 1.0 / 40.0, 1.0);
  ASSERT_TRUE(search.found);
  EXPECT_NEAR(search.best.frequency, f, 0.1 / 395.0);
  const Wave wave = RefineWave(s, Frame::Full, search.best, {}, 1.0 / 40.0, 1.0);
  EXPECT_NEAR(wave.frequency, f, 3.0 * wave.frequencySigma + 1e-12);
  EXPECT_LT(wave.frequencySigma, 1e-6);
}

TEST(RefineWave, RecoversAKnownWaveWithItsUncertainties) {
  const double f = 1.0 / 3.551;
  const Samples s = KnownWave(Every(0.25, 160), 4.7, f, 0.4, 0.1, 0.05, 3);
  Wave start;
  start.amplitude = 4.0;
  start.frequency = f * 1.003;
  start.phase = 0.2;
  start.tRef = 0.0;
  const Wave wave = RefineWave(s, Frame::Full, start, {}, 1.0 / 40.0, 2.0);
  ASSERT_TRUE(wave.converged);
  EXPECT_TRUE(wave.regular);
  EXPECT_FALSE(wave.atBound);
  EXPECT_NEAR(wave.amplitude, 4.7, 4 * wave.amplitudeSigma);
  EXPECT_NEAR(wave.frequency, f, 4 * wave.frequencySigma);
  EXPECT_NEAR(wave.offset, 0.1, 4 * wave.offsetSigma);
  EXPECT_NEAR(std::remainder(wave.phase - 0.4, kTwoPi), 0.0, 4 * wave.phaseSigma);
  EXPECT_NEAR(wave.rms, 0.05, 0.01);
  // The frequency's uncertainty of a sine's least squares: sqrt(6 / N) sigma / (pi A T).
  const double expected = std::sqrt(6.0 / 160.0) * 0.05 / (std::numbers::pi * 4.7 * 39.75);
  EXPECT_NEAR(wave.frequencySigma / expected, 1.0, 0.2);
}

TEST(RefineWave, ExactReadingsStillHaveAnUncertainty) {
  const Samples s = KnownWave(Every(0.25, 40), 2.0, 0.5, 0.0, 0.0);
  Wave start;
  start.amplitude = 2.0;
  start.frequency = 0.5;
  const Wave wave = RefineWave(s, Frame::Full, start, {}, 0.1, 1.0);
  EXPECT_NEAR(wave.rms, 0.0, 1e-9);
  EXPECT_GT(wave.frequencySigma, 0.0);
  EXPECT_GT(wave.amplitudeSigma, 0.0);
}

TEST(RefineWave, StaysWithinItsBoundsAndSaysWhenItReachesOne) {
  // The wave's period is 10 days; the range allowed stops at 6.7, and the
  // start near the truth is pulled towards it.
  const Samples s = KnownWave(Every(0.25, 24), 3.0, 0.1, 0.0, 0.0, 0.02);
  Wave start;
  start.amplitude = 3.0;
  start.frequency = 0.11;
  const Wave wave = RefineWave(s, Frame::Full, start, {}, 0.15, 1.0);
  EXPECT_GE(wave.frequency, 0.15);
  EXPECT_TRUE(wave.atBound) << wave.frequency;
  // With the truth inside the range, no bound is reached.
  const Wave inside = RefineWave(s, Frame::Full, start, {}, 0.05, 1.0);
  EXPECT_FALSE(inside.atBound);
  EXPECT_NEAR(inside.frequency, 0.1, 1e-3);
}

TEST(RefineWave, ReadingsThatFixNoPeriodGiveAnIrregularCovariance) {
  // Every reading the same: amplitude, frequency and phase are not fixed.
  Samples s = KnownWave(Every(0.25, 30), 0.0, 0.5, 0.0, 1.0);
  Wave start;
  start.amplitude = 0.0;
  start.frequency = 0.5;
  start.offset = 1.0;
  EXPECT_FALSE(RefineWave(s, Frame::Full, start, {}, 0.1, 1.0).regular);
}

TEST(Spacing, TheSpacingAFifthOfTheGapsHave) {
  // Gaps of 12 hours (a third of them) and 24 and 36 hours: the median is a
  // day, a fifth of the gaps are 12 hours.
  std::vector<double> t = {0.0};
  for (int k = 0; k < 30; ++k) t.push_back(t.back() + (k % 3 == 0 ? 0.5 : k % 3 == 1 ? 1.0 : 1.5));
  const Samples s = KnownWave(t, 1.0, 0.5, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(TypicalSpacingDays(s), 1.0);
  EXPECT_DOUBLE_EQ(ShortSpacingDays(s), 0.5);
  EXPECT_EQ(ShortSpacingDays(KnownWave({0.0}, 1.0, 0.5, 0.0, 0.0)), 0.0);
}

TEST(SpectralWindow, PeaksAtTheSamplingFrequency) {
  const Samples s = KnownWave(Every(0.5, 60), 1.0, 0.5, 0.0, 0.0);
  const std::vector<std::size_t> used = UsedIndices(s, {});
  EXPECT_NEAR(SpectralWindow(s, used, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(SpectralWindow(s, used, 2.0), 1.0, 1e-9);
  EXPECT_LT(SpectralWindow(s, used, 1.0 + 0.013), 0.05);
}

}  // namespace
}  // namespace analysis::detail
