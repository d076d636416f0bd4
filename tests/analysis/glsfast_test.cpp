// The periodogram from fast transforms against the power computed
// independently at every frequency: the least-squares fit of a cosine, a
// sine and a constant, whose share of the readings' variance is the
// generalised Lomb-Scargle power.
#include "analysis/glsfast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/wavefit.h"
#include "tests/analysis/answerkey.h"

namespace analysis::detail {
namespace {

constexpr long double kTwoPiL = 2.0L * std::numbers::pi_v<long double>;

// The power at f by least squares in long double: 1 - chi2(a cos + b sin + c)
// / chi2(c), with theta = 2 pi f t + g. 0 where the cosine and the sine are
// (nearly) one function on these instants; `ambiguous` is set where they
// are neither clearly apart nor clearly one.
double LeastSquaresPower(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f,
                         bool& ambiguous) {
  const long double m = static_cast<long double>(used.size());
  long double t0 = 0.0L;
  for (std::size_t i : used) t0 += static_cast<long double>(frame == Frame::Full ? s.tau[i] : s.jd[i]);
  t0 /= m;
  // Normal equations of the centred cosine and sine (the constant taken out).
  long double c1 = 0, s1 = 0, y1 = 0, cc = 0, ss = 0, cs = 0, yc = 0, ys = 0, yy = 0;
  for (std::size_t i : used) {
    const long double t = static_cast<long double>(frame == Frame::Full ? s.tau[i] : s.jd[i]) - t0;
    const long double g = frame == Frame::Full ? static_cast<long double>(s.turn[i]) : 0.0L;
    const long double theta = kTwoPiL * static_cast<long double>(f) * t + g;
    const long double c = std::cos(theta), sn = std::sin(theta), y = static_cast<long double>(s.x[i]);
    c1 += c, s1 += sn, y1 += y;
    cc += c * c, ss += sn * sn, cs += c * sn, yc += y * c, ys += y * sn, yy += y * y;
  }
  const long double Ccc = cc - c1 * c1 / m, Css = ss - s1 * s1 / m, Ccs = cs - c1 * s1 / m;
  const long double Cyc = yc - y1 * c1 / m, Cys = ys - y1 * s1 / m, Cyy = yy - y1 * y1 / m;
  const long double det = Ccc * Css - Ccs * Ccs;
  const long double scale = (Ccc + Css) * (Ccc + Css);
  ambiguous = det > 1e-15L * scale && det < 1e-6L * scale;
  if (!(det > 1e-9L * scale) || !(Cyy > 0.0L)) return 0.0;
  const long double a = (Cyc * Css - Cys * Ccs) / det;
  const long double b = (Cys * Ccc - Cyc * Ccs) / det;
  // The variance the wave explains over the variance about the mean.
  return static_cast<double>((a * Cyc + b * Cys) / Cyy);
}

std::vector<std::size_t> All(const Samples& s) {
  std::vector<std::size_t> used(s.size());
  for (std::size_t i = 0; i < used.size(); ++i) used[i] = i;
  return used;
}

// One moon's samples of a sheet from the view's sky.
Samples SkySamples(const Sheet& sheet, Moon moon) {
  return CollectSamples(sheet, ComputeRowGeometry(sheet), moon);
}

// A sheet with each row's cells emptied at random with probability
// `clouded` (a seeded sky of clouds).
Sheet Clouded(Sheet sheet, double clouded, unsigned seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution cloud(clouded);
  for (Reading& row : sheet.rows)
    if (cloud(random)) row.moons = {};
  return sheet;
}

// Readings of a noisy sine at random instants on the UT axis (g = 0, tau = t).
Samples RandomSine(int count, double spanDays, double period, double noise, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> when(0.0, spanDays);
  std::normal_distribution<double> error(0.0, noise);
  Samples s;
  for (int k = 0; k < count; ++k) {
    const double t = 2451000.0 + when(random);
    s.jd.push_back(t);
    s.tau.push_back(t - 2451545.0);
    s.turn.push_back(0.0);
    s.x.push_back(2.1 * std::sin(2.0 * std::numbers::pi * t / period + 0.4) + 0.3 + error(random));
    s.line.push_back(k + 2);
  }
  return s;
}

struct PowerCase {
  std::string name;
  std::function<Samples()> samples;
  Frame frame;
  double fMin, fMax;  // cycles per day
  double perSpan;     // frequencies per 1 / span (the grid's fineness)
};

// The grid of the case: fMin to fMax with perSpan frequencies per 1 / span.
struct Grid {
  double f0, df;
  std::size_t n;
};
Grid GridOf(const PowerCase& c, const Samples& s) {
  const std::vector<double>& axis = c.frame == Frame::Full ? s.tau : s.jd;
  const auto [lo, hi] = std::minmax_element(axis.begin(), axis.end());
  const double span = *hi - *lo;
  const std::size_t n = static_cast<std::size_t>(std::ceil((c.fMax - c.fMin) * c.perSpan * span)) + 1;
  return {c.fMin, (c.fMax - c.fMin) / static_cast<double>(n - 1), n};
}

std::vector<PowerCase> Cases() {
  const auto month6h = [] { return testsheets::ViewSheet(2004, 3, 1, 6.0, 120); };
  return {
      {"Io, a regular 6-hourly month, full model", [=] { return SkySamples(month6h(), Moon::Io); }, Frame::Full,
       1.0 / 40.0, 2.0, 5.0},
      {"Io, a regular 6-hourly month, seen, up to the spacing's Nyquist frequency",
       [=] { return SkySamples(month6h(), Moon::Io); }, Frame::Seen, 1.0 / 40.0, 2.0, 5.0},
      {"Europa, a 12-hourly month half clouded",
       [] { return SkySamples(Clouded(testsheets::ViewSheet(1995, 3, 1, 12.0, 60), 0.5, 7), Moon::Europa); },
       Frame::Full, 1.0 / 40.0, 1.0, 5.0},
      {"Callisto, a 24-hourly season 70 % clouded, seen",
       [] { return SkySamples(Clouded(testsheets::ViewSheet(2019, 6, 1, 24.0, 120), 0.7, 11), Moon::Callisto); },
       Frame::Seen, 1.0 / 40.0, 0.5, 5.0},
      {"Ganymede, two runs of 60 readings 12 hours apart a year apart, fine grid",
       [] {
         Sheet sheet = testsheets::ViewSheet(2010, 1, 1, 12.0, 60);
         const Sheet later = testsheets::ViewSheet(2011, 1, 1, 12.0, 60);
         sheet.rows.insert(sheet.rows.end(), later.rows.begin(), later.rows.end());
         return SkySamples(sheet, Moon::Ganymede);
       },
       Frame::Full, 1.0 / 40.0, 1.0, 20.0},
      {"Io, six readings", [=] {
         Sheet sheet = month6h();
         sheet.rows.resize(6);
         return SkySamples(sheet, Moon::Io);
       },
       Frame::Full, 1.0 / 40.0, 2.0, 5.0},
      {"a noisy sine at random instants, a grid coarser than the peaks", [] { return RandomSine(40, 90.0, 3.3, 0.2, 3); },
       Frame::Seen, 0.01, 3.0, 0.5},
      {"a noisy sine, frequencies from nearly zero, where a cosine and a sine are nearly one function",
       [] { return RandomSine(60, 30.0, 3.3, 0.1, 13); }, Frame::Seen, 2e-4, 1.0, 5.0},
      {"a noisy sine at 200 random instants over 1000 days, 20,000 frequencies",
       [] { return RandomSine(200, 1000.0, 7.15, 0.3, 5); }, Frame::Seen, 1.0 / 40.0, 4.0, 5.0},
  };
}

TEST(GlsPowerFast, AgreesWithTheLeastSquaresPowerAtEveryFrequency) {
  for (const PowerCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Samples s = c.samples();
    const std::vector<std::size_t> used = All(s);
    ASSERT_GE(used.size(), 4u);
    const Grid grid = GridOf(c, s);
    const std::vector<double> fast = GlsPowerFast(s, c.frame, used, grid.f0, grid.df, grid.n);
    ASSERT_EQ(fast.size(), grid.n);
    // The fit's own direct sums, which small problems still use.
    const std::vector<double> direct = GlsPowerDirect(s, c.frame, used, grid.f0, grid.df, grid.n);
    double worst = 0.0, highest = 0.0, worstDirect = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t k = 0; k < grid.n; ++k) {
      const double f = grid.f0 + grid.df * static_cast<double>(k);
      bool ambiguous = false;
      const double reference = LeastSquaresPower(s, c.frame, used, f, ambiguous);
      ASSERT_FALSE(ambiguous) << "the case holds a frequency where the power is not defined: " << f;
      highest = std::max(highest, reference);
      if (std::fabs(fast[k] - reference) > worst) worst = std::fabs(fast[k] - reference), worstAt = k;
      worstDirect = std::max(worstDirect, std::fabs(fast[k] - direct[k]));
    }
    EXPECT_LT(worstDirect, 1e-6) << "against the direct sums";
    EXPECT_LT(worst, 1e-6) << "at " << grid.f0 + grid.df * static_cast<double>(worstAt) << " cycles per day of "
                           << grid.n;
    // A wave is there to be found: the comparison is not of zeros.
    EXPECT_GT(highest, 0.5);
  }
}

TEST(GlsPowerFast, AtTheSpacingsNyquistFrequencyOfRegularReadingsThePowerIsZero) {
  // Readings exactly 6 hours apart: at 2 cycles a day every cosine is the
  // sine times one constant, and no wave's phase can be told.
  Samples s;
  for (int k = 0; k < 120; ++k) {
    const double t = 2453065.5 + 0.25 * k;
    s.jd.push_back(t);
    s.tau.push_back(t - 2451545.0);
    s.turn.push_back(0.0);
    s.x.push_back(2.1 * std::sin(2.0 * std::numbers::pi * t / 1.77) + 0.3);
    s.line.push_back(k + 2);
  }
  const std::vector<std::size_t> used = All(s);
  const std::vector<double> fast = GlsPowerFast(s, Frame::Seen, used, 1.0, 0.01, 101);
  EXPECT_EQ(fast.back(), 0.0);
  EXPECT_EQ(GlsPowerAt(s, Frame::Seen, used, 2.0), 0.0);
  EXPECT_GT(*std::max_element(fast.begin(), fast.end()), 0.0);
}

TEST(GlsPowerFast, UsesOnlyTheReadingsMarked) {
  // The marked readings alone agree with a sheet holding only them.
  Samples s = RandomSine(80, 60.0, 1.77, 0.1, 9);
  std::vector<std::size_t> used;
  Samples kept;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i % 3 == 0) {
      s.x[i] = 50.0;  // far off: would dominate the power if it were used
      continue;
    }
    used.push_back(i);
    kept.jd.push_back(s.jd[i]), kept.tau.push_back(s.tau[i]), kept.turn.push_back(s.turn[i]);
    kept.x.push_back(s.x[i]), kept.line.push_back(s.line[i]);
  }
  const std::vector<double> marked = GlsPowerFast(s, Frame::Seen, used, 0.05, 0.003, 700);
  const std::vector<double> alone = GlsPowerFast(kept, Frame::Seen, All(kept), 0.05, 0.003, 700);
  for (std::size_t k = 0; k < marked.size(); ++k) ASSERT_NEAR(marked[k], alone[k], 1e-9) << k;
  const auto peak = std::max_element(marked.begin(), marked.end()) - marked.begin();
  EXPECT_NEAR(0.05 + 0.003 * static_cast<double>(peak), 1.0 / 1.77, 0.003);
}

