#include "analysis/wavefit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <Eigen/Core>
#include <Eigen/LU>

#include "analysis/glsfast.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"

namespace analysis::detail {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180.0;

// The periodogram's grid: this many frequencies across one peak's width
// (1 / span of the readings).
constexpr double kOversampling = 5.0;
// The combined search of runs far apart: this many frequencies across one
// fringe (1 / span of all the readings), so the grid cannot step over the
// right one.
constexpr double kFringeOversampling = 20.0;
// Fringes at least this fraction of the highest one (at most kMaxFringes)
// are told apart by their residuals; the kRefinedFringes best are refined.
constexpr double kFringePower = 0.8;
constexpr std::size_t kMaxFringes = 1000;
constexpr std::size_t kRefinedFringes = 8;
// Local maxima of a search kept as the search's peaks.
constexpr std::size_t kMaxPeaks = 12;
// The most frequencies one search tries.
constexpr std::size_t kMaxFrequencies = 400000;
// The sines and cosines are stepped by recurrence and recomputed exactly
// after this many steps, so rounding cannot build up.
constexpr std::size_t kReseedSteps = 2048;
// Up to this many reading-frequency pairs the periodogram is summed
// directly; beyond, by fast transforms.
constexpr std::size_t kDirectPowerWork = 1u << 16;

}  // namespace

std::vector<std::size_t> UsedIndices(const Samples& s, const std::vector<bool>& use) {
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (use.empty() || use[i]) used.push_back(i);
  return used;
}

RowView RowViewAt(const Instant& instant) {
  // As the view computes it: the UT Julian Day, dynamical time, the theory.
  const long double jde = ephemeris::DynamicalJulianDay(InstantJdExtended(instant));
  const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
  return {static_cast<double>(view.tau), static_cast<double>(view.turnDeg) * kDegree};
}

RowGeometry ComputeRowGeometry(const Sheet& sheet) {
  RowGeometry geometry;
  geometry.tau.reserve(sheet.rows.size());
  geometry.turn.reserve(sheet.rows.size());
  for (const Reading& row : sheet.rows) {
    const RowView view = RowViewAt(row.instant);
    geometry.tau.push_back(view.tau);
    geometry.turn.push_back(view.turn);
  }
  return geometry;
}

Samples CollectSamples(const Sheet& sheet, const RowGeometry& geometry, Moon moon) {
  Samples samples;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const Reading& row = sheet.rows[r];
    const MoonCell& cell = row.moons[MoonIndex(moon)];
    if (cell.kind != MoonCell::Kind::Number) continue;
    samples.jd.push_back(InstantJd(row.instant));
    samples.tau.push_back(geometry.tau[r]);
    samples.turn.push_back(geometry.turn[r]);
    samples.x.push_back(cell.diameters);
    samples.line.push_back(row.line);
  }
  return samples;
}

