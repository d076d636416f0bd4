// The Levenberg-Marquardt refinement of one wave, for the fit and the
// periodogram's search alike.
#include "analysis/wavefit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Cholesky>
#include <Eigen/Core>

namespace analysis::detail {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Readings are written to hundredths of a diameter: each carries at least
// the rounding's variance, so no fit's uncertainty is ever zero.
constexpr double kRoundingVariance = 0.01 * 0.01 / 12.0;
// A covariance whose normal matrix, scaled to a unit diagonal, has a
// reciprocal condition number below this is not regular: some combination
// of the parameters is not fixed by the readings.
constexpr double kMinReciprocalCondition = 1e-10;
// Levenberg-Marquardt: iterations, the starting damping (a share of each
// parameter's own diagonal entry, Marquardt's scaling) and the stopping
// tolerances.
constexpr int kMaxIterations = 200;
constexpr double kInitialDamping = 1e-3;
constexpr double kGradientTolerance = 1e-8;
constexpr double kStepTolerance = 1e-13;
constexpr double kCostTolerance = 1e-10;

}  // namespace

// Levenberg-Marquardt for the four parameters (A, f, phase, c) of
// x = A sin(2 pi f (t - tRef) + phase + g) + c, with Marquardt's scaling by
// the normal matrix's diagonal, the gain-ratio update of the damping and
// the frequency kept within its bounds (K. Madsen, H. B. Nielsen and
// O. Tingleff, Methods for Non-Linear Least Squares Problems, 2004, 3.2).
Wave Refine(const Samples& s, Frame frame, const Wave& start, const std::vector<std::size_t>& used, double fLo,
            double fHi) {
  using Vector4 = Eigen::Matrix<double, 4, 1>;
  using Matrix4 = Eigen::Matrix<double, 4, 4>;
  Wave wave = start;
  wave.converged = wave.atBound = wave.regular = false;
  const std::size_t n = used.size();
  if (n < 5 || !(fHi > fLo)) return wave;
  std::vector<double> t(n), g(n), x(n);
  for (std::size_t k = 0; k < n; ++k) {
    t[k] = AxisTime(s, used[k], frame) - start.tRef;
    g[k] = AxisTurn(s, used[k], frame);
    x[k] = s.x[used[k]];
  }
  // The sum of squared residuals, with J^T J and J^T r.
  const auto evaluate = [&](const Vector4& p, Matrix4& jtj, Vector4& jtr) {
    jtj.setZero();
    jtr.setZero();
    double cost = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const double angle = kTwoPi * p[1] * t[k] + p[2] + g[k];
      const double sn = std::sin(angle), cs = std::cos(angle);
      const double r = p[0] * sn + p[3] - x[k];
      const Vector4 j(sn, p[0] * cs * kTwoPi * t[k], p[0] * cs, 1.0);
      jtj.noalias() += j * j.transpose();
      jtr.noalias() += j * r;
      cost += r * r;
    }
    return cost;
  };
  Vector4 p(start.amplitude, std::clamp(start.frequency, fLo, fHi), start.phase, start.offset);
  Matrix4 jtj;
  Vector4 jtr;
  double cost = evaluate(p, jtj, jtr);
  // The damping adds mu times each diagonal entry: mu is already relative.
  double mu = kInitialDamping;
  double nu = 2.0;
  bool converged = false;
  for (int iteration = 0; iteration < kMaxIterations && std::isfinite(cost); ++iteration) {
    // The gradient's largest cosine with a parameter's direction.
    double gradient = 0.0;
    for (int i = 0; i < 4; ++i)
      gradient = std::max(gradient, std::fabs(jtr[i]) / std::sqrt(jtj(i, i) * cost + 1e-300));
    if (gradient <= kGradientTolerance) {
      converged = true;
      break;
    }
    // No step can gain more than the undamped (Gauss-Newton) step's
    // predicted decrease, g^T (J^T J)^-1 g: when even that is below the
    // cost tolerance the run has converged, without another evaluation.
    const double reachable = jtr.dot(jtj.ldlt().solve(jtr));
    if (std::isfinite(reachable) && reachable >= 0.0 && reachable <= kCostTolerance * cost) {
      converged = true;
      break;
    }
    Matrix4 damped = jtj;
    damped.diagonal() += mu * jtj.diagonal().cwiseMax(1e-300);
    Vector4 next = p + damped.ldlt().solve(-jtr);
    next[1] = std::clamp(next[1], fLo, fHi);
    const Vector4 h = next - p;
    if (!h.allFinite()) break;
    if (h.norm() <= kStepTolerance * (p.norm() + kStepTolerance)) {
      converged = true;
      break;
    }
    Matrix4 jtjNext;
    Vector4 jtrNext;
    const double costNext = evaluate(next, jtjNext, jtrNext);
    // The decrease the linear model predicts for this step.
    const double predicted = -(2.0 * h.dot(jtr) + h.dot(jtj * h));
    const double rho = predicted > 0.0 && std::isfinite(costNext) ? (cost - costNext) / predicted : -1.0;
    if (rho > 0.0) {
      const bool small = cost - costNext <= kCostTolerance * cost;
      p = next;
      cost = costNext;
      jtj = jtjNext;
      jtr = jtrNext;
      mu *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * rho - 1.0, 3));
      nu = 2.0;
      if (small) {
        converged = true;
        break;
      }
    } else {
      mu *= nu;
      nu *= 2.0;
      if (!(mu < 1e300)) break;
    }
  }
  if (!p.allFinite()) return wave;
  wave.converged = converged;
  wave.atBound = p[1] <= fLo || p[1] >= fHi;
  // A negative amplitude is the same wave half a turn on.
  // J^T J is kept from the last evaluation at p: half a turn on, the
  // amplitude's column of the Jacobian changes sign and the others stay.
  if (p[0] < 0.0) {
    p[0] = -p[0];
    p[2] += std::numbers::pi;
    jtj.row(0) = -jtj.row(0);
    jtj.col(0) = -jtj.col(0);
  }
  p[2] = std::remainder(p[2], kTwoPi);
  wave.amplitude = p[0];
  wave.frequency = p[1];
  wave.phase = p[2];
  wave.offset = p[3];
  wave.rss = cost;
  wave.rms = std::sqrt(cost / static_cast<double>(n));
  // The covariance (J^T J)^-1 scaled by the residuals' variance, from the
  // normal matrix scaled to a unit diagonal.
  // Few readings estimate their own variance loosely: the variance of a
  // Student t with n - 4 degrees of freedom, (n - 4) / (n - 6) times the
  // estimate, keeps the uncertainties honest for short runs.
  const double dof = static_cast<double>(n - 4);
  const double variance = std::max(cost / dof * dof / std::max(dof - 2.0, 1.0), kRoundingVariance);
  const Vector4 d = jtj.diagonal().cwiseMax(1e-300).cwiseSqrt().cwiseInverse();
  const Matrix4 scaled = d.asDiagonal() * jtj * d.asDiagonal();
  const Eigen::LDLT<Matrix4> ldlt(scaled);
  const Vector4 pivots = ldlt.vectorD();
  wave.regular = ldlt.info() == Eigen::Success && pivots.minCoeff() > kMinReciprocalCondition * pivots.maxCoeff() &&
                 ldlt.rcond() > kMinReciprocalCondition;
  if (wave.regular) {
    const Matrix4 covariance =
        d.asDiagonal() * ldlt.solve(Matrix4::Identity()) * d.asDiagonal() * variance;
    wave.amplitudeSigma = std::sqrt(covariance(0, 0));
    wave.frequencySigma = std::sqrt(covariance(1, 1));
    wave.phaseSigma = std::sqrt(covariance(2, 2));
    wave.offsetSigma = std::sqrt(covariance(3, 3));
  } else {
    wave.converged = false;
  }
  return wave;
}

Wave RefineWave(const Samples& samples, Frame frame, const Wave& start, const std::vector<bool>& use, double fLo,
                double fHi) {
  return Refine(samples, frame, start, UsedIndices(samples, use), fLo, fHi);
}

}  // namespace analysis::detail