TEST(GlsPowerFast, ReadingsThatDoNotVaryHaveNoPower) {
  Samples s = RandomSine(30, 20.0, 2.0, 0.0, 1);
  std::fill(s.x.begin(), s.x.end(), 1.25);
  const std::vector<double> power = GlsPowerFast(s, Frame::Seen, All(s), 0.1, 0.01, 200);
  EXPECT_TRUE(std::all_of(power.begin(), power.end(), [](double p) { return p == 0.0; }));
  EXPECT_EQ(GlsPowerAt(s, Frame::Seen, All(s), 0.5), 0.0);
  EXPECT_TRUE(GlsPowerFast(s, Frame::Seen, {}, 0.1, 0.01, 5) == std::vector<double>(5, 0.0));
  EXPECT_TRUE(GlsPowerFast(s, Frame::Seen, All(s), 0.1, 0.01, 0).empty());
}

TEST(GlsPowerAt, AgreesWithTheLeastSquaresPower) {
  const Samples s = SkySamples(Clouded(testsheets::ViewSheet(1962, 9, 1, 12.0, 80), 0.4, 2), Moon::Europa);
  const std::vector<std::size_t> used = All(s);
  for (double f : {0.03, 0.2816, 0.5, 0.77}) {
    bool ambiguous = false;
    const double reference = LeastSquaresPower(s, Frame::Full, used, f, ambiguous);
    EXPECT_NEAR(GlsPowerAt(s, Frame::Full, used, f), reference, 1e-9) << f;
    // A single frequency asked of the fast form is the same direct value.
    EXPECT_NEAR(GlsPowerFast(s, Frame::Full, used, f, 0.01, 1)[0], reference, 1e-9) << f;
  }
}

}  // namespace
}  // namespace analysis::detail
