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
// Alias orders k of 1 / |k / spacing +- 1 / P| that are considered.
constexpr int kAliasOrders = 3;
// The theory's sidereal periods, days, for the advice on how to read.
constexpr double kNominalPeriodDays[] = {1.769138, 3.551181, 7.154553, 16.689018};
// The spectral window: peaks at least this high (1 at zero frequency) make
// aliases of the chosen peak; at most this many; the window is computed
// from at most this many readings within this many days of the first.
constexpr double kWindowPeak = 0.25;
constexpr std::size_t kWindowPeaks = 6;
constexpr std::size_t kWindowReadings = 2000;
constexpr double kWindowDays = 60.0;
constexpr std::size_t kMaxWindowFrequencies = 20000;
// Candidates within the searched range at least this high against the
// chosen peak are refined: one may fit better than the chosen peak.
constexpr double kRefinedPower = 0.3;
// An alias below the search floor that leaves less than this share of the
// chosen fit's squared residuals fits clearly better.
constexpr double kClearlyBetterRss = 0.5;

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

// The mirror alias 1 / |1/s - 1/P| of a period P at a spacing s.
double MirrorAlias(double period, double spacing) {
  const double f = std::fabs(1.0 / spacing - 1.0 / period);
  return f > 0.0 ? 1.0 / f : 0.0;
}

// What a group should do so that the moons' periods are told apart: read
// every H hours, a quarter of the shortest period, for at least D days,
// one and a half times the longest.
std::string Remedy(const std::vector<Moon>& moons) {
  double shortest = 1e9, longest = 0.0;
  for (Moon moon : moons) {
    shortest = std::min(shortest, kNominalPeriodDays[MoonIndex(moon)]);
    longest = std::max(longest, kNominalPeriodDays[MoonIndex(moon)]);
  }
  if (moons.empty()) return "";
  const int hours = std::max(1, static_cast<int>(std::floor(shortest * 24.0 / 4.0)));
  const int days = static_cast<int>(std::ceil(1.5 * longest));
  return "read every " + std::to_string(hours) + " hours for at least " + std::to_string(days) + " days";
}
std::string Remedy(Moon moon) { return Remedy(std::vector<Moon>{moon}); }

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
  MoonFit fit;
  Samples samples;
  std::vector<bool> use;
  double fMin = 0.0, fMax = 0.0;       // the searched range, cycles per day
  double shortSpacingDays = 0.0;       // the spacing a fifth of the gaps have
  Wave wave;                           // the chosen full wave
  std::vector<Candidate> competing;    // candidates the readings cannot tell from the chosen one
  std::vector<Candidate> candidates;   // every candidate tried, competing or not
  bool irregular = false;              // the fit reached a bound or its covariance is not regular
  bool manyLeftOut = false;            // more than a tenth of the readings left out
  double sigmaScale = 1.0;             // the uncertainties from the fit times this (the sheet's scatter)
  double aliasBandAlias = 0.0;         // the mirror alias when P/3 < spacing < P/2, else 0
  bool aliasBandWithdrawn = false;
  std::string aliasText, poorFitText, undeterminedText;
};

// The share of gaps between consecutive readings at most a fifth of the period.
double ShareOfShortGaps(const Samples& samples, double period) {
  std::vector<double> t = samples.jd;
  std::sort(t.begin(), t.end());
  if (t.size() < 2) return 0.0;
  std::size_t shortGaps = 0;
  for (std::size_t i = 1; i < t.size(); ++i) shortGaps += t[i] - t[i - 1] <= period / 5.0;
  return static_cast<double>(shortGaps) / static_cast<double>(t.size() - 1);
}

double SpanOf(const Samples& samples, const std::vector<bool>& use) {
  double first = 0, last = 0;
  bool any = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!use[i]) continue;
    if (!any) first = last = samples.jd[i], any = true;
    first = std::min(first, samples.jd[i]);
    last = std::max(last, samples.jd[i]);
  }
  return last - first;
}

