// One moon's fit while the sheet is judged: its readings searched and
// refined into the chosen wave, the other periods it might hold, its own
// verdicts and the warnings' sentences with their remedies. The sheet's
// judgement across the moons (fit.cpp) builds on it. Internal to the library.
//
// Distances in Jupiter diameters, times and periods in days, frequencies in
// cycles per day, as in fit.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/fit.h"
#include "analysis/wavefit.h"

namespace analysis::detail {

// Days from the Julian Day to the theory's epoch, 2000 January 1.5.
inline constexpr double kJ2000 = 2451545.0;

// Another period the readings might hold, fitted on its own.
struct Candidate {
  Wave wave;               // its least-squares wave
  double power = 0.0;      // its periodogram power
  double deltaChi2 = 0.0;  // its residuals less the chosen fit's, in the chosen fit's variance
  bool inRange = false;    // within the searched range (else an alias below the search floor)
  double massSolar = 0.0;  // Kepler's mass for it
};

// One moon's fit while the sheet is judged: the samples, the chosen wave,
// its competitors and what the warnings will say.
struct MoonWork {
  MoonFit fit;                         // the figures and warnings handed out
  Samples samples;                     // the moon's numeric readings
  std::vector<bool> use;               // per sample: kept in the fit (false: left out as an outlier)
  double fMin = 0.0, fMax = 0.0;       // the searched range, cycles per day
  double shortSpacingDays = 0.0;       // the spacing a fifth of the gaps have
  Wave wave;                           // the chosen full wave
  std::vector<Candidate> competing;    // candidates the readings cannot tell from the chosen one
  std::vector<Candidate> candidates;   // every candidate tried, competing or not
  bool irregular = false;              // the fit reached a bound or its covariance is not regular
  bool manyLeftOut = false;            // more than a tenth of the readings left out
  double sigmaScale = 1.0;             // the uncertainties from the fit times this (the sheet's scatter)
  double aliasBandAlias = 0.0;         // the mirror alias when P/3 < spacing < P/2, else 0
  bool aliasBandWithdrawn = false;     // Kepler's law took the period over that mirror alias
  // The sentences of the moon's "alias", "poor-fit" and "undetermined"
  // warnings; empty when it has none.
  std::string aliasText, poorFitText, undeterminedText;
};

// A number written by a printf format, for the warnings' sentences.
std::string Format(const char* format, double value);
// Days as whole hours (tenths below one hour).
std::string Hours(double days);
// The median of the values; 0 when there are none.
double Median(std::vector<double> values);

// The periods a period P can be mistaken for at a spacing s: 1 / |k/s +- 1/P|.
std::vector<double> AliasPeriods(double period, double spacing);
// The mirror alias 1 / |1/s - 1/P| of a period P at a spacing s.
double MirrorAlias(double period, double spacing);

// What a group should do so that the moons' periods are told apart: read
// every H hours, a quarter of the shortest period, for at least D days,
// one and a half times the longest.
std::string Remedy(const std::vector<Moon>& moons);
std::string Remedy(Moon moon);

// Kepler's third law with the sidereal period for a wave's amplitude and
// synodic period.
double MassFor(double amplitudeDiameters, double synodicPeriodDays);

// The fit's figures from the chosen full wave: periods, radius, mass and
// their uncertainties, widened by the systematic floor.
void Describe(MoonWork& work);

// One moon's fit on its own, searching frequencies fMin to fMax; fMin and
// fMax of 0 mean the standard range (40 days to twice the spacing a fifth
// of the gaps have).
// When `search` is given it receives the period search over that range
// (left as it was when no search was made: too few readings, or a spacing
// too long for any period up to 40 days).
MoonWork FitSamples(const Samples& samples, Moon moon, double fMin = 0.0, double fMax = 0.0,
                    Search* search = nullptr);

// A moon's own verdicts, before the other moons are looked at.
void JudgeAlone(MoonWork& work);

// The warnings of a judged moon, in the order few-points, short-span,
// outliers, alias, poor-fit, undetermined.
void WriteWarnings(MoonWork& work);

// A moon fitted alone: judged, its warnings written, not in the mean.
MoonFit Finish(MoonWork work);

// The moon's numeric readings without those the students left out by hand
// (`# left out:` notes), whose lines go to `leftOutLines` when given. A
// reading is matched by its instant: the notes' and the rows' Julian Days
// come from the same computation, and instants of the sheet lie at least a
// hundredth of a second apart, far above a Julian Day's rounding.
Samples FitSamplesOf(const Sheet& sheet, const RowGeometry& geometry, Moon moon,
                     std::vector<int>* leftOutLines = nullptr);

// The sheet's judgement over its four moons' fits as FitSamples left them
// (entry MoonIndex(moon)): each moon judged alone, then against the others
// by Kepler's law, and the mass over those that count. FitSheet is this
// over freshly fitted moons.
FitReport JudgeSheet(std::array<MoonWork, 4> works);

// The periodogram of a moon's samples over the standard range; `search`,
// when given, is that search already made (FitSamples' own) and is not
// made again.
Periodogram PeriodogramOf(const Samples& samples, const Search* search = nullptr);

}  // namespace analysis::detail
