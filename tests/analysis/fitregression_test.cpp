// Sheets on which the fit once gave a confident wrong answer, each named
// after the fault: a wrong period counted in the mean with no warning, a
// zero uncertainty, honest readings dropped, a right period flagged.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/fit.h"
#include "tests/analysis/sheetkinds.h"

namespace analysis {
namespace {

using testsheets::RegularShape;
using testsheets::SheetShape;


double OffShare(const MoonFit& fit) {
  return std::fabs(fit.periodSiderealDays / testsheets::TrueSiderealDays(fit.moon) - 1.0);
}

std::string Said(const MoonFit& fit) {
  std::string said;
  for (const FitWarning& w : fit.warnings) said += " [" + w.code + "] " + w.text;
  return said;
}

// Every moon in the mean is within 0.5 % of its period; the mean, if any,
// within 2 % of the accepted mass.
void ExpectNothingCountedWrong(const FitReport& report) {
  for (const MoonFit& fit : report.moons)
    if (fit.inMean) {
      EXPECT_LT(OffShare(fit), 0.005) << MoonName(fit.moon) << " at " << fit.periodSiderealDays << Said(fit);
    }
  if (report.hasMass) {
    EXPECT_NEAR(report.massSolar / kAcceptedMassSolar, 1.0, 0.02);
  }
}

TEST(FitRegression, HalfCloudedTwelveHourSheetsDoNotCountIoAtAnAlias) {
  // The shortest period searched came from the median spacing, which clouds
  // make 24 hours or more although many gaps stay 12 hours.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    SheetShape shape = RegularShape(1996 + static_cast<int>(seed), 1 + static_cast<int>(seed) % 12, 12, 60);
    shape.cloudedFraction = 0.5;
    shape.seed = seed;
    ExpectNothingCountedWrong(FitSheet(testsheets::ShapedSheet(shape)));
  }
}

TEST(FitRegression, EveryThirdTwelveHourReadingMissingDoesNotCountIoAtTenDays) {
  SheetShape shape = RegularShape(2006, 5, 12, 90);
  shape.skipEvery = 3;
  const FitReport report = FitSheet(testsheets::ShapedSheet(shape));
  ExpectNothingCountedWrong(report);
  EXPECT_TRUE(report.moons[0].inMean) << Said(report.moons[0]);
}

TEST(FitRegression, LongIntervalsDoNotCountAliasedMoons) {
  // 42 h: Io beyond the range searched; 72 h: Io and Europa at aliases that
  // agree with each other outvoted Ganymede; 90 h: Io and Europa at aliases.
  for (double hours : {42.0, 72.0, 90.0}) {
    SCOPED_TRACE(hours);
    const FitReport report = FitSheet(testsheets::ShapedSheet(RegularShape(2005, 7, hours, 40)));
    ExpectNothingCountedWrong(report);
    for (const MoonFit& fit : report.moons) {
      if (OffShare(fit) > 0.005) {
        EXPECT_TRUE(fit.HasWarning("alias") || fit.HasWarning("poor-fit") || fit.HasWarning("undetermined"))
            << MoonName(fit.moon) << Said(fit);
      }
    }
  }
  // Every 72 hours Ganymede's right period counts.
  const FitReport report = FitSheet(testsheets::ShapedSheet(RegularShape(2005, 7, 72, 40)));
  EXPECT_TRUE(report.moons[2].inMean) << Said(report.moons[2]);
}

TEST(FitRegression, RunsFarApartCountTheRightFringe) {
  for (double apart : {365.0, 365.25 * 25}) {
    SCOPED_TRACE(apart);
    SheetShape shape = RegularShape(1990, 2, 12, 60);
    shape.secondRunAfterDays = apart;
    const FitReport report = FitSheet(testsheets::ShapedSheet(shape));
    for (const MoonFit& fit : report.moons) {
      if (!fit.inMean) continue;
      const double off = std::fabs(fit.periodSiderealDays - testsheets::TrueSiderealDays(fit.moon));
      EXPECT_LE(off, 3.0 * fit.periodSiderealSigmaDays) << MoonName(fit.moon) << " at " << fit.periodSiderealDays;
    }
    if (apart < 400.0) {
      for (const MoonFit& fit : report.moons) EXPECT_TRUE(fit.inMean) << MoonName(fit.moon) << Said(fit);
    }
  }
}

TEST(FitRegression, MoonsOutOfTheFieldAt400XAreNotCountedAtAThirdOfTheirPeriod) {
  for (double hours : {6.0, 12.0}) {
    SCOPED_TRACE(hours);
    SheetShape shape = RegularShape(2002, 11, hours, static_cast<int>(30 * 24 / hours));
    shape.magnification = 3;
    ExpectNothingCountedWrong(FitSheet(testsheets::ShapedSheet(shape)));
  }
}

TEST(FitRegression, ShortNoisyRunsReportNoZeroUncertaintyAndNoAbsurdMass) {
  // 16 readings 6 hours apart with 0.1 diameters of noise: an unbounded fit
  // ran off to hundreds of days with a singular covariance reported as 0.
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SheetShape shape = RegularShape(2000 + static_cast<int>(seed % 40), 1 + static_cast<int>(seed % 12), 6, 16);
    shape.noiseDiameters = 0.1;
    shape.seed = seed;
    const FitReport report = FitSheet(testsheets::ShapedSheet(shape));
    for (const MoonFit& fit : report.moons) {
      if (!fit.fitted) continue;
      ASSERT_GT(fit.periodSiderealSigmaDays, 0.0) << seed << " " << MoonName(fit.moon);
      ASSERT_GT(fit.massSigmaSolar, 0.0) << seed << " " << MoonName(fit.moon);
      if (fit.inMean) {
        ASSERT_LE(fit.periodSiderealDays, kMaxSearchPeriodDays) << seed << " " << MoonName(fit.moon);
      }
    }
    if (report.hasMass) {
      ASSERT_GT(report.massSigmaSolar, 0.0) << seed;
      ASSERT_LE(std::fabs(report.massSolar - kAcceptedMassSolar), 4.0 * report.massSigmaSolar)
          << seed << ": " << report.massSolar << " +- " << report.massSigmaSolar;
    }
  }
}