// The fit's figures from the chosen full wave: periods, radius, mass and
// their uncertainties, widened by the systematic floor.
void Describe(MoonWork& work) {
  MoonFit& fit = work.fit;
  const Wave& wave = work.wave;
  fit.fitted = true;
  const double f = wave.frequency;
  const double fSidereal = f + 1.0 / kJupiterPeriodDays;
  // The theory's own small deviations from one wave: a phase error spread
  // over the span and a share of the amplitude.
  const double span = std::max(fit.spanDays, 1e-3);
  const double frequencySigma =
      std::hypot(work.sigmaScale * wave.frequencySigma, kSystematicPhaseRad / (kTwoPi * span));
  const double amplitudeSigma =
      std::hypot(work.sigmaScale * wave.amplitudeSigma, kSystematicAmplitude * wave.amplitude);
  fit.wave = WaveParams{wave.amplitude, 1.0 / f, wave.tRef - wave.phase / (kTwoPi * f) + kJ2000, wave.offset};
  fit.periodSiderealDays = 1.0 / fSidereal;
  fit.periodSiderealSigmaDays = frequencySigma / (fSidereal * fSidereal);
  fit.amplitudeDiameters = wave.amplitude;
  fit.amplitudeSigmaDiameters = amplitudeSigma;
  fit.rmsDiameters = wave.rms;

  // Kepler's third law: a in AU, P in years, M = a^3 / P^2 in solar masses.
  fit.radiusJupiterRadii = 2.0 * wave.amplitude;
  fit.radiusKm = fit.radiusJupiterRadii * kJupiterRadiusKm;
  fit.radiusAu = fit.radiusKm / kAuKm;
  fit.massSolar = KeplerMassSolar(fit.radiusJupiterRadii, fit.periodSiderealDays);
  const double relA = wave.amplitude > 0.0 ? amplitudeSigma / wave.amplitude : 0.0;
  const double relP = fit.periodSiderealSigmaDays / fit.periodSiderealDays;
  fit.massSigmaSolar = fit.massSolar * std::hypot(3.0 * relA, 2.0 * relP);
  fit.massKg = fit.massSolar * kSunMassKg;
  work.irregular = wave.atBound || !wave.regular;
}

// The seen wave (g = 0, tau = t) of the chosen full wave, fitted once the
// full wave is final.
void DescribeSeen(MoonWork& work) {
  MoonFit& fit = work.fit;
  fit.seenWave = WaveParams{};
  fit.periodSeenDays = fit.periodSeenSigmaDays = 0.0;
  if (!fit.fitted) return;
  const double span = std::max(fit.spanDays, 1e-3);
  const Wave seen =
      detail::RefineWave(work.samples, Frame::Seen, SeenStart(work.samples, work.wave, work.use), work.use);
  if (seen.frequency > 0.0 && std::isfinite(seen.frequency)) {
    fit.seenWave = WaveParams{seen.amplitude, 1.0 / seen.frequency,
                              seen.tRef - seen.phase / (kTwoPi * seen.frequency), seen.offset};
    fit.periodSeenDays = 1.0 / seen.frequency;
    const double seenSigma =
        std::hypot(work.sigmaScale * seen.frequencySigma, kSystematicPhaseRad / (kTwoPi * span));
    fit.periodSeenSigmaDays = seenSigma / (seen.frequency * seen.frequency);
  }
}

// The variance the chosen fit's residuals give one reading.
double ResidualVariance(const Wave& wave, std::size_t n) {
  return std::max(wave.rss / static_cast<double>(n > 4 ? n - 4 : 1), 0.01 * 0.01 / 12.0);
}

