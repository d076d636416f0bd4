// The fit on the kinds of sheets groups hand in, made from the view's own
// sky with seeded clouds, gaps and noise: every moon counted in the mean has
// its sidereal period right within 0.5 % and 3 sigma, every moon further off
// is left out with the warning that says why, and the mean, when there is
// one, is right within 2 % and 3 sigma.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/fit.h"
#include "tests/analysis/sheetkinds.h"

namespace analysis {
namespace {

using testsheets::RegularShape;
using testsheets::SheetShape;

struct SheetKind {
  const char* name;
  SheetShape shape;
  std::set<Moon> mustCount;    // moons that must be counted
  bool noWarnings = false;     // and the sheet carries no warning at all
  std::set<Moon> mustBeAlias;  // moons that must be left out as `alias`
};

constexpr std::initializer_list<Moon> kFour = {Moon::Io, Moon::Europa, Moon::Ganymede, Moon::Callisto};

SheetShape Noisy(SheetShape s, double noise, unsigned seed) {
  s.noiseDiameters = noise;
  s.seed = seed;
  return s;
}
SheetShape Clouded(SheetShape s, double share, unsigned seed) {
  s.cloudedFraction = share;
  s.seed = seed;
  return s;
}

std::vector<SheetKind> Kinds() {
  std::vector<SheetKind> kinds = {
      {"regular 6 h month", RegularShape(2004, 3, 6, 120), kFour, true, {}},
      {"regular 6 h month 1962", RegularShape(1962, 9, 6, 120), kFour, true, {}},
      {"regular 6 h month, noise 0.05", Noisy(RegularShape(1995, 3, 6, 120), 0.05, 3), kFour, false, {}},
      {"regular 12 h month", RegularShape(2019, 6, 12, 60), kFour, true, {}},
      {"regular 12 h month 1910", RegularShape(1910, 2, 12, 60), kFour, true, {}},
      {"regular 12 h month, noise 0.05", Noisy(RegularShape(2011, 10, 12, 60), 0.05, 4), kFour, false, {}},
      {"24 h month", RegularShape(2004, 3, 24, 30), {Moon::Europa, Moon::Ganymede, Moon::Callisto}, false, {Moon::Io}},
      {"24 h month 2080", RegularShape(2080, 11, 24, 30), {Moon::Europa, Moon::Ganymede, Moon::Callisto}, false,
       {Moon::Io}},
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const int k = static_cast<int>(seed);
    kinds.push_back({"12 h, half clouded", Clouded(RegularShape(1998 + k, 1 + k, 12, 80), 0.5, seed), {}, false, {}});
    kinds.push_back({"12 h, 70 % clouded", Clouded(RegularShape(2001 + k, 2 + k, 12, 100), 0.7, seed), {}, false, {}});
    kinds.push_back({"24 h, half clouded", Clouded(RegularShape(1990 + k, 4 + k, 24, 60), 0.5, seed), {}, false, {}});
    kinds.push_back({"12 h, noise 0.05, half clouded",
                     Noisy(Clouded(RegularShape(2008 + k, k, 12, 80), 0.5, seed), 0.05, seed), {}, false, {}});
    kinds.push_back({"16 readings 6 h apart, noise 0.1", Noisy(RegularShape(2000 + k, 5, 6, 16), 0.1, seed), {}, false,
                     {}});
  }
  SheetShape gaps = RegularShape(2006, 5, 12, 90);
  gaps.skipEvery = 3;
  kinds.push_back({"12 h, every third reading missing", gaps, {}, false, {}});
  kinds.push_back({"every 42 h", RegularShape(2003, 1, 42, 40), {}, false, {}});
  kinds.push_back({"every 72 h", RegularShape(2005, 7, 72, 40), {}, false, {}});
  kinds.push_back({"every 90 h", RegularShape(2009, 9, 90, 40), {}, false, {}});
  SheetShape yearApart = RegularShape(2012, 1, 12, 60);
  yearApart.secondRunAfterDays = 365.0;
  kinds.push_back({"two 60-reading runs a year apart", yearApart, kFour, false, {}});
  SheetShape decades = RegularShape(1975, 8, 12, 60);
  decades.secondRunAfterDays = 365.25 * 25;
  kinds.push_back({"two runs 25 years apart", decades, {}, false, {}});
  SheetShape far = RegularShape(2002, 11, 6, 120);
  far.magnification = 3;
  kinds.push_back({"400X month, moons out of the field", far, {}, false, {}});
  return kinds;
}

// The counted moon is right within 0.5 % and 3 sigma of the theory's period.
bool Right(const MoonFit& fit) {
  const double truth = testsheets::TrueSiderealDays(fit.moon);
  const double off = std::fabs(fit.periodSiderealDays - truth);
  return off <= 0.005 * truth && off <= 3.0 * fit.periodSiderealSigmaDays;
}

TEST(SheetKinds, CountedMoonsAreRightAndTheOthersSayWhy) {
  int countedRight = 0, leftOutWarned = 0, countedWrong = 0;
  for (const SheetKind& kind : Kinds()) {
    SCOPED_TRACE(std::string(kind.name) + " from " + std::to_string(kind.shape.year));
    const FitReport report = FitSheet(testsheets::ShapedSheet(kind.shape));
    for (const MoonFit& fit : report.moons) {
      const std::string name(MoonName(fit.moon));
      std::string said;
      for (const FitWarning& w : fit.warnings) said += " [" + w.code + "] " + w.text;
      if (fit.fitted) {
        EXPECT_GT(fit.periodSiderealSigmaDays, 0.0) << name;
        EXPECT_GT(fit.amplitudeSigmaDiameters, 0.0) << name;
        EXPECT_GT(fit.massSigmaSolar, 0.0) << name;
      }
      if (fit.inMean) {
        const bool right = Right(fit);
        (right ? countedRight : countedWrong) += 1;
        EXPECT_TRUE(right) << name << " counted at " << fit.periodSiderealDays << " +- "
                           << fit.periodSiderealSigmaDays << " days;" << said;
      } else {
        const bool warned = fit.HasWarning("few-points") || fit.HasWarning("alias") ||
                            fit.HasWarning("poor-fit") || fit.HasWarning("undetermined");
        EXPECT_TRUE(warned) << name << " left out with no reason";
        leftOutWarned += warned;
      }
      if (kind.mustCount.count(fit.moon)) {
        EXPECT_TRUE(fit.inMean) << name << " must count: " << fit.periodSiderealDays << " days;" << said;
      }
      if (kind.mustBeAlias.count(fit.moon)) {
        EXPECT_TRUE(fit.HasWarning("alias")) << name << said;
      }
      if (kind.noWarnings) {
        EXPECT_TRUE(fit.warnings.empty()) << name << said;
      }
    }
    if (kind.noWarnings) {
      EXPECT_TRUE(report.warnings.empty()) << report.warnings.front().text;
    }
    if (report.hasMass) {
      // Within 2 % wherever the mean's own uncertainty is 1 % or less (a few
      // noisy readings over four days know the mass only to a few per cent).
      if (report.massSigmaSolar <= 0.01 * kAcceptedMassSolar) {
        EXPECT_NEAR(report.massSolar / kAcceptedMassSolar, 1.0, 0.02) << report.massSigmaSolar;
      }
      EXPECT_LE(std::fabs(report.massSolar - kAcceptedMassSolar), 3.0 * report.massSigmaSolar)
          << report.massSolar << " +- " << report.massSigmaSolar;
      EXPECT_GT(report.massSigmaSolar, 0.0);
    } else {
      ASSERT_FALSE(report.warnings.empty());
      EXPECT_EQ(report.warnings.front().code, "no-mass");
    }
  }
  EXPECT_EQ(countedWrong, 0);
  std::printf("sheet kinds: %d moons counted right, %d left out with a warning, %d counted wrong\n", countedRight,
              leftOutWarned, countedWrong);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// Monte Carlo: month-long sheets every 12 hours with a small reading error
// (0.03 diameters), started at seeded random dates. Where the theory's own
// small departures from one wave rival the readings' error the stated
// uncertainties must still hold: the truth within 1 sigma in at least 60 %
// of the fits, within 3 sigma in at least 97 %.
TEST(SheetKinds, UncertaintiesCoverTheTruthAtASmallReadingError) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> year(1950, 2050), month(1, 12), day(1, 28);
  constexpr int kSheets = 60;
  // Per moon (0 to 3) and for the mean (4): fits, within 1 sigma, within 3 sigma.
  std::array<int, 5> fits{}, within1{}, within3{};
  const auto count = [&](std::size_t k, double off, double sigma) {
    ++fits[k];
    within1[k] += off <= sigma;
    within3[k] += off <= 3.0 * sigma;
  };
  for (int k = 0; k < kSheets; ++k) {
    SheetShape shape;
    shape.year = year(random);
    shape.month = month(random);
    shape.day = day(random);
    shape.stepHours = 12.0;
    shape.count = 60;
    shape.noiseDiameters = 0.03;
    shape.seed = static_cast<unsigned>(k + 1);
    const FitReport report = FitSheet(testsheets::ShapedSheet(shape));
    for (const MoonFit& fit : report.moons)
      if (fit.inMean)
        count(MoonIndex(fit.moon), std::fabs(fit.periodSiderealDays - testsheets::TrueSiderealDays(fit.moon)),
              fit.periodSiderealSigmaDays);
    if (report.hasMass) count(4, std::fabs(report.massSolar - kAcceptedMassSolar), report.massSigmaSolar);
  }
  for (std::size_t k = 0; k < 5; ++k) {
    const std::string what = k < 4 ? std::string(MoonName(kAllMoons[k])) + "'s period" : "the mass";
    std::printf("%s: within 1 sigma %d of %d, within 3 sigma %d\n", what.c_str(), within1[k], fits[k], within3[k]);
    ASSERT_GE(fits[k], kSheets * 9 / 10) << what;
    EXPECT_GE(within1[k], 0.60 * fits[k]) << what;
    EXPECT_GE(within3[k], 0.97 * fits[k]) << what;
  }
}

}  // namespace
}  // namespace analysis