namespace {

// The gaps between consecutive readings by UT, days, ascending.
std::vector<double> SortedGaps(const Samples& samples) {
  std::vector<double> t = samples.jd;
  std::sort(t.begin(), t.end());
  std::vector<double> gaps;
  for (std::size_t i = 1; i < t.size(); ++i) gaps.push_back(t[i] - t[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  return gaps;
}

}  // namespace

double TypicalSpacingDays(const Samples& samples) {
  if (samples.size() < 2) return 0.0;
  const std::vector<double> gaps = SortedGaps(samples);
  return gaps[gaps.size() / 2];
}

double ShortSpacingDays(const Samples& samples) {
  if (samples.size() < 2) return 0.0;
  const std::vector<double> gaps = SortedGaps(samples);
  // The largest gap that at least a fifth of the gaps do not exceed.
  const std::size_t k = (gaps.size() + 4) / 5;
  return gaps[k - 1];
}

double WaveValue(const Wave& wave, const Samples& samples, std::size_t i, Frame frame) {
  return wave.amplitude *
             std::sin(kTwoPi * wave.frequency * (AxisTime(samples, i, frame) - wave.tRef) + wave.phase +
                      AxisTurn(samples, i, frame)) +
         wave.offset;
}

namespace {

double SpanOf(const Samples& samples, Frame frame, const std::vector<std::size_t>& run) {
  double lo = AxisTime(samples, run.front(), frame), hi = lo;
  for (std::size_t i : run) {
    lo = std::min(lo, AxisTime(samples, i, frame));
    hi = std::max(hi, AxisTime(samples, i, frame));
  }
  return hi - lo;
}

// The middle of the samples' times on the frame's axis, days.
double MiddleOf(const Samples& samples, Frame frame, const std::vector<std::size_t>& used) {
  double lo = AxisTime(samples, used.front(), frame), hi = lo;
  for (std::size_t i : used) {
    lo = std::min(lo, AxisTime(samples, i, frame));
    hi = std::max(hi, AxisTime(samples, i, frame));
  }
  return 0.5 * (lo + hi);
}

}  // namespace

// The generalised Lomb-Scargle periodogram with a floating mean
// (M. Zechmeister and M. Kuerster, A&A 496, 577, 2009), equal weights,
// each reading's own phase g added to its angle.
std::vector<double> GlsPowerDirect(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                                   double df, std::size_t count) {
  std::vector<double> power(count, 0.0);
  const std::size_t n = used.size();
  if (n == 0 || count == 0) return power;
  // Times from the middle of the readings keep the phases small.
  const double tRef = MiddleOf(s, frame, used);
  // Structure of arrays for the per-sample recurrences.
  std::vector<double> t(n), y(n), c(n), sn(n), dc(n), ds(n), phase0(n);
  double mean = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    t[k] = AxisTime(s, used[k], frame) - tRef;
    phase0[k] = AxisTurn(s, used[k], frame);
    y[k] = s.x[used[k]];
    mean += y[k];
    dc[k] = std::cos(kTwoPi * df * t[k]);
    ds[k] = std::sin(kTwoPi * df * t[k]);
  }
  mean /= static_cast<double>(n);
  double yy = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    y[k] -= mean;
    yy += y[k] * y[k];
  }
  yy /= static_cast<double>(n);
  if (!(yy > 0.0)) return power;
  const double w = 1.0 / static_cast<double>(n);
  for (std::size_t j = 0; j < count; ++j) {
    if (j % kReseedSteps == 0) {
      const double f = f0 + df * static_cast<double>(j);
      for (std::size_t k = 0; k < n; ++k) {
        const double angle = kTwoPi * f * t[k] + phase0[k];
        c[k] = std::cos(angle);
        sn[k] = std::sin(angle);
      }
    }
    // Weighted sums of the periodogram (the readings less their mean, so
    // their own sum is 0).
    double sc = 0, ss = 0, scc = 0, scs = 0, syc = 0, sys = 0;
    for (std::size_t k = 0; k < n; ++k) {
      sc += c[k];
      ss += sn[k];
      scc += c[k] * c[k];
      scs += c[k] * sn[k];
      syc += y[k] * c[k];
      sys += y[k] * sn[k];
    }
    const double C = w * sc, S = w * ss;
    const double CC = w * scc - C * C;
    const double SS = (1.0 - w * scc) - S * S;
    const double CS = w * scs - C * S;
    const double YC = w * syc, YS = w * sys;
    const double D = CC * SS - CS * CS;
    double p = 0.0;
    if (D > 1e-12 * (CC + SS) * (CC + SS) && D > 0.0) {
      p = (SS * YC * YC + CC * YS * YS - 2.0 * CS * YC * YS) / (yy * D);
      p = std::clamp(p, 0.0, 1.0);
    }
    power[j] = p;
    // Step every angle by 2 pi df t.
    for (std::size_t k = 0; k < n; ++k) {
      const double cNext = c[k] * dc[k] - sn[k] * ds[k];
      sn[k] = sn[k] * dc[k] + c[k] * ds[k];
      c[k] = cNext;
    }
  }
  return power;
}