// The candidates that compete with the chosen wave: the periodogram's other
// peaks and the chosen peak's aliases through the spectral window of the
// instants (and the mirror aliases of the spacings), each fitted on its own.
void FindCandidates(MoonWork& work, const detail::Search& search) {
  work.candidates.clear();
  work.competing.clear();
  const Samples& s = work.samples;
  const std::vector<std::size_t> used = detail::UsedIndices(s, work.use);
  const std::size_t n = used.size();
  const double span = std::max(work.fit.spanDays, 1e-3);
  const double f = work.wave.frequency;
  const double period = 1.0 / f;
  const double chosenPower = detail::GlsPower(s, Frame::Full, used, f, 0.0, 1).front();

  // Aliases beyond the search floor compete on equal terms only when the
  // readings are more than a quarter of the period apart: closer readings
  // favour the period they sample over its aliases shorter than the spacing,
  // unless an alias leaves clearly smaller residuals.
  const bool belowFloor = work.fit.typicalSpacingDays > period / 4.0;
  std::vector<double> frequencies(search.peaks.begin(), search.peaks.end());
  // The spectral window's peaks from the earliest readings: the pattern of
  // the instants, not their span, makes its peaks.
  std::vector<std::size_t> window = used;
  std::sort(window.begin(), window.end(), [&](std::size_t a, std::size_t b) { return s.jd[a] < s.jd[b]; });
  const double windowEnd = s.jd[window.front()] + kWindowDays;
  while (window.size() > kWindowReadings || (window.size() > 2 && s.jd[window.back()] > windowEnd)) window.pop_back();
  const double windowSpan = s.jd[window.back()] - s.jd[window.front()];
  if (windowSpan > 0.0 && work.shortSpacingDays > 0.0) {
    const double fTop = 1.05 / work.shortSpacingDays;
    const double step = std::max(1.0 / (5.0 * windowSpan), fTop / static_cast<double>(kMaxWindowFrequencies));
    const std::size_t count = static_cast<std::size_t>(fTop / step) + 2;
    const std::vector<double> w = detail::SpectralWindow(s, window, 0.0, step, count);
    std::vector<std::pair<double, double>> peaks;  // (height, frequency)
    for (std::size_t j = 1; j + 1 < count; ++j) {
      const double fw = step * static_cast<double>(j);
      if (w[j] >= w[j - 1] && w[j] > w[j + 1] && w[j] >= kWindowPeak && fw > 1.5 / windowSpan)
        peaks.emplace_back(w[j], fw);
    }
    std::sort(peaks.begin(), peaks.end(), std::greater<>());
    for (std::size_t k = 0; k < peaks.size() && k < kWindowPeaks; ++k) {
      frequencies.push_back(f + peaks[k].second);
      frequencies.push_back(std::fabs(peaks[k].second - f));
    }
  }
  for (double spacing : {work.shortSpacingDays, work.fit.typicalSpacingDays})
    for (double alias : AliasPeriods(period, spacing)) frequencies.push_back(1.0 / alias);

  const double variance = ResidualVariance(work.wave, n);
  std::vector<double> tried;
  for (double fc : frequencies) {
    if (!(fc >= work.fMin) || std::fabs(fc - f) < 0.5 / span) continue;
    const bool inRange = fc <= work.fMax;
    if (std::any_of(tried.begin(), tried.end(), [&](double t) { return std::fabs(t - fc) < 0.5 / span; })) continue;
    tried.push_back(fc);
    Candidate c;
    c.inRange = inRange;
    c.power = detail::GlsPower(s, Frame::Full, used, fc, 0.0, 1).front();
    // A candidate high enough to compete, or within the range and high
    // enough to fit better once refined, is refined.
    const Wave start = detail::WaveAtFrequency(s, Frame::Full, used, fc, work.wave.tRef);
    c.wave = start;
    if (c.power >= (inRange ? kRefinedPower : kCompetingPower) * chosenPower) {
      c.wave = detail::RefineWave(s, Frame::Full, start, work.use, std::max(work.fMin, fc - 0.5 / span),
                                  fc + 0.5 / span);
      if (!(c.wave.amplitude > 0.0) || !std::isfinite(c.wave.rss)) c.wave = start;
    }
    // A candidate that ran to the chosen peak, or to the edge of its own
    // neighbourhood, is no other period.
    if (std::fabs(c.wave.frequency - f) < 0.5 / span || c.wave.atBound) continue;
    c.deltaChi2 = (c.wave.rss - work.wave.rss) / variance;
    c.massSolar = MassFor(c.wave.amplitude, 1.0 / c.wave.frequency);
    work.candidates.push_back(c);
    // Below the search floor, with readings closer than a quarter of the
    // period, an alias competes only when it fits clearly better.
    const bool close = c.deltaChi2 < kCompetingChi2;
    const bool clearlyBetter = c.wave.rss < kClearlyBetterRss * work.wave.rss;
    if (c.power >= kCompetingPower * chosenPower && (inRange || belowFloor ? close : clearlyBetter))
      work.competing.push_back(c);
  }
}

