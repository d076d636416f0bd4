// One moon's orbit from its readings, and Jupiter's mass by Kepler's third law.
//
// A moon's readings are a sampled wave. Its period is first searched by a
// generalised Lomb-Scargle periodogram, then refined by a nonlinear least-
// squares fit (Levenberg-Marquardt) of
//
//   x(t) = A sin(2 pi (tau(t) - T0) / P + g(t)) + c
//
// where, for each reading's instant, tau is the time of the moons' theory less
// the light time and g the angle by which the Earth's view of Jupiter's
// system turns (the phase angle less Jupiter's equation of the centre), both
// from the computation the telescope view uses. P is then the moon's period
// relative to the Sun's direction; the sidereal period follows with
// Jupiter's own period. The same fit with g = 0 and tau = t gives the period
// as seen from the moving Earth, what the students' hand method gives.
//
// A moon counts in the mass only when its readings determine its period:
// no other period fits about as well (the periodogram's other peaks, the
// aliases through the readings' spectral window), the fit is good, stays
// inside the searched range and fixes its parameters, and its mass agrees
// with the moons read often enough for their periods (Kepler's law as a
// consensus). Every other moon carries the warning that says why and what
// to do. docs/readings-sheet.md gives the rules and their thresholds.
//
// Every distance here is in Jupiter diameters unless named otherwise; times
// and periods in days; instants as Julian Days (UT).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/sheet.h"

namespace analysis {

// --- constants of the computation ---
inline constexpr double kJupiterPeriodDays = 4332.59;          // Jupiter's sidereal period, days
// Jupiter's equatorial radius, km (IAU 1976): the unit of the moons' theory's
// distances (docs/readings-sheet.md says why not today's 1-bar 71,492 km).
inline constexpr double kJupiterRadiusKm = 71398.0;
inline constexpr double kAuKm = 149597870.7;                   // the astronomical unit, km
inline constexpr double kYearDays = 365.25;                    // the Julian year, days
inline constexpr double kSunMassKg = 1.98847e30;               // the Sun's mass, kg
inline constexpr double kEarthMassKg = 5.9722e24;              // the Earth's mass, kg
inline constexpr double kAcceptedMassSolar = 1.0 / 1047.35;    // Jupiter's accepted mass, solar masses
inline constexpr int kMinFitPoints = 6;                        // fewer readings: no fit
inline constexpr double kMaxSearchPeriodDays = 40.0;           // longest period searched, days
inline constexpr double kOutlierRobustSigmas = 3.5;            // outlier limit, robust standard deviations
inline constexpr double kMinRobustSigmaDiameters = 0.025;      // floor of the robust sigma, diameters (half a
                                                               // pixel at 100X)
inline constexpr double kMinSpanPeriods = 1.5;                 // shorter spans warn `short-span`
inline constexpr double kCompetingPower = 0.8;                 // a candidate this high against the chosen peak ...
inline constexpr double kCompetingChi2 = 9.0;                  // ... and worse by less than this chi-square competes
inline constexpr double kPoorFitAmplitudeShare = 0.3;          // `poor-fit`: rms above this share of the amplitude,
inline constexpr double kPoorFitRmsDiameters = 0.1;            // or above this (diameters) and
inline constexpr double kPoorFitRmsRatio = 4.0;                // this many times the other moons' median rms,
inline constexpr double kMaxLeftOutShare = 0.1;                // or more than this share of readings left out
inline constexpr double kAnchorShortGapShare = 0.8;            // an anchor's gaps are at most P/5 this often
inline constexpr double kKeplerAgreement = 0.02;               // masses agree within max(3 sigma, this share)
inline constexpr double kMaxPeriodSigmaShare = 0.0015;         // a period less certain than this share does not
                                                               // count (`undetermined`)
// The theory's own small deviations from one wave, added to every fit's
// uncertainties: a phase error (radians) spread over the span of the
// readings, and a share of the amplitude.
inline constexpr double kSystematicPhaseRad = 0.004;
inline constexpr double kSystematicAmplitude = 0.0005;

// A warning attached to a moon's fit.
struct FitWarning {
  std::string code;  // per moon "few-points", "short-span", "outliers", "alias", "poor-fit" or
                     // "undetermined"; for the sheet "no-mass" or "moons-disagree"
  std::string text;  // a sentence for people, with what to do about it
};

// The parameters of one wave x(t) = A sin(2 pi (t - T0) / P) + c (seen), or of
// the full model with tau and g (see above).
struct WaveParams {
  double amplitudeDiameters = 0.0;  // A, Jupiter diameters
  double periodDays = 0.0;          // P, days
  double t0Jd = 0.0;                // T0 as a Julian Day: UT for the seen wave, the theory's tau
                                    // (dynamical time less light time) + 2451545 for the full model
  double offsetDiameters = 0.0;     // c, Jupiter diameters
};

// One moon's fit and what follows from it. Values are 0 when `fitted` is false.
struct MoonFit {
  Moon moon = Moon::Io;
  bool fitted = false;               // false: fewer than kMinFitPoints readings (or none)
  int points = 0;                    // readings used by the fit (outliers left out)
  std::vector<int> outlierLines;     // sheet lines of the readings left out as outliers
  std::vector<int> leftOutByHandLines;  // sheet lines of the readings the students left out by hand (a
                                        // `# left out:` note); never among the points nor the outliers
  WaveParams wave;                   // the full model; periodDays relative to the Sun's direction
  WaveParams seenWave;               // the seen model (g = 0, tau = t)
  double periodSeenDays = 0.0, periodSeenSigmaDays = 0.0;          // period as seen, days
  double periodSiderealDays = 0.0, periodSiderealSigmaDays = 0.0;  // sidereal period, days
  double amplitudeDiameters = 0.0, amplitudeSigmaDiameters = 0.0;  // A of the full model, diameters
  double radiusJupiterRadii = 0.0;   // orbital radius a = 2 A, Jupiter equatorial radii
  double radiusKm = 0.0;             // a, km
  double radiusAu = 0.0;             // a, astronomical units
  double massSolar = 0.0, massSigmaSolar = 0.0;  // a^3 / P^2 (AU, years), solar masses
  double massKg = 0.0;               // the same in kg
  double rmsDiameters = 0.0;         // rms residual of the readings used, diameters
  double typicalSpacingDays = 0.0;   // median spacing of consecutive readings, days
  double spanDays = 0.0;             // first to last reading used, days
  std::vector<FitWarning> warnings;  // in the order few-points, short-span, outliers, alias, poor-fit,
                                     // undetermined; any but short-span and outliers keeps the moon out
  bool inMean = false;               // counted in the mass over the moons

