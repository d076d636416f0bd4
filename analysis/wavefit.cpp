#include "analysis/wavefit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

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
// The most frequencies one search tries.
constexpr std::size_t kMaxFrequencies = 400000;
// The sines and cosines are stepped by recurrence and recomputed exactly
// after this many steps, so rounding cannot build up.
constexpr std::size_t kReseedSteps = 2048;

// The time of sample i on the frame's axis, days.
double AxisTime(const Samples& s, std::size_t i, Frame frame) { return frame == Frame::Full ? s.tau[i] : s.jd[i]; }
double AxisTurn(const Samples& s, std::size_t i, Frame frame) { return frame == Frame::Full ? s.turn[i] : 0.0; }

std::vector<std::size_t> Used(const Samples& s, const std::vector<bool>& use) {
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (use.empty() || use[i]) used.push_back(i);
  return used;
}

// The residuals and Jacobian of the wave x = A sin(2 pi f (t - tRef) + phase + g) + c
// in the parameters (A, f, phase, c).
struct WaveFunctor {
  using Scalar = double;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;

  std::vector<double> t;  // t - tRef, days
  std::vector<double> g;  // turning angle, radians
  std::vector<double> x;  // readings, diameters

  int inputs() const { return 4; }
  int values() const { return static_cast<int>(x.size()); }

  int operator()(const Eigen::VectorXd& p, Eigen::VectorXd& r) const {
    for (std::size_t i = 0; i < x.size(); ++i)
      r[static_cast<Eigen::Index>(i)] = p[0] * std::sin(kTwoPi * p[1] * t[i] + p[2] + g[i]) + p[3] - x[i];
    return 0;
  }
  int df(const Eigen::VectorXd& p, Eigen::MatrixXd& j) const {
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double angle = kTwoPi * p[1] * t[i] + p[2] + g[i];
      const double s = std::sin(angle), c = std::cos(angle);
      const Eigen::Index k = static_cast<Eigen::Index>(i);
      j(k, 0) = s;
      j(k, 1) = p[0] * c * kTwoPi * t[i];
      j(k, 2) = p[0] * c;
      j(k, 3) = 1.0;
    }
    return 0;
  }
};

}  // namespace