// One moon's fit on its own, searching frequencies fMin to fMax; fMin and
// fMax of 0 mean the standard range (40 days to twice the spacing a fifth
// of the gaps have).
MoonWork FitSamples(const Samples& samples, Moon moon, double fMin = 0.0, double fMax = 0.0) {
  MoonWork work;
  work.samples = samples;
  MoonFit& fit = work.fit;
  fit.moon = moon;
  const std::string name(MoonName(moon));
  const std::size_t n = samples.size();
  fit.points = static_cast<int>(n);
  fit.typicalSpacingDays = detail::TypicalSpacingDays(samples);
  if (n < static_cast<std::size_t>(kMinFitPoints)) {
    fit.warnings.push_back({"few-points", name + " has " + (n == 0 ? std::string("no readings") :
                                                            std::to_string(n) + (n == 1 ? " reading" : " readings")) +
                                              "; a fit needs at least " + std::to_string(kMinFitPoints) + ": " +
                                              Remedy(moon) + "."});
    return work;
  }
  work.shortSpacingDays = detail::ShortSpacingDays(samples);
  const double spacing = work.shortSpacingDays;
  if (fMin <= 0.0) fMin = 1.0 / kMaxSearchPeriodDays;
  if (fMax <= 0.0) fMax = spacing > 0.0 ? 1.0 / (2.0 * spacing) : 0.0;
  work.fMin = fMin;
  work.fMax = fMax;
  if (!(fMax > fMin)) {
    fit.warnings.push_back({"alias", name + "'s readings are " + Hours(spacing) +
                                         " hours apart: no period up to 40 days can be told from its aliases; " +
                                         Remedy(moon) + "."});
    return work;
  }
  work.use.assign(n, true);
  const detail::Search search = detail::SearchPeriod(samples, Frame::Full, fMin, fMax, work.use);
  if (!search.found) {
    fit.warnings.push_back({"few-points", name + "'s readings do not vary; there is no wave to fit."});
    return work;
  }
  // Fit, leave out the readings beyond the outlier limit once, fit again.
  Wave wave = detail::RefineWave(samples, Frame::Full, search.best, work.use, fMin, fMax);
  {
    std::vector<double> residuals(n);
    for (std::size_t i = 0; i < n; ++i) residuals[i] = samples.x[i] - detail::WaveValue(wave, samples, i, Frame::Full);
    const double centre = Median(residuals);
    std::vector<double> deviations(n);
    for (std::size_t i = 0; i < n; ++i) deviations[i] = std::fabs(residuals[i] - centre);
    const double sigma = std::max(kMinRobustSigmaDiameters, kMadToSigma * Median(deviations));
    std::vector<bool> next(n);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      next[i] = deviations[i] <= kOutlierRobustSigmas * sigma;
      kept += next[i];
    }
    if (kept < n && kept >= static_cast<std::size_t>(kMinFitPoints)) {
      work.use = next;
      wave = detail::RefineWave(samples, Frame::Full, wave, work.use, fMin, fMax);
    }
  }
  std::size_t used = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (work.use[i])
      ++used;
    else
      fit.outlierLines.push_back(samples.line[i]);
  }
  fit.points = static_cast<int>(used);
  fit.spanDays = SpanOf(samples, work.use);
  if (!(wave.frequency > 0.0) || !std::isfinite(wave.frequency) || !std::isfinite(wave.amplitude)) {
    fit.warnings.push_back({"few-points", name + "'s readings could not be fitted by a wave."});
    return work;
  }
  work.manyLeftOut = static_cast<double>(n - used) > kMaxLeftOutShare * static_cast<double>(n);
  work.wave = wave;
  Describe(work);
  FindCandidates(work, search);
  // A competitor within the searched range that fits better is taken.
  for (const Candidate& c : work.candidates) {
    if (c.inRange && c.deltaChi2 < 0.0 && c.wave.frequency <= fMax && !c.wave.atBound &&
        c.wave.rss < work.wave.rss) {
      work.wave = c.wave;
    }
  }
  if (work.wave.frequency != wave.frequency) {
    Describe(work);
    FindCandidates(work, search);
  }
  const double period = fit.wave.periodDays;
  const double bandSpacing = fit.typicalSpacingDays;
  if (bandSpacing > period / 3.0 && bandSpacing < period / 2.0) work.aliasBandAlias = MirrorAlias(period, bandSpacing);
  return work;
}