  // The fitted curve (full model) at a UT Julian Day, diameters.
  double ValueAt(double jdUt) const;
  // True when a warning with this code is attached.
  bool HasWarning(const std::string& code) const;
};

// All four moons and the mass over them.
struct FitReport {
  std::array<MoonFit, 4> moons;      // entry MoonIndex(moon)
  bool hasMass = false;              // at least one moon counted
  double massSolar = 0.0, massSigmaSolar = 0.0;  // weighted mean over the counted moons, solar masses
  double massKg = 0.0;               // the same in kg
  double massEarth = 0.0;            // the same in Earth masses
  std::vector<Moon> leftOut;         // moons with readings left out of the mean (see their warnings)
  std::vector<FitWarning> warnings;  // the sheet's: "no-mass" (no moon counted), "moons-disagree"
};

// Fits every moon of the sheet, then the mass over the moons whose period
// is determined: competing periods, poor fits and fits that reach the
// searched range's bounds are left out, and Kepler's law over the moons
// read often enough for their periods (the anchors) judges the others.
// Readings named by the sheet's `# left out:` notes (analysis/sheetnotes.h)
// never enter a fit, here nor in FitMoon, RefineFrom and ComputePeriodogram.
FitReport FitSheet(const Sheet& sheet);
// Fits one moon on its own (no comparison with the other moons).
MoonFit FitMoon(const Sheet& sheet, Moon moon);

// --- Kepler's third law ---
// Jupiter's mass in solar masses from an orbital radius in Jupiter
// equatorial radii and a sidereal period in days.
double KeplerMassSolar(double radiusJupiterRadii, double siderealPeriodDays);
// The sidereal period (days) of a period relative to the Sun's direction (days).
double SiderealFromSynodic(double synodicPeriodDays);

// --- fitting by hand ---
// The students' model x = A sin(2 pi (t - T0) / P) + c at a UT Julian Day.
double SeenCurveAt(const WaveParams& wave, double jdUt);
// The rms residual (diameters) of the moon's numeric readings about the
// students' model, those left out by hand not counted; 0 when the moon has
// no readings.
double RmsResidual(const Sheet& sheet, Moon moon, const WaveParams& students);
// A fit started from the students' seen wave: periods within 25 % of theirs
// are searched, then the least-squares fit as FitMoon does.
MoonFit RefineFrom(const Sheet& sheet, Moon moon, const WaveParams& students);

// The period search of one moon (seen from the Sun's direction, full model).
struct Periodogram {
  std::vector<double> periodsDays;       // the periods tried, days, from long to short
  std::vector<double> power;             // generalised Lomb-Scargle power, 0 to 1, per period
  double chosenPeriodDays = 0.0;         // the period of the highest peak, days (0: no search)
  std::vector<double> aliasPeriodsDays;  // the chosen period's aliases at the readings' spacing, days
};
Periodogram ComputePeriodogram(const Sheet& sheet, Moon moon);

}  // namespace analysis
