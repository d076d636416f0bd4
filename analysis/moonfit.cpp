#include "analysis/moonfit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace analysis::detail {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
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

}  // namespace

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Hours(double days) {
  const double hours = days * 24.0;
  return hours >= 1.0 ? Format("%.0f", hours) : Format("%.1f", hours);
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

double MirrorAlias(double period, double spacing) {
  const double f = std::fabs(1.0 / spacing - 1.0 / period);
  return f > 0.0 ? 1.0 / f : 0.0;
}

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

double MassFor(double amplitudeDiameters, double synodicPeriodDays) {
  return KeplerMassSolar(2.0 * amplitudeDiameters, SiderealFromSynodic(synodicPeriodDays));
}

namespace {

std::string LineList(const std::vector<int>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
  return text;
}

std::string PeriodList(const std::vector<double>& periods) {
  std::string text;
  for (std::size_t i = 0; i < periods.size(); ++i)
    text += (i == 0 ? "" : i + 1 == periods.size() ? " or " : ", ") + Format("%.3f", periods[i]);
  return text;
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

// The variance the chosen fit's residuals give one reading.
double ResidualVariance(const Wave& wave, std::size_t n) {
  return std::max(wave.rss / static_cast<double>(n > 4 ? n - 4 : 1), 0.01 * 0.01 / 12.0);
}

}  // namespace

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

namespace {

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

}  // namespace

MoonWork FitSamples(const Samples& samples, Moon moon, double fMin, double fMax, Search* searchOut) {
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
  detail::Search own;
  detail::Search& search = searchOut ? *searchOut : own;
  search = detail::SearchPeriod(samples, Frame::Full, fMin, fMax, work.use);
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

}  // namespace analysis::detail