std::vector<double> GlsPower(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                             double df, std::size_t count) {
  // The direct sums cost readings x frequencies; past a small problem the
  // transforms of the extirpolated readings are far cheaper.
  if (used.size() * count <= kDirectPowerWork) return GlsPowerDirect(s, frame, used, f0, df, count);
  return GlsPowerFast(s, frame, used, f0, df, count);
}

Wave WaveAtFrequency(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double frequency,
                     double tRef) {
  Wave wave;
  wave.frequency = frequency;
  wave.tRef = tRef;
  if (used.size() < 3) return wave;
  // x = a cos(th) + b sin(th) + c by the normal equations.
  Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
  Eigen::Vector3d right = Eigen::Vector3d::Zero();
  for (std::size_t i : used) {
    const double angle = kTwoPi * frequency * (AxisTime(s, i, frame) - tRef) + AxisTurn(s, i, frame);
    const Eigen::Vector3d row(std::cos(angle), std::sin(angle), 1.0);
    normal += row * row.transpose();
    right += row * s.x[i];
  }
  bool invertible = false;
  Eigen::Matrix3d inverse;
  normal.computeInverseWithCheck(inverse, invertible);
  if (!invertible) return wave;
  const Eigen::Vector3d abc = inverse * right;
  if (!abc.allFinite()) return wave;
  // a cos(th) + b sin(th) = A sin(th + phi) with A = hypot(a, b), phi = atan2(a, b).
  wave.amplitude = std::hypot(abc[0], abc[1]);
  wave.phase = std::atan2(abc[0], abc[1]);
  wave.offset = abc[2];
  double rss = 0.0;
  for (std::size_t i : used) {
    const double r = s.x[i] - WaveValue(wave, s, i, frame);
    rss += r * r;
  }
  wave.rss = rss;
  wave.rms = std::sqrt(rss / static_cast<double>(used.size()));
  return wave;
}

double SpectralWindow(const Samples& s, const std::vector<std::size_t>& used, double f) {
  if (used.empty()) return 0.0;
  const double tRef = MiddleOf(s, Frame::Seen, used);
  double re = 0.0, im = 0.0;
  for (std::size_t i : used) {
    const double angle = kTwoPi * f * (s.jd[i] - tRef);
    re += std::cos(angle);
    im += std::sin(angle);
  }
  const double n = static_cast<double>(used.size());
  return (re * re + im * im) / (n * n);
}

std::vector<double> SpectralWindow(const Samples& s, const std::vector<std::size_t>& used, double f0, double df,
                                   std::size_t count) {
  std::vector<double> window(count, 0.0);
  const std::size_t n = used.size();
  if (n == 0) return window;
  const double tRef = MiddleOf(s, Frame::Seen, used);
  std::vector<double> c(n), sn(n), dc(n), ds(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double t = s.jd[used[k]] - tRef;
    dc[k] = std::cos(kTwoPi * df * t);
    ds[k] = std::sin(kTwoPi * df * t);
  }
  const double norm = 1.0 / (static_cast<double>(n) * static_cast<double>(n));
  for (std::size_t j = 0; j < count; ++j) {
    if (j % kReseedSteps == 0) {
      const double f = f0 + df * static_cast<double>(j);
      for (std::size_t k = 0; k < n; ++k) {
        const double angle = kTwoPi * f * (s.jd[used[k]] - tRef);
        c[k] = std::cos(angle);
        sn[k] = std::sin(angle);
      }
    }
    double re = 0.0, im = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      re += c[k];
      im += sn[k];
      const double cNext = c[k] * dc[k] - sn[k] * ds[k];
      sn[k] = sn[k] * dc[k] + c[k] * ds[k];
      c[k] = cNext;
    }
    window[j] = (re * re + im * im) * norm;
  }
  return window;
}