RowGeometry ComputeRowGeometry(const Sheet& sheet) {
  RowGeometry geometry;
  geometry.tau.reserve(sheet.rows.size());
  geometry.turn.reserve(sheet.rows.size());
  for (const Reading& row : sheet.rows) {
    // As the view computes it: the UT Julian Day, dynamical time, the theory.
    const long double jde = ephemeris::DynamicalJulianDay(InstantJdExtended(row.instant));
    const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
    geometry.tau.push_back(static_cast<double>(view.tau));
    geometry.turn.push_back(static_cast<double>(view.turnDeg) * kDegree);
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

double TypicalSpacingDays(const Samples& samples) {
  if (samples.size() < 2) return 0.0;
  std::vector<double> t = samples.jd;
  std::sort(t.begin(), t.end());
  std::vector<double> gaps;
  for (std::size_t i = 1; i < t.size(); ++i) gaps.push_back(t[i] - t[i - 1]);
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2];
}

double WaveValue(const Wave& wave, const Samples& samples, std::size_t i, Frame frame) {
  return wave.amplitude *
             std::sin(kTwoPi * wave.frequency * (AxisTime(samples, i, frame) - wave.tRef) + wave.phase +
                      AxisTurn(samples, i, frame)) +
         wave.offset;
}

namespace {

// A generalised Lomb-Scargle periodogram over the grid f = fStart + j df,
// j = 0 .. count - 1, of the samples `used`, times from tRef.
struct Gls {
  std::vector<double> power;
  std::size_t best = 0;
  double bestPower = -1.0;
  double a = 0.0, b = 0.0, offset = 0.0;  // at the best frequency: x = a cos + b sin + offset
};

Gls ComputeGls(const Samples& samples, Frame frame, const std::vector<std::size_t>& used, double tRef,
               double fStart, double df, std::size_t count) {
  Gls gls;
  gls.power.assign(count, 0.0);
  const std::size_t n = used.size();
  // Structure of arrays for the per-sample recurrences.
  std::vector<double> t(n), y(n), c(n), s(n), dc(n), ds(n), phase0(n);
  double mean = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    t[k] = AxisTime(samples, used[k], frame) - tRef;
    phase0[k] = AxisTurn(samples, used[k], frame);
    y[k] = samples.x[used[k]];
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
  if (!(yy > 0.0)) return gls;
  const double w = 1.0 / static_cast<double>(n);
  for (std::size_t j = 0; j < count; ++j) {
    if (j % kReseedSteps == 0) {
      const double f = fStart + df * static_cast<double>(j);
      for (std::size_t k = 0; k < n; ++k) {
        const double angle = kTwoPi * f * t[k] + phase0[k];
        c[k] = std::cos(angle);
        s[k] = std::sin(angle);
      }
    }
    // Weighted sums of the generalised Lomb-Scargle periodogram (the
    // readings less their mean, so their own sum is 0).
    double sc = 0, ss = 0, scc = 0, scs = 0, syc = 0, sys = 0;
    for (std::size_t k = 0; k < n; ++k) {
      sc += c[k];
      ss += s[k];
      scc += c[k] * c[k];
      scs += c[k] * s[k];
      syc += y[k] * c[k];
      sys += y[k] * s[k];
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
    gls.power[j] = p;
    if (p > gls.bestPower) {
      gls.bestPower = p;
      gls.best = j;
      gls.a = (YC * SS - YS * CS) / D;
      gls.b = (YS * CC - YC * CS) / D;
      gls.offset = mean - gls.a * C - gls.b * S;
    }
    // Step every angle by 2 pi df t.
    for (std::size_t k = 0; k < n; ++k) {
      const double cNext = c[k] * dc[k] - s[k] * ds[k];
      s[k] = s[k] * dc[k] + c[k] * ds[k];
      c[k] = cNext;
    }
  }
  return gls;
}

// The periodogram's highest peaks re-evaluated by the direct sums.
constexpr std::size_t kExactCandidates = 8;

// The periodogram over the grid f = fStart + j df by fast transforms, its
// highest local maxima then computed exactly: the best of them with the
// wave's coefficients there.
Gls FastGls(const Samples& samples, Frame frame, const std::vector<std::size_t>& used, double tRef, double fStart,
            double df, std::size_t count) {
  Gls gls;
  gls.power = GlsPowerFast(samples, frame, used, fStart, df, count);
  std::vector<std::size_t> peaks;
  for (std::size_t j = 0; j < count; ++j) {
    const double p = gls.power[j];
    if (p > 0.0 && (j == 0 || p >= gls.power[j - 1]) && (j + 1 == count || p >= gls.power[j + 1])) peaks.push_back(j);
  }
  const std::size_t kept = std::min(peaks.size(), kExactCandidates);
  std::partial_sort(peaks.begin(), peaks.begin() + static_cast<std::ptrdiff_t>(kept), peaks.end(),
                    [&](std::size_t a, std::size_t b) { return gls.power[a] > gls.power[b]; });
  for (std::size_t c = 0; c < kept; ++c) {
    const std::size_t j = peaks[c];
    const Gls exact = ComputeGls(samples, frame, used, tRef, fStart + df * static_cast<double>(j), df, 1);
    if (exact.bestPower > gls.bestPower) {
      gls.bestPower = exact.bestPower;
      gls.best = j;
      gls.a = exact.a;
      gls.b = exact.b;
      gls.offset = exact.offset;
    }
  }
  return gls;
}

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

double SpanOf(const Samples& samples, Frame frame, const std::vector<std::size_t>& run) {
  double lo = AxisTime(samples, run.front(), frame), hi = lo;
  for (std::size_t i : run) {
    lo = std::min(lo, AxisTime(samples, i, frame));
    hi = std::max(hi, AxisTime(samples, i, frame));
  }
  return hi - lo;
}

// The grid from fMin to fMax with at least kOversampling frequencies across
// a peak of width 1 / span.
std::pair<double, std::size_t> Grid(double fMin, double fMax, double span) {
  const double steps = std::ceil((fMax - fMin) * kOversampling * span);
  const std::size_t count = static_cast<std::size_t>(std::clamp(steps, 1.0, double(kMaxFrequencies - 1))) + 1;
  return {(fMax - fMin) / static_cast<double>(count - 1), count};
}

}  // namespace

Search SearchPeriod(const Samples& samples, Frame frame, double fMin, double fMax, const std::vector<bool>& use) {
  Search search;
  const std::vector<std::size_t> used = Used(samples, use);
  const std::size_t n = used.size();
  if (n < 4 || !(fMax > fMin) || !(fMin > 0.0)) return search;
  const double span = SpanOf(samples, frame, used);
  if (!(span > 0.0)) return search;
  double tMin = AxisTime(samples, used[0], frame);
  for (std::size_t i : used) tMin = std::min(tMin, AxisTime(samples, i, frame));
  // Times from the middle of the readings keep the phases small.
  const double tRef = tMin + 0.5 * span;

  // Readings in runs far apart (months in different years) make peaks as
  // narrow as the whole span: the runs' periodograms, added, find the peak
  // first, then the whole set is searched finely around it.
  const double spacing = TypicalSpacingDays(samples);
  const std::vector<std::vector<std::size_t>> runs =
      Runs(samples, frame, used, std::max(kMinClusterGapDays, kClusterGapSpacings * spacing));
  double longest = 0.0;
  for (const auto& run : runs)
    if (run.size() >= 4) longest = std::max(longest, SpanOf(samples, frame, run));

  if (runs.size() > 1 && longest > 0.0 && span > kOnePassSpanRatio * longest) {
    const auto [df, count] = Grid(fMin, fMax, longest);
    search.frequencies.resize(count);
    for (std::size_t j = 0; j < count; ++j) search.frequencies[j] = fMin + df * static_cast<double>(j);
    search.power.assign(count, 0.0);
    double total = 0.0;
    for (const auto& run : runs) {
      if (run.size() < 4 || !(SpanOf(samples, frame, run) > 0.0)) continue;
      const Gls gls = FastGls(samples, frame, run, tRef, fMin, df, count);
      const double weight = static_cast<double>(run.size());
      for (std::size_t j = 0; j < count; ++j) search.power[j] += weight * gls.power[j];
      total += weight;
    }
    if (!(total > 0.0)) return search;
    std::size_t peak = 0;
    for (std::size_t j = 0; j < count; ++j) {
      search.power[j] /= total;
      if (search.power[j] > search.power[peak]) peak = j;
    }
    // The fine search: one peak width of the longest run either side.
    const double fLo = std::max(fMin, search.frequencies[peak] - 1.0 / longest);
    const double fHi = std::min(fMax, search.frequencies[peak] + 1.0 / longest);
    const auto [fineDf, fineCount] = Grid(fLo, fHi, span);
    const Gls fine = FastGls(samples, frame, used, tRef, fLo, fineDf, fineCount);
    if (fine.bestPower <= 0.0) return search;
    search.best.frequency = fLo + fineDf * static_cast<double>(fine.best);
    search.best.amplitude = std::hypot(fine.a, fine.b);
    search.best.phase = std::atan2(fine.a, fine.b);
    search.best.offset = fine.offset;
    search.best.tRef = tRef;
    search.found = true;
    return search;
  }

  const auto [df, count] = Grid(fMin, fMax, span);
  const Gls gls = FastGls(samples, frame, used, tRef, fMin, df, count);
  search.frequencies.resize(count);
  for (std::size_t j = 0; j < count; ++j) search.frequencies[j] = fMin + df * static_cast<double>(j);
  search.power = gls.power;
  if (gls.bestPower <= 0.0) return search;
  // a cos(th) + b sin(th) = A sin(th + phi) with A = hypot(a, b), phi = atan2(a, b).
  search.best.amplitude = std::hypot(gls.a, gls.b);
  search.best.phase = std::atan2(gls.a, gls.b);
  search.best.frequency = search.frequencies[gls.best];
  search.best.offset = gls.offset;
  search.best.tRef = tRef;
  search.found = true;
  return search;
}

Wave RefineWave(const Samples& samples, Frame frame, const Wave& start, const std::vector<bool>& use) {
  const std::vector<std::size_t> used = Used(samples, use);
  Wave wave = start;
  wave.converged = false;
  if (used.size() < 5) return wave;
  WaveFunctor functor;
  for (std::size_t i : used) {
    functor.t.push_back(AxisTime(samples, i, frame) - start.tRef);
    functor.g.push_back(AxisTurn(samples, i, frame));
    functor.x.push_back(samples.x[i]);
  }
  Eigen::VectorXd p(4);
  p << start.amplitude, start.frequency, start.phase, start.offset;
  Eigen::LevenbergMarquardt<WaveFunctor> lm(functor);
  lm.parameters.maxfev = 400;
  lm.parameters.xtol = 1e-12;
  lm.parameters.ftol = 1e-12;
  const Eigen::LevenbergMarquardtSpace::Status status = lm.minimize(p);
  wave.converged = status != Eigen::LevenbergMarquardtSpace::ImproperInputParameters &&
                   status != Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation && p.allFinite();
  if (!p.allFinite()) return wave;
  // A negative amplitude is the same wave half a turn on.
  if (p[0] < 0.0) {
    p[0] = -p[0];
    p[2] += std::numbers::pi;
  }
  p[2] = std::remainder(p[2], kTwoPi);
  wave.amplitude = p[0];
  wave.frequency = p[1];
  wave.phase = p[2];
  wave.offset = p[3];

  const Eigen::Index n = static_cast<Eigen::Index>(used.size());
  Eigen::VectorXd r(n);
  functor(p, r);
  Eigen::MatrixXd j(n, 4);
  functor.df(p, j);
  const double sum = r.squaredNorm();
  wave.rms = std::sqrt(sum / static_cast<double>(n));
  // The covariance (J^T J)^-1 scaled by the residuals' variance.
  const double variance = sum / static_cast<double>(n - 4);
  const Eigen::MatrixXd normal = j.transpose() * j;
  Eigen::FullPivLU<Eigen::MatrixXd> lu(normal);
  if (lu.isInvertible()) {
    const Eigen::MatrixXd covariance = lu.inverse() * variance;
    wave.amplitudeSigma = std::sqrt(std::max(0.0, covariance(0, 0)));
    wave.frequencySigma = std::sqrt(std::max(0.0, covariance(1, 1)));
    wave.phaseSigma = std::sqrt(std::max(0.0, covariance(2, 2)));
    wave.offsetSigma = std::sqrt(std::max(0.0, covariance(3, 3)));
  } else {
    wave.converged = false;
  }
  return wave;
}

}  // namespace analysis::detail
