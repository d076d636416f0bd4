#include "analysis/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "analysis/wavefit.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"

namespace analysis {
namespace {

using detail::Frame;
using detail::Samples;
using detail::Wave;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Days from the Julian Day to the theory's epoch, 2000 January 1.5.
constexpr double kJ2000 = 2451545.0;
// The robust standard deviation of normally spread residuals is this times
// their median absolute deviation.
constexpr double kMadToSigma = 1.4826;
// Rounds of leaving out outliers and fitting again.
constexpr int kOutlierRounds = 5;
// Alias orders k of 1 / |k / spacing +- 1 / P| that are considered.
constexpr int kAliasOrders = 3;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Hours(double days) {
  const double hours = days * 24.0;
  return hours >= 1.0 ? Format("%.0f", hours) : Format("%.1f", hours);
}

std::string LineList(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
  return text;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
  double m = values[middle];
  if (values.size() % 2 == 0) {
    const double below = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    m = 0.5 * (m + below);
  }
  return m;
}

// The periods a period P can be mistaken for at a spacing s: 1 / |k/s +- 1/P|.
std::vector<double> AliasPeriods(double period, double spacing) {
  std::vector<double> aliases;
  if (!(period > 0.0) || !(spacing > 0.0)) return aliases;
  for (int k = 1; k <= kAliasOrders; ++k) {
    for (int sign : {-1, 1}) {
      const double f = std::fabs(k / spacing + sign / period);
      if (!(f > 0.0)) continue;
      const double alias = 1.0 / f;
      if (std::isfinite(alias) && std::fabs(alias - period) > 1e-6 * period) aliases.push_back(alias);
    }
  }
  std::sort(aliases.begin(), aliases.end(), std::greater<double>());
  return aliases;
}

// A spacing that tells the periods apart: a quarter of the shortest of the
// spacing and the periods in question, in whole hours.
int DecidingHours(double spacing, double period, double alias) {
  const double shortest = std::min({spacing, period, alias});
  return std::max(1, static_cast<int>(std::floor(shortest * 24.0 / 4.0)));
}

// Kepler's third law with the sidereal period for a wave's amplitude and
// synodic period.
double MassFor(double amplitudeDiameters, double synodicPeriodDays) {
  return KeplerMassSolar(2.0 * amplitudeDiameters, SiderealFromSynodic(synodicPeriodDays));
}

// The seen wave's start: the full wave's phase at each reading, fitted by a
// straight line in UT.
Wave SeenStart(const Samples& samples, const Wave& full, const std::vector<bool>& use) {
  double n = 0, st = 0, sp = 0, stt = 0, stp = 0, tMin = 0, tMax = 0;
  bool first = true;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!use[i]) continue;
    if (first) tMin = tMax = samples.jd[i], first = false;
    tMin = std::min(tMin, samples.jd[i]);
    tMax = std::max(tMax, samples.jd[i]);
  }
  const double tRef = 0.5 * (tMin + tMax);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!use[i]) continue;
    const double t = samples.jd[i] - tRef;
    const double phase = kTwoPi * full.frequency * (samples.tau[i] - full.tRef) + full.phase + samples.turn[i];
    n += 1;
    st += t;
    sp += phase;
    stt += t * t;
    stp += t * phase;
  }
  Wave seen = full;
  seen.tRef = tRef;
  const double denominator = n * stt - st * st;
  if (denominator > 0.0) {
    const double slope = (n * stp - st * sp) / denominator;
    seen.frequency = slope / kTwoPi;
    seen.phase = std::remainder((sp - slope * st) / n, kTwoPi);
  }
  return seen;
}

