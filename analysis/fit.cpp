/*
 * Fits a periodic wave to each moon's readings, turns period and amplitude into a mass of Jupiter
 * by Kepler's law, and lets the moons' masses judge one another before averaging those that hold.
 * FitMoon fits one moon alone; FitSheet fits all four on one row geometry and hands the results to
 * JudgeSheet. There the order of steps matters, because the alias, poor-fit and undetermined texts
 * set by one step decide which moons the next may use. The remaining functions measure or refine a
 * wave supplied by the caller and list the period search's power.
 */
#include "analysis/fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "analysis/massmean.h"
#include "analysis/moonfit.h"
#include "analysis/sheetnotes.h"
#include "analysis/wavefit.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"

namespace analysis {
namespace {

using detail::AliasPeriods;
using detail::Candidate;
using detail::Describe;
using detail::Finish;
using detail::FitSamplesOf;
using detail::FitSamples;
using detail::Format;
using detail::Frame;
using detail::Hours;
using detail::JudgeAlone;
using detail::kJ2000;
using detail::MassFor;
using detail::Median;
using detail::MirrorAlias;
using detail::MoonWork;
using detail::Remedy;
using detail::Samples;
using detail::WriteWarnings;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The share of gaps between consecutive readings at most a fifth of the period.
double ShareOfShortGaps(const Samples& samples, double period) {
  // A sorted copy is used, since gaps mean nothing unless the times ascend.
  std::vector<double> t = samples.jd;
  std::sort(t.begin(), t.end());
  // One reading has no gap, and the division below would be by zero.
  if (t.size() < 2) return 0.0;
  std::size_t shortGaps = 0;
  // Each comparison adds 0 or 1. With a period of 5 days the bound is 1 day, so readings at 0, 0.5
  // and 3 days have one short gap of two and a share of 0.5.
  for (std::size_t i = 1; i < t.size(); ++i) shortGaps += t[i] - t[i - 1] <= period / 5.0;
  return static_cast<double>(shortGaps) / static_cast<double>(t.size() - 1);
}

// The weighted mean of the moons' masses (analysis/massmean.h).
using Mean = MassMean;
Mean WeightedMean(const std::vector<const MoonFit*>& fits) {
  std::vector<MassValue> values;
  values.reserve(fits.size());
  for (const MoonFit* fit : fits) values.push_back({fit->massSolar, fit->massSigmaSolar});
  return WeightedMassMean(values);
}

}  // namespace

// Collects a moon's samples without those the sheet's notes leave out. Their lines are appended to
// leftOutLines when it is not null; lines already in it stay.
Samples detail::FitSamplesOf(const Sheet& sheet, const detail::RowGeometry& geometry, Moon moon,
                             std::vector<int>* leftOutLines) {
  Samples samples = detail::CollectSamples(sheet, geometry, moon);
  std::set<double> leftOutJd;
  for (const LeftOutNote& note : LeftOutNotes(sheet))
    if (note.moon == moon) leftOutJd.insert(InstantJd(note.instant));
  if (leftOutJd.empty()) return samples;
  Samples kept;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Times are matched by exact equality, so the note's instant must convert to the very same
    // double as the sample's.
    if (leftOutJd.count(samples.jd[i])) {
      if (leftOutLines) leftOutLines->push_back(samples.line[i]);
      continue;
    }
    // The arrays run in parallel and share one index, so each of them must receive the kept
    // sample.
    kept.jd.push_back(samples.jd[i]);
    kept.tau.push_back(samples.tau[i]);
    kept.turn.push_back(samples.turn[i]);
    kept.x.push_back(samples.x[i]);
    kept.line.push_back(samples.line[i]);
  }
  return kept;
}

namespace {

// Whether a mass agrees with the anchors' within max(3 sigma, 2 %).
bool Agrees(double mass, double sigma, const Mean& anchors) {
  // The larger bound applies: the first allows for uncertain masses, the second keeps very small
  // sigmas from making a conflict of a tiny difference. Sigmas of 0.00003 and 0.00004 combine to
  // 0.00005 and allow 0.00015. The relative bound scales with the anchors' value, so exchanging
  // the two masses can change the answer slightly.
  const double limit = std::max(3.0 * std::hypot(sigma, anchors.sigma), kKeplerAgreement * anchors.value);
  return std::fabs(mass - anchors.value) <= limit;
}

// Reads the finished warnings, so it has to run after WriteWarnings. A warning with a code not
// listed here does not keep a moon out of the mean.
bool Counts(const MoonFit& fit) {
  return fit.fitted && !fit.HasWarning("few-points") && !fit.HasWarning("alias") && !fit.HasWarning("poor-fit") &&
         !fit.HasWarning("undetermined");
}

}  // namespace

