// Field-by-field comparison of fits, for the checks that a faster road to
// a report gives exactly the report of the plain one.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/fit.h"

namespace testsheets {

// The doubles are compared exactly, without a tolerance, so a difference in the last bit fails. A
// NaN would fail as well, even if both sides hold one, since NaN is not equal to itself.
inline void ExpectSameWave(const analysis::WaveParams& a, const analysis::WaveParams& b, const std::string& what) {
  EXPECT_EQ(a.amplitudeDiameters, b.amplitudeDiameters) << what;
  EXPECT_EQ(a.periodDays, b.periodDays) << what;
  EXPECT_EQ(a.t0Jd, b.t0Jd) << what;
  EXPECT_EQ(a.offsetDiameters, b.offsetDiameters) << what;
}

// The size check must be fatal because the loop indexes b by a's size. It returns from this helper
// alone, so the caller goes on to its remaining comparisons.
inline void ExpectSameWarnings(const std::vector<analysis::FitWarning>& a, const std::vector<analysis::FitWarning>& b,
                        const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].code, b[i].code) << what;
    EXPECT_EQ(a[i].text, b[i].text) << what;
  }
}

// The checks here are not fatal, so one run lists the fields that differ instead of stopping at
// the first. The label joins the caller's step with the moon's name taken from b, the side that
// ExpectSameReport fills from the fresh report.
inline void ExpectSameFit(const analysis::MoonFit& a, const analysis::MoonFit& b, const std::string& step) {
  const std::string what = step + ", " + std::string(analysis::MoonName(b.moon));
  EXPECT_EQ(a.moon, b.moon) << what;
  EXPECT_EQ(a.fitted, b.fitted) << what;
  EXPECT_EQ(a.points, b.points) << what;
  EXPECT_EQ(a.outlierLines, b.outlierLines) << what;
  EXPECT_EQ(a.leftOutByHandLines, b.leftOutByHandLines) << what;
  ExpectSameWave(a.wave, b.wave, what + " wave");
  ExpectSameWave(a.seenWave, b.seenWave, what + " seen wave");
  EXPECT_EQ(a.periodSeenDays, b.periodSeenDays) << what;
  EXPECT_EQ(a.periodSeenSigmaDays, b.periodSeenSigmaDays) << what;
  EXPECT_EQ(a.periodSiderealDays, b.periodSiderealDays) << what;
  EXPECT_EQ(a.periodSiderealSigmaDays, b.periodSiderealSigmaDays) << what;
  EXPECT_EQ(a.amplitudeDiameters, b.amplitudeDiameters) << what;
  EXPECT_EQ(a.amplitudeSigmaDiameters, b.amplitudeSigmaDiameters) << what;
  EXPECT_EQ(a.radiusJupiterRadii, b.radiusJupiterRadii) << what;
  EXPECT_EQ(a.radiusKm, b.radiusKm) << what;
  EXPECT_EQ(a.radiusAu, b.radiusAu) << what;
  EXPECT_EQ(a.massSolar, b.massSolar) << what;
  EXPECT_EQ(a.massSigmaSolar, b.massSigmaSolar) << what;
  EXPECT_EQ(a.massKg, b.massKg) << what;
  EXPECT_EQ(a.rmsDiameters, b.rmsDiameters) << what;
  EXPECT_EQ(a.typicalSpacingDays, b.typicalSpacingDays) << what;
  EXPECT_EQ(a.spanDays, b.spanDays) << what;
  ExpectSameWarnings(a.warnings, b.warnings, what);
  EXPECT_EQ(a.inMean, b.inMean) << what;
}

// The moons are paired by index over the fresh report's count, so the cached report must hold at
// least as many.
inline void ExpectSameReport(const analysis::FitReport& cached, const analysis::FitReport& fresh, const std::string& step) {
  for (std::size_t m = 0; m < fresh.moons.size(); ++m) ExpectSameFit(cached.moons[m], fresh.moons[m], step);
  EXPECT_EQ(cached.hasMass, fresh.hasMass) << step;
  EXPECT_EQ(cached.massSolar, fresh.massSolar) << step;
  EXPECT_EQ(cached.massSigmaSolar, fresh.massSigmaSolar) << step;
  EXPECT_EQ(cached.massKg, fresh.massKg) << step;
  EXPECT_EQ(cached.massEarth, fresh.massEarth) << step;
  EXPECT_EQ(cached.leftOut, fresh.leftOut) << step;
  // The sheet's own warnings go through the same helper as those of a moon; the suffix tells the
  // two apart in a failure.
  ExpectSameWarnings(cached.warnings, fresh.warnings, step + ", the sheet");
}

// Equality of the lists covers their length as well as their values, so no size check comes first.
inline void ExpectSamePeriodogram(const analysis::Periodogram& a, const analysis::Periodogram& b, const std::string& what) {
  EXPECT_EQ(a.periodsDays, b.periodsDays) << what;
  EXPECT_EQ(a.power, b.power) << what;
  EXPECT_EQ(a.chosenPeriodDays, b.chosenPeriodDays) << what;
  EXPECT_EQ(a.aliasPeriodsDays, b.aliasPeriodsDays) << what;
}

}  // namespace testsheets