// One moon's fit on its own, searching frequencies fMin to fMax; fMin and
// fMax of 0 mean the standard range (40 days to twice the spacing).
MoonFit FitSamples(const Samples& samples, Moon moon, double fMin = 0.0, double fMax = 0.0) {
  MoonFit fit;
  fit.moon = moon;
  const std::string name(MoonName(moon));
  const std::size_t n = samples.size();
  fit.points = static_cast<int>(n);
  fit.typicalSpacingDays = detail::TypicalSpacingDays(samples);
  if (n < static_cast<std::size_t>(kMinFitPoints)) {
    fit.warnings.push_back({"few-points", name + " has " + (n == 0 ? std::string("no readings") :
                                                            std::to_string(n) + (n == 1 ? " reading" : " readings")) +
                                              "; a fit needs at least " + std::to_string(kMinFitPoints) + "."});
    return fit;
  }
  const double spacing = fit.typicalSpacingDays;
  if (fMin <= 0.0) fMin = 1.0 / kMaxSearchPeriodDays;
  if (fMax <= 0.0) fMax = 1.0 / (2.0 * spacing);
  if (!(fMax > fMin)) {
    fit.warnings.push_back({"alias", name + "'s readings are " + Hours(spacing) +
                                         " hours apart: no period up to 40 days can be told from its aliases; "
                                         "take readings " + std::to_string(DecidingHours(spacing, 40.0, 40.0)) +
                                         " hours or less apart."});
    return fit;
  }
  std::vector<bool> use(n, true);
  const detail::Search search = detail::SearchPeriod(samples, Frame::Full, fMin, fMax, use);
  if (!search.found) {
    fit.warnings.push_back({"few-points", name + "'s readings do not vary; there is no wave to fit."});
    return fit;
  }
  // Fit, leave out the readings beyond the outlier limit, fit again.
  Wave wave = detail::RefineWave(samples, Frame::Full, search.best, use);
  for (int round = 0; round < kOutlierRounds; ++round) {
    std::vector<double> residuals(n), usedResiduals;
    for (std::size_t i = 0; i < n; ++i) {
      residuals[i] = samples.x[i] - detail::WaveValue(wave, samples, i, Frame::Full);
      if (use[i]) usedResiduals.push_back(residuals[i]);
    }
    const double centre = Median(usedResiduals);
    for (double& r : usedResiduals) r = std::fabs(r - centre);
    const double sigma = std::max(kMinRobustSigmaDiameters, kMadToSigma * Median(usedResiduals));
    std::vector<bool> next(n);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      next[i] = std::fabs(residuals[i]) <= kOutlierRobustSigmas * sigma;
      kept += next[i];
    }
    if (next == use || kept < static_cast<std::size_t>(kMinFitPoints)) break;
    use = next;
    wave = detail::RefineWave(samples, Frame::Full, wave, use);
  }
  std::size_t used = 0;
  double first = 0, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!use[i]) {
      fit.outlierLines.push_back(samples.line[i]);
      continue;
    }
    if (used == 0) first = last = samples.jd[i];
    first = std::min(first, samples.jd[i]);
    last = std::max(last, samples.jd[i]);
    ++used;
  }
  fit.points = static_cast<int>(used);
  fit.spanDays = last - first;
  if (!(wave.frequency > 0.0) || !std::isfinite(wave.frequency)) {
    fit.warnings.push_back({"few-points", name + "'s readings could not be fitted by a wave."});
    return fit;
  }
  fit.fitted = true;

  const double f = wave.frequency;
  const double fSidereal = f + 1.0 / kJupiterPeriodDays;
  fit.wave = WaveParams{wave.amplitude, 1.0 / f, wave.tRef - wave.phase / (kTwoPi * f) + kJ2000, wave.offset};
  fit.periodSiderealDays = 1.0 / fSidereal;
  fit.periodSiderealSigmaDays = wave.frequencySigma / (fSidereal * fSidereal);
  fit.amplitudeDiameters = wave.amplitude;
  fit.amplitudeSigmaDiameters = wave.amplitudeSigma;
  fit.rmsDiameters = wave.rms;

  const Wave seen = detail::RefineWave(samples, Frame::Seen, SeenStart(samples, wave, use), use);
  if (seen.frequency > 0.0 && std::isfinite(seen.frequency)) {
    fit.seenWave = WaveParams{seen.amplitude, 1.0 / seen.frequency,
                              seen.tRef - seen.phase / (kTwoPi * seen.frequency), seen.offset};
    fit.periodSeenDays = 1.0 / seen.frequency;
    fit.periodSeenSigmaDays = seen.frequencySigma / (seen.frequency * seen.frequency);
  }

  // Kepler's third law: a in AU, P in years, M = a^3 / P^2 in solar masses.
  fit.radiusJupiterRadii = 2.0 * wave.amplitude;
  fit.radiusKm = fit.radiusJupiterRadii * kJupiterRadiusKm;
  fit.radiusAu = fit.radiusKm / kAuKm;
  fit.massSolar = KeplerMassSolar(fit.radiusJupiterRadii, fit.periodSiderealDays);
  const double relA = wave.amplitude > 0.0 ? wave.amplitudeSigma / wave.amplitude : 0.0;
  const double relP = fit.periodSiderealSigmaDays / fit.periodSiderealDays;
  fit.massSigmaSolar = fit.massSolar * std::hypot(3.0 * relA, 2.0 * relP);
  fit.massKg = fit.massSolar * kSunMassKg;

  const double period = fit.wave.periodDays;
  if (fit.spanDays < kMinSpanPeriods * period)
    fit.warnings.push_back({"short-span", name + "'s readings span " + Format("%.1f", fit.spanDays) +
                                              " days, less than 1.5 periods (" + Format("%.1f", 1.5 * period) +
                                              " days); the period is uncertain."});
  if (!fit.outlierLines.empty()) {
    const std::size_t k = fit.outlierLines.size();
    fit.warnings.push_back({"outliers", std::to_string(k) + (k == 1 ? " reading" : " readings") + " of " + name +
                                            (k == 1 ? " lies" : " lie") +
                                            " more than 3.5 robust standard deviations from the curve and " +
                                            (k == 1 ? "was" : "were") + " left out: line" + (k == 1 ? " " : "s ") +
                                            LineList(fit.outlierLines) + "."});
  }
  if (spacing > period / 3.0) {
    // The alias the search could not reach: the longest one below its range.
    const std::vector<double> aliases = AliasPeriods(period, spacing);
    double alias = 0.0;
    for (double a : aliases)
      if (a < 2.0 * spacing && a > alias) alias = a;
    if (alias <= 0.0 && !aliases.empty()) alias = aliases.front();
    fit.warnings.push_back({"alias", name + "'s readings are " + Hours(spacing) +
                                         " hours apart, more than a third of the fitted period of " +
                                         Format("%.3f", period) + " days, so the period may be an alias of " +
                                         Format("%.3f", alias) + " days; take readings " +
                                         std::to_string(DecidingHours(spacing, period, alias)) +
                                         " hours or less apart."});
  }
  return fit;
}