double KeplerMassSolar(double radiusJupiterRadii, double siderealPeriodDays) {
  const double a = radiusJupiterRadii * kJupiterRadiusKm / kAuKm;
  const double years = siderealPeriodDays / kYearDays;
  return a * a * a / (years * years);
}

double SiderealFromSynodic(double synodicPeriodDays) {
  // The rates add, because Jupiter's own motion round the Sun lengthens the period seen relative
  // to the Sun. With about 4333 days for Jupiter, a synodic 16.754 days becomes about 16.69.
  return 1.0 / (1.0 / synodicPeriodDays + 1.0 / kJupiterPeriodDays);
}

bool MoonFit::HasWarning(const std::string& code) const {
  return std::any_of(warnings.begin(), warnings.end(), [&](const FitWarning& w) { return w.code == code; });
}

double MoonFit::ValueAt(double jdUt) const {
  // A moon without a fit gives 0.0, which is also a possible position, so callers need to look at
  // fitted.
  if (!fitted) return 0.0;
  const long double jde = ephemeris::DynamicalJulianDay(static_cast<long double>(jdUt));
  const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
  const double tau = static_cast<double>(view.tau);
  const double turn = static_cast<double>(view.turnDeg) * std::numbers::pi / 180.0;
  // tau is compared with t0Jd less kJ2000 to give both the same origin, and turn, already in
  // radians, shifts the phase. SeenCurveAt leaves out both corrections.
  return wave.amplitudeDiameters * std::sin(kTwoPi * (tau - (wave.t0Jd - kJ2000)) / wave.periodDays + turn) +
         wave.offsetDiameters;
}

// No other moon is consulted here, so the comparison of masses that JudgeSheet makes does not take
// place. The hand-left lines are stored after Finish, because Finish returns the fit that holds
// them.
MoonFit FitMoon(const Sheet& sheet, Moon moon) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  std::vector<int> leftOutByHand;
  MoonFit fit = Finish(FitSamples(detail::FitSamplesOf(sheet, geometry, moon, &leftOutByHand), moon));
  fit.leftOutByHandLines = std::move(leftOutByHand);
  return fit;
}

FitReport FitSheet(const Sheet& sheet) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  std::array<MoonWork, 4> works;
  for (Moon moon : kAllMoons) {
    MoonWork& work = works[MoonIndex(moon)];
    std::vector<int> leftOutByHand;
    // This assignment replaces the whole work, so the hand-left lines have to be stored after it.
    work = FitSamples(detail::FitSamplesOf(sheet, geometry, moon, &leftOutByHand), moon);
    work.fit.leftOutByHandLines = std::move(leftOutByHand);
  }
  return detail::JudgeSheet(std::move(works));
}