TEST(FitRegression, FitAsRoughAsItsAmplitudeIsNotCounted) {
  SheetShape shape = RegularShape(2004, 3, 6, 120);
  const Sheet clean = testsheets::ShapedSheet(shape);
  shape.noiseDiameters = 2.5;
  shape.seed = 7;
  const Sheet rough = testsheets::ShapedSheet(shape);
  // Io's readings as rough as its amplitude, the other moons' clean.
  Sheet sheet = clean;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) sheet.rows[r].moons[0] = rough.rows[r].moons[0];
  const FitReport report = FitSheet(sheet);
  EXPECT_FALSE(report.moons[0].inMean) << Said(report.moons[0]);
  EXPECT_TRUE(report.moons[0].HasWarning("poor-fit")) << Said(report.moons[0]);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(report.moons[i].inMean) << i;
}

TEST(FitRegression, HonestReadingsAreNotDroppedAsOutliers) {
  // Outlier rounds repeated on the kept readings cascaded, and the robust
  // sigma's floor lay below the readings' own rounding.
  int noisyDropped = 0, noisyReadings = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SheetShape shape = RegularShape(2001 + static_cast<int>(seed), 1 + static_cast<int>(seed) % 12, 12, 30);
    shape.noiseDiameters = 0.1;
    shape.seed = seed;
    const FitReport report = FitSheet(testsheets::ShapedSheet(shape));
    for (const MoonFit& fit : report.moons) {
      EXPECT_LE(fit.outlierLines.size(), 2u) << seed << " " << MoonName(fit.moon);
      noisyDropped += static_cast<int>(fit.outlierLines.size());
      noisyReadings += fit.points + static_cast<int>(fit.outlierLines.size());
    }
  }
  // A 3.5-sigma cut leaves out about 1 normal reading in 2,000; the robust
  // sigma of 30 readings is itself uncertain by a fifth.
  EXPECT_LE(noisyDropped, noisyReadings / 200) << "of " << noisyReadings;
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const FitReport report = FitSheet(testsheets::ShapedSheet(RegularShape(1960 + 5 * k, 1 + k % 12, 6, 120)));
    for (const MoonFit& fit : report.moons) EXPECT_TRUE(fit.outlierLines.empty()) << MoonName(fit.moon);
  }
}

TEST(FitRegression, RightPeriodReadBetweenAThirdAndHalfOfItIsNotFlaggedAlias) {
  // Io read every 20 hours: right, and Kepler's law over the outer moons
  // says so; read every 24 hours it is an alias.
  const FitReport every20 = FitSheet(testsheets::ShapedSheet(RegularShape(2004, 3, 20, 40)));
  EXPECT_TRUE(every20.moons[0].inMean) << Said(every20.moons[0]);
  EXPECT_FALSE(every20.moons[0].HasWarning("alias")) << Said(every20.moons[0]);
  EXPECT_LT(OffShare(every20.moons[0]), 1e-3);
  const FitReport every24 = FitSheet(testsheets::ShapedSheet(RegularShape(2004, 3, 24, 30)));
  EXPECT_FALSE(every24.moons[0].inMean);
  EXPECT_TRUE(every24.moons[0].HasWarning("alias"));
}

TEST(FitRegression, CleanMonthGivesTheAcceptedMassWithinAQuarterPercent) {
  // The theory's distances are in its own unit of Jupiter's radius, 71,398 km.
  for (int year : {1962, 2004, 2019}) {
    SCOPED_TRACE(year);
    const FitReport report = FitSheet(testsheets::ShapedSheet(RegularShape(year, 6, 6, 120)));
    ASSERT_TRUE(report.hasMass);
    EXPECT_NEAR(report.massSolar / kAcceptedMassSolar, 1.0, 0.0025);
  }
}

}  // namespace
}  // namespace analysis