// The weighted mean of masses with its uncertainty; the uncertainty grows
// by the scatter when the moons disagree more than their own uncertainties say.
struct Mean {
  bool any = false;
  double value = 0.0;
  double sigma = 0.0;
};
Mean WeightedMean(const std::vector<const MoonFit*>& fits) {
  Mean mean;
  double sw = 0.0, swm = 0.0;
  for (const MoonFit* fit : fits) {
    const double sigma = std::max(fit->massSigmaSolar, 1e-12 * fit->massSolar);
    const double w = 1.0 / (sigma * sigma);
    sw += w;
    swm += w * fit->massSolar;
  }
  if (fits.empty() || !(sw > 0.0)) return mean;
  mean.any = true;
  mean.value = swm / sw;
  mean.sigma = 1.0 / std::sqrt(sw);
  if (fits.size() > 1) {
    double chi2 = 0.0;
    for (const MoonFit* fit : fits) {
      const double sigma = std::max(fit->massSigmaSolar, 1e-12 * fit->massSolar);
      chi2 += std::pow((fit->massSolar - mean.value) / sigma, 2);
    }
    const double ratio = chi2 / static_cast<double>(fits.size() - 1);
    if (ratio > 1.0) mean.sigma *= std::sqrt(ratio);
  }
  return mean;
}

}  // namespace

double KeplerMassSolar(double radiusJupiterRadii, double siderealPeriodDays) {
  const double a = radiusJupiterRadii * kJupiterRadiusKm / kAuKm;
  const double years = siderealPeriodDays / kYearDays;
  return a * a * a / (years * years);
}

double SiderealFromSynodic(double synodicPeriodDays) {
  return 1.0 / (1.0 / synodicPeriodDays + 1.0 / kJupiterPeriodDays);
}

bool MoonFit::HasWarning(const std::string& code) const {
  return std::any_of(warnings.begin(), warnings.end(), [&](const FitWarning& w) { return w.code == code; });
}

double MoonFit::ValueAt(double jdUt) const {
  if (!fitted) return 0.0;
  const long double jde = ephemeris::DynamicalJulianDay(static_cast<long double>(jdUt));
  const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
  const double tau = static_cast<double>(view.tau);
  const double turn = static_cast<double>(view.turnDeg) * std::numbers::pi / 180.0;
  return wave.amplitudeDiameters * std::sin(kTwoPi * (tau - (wave.t0Jd - kJ2000)) / wave.periodDays + turn) +
         wave.offsetDiameters;
}

MoonFit FitMoon(const Sheet& sheet, Moon moon) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  return FitSamples(detail::CollectSamples(sheet, geometry, moon), moon);
}