// The weighted mean of masses with its uncertainty; the uncertainty grows
// by the scatter when the moons disagree more than their own uncertainties say.
struct Mean {
  bool any = false;
  double value = 0.0;
  double sigma = 0.0;
  double chi2 = 0.0;  // the masses' scatter about the mean, in their uncertainties
};
Mean WeightedMean(const std::vector<const MoonFit*>& fits) {
  Mean mean;
  double sw = 0.0, swm = 0.0;
  for (const MoonFit* fit : fits) {
    if (!(fit->massSigmaSolar > 0.0)) continue;
    const double w = 1.0 / (fit->massSigmaSolar * fit->massSigmaSolar);
    sw += w;
    swm += w * fit->massSolar;
  }
  if (fits.empty() || !(sw > 0.0)) return mean;
  mean.any = true;
  mean.value = swm / sw;
  mean.sigma = 1.0 / std::sqrt(sw);
  if (fits.size() > 1) {
    for (const MoonFit* fit : fits)
      if (fit->massSigmaSolar > 0.0) mean.chi2 += std::pow((fit->massSolar - mean.value) / fit->massSigmaSolar, 2);
    const double ratio = mean.chi2 / static_cast<double>(fits.size() - 1);
    if (ratio > 1.0) mean.sigma *= std::sqrt(ratio);
  }
  return mean;
}

// Whether a mass agrees with the anchors' within max(3 sigma, 2 %).
bool Agrees(double mass, double sigma, const Mean& anchors) {
  const double limit = std::max(3.0 * std::hypot(sigma, anchors.sigma), kKeplerAgreement * anchors.value);
  return std::fabs(mass - anchors.value) <= limit;
}

std::string PeriodList(const std::vector<double>& periods) {
  std::string text;
  for (std::size_t i = 0; i < periods.size(); ++i)
    text += (i == 0 ? "" : i + 1 == periods.size() ? " or " : ", ") + Format("%.3f", periods[i]);
  return text;
}

// The warnings of a judged moon, in the order few-points, short-span,
// outliers, alias, poor-fit, undetermined.
void WriteWarnings(MoonWork& work) {
  MoonFit& fit = work.fit;
  if (!fit.fitted) return;
  DescribeSeen(work);
  const std::string name(MoonName(fit.moon));
  const double period = fit.wave.periodDays;
  if (fit.spanDays < kMinSpanPeriods * period)
    fit.warnings.push_back({"short-span", name + "'s readings span " + Format("%.1f", fit.spanDays) +
                                              " days, less than 1.5 periods (" + Format("%.1f", 1.5 * period) +
                                              " days); the period is uncertain: " + Remedy(fit.moon) + "."});
  if (!fit.outlierLines.empty()) {
    const std::size_t k = fit.outlierLines.size();
    fit.warnings.push_back({"outliers", std::to_string(k) + (k == 1 ? " reading" : " readings") + " of " + name +
                                            (k == 1 ? " lies" : " lie") +
                                            " more than 3.5 robust standard deviations from the curve and " +
                                            (k == 1 ? "was" : "were") + " left out: line" + (k == 1 ? " " : "s ") +
                                            LineList(fit.outlierLines) + "; check " + (k == 1 ? "it" : "them") +
                                            " for a slip of the pen or a moon taken for another."});
  }
  if (work.aliasBandAlias > 0.0 && !work.aliasBandWithdrawn && work.aliasText.empty())
    work.aliasText = name + "'s readings are " + Hours(fit.typicalSpacingDays) +
                     " hours apart, more than a third of the fitted period of " + Format("%.3f", period) +
                     " days, so the period may be " + Format("%.3f", work.aliasBandAlias) +
                     " days instead; to tell them apart, " + Remedy(fit.moon) + ".";
  if (!work.aliasText.empty()) fit.warnings.push_back({"alias", work.aliasText});
  if (!work.poorFitText.empty()) fit.warnings.push_back({"poor-fit", work.poorFitText});
  if (!work.undeterminedText.empty()) fit.warnings.push_back({"undetermined", work.undeterminedText});
}

