// Fitting a moon's orbit and Jupiter's mass: synthetic waves with known
// parameters, outliers, the warnings, and the published figures.
#include "analysis/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"
#include "tests/analysis/answerkey.h"

namespace analysis {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The full model's value at an instant: A sin(2 pi (tau - T0) / P + g) + c.
double FullModel(const WaveParams& w, const Instant& instant) {
  const ephemeris::JupiterView view =
      ephemeris::ComputeJupiterView(ephemeris::DynamicalJulianDay(InstantJdExtended(instant)));
  return w.amplitudeDiameters * std::sin(kTwoPi * (static_cast<double>(view.tau) - (w.t0Jd - 2451545.0)) /
                                             w.periodDays +
                                         static_cast<double>(view.turnDeg) * std::numbers::pi / 180.0) +
         w.offsetDiameters;
}

// A sheet of one moon's column holding the full model, rounded to hundredths.
Sheet WaveSheet(const WaveParams& w, Moon moon, double stepHours, int count) {
  Sheet sheet;
  for (int k = 0; k < count; ++k) {
    Reading row;
    row.line = k + 2;
    row.instant = testsheets::InstantAfter(2004, 3, 1, k * stepHours);
    row.moons[MoonIndex(moon)] = {MoonCell::Kind::Number, std::round(FullModel(w, row.instant) * 100.0) / 100.0};
    sheet.rows.push_back(row);
  }
  return sheet;
}

TEST(Kepler, PublishedOrbitOfIoGivesJupitersAcceptedMass) {
  // Io's semi-major axis 421,700 km and sidereal period 1.769138 days.
  const double mass = KeplerMassSolar(421700.0 / kJupiterRadiusKm, 1.769138);
  EXPECT_NEAR(mass / kAcceptedMassSolar, 1.0, 0.005);
  // Callisto: 1,882,700 km, 16.689018 days.
  EXPECT_NEAR(KeplerMassSolar(1882700.0 / kJupiterRadiusKm, 16.689018) / kAcceptedMassSolar, 1.0, 0.005);
}

TEST(Kepler, SiderealPeriodOfTheTheorysMeanMotions) {
  // The theory's angles advance by b degrees a day relative to the Sun's direction.
  const double motions[] = {203.4058643, 101.2916334, 50.2345179, 21.4879801};
  const double sidereal[] = {1.769138, 3.551181, 7.154553, 16.689018};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(SiderealFromSynodic(360.0 / motions[i]) / sidereal[i], 1.0, 2e-5) << i;
}

TEST(FitMoon, RecoversAKnownWaveWithHonestUncertainties) {
  const WaveParams truth{3.2, 4.6, 2453000.25, 0.12};
  const Sheet sheet = WaveSheet(truth, Moon::Europa, 6.0, 160);
  const MoonFit fit = FitMoon(sheet, Moon::Europa);
  ASSERT_TRUE(fit.fitted);
  EXPECT_EQ(fit.points, 160);
  EXPECT_TRUE(fit.warnings.empty()) << fit.warnings[0].text;
  EXPECT_NEAR(fit.wave.periodDays, truth.periodDays, 4 * fit.periodSiderealSigmaDays + 1e-5);
  EXPECT_NEAR(fit.amplitudeDiameters, truth.amplitudeDiameters, 4 * fit.amplitudeSigmaDiameters + 1e-4);
  EXPECT_NEAR(fit.wave.offsetDiameters, truth.offsetDiameters, 0.005);
  // The rounding to hundredths is the only residual: uniform, 0.01 / sqrt(12).
  EXPECT_NEAR(fit.rmsDiameters, 0.01 / std::sqrt(12.0), 0.001);
  // The readings' own error is only their rounding: the uncertainty is the
  // systematic floor, the theory's phase departure spread over the 40 days.
  const double fSidereal = 1.0 / fit.periodSiderealDays;
  const double floorDays = kSystematicPhaseRad / (kTwoPi * fit.spanDays) / (fSidereal * fSidereal);
  EXPECT_GE(fit.periodSiderealSigmaDays, floorDays);
  EXPECT_LT(fit.periodSiderealSigmaDays, 1.1 * floorDays);
  // The curve goes through the readings.
  for (const Reading& row : sheet.rows)
    EXPECT_NEAR(fit.ValueAt(InstantJd(row.instant)), row.moons[1].diameters, 0.01);
  // Derived figures.
  EXPECT_DOUBLE_EQ(fit.radiusJupiterRadii, 2 * fit.amplitudeDiameters);
  EXPECT_NEAR(fit.radiusKm, fit.radiusJupiterRadii * 71398.0, 1e-6);
  EXPECT_NEAR(fit.radiusAu, fit.radiusKm / 149597870.7, 1e-15);
  EXPECT_NEAR(fit.periodSiderealDays, 1.0 / (1.0 / fit.wave.periodDays + 1.0 / 4332.59), 1e-12);
  EXPECT_NEAR(fit.massSolar, std::pow(fit.radiusAu, 3) / std::pow(fit.periodSiderealDays / 365.25, 2), 1e-15);
  EXPECT_NEAR(fit.massKg, fit.massSolar * 1.98847e30, 1e15);
}

TEST(FitMoon, OutliersAreLeftOutAndReportedByLine) {
  const WaveParams truth{2.9, 1.77, 2453000.5, 0.0};
  Sheet sheet = WaveSheet(truth, Moon::Io, 6.0, 120);
  const MoonFit clean = FitMoon(sheet, Moon::Io);
  // Three slips of the pen.
  for (int k : {10, 47, 90}) sheet.rows[static_cast<std::size_t>(k)].moons[0].diameters += k == 47 ? -1.5 : 0.9;
  const MoonFit fit = FitMoon(sheet, Moon::Io);
  ASSERT_TRUE(fit.fitted);
  EXPECT_EQ(fit.outlierLines, (std::vector<int>{12, 49, 92}));
  EXPECT_EQ(fit.points, 117);
  ASSERT_TRUE(fit.HasWarning("outliers"));
  const auto w = std::find_if(fit.warnings.begin(), fit.warnings.end(), [](auto& x) { return x.code == "outliers"; });
  EXPECT_NE(w->text.find("lines 12, 49, 92"), std::string::npos) << w->text;
  EXPECT_NEAR(fit.wave.periodDays, clean.wave.periodDays, 1e-5);
  EXPECT_NEAR(fit.rmsDiameters, clean.rmsDiameters, 0.001);
}

TEST(FitMoon, FewPointsGiveNoFit) {
  const Sheet sheet = WaveSheet({2.9, 1.77, 2453000.5, 0.0}, Moon::Io, 6.0, 5);
  const MoonFit fit = FitMoon(sheet, Moon::Io);
  EXPECT_FALSE(fit.fitted);
  EXPECT_EQ(fit.points, 5);
  ASSERT_EQ(fit.warnings.size(), 1u);
  EXPECT_EQ(fit.warnings[0].code, "few-points");
  EXPECT_FALSE(FitMoon(sheet, Moon::Europa).fitted);
}

TEST(FitMoon, ShortSpanWarns) {
  // A bit more than one period of Callisto, read every 6 hours.
  const Sheet sheet = testsheets::ViewSheet(2004, 3, 1, 6.0, 4 * 20);
  const MoonFit fit = FitMoon(sheet, Moon::Callisto);
  ASSERT_TRUE(fit.fitted);
  EXPECT_TRUE(fit.HasWarning("short-span"));
  EXPECT_FALSE(fit.HasWarning("alias"));
  EXPECT_FALSE(FitMoon(sheet, Moon::Io).HasWarning("short-span"));
}

TEST(FitSheet, MassDisagreeingWithTheOtherMoonsNamesTheAliasThatAgrees) {
  // Sixty nights every 6 hours, but Ganymede read only every fifth day: the
  // search (from 10 days up) finds its alias near 16.5 days.
  Sheet sheet = testsheets::ViewSheet(2004, 3, 1, 6.0, 4 * 60);
  for (std::size_t k = 0; k < sheet.rows.size(); ++k)
    if (k % 20 != 0) sheet.rows[k].moons[2] = MoonCell{};
  const FitReport report = FitSheet(sheet);
  const MoonFit& ganymede = report.moons[2];
  ASSERT_TRUE(ganymede.fitted);
  EXPECT_GT(ganymede.wave.periodDays, 10.0);
  ASSERT_TRUE(ganymede.HasWarning("alias"));
  const auto w = std::find_if(ganymede.warnings.begin(), ganymede.warnings.end(),
                              [](auto& x) { return x.code == "alias"; });
  EXPECT_NE(w->text.find("7.1"), std::string::npos) << w->text;
  EXPECT_NE(w->text.find("read every 42 hours for at least 11 days"), std::string::npos) << w->text;
  EXPECT_FALSE(ganymede.inMean);
  EXPECT_EQ(report.leftOut, (std::vector<Moon>{Moon::Ganymede}));
  for (int i : {0, 1, 3}) EXPECT_TRUE(report.moons[static_cast<std::size_t>(i)].inMean) << i;
  EXPECT_NEAR(report.massSolar / kAcceptedMassSolar, 1.0, 0.015);
  EXPECT_NEAR(report.massEarth, report.massKg / 5.9722e24, 1e-9);
}

TEST(FitSheet, WeightedMeanLiesAmongTheMoonsAndCarriesTheirScatter) {
  const FitReport report = FitSheet(testsheets::ViewSheet(1998, 7, 1, 6.0, 120));
  ASSERT_TRUE(report.hasMass);
  double lo = 1, hi = 0;
  for (const MoonFit& fit : report.moons) {
    ASSERT_TRUE(fit.inMean);
    lo = std::min(lo, fit.massSolar);
    hi = std::max(hi, fit.massSolar);
  }
  EXPECT_GE(report.massSolar, lo);
  EXPECT_LE(report.massSolar, hi);
  EXPECT_GT(report.massSigmaSolar, 0.0);
  EXPECT_LT(report.massSigmaSolar, hi - lo);
  EXPECT_TRUE(report.leftOut.empty());
}

TEST(FitByHand, SeenCurveRmsAndRefiningTheStudentsWave) {
  const Sheet sheet = testsheets::ViewSheet(2011, 10, 1, 6.0, 120);
  const MoonFit fit = FitMoon(sheet, Moon::Ganymede);
  ASSERT_TRUE(fit.fitted);
  // The fit's own seen wave describes the readings about as well as the full one.
  EXPECT_LT(RmsResidual(sheet, Moon::Ganymede, fit.seenWave), 3 * fit.rmsDiameters + 0.02);
  EXPECT_NEAR(SeenCurveAt(fit.seenWave, fit.seenWave.t0Jd + fit.seenWave.periodDays / 4),
              fit.seenWave.amplitudeDiameters + fit.seenWave.offsetDiameters, 1e-9);
  // Students' guess, 10 % off in period and phase: refined to the same fit.
  WaveParams guess = fit.seenWave;
  guess.periodDays *= 1.1;
  guess.t0Jd += 0.4;
  guess.amplitudeDiameters *= 0.9;
  EXPECT_GT(RmsResidual(sheet, Moon::Ganymede, guess), RmsResidual(sheet, Moon::Ganymede, fit.seenWave));
  const MoonFit refined = RefineFrom(sheet, Moon::Ganymede, guess);
  ASSERT_TRUE(refined.fitted);
  EXPECT_NEAR(refined.periodSiderealDays, fit.periodSiderealDays, 1e-6);
  // The students' wave from a period far off cannot reach the true one.
  guess.periodDays = fit.seenWave.periodDays * 2.0;
  EXPECT_GT(std::fabs(RefineFrom(sheet, Moon::Ganymede, guess).periodSiderealDays - fit.periodSiderealDays), 1.0);
}

TEST(Periodogram, HighestPeakAtTheMoonsPeriodAndItsAliases) {
  const Sheet sheet = testsheets::ViewSheet(2011, 10, 1, 6.0, 120);
  const Periodogram p = ComputePeriodogram(sheet, Moon::Europa);
  ASSERT_FALSE(p.periodsDays.empty());
  ASSERT_EQ(p.periodsDays.size(), p.power.size());
  EXPECT_TRUE(std::is_sorted(p.periodsDays.rbegin(), p.periodsDays.rend()));
  EXPECT_LE(p.periodsDays.front(), 40.0);
  EXPECT_NEAR(p.periodsDays.back(), 0.5, 1e-6);  // twice the 6-hour spacing
  EXPECT_NEAR(p.chosenPeriodDays, 3.554, 0.02);
  EXPECT_GT(*std::max_element(p.power.begin(), p.power.end()), 0.99);
  // 1 / |1/0.25 - 1/P| is one of the aliases.
  const double alias = 1.0 / (4.0 - 1.0 / p.chosenPeriodDays);
  EXPECT_TRUE(std::any_of(p.aliasPeriodsDays.begin(), p.aliasPeriodsDays.end(),
                          [&](double a) { return std::fabs(a - alias) < 1e-9; }));
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

TEST(FitSheet, CountedMoonsThatScatterMoreThanTheirUncertaintiesWarnTheSheet) {
  // Ganymede's readings 0.6 % too far out: its mass 1.8 % high, within the
  // 2 % Kepler's law allows but many times its own uncertainty.
  const Sheet clean = testsheets::ViewSheet(2004, 3, 1, 6.0, 120);
  const FitReport before = FitSheet(clean);
  EXPECT_TRUE(before.warnings.empty());
  Sheet sheet = clean;
  for (Reading& row : sheet.rows)
    if (row.moons[2].kind == MoonCell::Kind::Number)
      row.moons[2].diameters = std::round(row.moons[2].diameters * 1.006 * 100.0) / 100.0;
  const FitReport report = FitSheet(sheet);
  for (const MoonFit& fit : report.moons) EXPECT_TRUE(fit.inMean) << MoonName(fit.moon);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0].code, "moons-disagree");
  EXPECT_NE(report.warnings[0].text.find("read every 10 hours for at least 26 days"), std::string::npos)
      << report.warnings[0].text;
  // The scatter widens the mean's uncertainty.
  EXPECT_GT(report.massSigmaSolar, 2.0 * before.massSigmaSolar);
}

TEST(FitSheet, NoMoonCountedMeansNoMassAndSaysWhatToDo) {
  const FitReport report = FitSheet(testsheets::ViewSheet(2004, 3, 1, 6.0, 5));
  EXPECT_FALSE(report.hasMass);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_EQ(report.warnings[0].code, "no-mass");
  EXPECT_NE(report.warnings[0].text.find("read every 10 hours for at least 26 days"), std::string::npos);
  for (const MoonFit& fit : report.moons) EXPECT_TRUE(fit.HasWarning("few-points"));
}

}  // namespace
}  // namespace analysis