namespace {

// Runs of readings without a long gap: a gap of more than this many typical
// spacings (and at least kMinClusterGapDays) starts a new run.
constexpr double kClusterGapSpacings = 10.0;
constexpr double kMinClusterGapDays = 5.0;
// Readings whose runs together span less than this many times the longest
// run are searched in one pass.
constexpr double kOnePassSpanRatio = 3.0;

// The samples `used` split into runs by their time on the frame's axis.
std::vector<std::vector<std::size_t>> Runs(const Samples& samples, Frame frame, std::vector<std::size_t> used,
                                           double gap) {
  std::sort(used.begin(), used.end(), [&](std::size_t a, std::size_t b) {
    return AxisTime(samples, a, frame) < AxisTime(samples, b, frame);
  });
  std::vector<std::vector<std::size_t>> runs;
  for (std::size_t k = 0; k < used.size(); ++k) {
    if (k == 0 || AxisTime(samples, used[k], frame) - AxisTime(samples, used[k - 1], frame) > gap) runs.emplace_back();
    runs.back().push_back(used[k]);
  }
  return runs;
}

// The grid from fMin to fMax with at least `perWidth` frequencies across a
// peak of width 1 / span.
std::pair<double, std::size_t> Grid(double fMin, double fMax, double span, double perWidth) {
  const double steps = std::ceil((fMax - fMin) * perWidth * span);
  const std::size_t count = static_cast<std::size_t>(std::clamp(steps, 1.0, double(kMaxFrequencies - 1))) + 1;
  return {(fMax - fMin) / static_cast<double>(count - 1), count};
}

// The grid indices of the local maxima of `power`, highest first.
std::vector<std::size_t> LocalMaxima(const std::vector<double>& power) {
  std::vector<std::size_t> maxima;
  for (std::size_t j = 0; j < power.size(); ++j) {
    const bool left = j == 0 || power[j] >= power[j - 1];
    const bool right = j + 1 == power.size() || power[j] > power[j + 1];
    if (left && right && power[j] > 0.0) maxima.push_back(j);
  }
  std::sort(maxima.begin(), maxima.end(), [&](std::size_t a, std::size_t b) { return power[a] > power[b]; });
  return maxima;
}

}  // namespace