// A moon's own verdicts, before the other moons are looked at.
void JudgeAlone(MoonWork& work) {
  MoonFit& fit = work.fit;
  if (!fit.fitted) return;
  const std::string name(MoonName(fit.moon));
  // (A fit already judged poor against the sheet's other moons stays so.)
  if (work.poorFitText.empty() && fit.rmsDiameters > kPoorFitAmplitudeShare * fit.amplitudeDiameters)
    work.poorFitText = name + "'s readings scatter about the curve by " + Format("%.2f", fit.rmsDiameters) +
                       " diameters, too much for a wave of amplitude " + Format("%.2f", fit.amplitudeDiameters) +
                       "; check the readings or " + Remedy(fit.moon) + ".";
  else if (work.poorFitText.empty() && work.manyLeftOut)
    work.poorFitText = name + ": " + std::to_string(fit.outlierLines.size()) + " of " +
                       std::to_string(work.samples.size()) +
                       " readings lie far from the curve, more than a tenth; check the readings or " +
                       Remedy(fit.moon) + ".";
  if (work.irregular)
    work.undeterminedText = name + "'s readings do not fix a period between 40 days and " +
                            Format("%.2f", 1.0 / work.fMax) + " days; " + Remedy(fit.moon) + ".";
  else if (fit.spanDays < fit.wave.periodDays)
    work.undeterminedText = name + "'s readings span " + Format("%.1f", fit.spanDays) +
                            " days, less than one period of " + Format("%.1f", fit.wave.periodDays) +
                            " days, which they cannot fix; " + Remedy(fit.moon) + ".";
  else if (fit.periodSiderealSigmaDays > kMaxPeriodSigmaShare * fit.periodSiderealDays)
    work.undeterminedText = name + "'s readings fix its period only to " +
                            Format("%.2f", 100.0 * fit.periodSiderealSigmaDays / fit.periodSiderealDays) +
                            " %, too loosely to count; " + Remedy(fit.moon) + ".";
  else if (!work.competing.empty()) {
    std::vector<double> periods;
    for (const Candidate& c : work.competing) periods.push_back(1.0 / c.wave.frequency);
    work.undeterminedText = name + "'s readings fit a period of " + Format("%.3f", fit.wave.periodDays) +
                            " days about as well as " + PeriodList(periods) + " days; to tell them apart, " +
                            Remedy(fit.moon) + ".";
  }
}

MoonFit Finish(MoonWork work) {
  JudgeAlone(work);
  WriteWarnings(work);
  work.fit.inMean = false;
  return std::move(work.fit);
}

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
  return Finish(FitSamples(detail::CollectSamples(sheet, geometry, moon), moon));
}