FitReport FitSheet(const Sheet& sheet) {
  FitReport report;
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  for (Moon moon : kAllMoons)
    report.moons[MoonIndex(moon)] = FitSamples(detail::CollectSamples(sheet, geometry, moon), moon);

  // A moon whose mass disagrees with the other moons' while one of its
  // aliases would agree is taken for an alias too.
  const auto counted = [](const MoonFit& fit) {
    return fit.fitted && !fit.HasWarning("alias") && !fit.HasWarning("few-points");
  };
  std::array<std::optional<FitWarning>, 4> massAliases;
  for (MoonFit& fit : report.moons) {
    if (!counted(fit)) continue;
    std::vector<const MoonFit*> others;
    for (const MoonFit& other : report.moons)
      if (&other != &fit && counted(other)) others.push_back(&other);
    const Mean otherMean = WeightedMean(others);
    if (!otherMean.any) continue;
    const double disagreement = std::fabs(fit.massSolar - otherMean.value) / otherMean.value;
    if (disagreement <= kMassDisagreement) continue;
    double best = 0.0, bestOff = kAliasAgreement;
    for (double alias : AliasPeriods(fit.wave.periodDays, fit.typicalSpacingDays)) {
      const double off = std::fabs(MassFor(fit.amplitudeDiameters, alias) - otherMean.value) / otherMean.value;
      if (off <= bestOff) {
        bestOff = off;
        best = alias;
      }
    }
    if (best <= 0.0) continue;
    massAliases[MoonIndex(fit.moon)] = FitWarning{
        "alias", std::string(MoonName(fit.moon)) + "'s mass differs from the other moons' by " +
                     Format("%.0f", disagreement * 100.0) + " %, while the alias period of " + Format("%.3f", best) +
                     " days would agree within 5 %; take readings " +
                     std::to_string(DecidingHours(fit.typicalSpacingDays, fit.wave.periodDays, best)) +
                     " hours or less apart."};
  }
  for (MoonFit& fit : report.moons)
    if (massAliases[MoonIndex(fit.moon)]) fit.warnings.push_back(*massAliases[MoonIndex(fit.moon)]);

  std::vector<const MoonFit*> inMean;
  for (MoonFit& fit : report.moons) {
    fit.inMean = counted(fit);
    if (fit.inMean)
      inMean.push_back(&fit);
    else if (fit.points > 0 || !fit.outlierLines.empty())
      report.leftOut.push_back(fit.moon);
  }
  const Mean mean = WeightedMean(inMean);
  report.hasMass = mean.any;
  if (mean.any) {
    report.massSolar = mean.value;
    report.massSigmaSolar = mean.sigma;
    report.massKg = mean.value * kSunMassKg;
    report.massEarth = report.massKg / kEarthMassKg;
  }
  return report;
}

double SeenCurveAt(const WaveParams& wave, double jdUt) {
  if (!(wave.periodDays > 0.0)) return wave.offsetDiameters;
  return wave.amplitudeDiameters * std::sin(kTwoPi * (jdUt - wave.t0Jd) / wave.periodDays) + wave.offsetDiameters;
}

double RmsResidual(const Sheet& sheet, Moon moon, const WaveParams& students) {
  double sum = 0.0;
  std::size_t n = 0;
  for (const Reading& row : sheet.rows) {
    const MoonCell& cell = row.moons[MoonIndex(moon)];
    if (cell.kind != MoonCell::Kind::Number) continue;
    const double r = cell.diameters - SeenCurveAt(students, InstantJd(row.instant));
    sum += r * r;
    ++n;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

MoonFit RefineFrom(const Sheet& sheet, Moon moon, const WaveParams& students) {
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  const Samples samples = detail::CollectSamples(sheet, geometry, moon);
  if (!(students.periodDays > 0.0)) return FitSamples(samples, moon);
  return FitSamples(samples, moon, 1.0 / (1.25 * students.periodDays), 1.0 / (0.75 * students.periodDays));
}

Periodogram ComputePeriodogram(const Sheet& sheet, Moon moon) {
  Periodogram periodogram;
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  const Samples samples = detail::CollectSamples(sheet, geometry, moon);
  const double spacing = detail::TypicalSpacingDays(samples);
  if (samples.size() < static_cast<std::size_t>(kMinFitPoints) || !(spacing > 0.0)) return periodogram;
  const detail::Search search =
      detail::SearchPeriod(samples, Frame::Full, 1.0 / kMaxSearchPeriodDays, 1.0 / (2.0 * spacing));
  for (std::size_t i = 0; i < search.frequencies.size(); ++i) {
    periodogram.periodsDays.push_back(1.0 / search.frequencies[i]);
    periodogram.power.push_back(search.power[i]);
  }
  if (search.found) {
    periodogram.chosenPeriodDays = 1.0 / search.best.frequency;
    periodogram.aliasPeriodsDays = AliasPeriods(periodogram.chosenPeriodDays, spacing);
  }
  return periodogram;
}

}  // namespace analysis