FitReport detail::JudgeSheet(std::array<MoonWork, 4> works) {
  FitReport report;
  for (MoonWork& work : works) JudgeAlone(work);
  // A moon whose fit already carries a warning counts as not fitted in the comparisons below: it
  // neither judges the others nor is judged by them.
  const auto fitted = [](const MoonWork& w) { return w.fit.fitted && w.fit.warnings.empty(); };

  // One group read every moon of the sheet the same way: a moon whose
  // residuals are below the sheet's typical scatter (the median rms) was
  // lucky, and its uncertainties are taken from the typical scatter.
  {
    std::vector<double> rms;
    for (const MoonWork& work : works)
      if (fitted(work)) rms.push_back(work.fit.rmsDiameters);
    // With fewer than two fits there is no typical scatter; the 0 then makes the loop skip every
    // moon.
    const double typical = rms.size() >= 2 ? Median(rms) : 0.0;
    for (MoonWork& work : works) {
      if (!fitted(work) || !(work.fit.rmsDiameters > 0.0) || work.fit.rmsDiameters >= typical) continue;
      // An rms of 0.03 where 0.06 is typical gives a scale of 2.
      work.sigmaScale = typical / work.fit.rmsDiameters;
      // The new scale must be in place before Describe and the second judgement. The poor-fit and
      // undetermined texts are cleared in between, as they were written under the old scale.
      Describe(work);
      work.poorFitText.clear();
      work.undeterminedText.clear();
      JudgeAlone(work);
    }
  }
  // A fit far worse than the sheet's other moons' is poor too.
  for (MoonWork& work : works) {
    if (!fitted(work) || !work.poorFitText.empty()) continue;
    std::vector<double> others;
    for (const MoonWork& other : works)
      if (&other != &work && fitted(other)) others.push_back(other.fit.rmsDiameters);
    // Without other fitted moons the second term is 0 and the fixed limit stands alone. The
    // maximum also keeps a small rms from being called poor merely because the other moons fit
    // even better.
    const double limit = std::max(kPoorFitRmsDiameters, kPoorFitRmsRatio * (others.empty() ? 0.0 : Median(others)));
    if (work.fit.rmsDiameters > limit)
      work.poorFitText = std::string(MoonName(work.fit.moon)) + "'s readings scatter about the curve by " +
                         Format("%.2f", work.fit.rmsDiameters) + " diameters, far more than the other moons' (" +
                         Format("%.2f", limit) + " at most); check the readings or " + Remedy(work.fit.moon) + ".";
  }

  // Kepler's law as a consensus: the anchors are the moons whose period is
  // determined and read often for it (a fifth of the period or less for
  // most gaps); a³/P² from them judges every other moon.
  const auto determined = [&](const MoonWork& w) {
    // Evaluated at each call, so a text written later takes a moon out of the later steps.
    return fitted(w) && w.poorFitText.empty() && w.undeterminedText.empty() && w.aliasText.empty();
  };
  // Two determined moons that disagree: the one with an alias that would
  // agree with the other, while the other has none, is the alias.
  const auto aliasAgreeing = [&](const MoonWork& w, double mass, double sigma) {
    // Returns the first period in days whose mass agrees, or 0.0 for none. The search's own
    // candidates are tried before the computed aliases; amplitude and mass uncertainty stay those
    // of the present fit, so the period alone changes the mass.
    const Mean other{true, mass, sigma, 0.0};
    for (const Candidate& c : w.candidates)
      if (Agrees(MassFor(w.fit.amplitudeDiameters, 1.0 / c.wave.frequency), w.fit.massSigmaSolar, other))
        return 1.0 / c.wave.frequency;
    for (double spacing : {w.shortSpacingDays, w.fit.typicalSpacingDays})
      for (double alias : AliasPeriods(w.fit.wave.periodDays, spacing))
        if (Agrees(MassFor(w.fit.amplitudeDiameters, alias), w.fit.massSigmaSolar, other)) return alias;
    return 0.0;
  };
  // The texts are gathered here and copied to aliasText after both loops. Written at once, they
  // would make determined false for a moon that later pairs must still be compared with.
  std::array<std::string, 4> pairAlias;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!determined(works[i])) continue;
    const MoonFit& fi = works[i].fit;
    for (std::size_t j = 0; j < 4 && pairAlias[i].empty(); ++j) {
      if (j == i || !determined(works[j])) continue;
      const MoonFit& fj = works[j].fit;
      if (Agrees(fi.massSolar, fi.massSigmaSolar, Mean{true, fj.massSolar, fj.massSigmaSolar, 0.0})) continue;
      const double mine = aliasAgreeing(works[i], fj.massSolar, fj.massSigmaSolar);
      // The alias must work in one direction only. If each moon has a period that would suit the
      // other, nothing tells which is wrong, and neither is named here.
      if (mine > 0.0 && aliasAgreeing(works[j], fi.massSolar, fi.massSigmaSolar) <= 0.0)
        pairAlias[i] = std::string(MoonName(fi.moon)) + "'s mass from its fitted period of " +
                       Format("%.3f", fi.wave.periodDays) + " days disagrees with " + std::string(MoonName(fj.moon)) +
                       "'s, while a period of " + Format("%.3f", mine) + " days would agree; to tell them apart, " +
                       Remedy(fi.moon) + ".";
    }
  }
  for (std::size_t i = 0; i < 4; ++i)
    if (!pairAlias[i].empty()) works[i].aliasText = pairAlias[i];

  std::array<bool, 4> anchor{};
  std::vector<const MoonFit*> anchorFits;
  for (std::size_t i = 0; i < 4; ++i) {
    // determined now also sees the alias texts from the pairs above, so a moon named there cannot
    // become an anchor.
    anchor[i] = determined(works[i]) &&
                ShareOfShortGaps(works[i].samples, works[i].fit.wave.periodDays) >= kAnchorShortGapShare;
    // The pointers lead into works, so they see any later change to a fit, and works must keep its
    // place while they are in use.
    if (anchor[i]) anchorFits.push_back(&works[i].fit);
  }
  // Two anchors that disagree, neither explained by an alias of the other:
  // neither can be trusted to judge the others.
  if (anchorFits.size() == 2 &&
      !Agrees(anchorFits[0]->massSolar, anchorFits[0]->massSigmaSolar,
              Mean{true, anchorFits[1]->massSolar, anchorFits[1]->massSigmaSolar, 0.0})) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (!anchor[i]) continue;
      // The list holds exactly two fits here, so whichever is not this moon's is the other.
      const MoonFit& other = *anchorFits[anchorFits[0] == &works[i].fit ? 1 : 0];
      works[i].poorFitText = std::string(MoonName(works[i].fit.moon)) + "'s mass disagrees with " +
                             std::string(MoonName(other.moon)) +
                             "'s, and no other period of either would agree; check the readings or " +
                             Remedy(std::vector<Moon>{works[i].fit.moon, other.moon}) + ".";
      anchor[i] = false;
    }
    // Emptying the list sends the loop below down its path without anchors. Three or more anchors
    // do not come through here; each of them is compared with the mean of the rest below.
    anchorFits.clear();
  }
  for (std::size_t i = 0; i < 4; ++i) {
    MoonWork& work = works[i];
    MoonFit& fit = work.fit;
    if (!fitted(work) || !work.aliasText.empty()) continue;
    const std::string name(MoonName(fit.moon));
    if (anchorFits.empty()) {
      // Without anchors, the spacing itself has to vouch for the period. For a fitted period of
      // 1.77 days the bound is 0.4425 days, about 10.6 hours.
      if (fit.typicalSpacingDays > fit.wave.periodDays / 4.0 && work.undeterminedText.empty())
        work.undeterminedText = name + "'s readings are " + Hours(fit.typicalSpacingDays) +
                                " hours apart, more than a quarter of its fitted period of " +
                                Format("%.3f", fit.wave.periodDays) +
                                " days, and no moon is read often enough to check it by Kepler's law; " +
                                Remedy(fit.moon) + ".";
      continue;
    }
    // An anchor is judged by the other anchors, when at least two others agree on a mass.
    std::vector<const MoonFit*> reference;
    // The moon's own mass is kept out of the reference, as it would otherwise pull the mean
    // towards itself and hide a disagreement.
    for (const MoonFit* a : anchorFits)
      if (a != &fit) reference.push_back(a);
    // A single other anchor could not show which of the two is wrong. A moon that is no anchor may
    // be judged by just one.
    if (anchor[i] && reference.size() < 2) continue;
    const Mean anchors = WeightedMean(reference);
    if (!anchors.any) continue;
    bool agrees = Agrees(fit.massSolar, fit.massSigmaSolar, anchors);
    // Three outcomes are handled: the fitted period alone agrees, exactly one competitor agrees,
    // or nothing does. Where the fitted period and a competitor both agree, or several competitors
    // do, the masses cannot decide and the competitors stay.
    if (!work.competing.empty() && !work.irregular) {
      // Kepler's law decides between the competitors.
      std::vector<const Candidate*> agreeing;
      for (const Candidate& c : work.competing)
        if (c.inRange && Agrees(c.massSolar, fit.massSigmaSolar, anchors)) agreeing.push_back(&c);
      if (agrees && agreeing.empty()) {
        // Decided: what else the moon's own fit says still holds.
        work.competing.clear();
        work.undeterminedText.clear();
        JudgeAlone(work);
      } else if (!agrees && agreeing.size() == 1) {
        // The one competitor that agrees takes the place of the fitted wave. Describe has to
        // follow before the fit's period and mass are read again, and the texts are cleared
        // because they spoke of the former wave.
        work.wave = agreeing.front()->wave;
        Describe(work);
        work.competing.clear();
        work.poorFitText.clear();
        work.undeterminedText.clear();
        JudgeAlone(work);
        const double period = fit.wave.periodDays;
        // The alias belonging to the former period no longer applies, so it is worked out again. A
        // period of 3.55 days with a spacing of 1.5 lies in the band, between 1.183 and 1.775.
        work.aliasBandAlias = fit.typicalSpacingDays > period / 3.0 && fit.typicalSpacingDays < period / 2.0
                                  ? MirrorAlias(period, fit.typicalSpacingDays)
                                  : 0.0;
        // The mass has changed with the wave, and the tests below need the verdict on the new one.
        agrees = Agrees(fit.massSolar, fit.massSigmaSolar, anchors);
      } else if (!agrees && agreeing.empty()) {
        const double alias = aliasAgreeing(work, anchors.value, anchors.sigma);
        if (alias > 0.0)
          work.aliasText = name + "'s mass from its fitted period of " + Format("%.3f", fit.wave.periodDays) +
                           " days disagrees with the other moons', while a period of " + Format("%.3f", alias) +
                           " days would agree; to tell them apart, " + Remedy(fit.moon) + ".";
      }
    }
    // A moon already called undetermined or poor keeps that text and gets no second explanation.
    if (!agrees && work.undeterminedText.empty() && work.poorFitText.empty()) {
      // The period whose mass would agree, among the candidates and the aliases.
      double best = 0.0, bestOff = 1e9;
      const auto consider = [&](double period, double mass) {
        const double off = std::fabs(mass - anchors.value);
        if (Agrees(mass, fit.massSigmaSolar, anchors) && off < bestOff) bestOff = off, best = period;
      };
      for (const Candidate& c : work.candidates) consider(1.0 / c.wave.frequency, c.massSolar);
      for (double spacing : {work.shortSpacingDays, fit.typicalSpacingDays})
        for (double alias : AliasPeriods(fit.wave.periodDays, spacing))
          consider(alias, MassFor(fit.amplitudeDiameters, alias));
      // The difference is relative to the anchors: 0.0012 against 0.0010 is reported as 20 %.
      const double off = std::fabs(fit.massSolar - anchors.value) / anchors.value;
      const std::string differs = name + "'s mass from its fitted period of " + Format("%.3f", fit.wave.periodDays) +
                                  " days differs from the other moons' by " + Format("%.0f", off * 100.0) + " %";
      // An agreeing period makes this a question of aliases; without one, the readings themselves
      // are doubted.
      if (best > 0.0)
        work.aliasText = differs + ", while a period of " + Format("%.3f", best) +
                         " days would agree; to tell them apart, " + Remedy(fit.moon) + ".";
      else
        work.poorFitText = differs + "; check the readings or " + Remedy(fit.moon) + ".";
    }
    // The alias warning of a spacing between a third and half of the period
    // is withdrawn only when Kepler's law takes the period and not its alias.
    if (work.aliasBandAlias > 0.0 && agrees &&
        !Agrees(MassFor(fit.amplitudeDiameters, work.aliasBandAlias), fit.massSigmaSolar, anchors))
      work.aliasBandWithdrawn = true;
  }

  std::vector<const MoonFit*> inMean;
  for (MoonWork& work : works) {
    // The warnings have to be written before Counts looks at them and before the fit is moved into
    // the report.
    WriteWarnings(work);
    MoonFit& fit = work.fit;
    fit.inMean = Counts(fit);
    // A moon with no points, outliers or hand-left lines enters neither list, so leftOut names
    // just the moons that had something to leave out.
    if (fit.inMean)
      inMean.push_back(&fit);
    else if (fit.points > 0 || !fit.outlierLines.empty() || !fit.leftOutByHandLines.empty())
      report.leftOut.push_back(fit.moon);
    // inMean still points at the fit in works after this move. Below, only its mass, sigma and
    // moon are read through those pointers; the texts and lists now belong to the report.
    report.moons[MoonIndex(fit.moon)] = std::move(fit);
  }
  const Mean mean = WeightedMean(inMean);
  report.hasMass = mean.any;
  if (mean.any) {
    report.massSolar = mean.value;
    report.massSigmaSolar = mean.sigma;
    report.massKg = mean.value * kSunMassKg;
    report.massEarth = report.massKg / kEarthMassKg;
    const double dof = static_cast<double>(inMean.size()) - 1.0;
    // A chi-square with dof degrees of freedom has mean dof and variance 2 dof, so this asks for
    // an excess of three standard deviations. Three moons give dof 2 and a limit of 8; a single
    // moon gives 0 and is never tested.
    if (dof > 0.0 && mean.chi2 > dof + 3.0 * std::sqrt(2.0 * dof)) {
      std::vector<Moon> moons;
      std::string names;
      for (const MoonFit* fit : inMean) {
        moons.push_back(fit->moon);
        names += (names.empty() ? "" : ", ") + std::string(MoonName(fit->moon));
      }
      report.warnings.push_back(
          {"moons-disagree", "The masses from " + names +
                                 " differ by more than their uncertainties; the mean's uncertainty is widened by "
                                 "their scatter. Check the readings, or " + Remedy(moons) + "."});
    }
  } else {
    std::vector<Moon> moons(kAllMoons.begin(), kAllMoons.end());
    report.warnings.push_back({"no-mass", "No moon's period is determined by the readings, so there is no "
                                          "Jupiter's mass: " + Remedy(moons) + "."});
  }
  return report;
}