FitReport FitSheet(const Sheet& sheet) {
  FitReport report;
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  std::array<MoonWork, 4> works;
  for (Moon moon : kAllMoons) {
    MoonWork& work = works[MoonIndex(moon)];
    work = FitSamples(detail::CollectSamples(sheet, geometry, moon), moon);
    JudgeAlone(work);
  }
  const auto fitted = [](const MoonWork& w) { return w.fit.fitted && w.fit.warnings.empty(); };

  // One group read every moon of the sheet the same way: a moon whose
  // residuals are below the sheet's typical scatter (the median rms) was
  // lucky, and its uncertainties are taken from the typical scatter.
  {
    std::vector<double> rms;
    for (const MoonWork& work : works)
      if (fitted(work)) rms.push_back(work.fit.rmsDiameters);
    const double typical = rms.size() >= 2 ? Median(rms) : 0.0;
    for (MoonWork& work : works) {
      if (!fitted(work) || !(work.fit.rmsDiameters > 0.0) || work.fit.rmsDiameters >= typical) continue;
      work.sigmaScale = typical / work.fit.rmsDiameters;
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
    return fitted(w) && w.poorFitText.empty() && w.undeterminedText.empty() && w.aliasText.empty();
  };
  // Two determined moons that disagree: the one with an alias that would
  // agree with the other, while the other has none, is the alias.
  const auto aliasAgreeing = [&](const MoonWork& w, double mass, double sigma) {
    const Mean other{true, mass, sigma, 0.0};
    for (const Candidate& c : w.candidates)
      if (Agrees(MassFor(w.fit.amplitudeDiameters, 1.0 / c.wave.frequency), w.fit.massSigmaSolar, other))
        return 1.0 / c.wave.frequency;
    for (double spacing : {w.shortSpacingDays, w.fit.typicalSpacingDays})
      for (double alias : AliasPeriods(w.fit.wave.periodDays, spacing))
        if (Agrees(MassFor(w.fit.amplitudeDiameters, alias), w.fit.massSigmaSolar, other)) return alias;
    return 0.0;
  };
  std::array<std::string, 4> pairAlias;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!determined(works[i])) continue;
    const MoonFit& fi = works[i].fit;
    for (std::size_t j = 0; j < 4 && pairAlias[i].empty(); ++j) {
      if (j == i || !determined(works[j])) continue;
      const MoonFit& fj = works[j].fit;
      if (Agrees(fi.massSolar, fi.massSigmaSolar, Mean{true, fj.massSolar, fj.massSigmaSolar, 0.0})) continue;
      const double mine = aliasAgreeing(works[i], fj.massSolar, fj.massSigmaSolar);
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
    anchor[i] = determined(works[i]) &&
                ShareOfShortGaps(works[i].samples, works[i].fit.wave.periodDays) >= kAnchorShortGapShare;
    if (anchor[i]) anchorFits.push_back(&works[i].fit);
  }
  // Two anchors that disagree, neither explained by an alias of the other:
  // neither can be trusted to judge the others.
  if (anchorFits.size() == 2 &&
      !Agrees(anchorFits[0]->massSolar, anchorFits[0]->massSigmaSolar,
              Mean{true, anchorFits[1]->massSolar, anchorFits[1]->massSigmaSolar, 0.0})) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (!anchor[i]) continue;
      const MoonFit& other = *anchorFits[anchorFits[0] == &works[i].fit ? 1 : 0];
      works[i].poorFitText = std::string(MoonName(works[i].fit.moon)) + "'s mass disagrees with " +
                             std::string(MoonName(other.moon)) +
                             "'s, and no other period of either would agree; check the readings or " +
                             Remedy(std::vector<Moon>{works[i].fit.moon, other.moon}) + ".";
      anchor[i] = false;
    }
    anchorFits.clear();
  }
  for (std::size_t i = 0; i < 4; ++i) {
    MoonWork& work = works[i];
    MoonFit& fit = work.fit;
    if (!fitted(work) || !work.aliasText.empty()) continue;
    const std::string name(MoonName(fit.moon));
    if (anchorFits.empty()) {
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
    for (const MoonFit* a : anchorFits)
      if (a != &fit) reference.push_back(a);
    if (anchor[i] && reference.size() < 2) continue;
    const Mean anchors = WeightedMean(reference);
    if (!anchors.any) continue;
    bool agrees = Agrees(fit.massSolar, fit.massSigmaSolar, anchors);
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
        work.wave = agreeing.front()->wave;
        Describe(work);
        work.competing.clear();
        work.poorFitText.clear();
        work.undeterminedText.clear();
        JudgeAlone(work);
        const double period = fit.wave.periodDays;
        work.aliasBandAlias = fit.typicalSpacingDays > period / 3.0 && fit.typicalSpacingDays < period / 2.0
                                  ? MirrorAlias(period, fit.typicalSpacingDays)
                                  : 0.0;
        agrees = Agrees(fit.massSolar, fit.massSigmaSolar, anchors);
      } else if (!agrees && agreeing.empty()) {
        const double alias = aliasAgreeing(work, anchors.value, anchors.sigma);
        if (alias > 0.0)
          work.aliasText = name + "'s mass from its fitted period of " + Format("%.3f", fit.wave.periodDays) +
                           " days disagrees with the other moons', while a period of " + Format("%.3f", alias) +
                           " days would agree; to tell them apart, " + Remedy(fit.moon) + ".";
      }
    }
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
      const double off = std::fabs(fit.massSolar - anchors.value) / anchors.value;
      const std::string differs = name + "'s mass from its fitted period of " + Format("%.3f", fit.wave.periodDays) +
                                  " days differs from the other moons' by " + Format("%.0f", off * 100.0) + " %";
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
    WriteWarnings(work);
    MoonFit& fit = work.fit;
    fit.inMean = Counts(fit);
    if (fit.inMean)
      inMean.push_back(&fit);
    else if (fit.points > 0 || !fit.outlierLines.empty())
      report.leftOut.push_back(fit.moon);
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
  if (!(students.periodDays > 0.0)) return Finish(FitSamples(samples, moon));
  return Finish(FitSamples(samples, moon, 1.0 / (1.25 * students.periodDays), 1.0 / (0.75 * students.periodDays)));
}

Periodogram ComputePeriodogram(const Sheet& sheet, Moon moon) {
  Periodogram periodogram;
  const detail::RowGeometry geometry = detail::ComputeRowGeometry(sheet);
  const Samples samples = detail::CollectSamples(sheet, geometry, moon);
  const double spacing = detail::TypicalSpacingDays(samples);
  const double shortSpacing = detail::ShortSpacingDays(samples);
  if (samples.size() < static_cast<std::size_t>(kMinFitPoints) || !(shortSpacing > 0.0)) return periodogram;
  const detail::Search search =
      detail::SearchPeriod(samples, Frame::Full, 1.0 / kMaxSearchPeriodDays, 1.0 / (2.0 * shortSpacing));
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