Search SearchPeriod(const Samples& samples, Frame frame, double fMin, double fMax, const std::vector<bool>& use) {
  Search search;
  const std::vector<std::size_t> used = UsedIndices(samples, use);
  const std::size_t n = used.size();
  if (n < 4 || !(fMax > fMin) || !(fMin > 0.0)) return search;
  const double span = SpanOf(samples, frame, used);
  if (!(span > 0.0)) return search;
  const double tRef = MiddleOf(samples, frame, used);

  // Readings in runs far apart (months in different years) make peaks as
  // narrow as the whole span: the runs' periodograms, added, find the peak
  // first; then the whole set's fringes around it are refined and the one
  // with the smallest residuals taken (the fringes' powers differ little).
  const double spacing = TypicalSpacingDays(samples);
  const std::vector<std::vector<std::size_t>> runs =
      Runs(samples, frame, used, std::max(kMinClusterGapDays, kClusterGapSpacings * spacing));
  double longest = 0.0;
  for (const auto& run : runs)
    if (run.size() >= 4) longest = std::max(longest, SpanOf(samples, frame, run));

  if (runs.size() > 1 && longest > 0.0 && span > kOnePassSpanRatio * longest) {
    const auto [df, count] = Grid(fMin, fMax, longest, kOversampling);
    search.frequencies.resize(count);
    for (std::size_t j = 0; j < count; ++j) search.frequencies[j] = fMin + df * static_cast<double>(j);
    search.power.assign(count, 0.0);
    double total = 0.0;
    for (const auto& run : runs) {
      if (run.size() < 4 || !(SpanOf(samples, frame, run) > 0.0)) continue;
      const std::vector<double> power = GlsPower(samples, frame, run, fMin, df, count);
      const double weight = static_cast<double>(run.size());
      for (std::size_t j = 0; j < count; ++j) search.power[j] += weight * power[j];
      total += weight;
    }
    if (!(total > 0.0)) return search;
    for (double& p : search.power) p /= total;
    const std::vector<std::size_t> coarse = LocalMaxima(search.power);
    if (coarse.empty()) return search;
    // The fine search: one peak width of the longest run either side.
    const double fPeak = search.frequencies[coarse.front()];
    const double fLo = std::max(fMin, fPeak - 1.0 / longest);
    const double fHi = std::min(fMax, fPeak + 1.0 / longest);
    const auto [fineDf, fineCount] = Grid(fLo, fHi, span, kFringeOversampling);
    const std::vector<double> fine = GlsPower(samples, frame, used, fLo, fineDf, fineCount);
    const std::vector<std::size_t> fringes = LocalMaxima(fine);
    if (fringes.empty()) return search;
    // Every fringe nearly as high is fitted at its grid frequency; the ones
    // with the smallest residuals are refined and the best of them taken.
    const double top = fine[fringes.front()];
    std::vector<std::pair<double, double>> linear;  // (rss, frequency)
    for (std::size_t k = 0; k < fringes.size() && k < kMaxFringes; ++k) {
      if (fine[fringes[k]] < kFringePower * top) break;
      // The fringe's top by a parabola through the grid's three highest points.
      const std::size_t j = fringes[k];
      double shift = 0.0;
      if (j > 0 && j + 1 < fine.size()) {
        const double curvature = fine[j - 1] - 2.0 * fine[j] + fine[j + 1];
        if (curvature < 0.0) shift = std::clamp(0.5 * (fine[j - 1] - fine[j + 1]) / curvature, -0.5, 0.5);
      }
      const double f = fLo + fineDf * (static_cast<double>(j) + shift);
      linear.emplace_back(WaveAtFrequency(samples, frame, used, f, tRef).rss, f);
    }
    std::sort(linear.begin(), linear.end());
    double bestRss = std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> tried;  // (rss, frequency)
    for (std::size_t k = 0; k < linear.size() && k < kRefinedFringes; ++k) {
      const double f = linear[k].second;
      const Wave start = WaveAtFrequency(samples, frame, used, f, tRef);
      const Wave refined = Refine(samples, frame, start, used, std::max(fMin, f - 0.5 / span),
                                  std::min(fMax, f + 0.5 / span));
      const bool usable = refined.amplitude > 0.0 && !refined.atBound;
      const double rss = usable ? refined.rss : start.rss;
      tried.emplace_back(rss, usable ? refined.frequency : f);
      if (rss < bestRss) {
        bestRss = rss;
        search.best = usable ? refined : start;
        search.bestPower = GlsPower(samples, frame, used, search.best.frequency, 0.0, 1).front();
      }
    }
    std::sort(tried.begin(), tried.end());
    for (std::size_t k = 1; k < tried.size() && search.peaks.size() < kMaxPeaks; ++k)
      search.peaks.push_back(tried[k].second);
    for (std::size_t k = 1; k < coarse.size() && search.peaks.size() < kMaxPeaks; ++k)
      search.peaks.push_back(search.frequencies[coarse[k]]);
    search.found = search.best.amplitude > 0.0;
    return search;
  }

  const auto [df, count] = Grid(fMin, fMax, span, kOversampling);
  search.power = GlsPower(samples, frame, used, fMin, df, count);
  search.frequencies.resize(count);
  for (std::size_t j = 0; j < count; ++j) search.frequencies[j] = fMin + df * static_cast<double>(j);
  const std::vector<std::size_t> maxima = LocalMaxima(search.power);
  if (maxima.empty()) return search;
  search.best = WaveAtFrequency(samples, frame, used, search.frequencies[maxima.front()], tRef);
  search.bestPower = GlsPowerDirect(samples, frame, used, search.frequencies[maxima.front()], 0.0, 1).front();
  for (std::size_t k = 1; k < maxima.size() && search.peaks.size() < kMaxPeaks; ++k)
    search.peaks.push_back(search.frequencies[maxima[k]]);
  search.found = search.best.amplitude > 0.0;
  return search;
}

}  // namespace analysis::detail