double SeenCurveAt(const WaveParams& wave, double jdUt) {
  // Written as a negated comparison so that a period that is not a number also gives the flat line
  // at the offset, like zero or a negative one.
  if (!(wave.periodDays > 0.0)) return wave.offsetDiameters;
  // With t0Jd at 0 and a period of 4 days, day 1 is a quarter turn and gives amplitude plus
  // offset.
  return wave.amplitudeDiameters * std::sin(kTwoPi * (jdUt - wave.t0Jd) / wave.periodDays) + wave.offsetDiameters;
}

double RmsResidual(const Sheet& sheet, Moon moon, const WaveParams& students) {
  double sum = 0.0;
  std::size_t n = 0;
  // The readings left out by hand are skipped just as in FitSamplesOf, so that they do not count
  // against the students' curve either.
  std::set<double> leftOutJd;
  for (const LeftOutNote& note : LeftOutNotes(sheet))
    if (note.moon == moon) leftOutJd.insert(InstantJd(note.instant));
  for (const Reading& row : sheet.rows) {
    const MoonCell& cell = row.moons[MoonIndex(moon)];
    if (cell.kind != MoonCell::Kind::Number || (!leftOutJd.empty() && leftOutJd.count(InstantJd(row.instant))))
      continue;
    const double r = cell.diameters - SeenCurveAt(students, InstantJd(row.instant));
    sum += r * r;
    ++n;
  }
  // No readings give 0.0, the same as a perfect curve, so a caller that cares must check for
  // readings itself.
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

MoonFit RefineFrom(const Sheet& sheet, Moon moon, const WaveParams& students) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  std::vector<int> leftOutByHand;
  const Samples samples = detail::FitSamplesOf(sheet, geometry, moon, &leftOutByHand);
  // Only the students' period steers the fit: the search is held to within a quarter of it, so 4
  // days allows 3 to 5. The longer period gives the lower frequency and therefore comes first.
  // Without a positive period the search is not narrowed.
  MoonFit fit = !(students.periodDays > 0.0)
                    ? Finish(FitSamples(samples, moon))
                    : Finish(FitSamples(samples, moon, 1.0 / (1.25 * students.periodDays),
                                        1.0 / (0.75 * students.periodDays)));
  fit.leftOutByHandLines = std::move(leftOutByHand);
  return fit;
}

Periodogram ComputePeriodogram(const Sheet& sheet, Moon moon) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  return detail::PeriodogramOf(detail::FitSamplesOf(sheet, geometry, moon));
}

// A caller that has already searched can pass the result as done, and its frequencies and power
// are used as they are; null makes the search run here.
Periodogram detail::PeriodogramOf(const Samples& samples, const Search* done) {
  Periodogram periodogram;
  const double spacing = detail::TypicalSpacingDays(samples);
  const double shortSpacing = detail::ShortSpacingDays(samples);
  // Too few samples or no positive spacing give an empty periodogram; a spacing of zero would also
  // make the upper frequency below infinite.
  if (samples.size() < static_cast<std::size_t>(kMinFitPoints) || !(shortSpacing > 0.0)) return periodogram;
  // The shortest period searched is twice the short spacing, so readings half a day apart reach
  // down to 1 day.
  const detail::Search search =
      done ? *done : detail::SearchPeriod(samples, Frame::Full, 1.0 / kMaxSearchPeriodDays, 1.0 / (2.0 * shortSpacing));
  for (std::size_t i = 0; i < search.frequencies.size(); ++i) {
    periodogram.periodsDays.push_back(1.0 / search.frequencies[i]);
    periodogram.power.push_back(search.power[i]);
  }
  // When no period was found, the power is still returned while the chosen period and its aliases
  // keep their initial values. The aliases follow from the typical spacing, not the short one that
  // bounds the search.
  if (search.found) {
    periodogram.chosenPeriodDays = 1.0 / search.best.frequency;
    periodogram.aliasPeriodsDays = AliasPeriods(periodogram.chosenPeriodDays, spacing);
  }
  return periodogram;
}

}  // namespace analysis
