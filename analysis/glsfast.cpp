#include "analysis/glsfast.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>

namespace analysis::detail {
namespace {

// The generalised Lomb-Scargle periodogram (Zechmeister & Kuerster 2009,
// A&A 496, 577) with equal weights w = 1/m: at a frequency f, with the
// reading phases theta_i = 2 pi f t_i + g_i and the readings y_i less their
// mean,
//
//   C = w sum cos, S = w sum sin, YC = w sum y cos, YS = w sum y sin,
//   CC = w sum cos^2 - C^2, SS = w sum sin^2 - S^2, CS = w sum cos sin - C S,
//   D = CC SS - CS^2,  p = (SS YC^2 + CC YS^2 - 2 CS YC YS) / (YY D).
//
// Every sum is the real or imaginary part of one of
//
//   Z1 = sum e^{i theta}, Zy = sum y e^{i theta}, Z2 = sum e^{2 i theta},
//
// since cos^2 = (1 + cos 2 theta) / 2 and cos sin = sin 2 theta / 2. Over
// the grid f = fc + j df these are sums of e^{2 pi i j df t_i} (of
// e^{2 pi i 2 j df t_i} for Z2) with the weights e^{i theta_i(fc)},
// y_i e^{i theta_i(fc)} and e^{2 i theta_i(fc)}. The kernel repeats with the
// period 1/df in t (1/(2 df) for Z2), so each reading's weight is spread
// onto a regular grid over one such period by Lagrange interpolation read
// backwards ("extirpolation", Press & Rybicki 1989, ApJ 338, 277), and one
// complex transform of each grid gives every frequency at once.

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Grid points the weights are spread onto, per frequency asked for: the
// kernel then turns by at most pi / 8 from one grid point to the next.
constexpr std::size_t kGridPerFrequency = 8;
// Grid points each weight is spread onto (the interpolation's order); with
// the turn above its error is about 1e-12 of the weight.
constexpr int kOrder = 16;
// Frequencies where D is below this fraction of (CC + SS)^2 are computed
// again by the direct sums: there the power divides by a small difference
// and the grid's small error would show.
constexpr double kNearSingular = 1e-4;
// Where D is below this fraction of (CC + SS)^2, a cosine and a sine cannot
// be told apart on the instants: the power is 0.
constexpr double kSingular = 1e-12;

// The readings `used` ready for the sums: times from the middle of their
// span on the frame's axis (days), the phases g (radians) and the readings
// less their mean (diameters), with their mean square.
struct Prepared {
  std::vector<double> t, g, y;
  double yy = 0.0;
};

Prepared Prepare(const Samples& s, Frame frame, const std::vector<std::size_t>& used) {
  Prepared p;
  const std::size_t m = used.size();
  if (m == 0) return p;
  const std::vector<double>& axis = frame == Frame::Full ? s.tau : s.jd;
  double lo = axis[used[0]], hi = lo, mean = 0.0;
  for (std::size_t i : used) {
    lo = std::min(lo, axis[i]);
    hi = std::max(hi, axis[i]);
    mean += s.x[i];
  }
  mean /= static_cast<double>(m);
  const double tRef = 0.5 * (lo + hi);
  p.t.resize(m);
  p.g.resize(m);
  p.y.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    p.t[k] = axis[used[k]] - tRef;
    p.g[k] = frame == Frame::Full ? s.turn[used[k]] : 0.0;
    p.y[k] = s.x[used[k]] - mean;
    p.yy += p.y[k] * p.y[k];
  }
  p.yy /= static_cast<double>(m);
  return p;
}

// The raw sums at one frequency: sum cos, sum sin, sum cos^2, sum cos sin,
// sum y cos, sum y sin.
struct Sums {
  double sc = 0, ss = 0, scc = 0, scs = 0, syc = 0, sys = 0;
};

// The power from the sums of m readings; `nearSingular` tells whether D is
// small enough that the sums must be exact.
double PowerFromSums(const Sums& sums, double m, double yy, bool* nearSingular = nullptr) {
  const double w = 1.0 / m;
  const double C = w * sums.sc, S = w * sums.ss;
  const double CC = w * sums.scc - C * C;
  const double SS = (1.0 - w * sums.scc) - S * S;
  const double CS = w * sums.scs - C * S;
  const double YC = w * sums.syc, YS = w * sums.sys;
  const double D = CC * SS - CS * CS;
  const double scale = (CC + SS) * (CC + SS);
  if (nearSingular) *nearSingular = !(D > kNearSingular * scale);
  if (!(D > kSingular * scale && D > 0.0)) return 0.0;
  return std::clamp((SS * YC * YC + CC * YS * YS - 2.0 * CS * YC * YS) / (yy * D), 0.0, 1.0);
}

Sums DirectSums(const Prepared& p, double f) {
  Sums sums;
  for (std::size_t k = 0; k < p.t.size(); ++k) {
    const double angle = kTwoPi * f * p.t[k] + p.g[k];
    const double c = std::cos(angle), s = std::sin(angle);
    sums.sc += c;
    sums.ss += s;
    sums.scc += c * c;
    sums.scs += c * s;
    sums.syc += p.y[k] * c;
    sums.sys += p.y[k] * s;
  }
  return sums;
}

// The smallest length of at least `least` whose only prime factors are 2, 3
// and 5: the lengths FFTW transforms fastest.
std::size_t SmoothLength(std::size_t least) {
  std::size_t best = 1;
  while (best < least) best *= 2;
  for (std::size_t p5 = 1; p5 < best; p5 *= 5)
    for (std::size_t p35 = p5; p35 < best; p35 *= 3) {
      std::size_t n = p35;
      while (n < least) n *= 2;
      best = std::min(best, n);
    }
  return best;
}

// Spreads weights onto a periodic grid of N points: a weight at grid
// position u (0 <= u < N) goes to the kOrder points around u with the
// Lagrange basis polynomials at u as factors, so that sum_p G[p] h(p) equals
// the weight times the interpolant of h at u for any h.
class Extirpolation {
 public:
  explicit Extirpolation(std::size_t n) : n_(n) {
    // The basis polynomial of node q is prod_{r != q} (x - r) / (q - r); its
    // denominator is (-1)^(kOrder-1-q) q! (kOrder-1-q)!.
    for (int q = 0; q < kOrder; ++q) {
      double d = 1.0;
      for (int r = 0; r < kOrder; ++r)
        if (r != q) d *= static_cast<double>(q - r);
      denominators_[static_cast<std::size_t>(q)] = d;
    }
  }

  void Spread(std::complex<double>* grid, double u, std::complex<double> weight) const {
    const double below = std::floor(u);
    // The nodes below = first + kOrder/2 - 1 and below + 1 straddle u.
    const long long first = static_cast<long long>(below) - (kOrder / 2 - 1);
    const double x = u - static_cast<double>(first);
    std::array<double, kOrder> basis{};
    if (u == below) {
      basis[kOrder / 2 - 1] = 1.0;
    } else {
      double product = 1.0;
      for (int q = 0; q < kOrder; ++q) product *= x - q;
      for (int q = 0; q < kOrder; ++q)
        basis[static_cast<std::size_t>(q)] = product / ((x - q) * denominators_[static_cast<std::size_t>(q)]);
    }
    const long long n = static_cast<long long>(n_);
    std::size_t index = static_cast<std::size_t>(((first % n) + n) % n);
    for (int q = 0; q < kOrder; ++q) {
      grid[index] += weight * basis[static_cast<std::size_t>(q)];
      if (++index == n_) index = 0;
    }
  }

  // The grid position of time t on a grid over one period 1 / rate.
  double Position(double t, double rate) const {
    const double cycles = t * rate;
    double u = (cycles - std::floor(cycles)) * static_cast<double>(n_);
    if (u >= static_cast<double>(n_)) u -= static_cast<double>(n_);
    return u;
  }

 private:
  std::size_t n_;
  std::array<double, kOrder> denominators_{};
};

// FFTW's planner is not thread safe (the notebook fits on a worker thread);
// running a plan is.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

// One complex grid and its in-place backward transform,
// G[k] <- sum_p G[p] e^{2 pi i p k / N}.
class GridTransform {
 public:
  explicit GridTransform(std::size_t n) : n_(n), data_(fftw_alloc_complex(n)) {
    // FFTW counts the points in an int.
    if (!data_ || n > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(PlannerMutex());
    plan_ = fftw_plan_dft_1d(static_cast<int>(n), data_.get(), data_.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
    if (!plan_) throw std::bad_alloc();
  }
  ~GridTransform() {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftw_destroy_plan(plan_);
  }
  GridTransform(const GridTransform&) = delete;
  GridTransform& operator=(const GridTransform&) = delete;

  std::complex<double>* Grid() { return reinterpret_cast<std::complex<double>*>(data_.get()); }
  void Clear() { std::fill(Grid(), Grid() + n_, std::complex<double>(0.0, 0.0)); }
  void Run() { fftw_execute(plan_); }
  // The transform at frequency index j (negative j from the end).
  std::complex<double> At(long long j) const {
    const long long n = static_cast<long long>(n_);
    const std::size_t k = static_cast<std::size_t>(((j % n) + n) % n);
    return {data_.get()[k][0], data_.get()[k][1]};
  }

 private:
  struct Free {
    void operator()(fftw_complex* p) const { fftw_free(p); }
  };
  std::size_t n_;
  std::unique_ptr<fftw_complex[], Free> data_;
  fftw_plan plan_ = nullptr;
};

}  // namespace

std::vector<double> GlsPowerFast(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                                 double df, std::size_t n) {
  std::vector<double> power(n, 0.0);
  if (used.empty() || n == 0) return power;
  const Prepared p = Prepare(s, frame, used);
  if (!(p.yy > 0.0)) return power;
  const std::size_t m = used.size();
  const double readings = static_cast<double>(m);
  if (n == 1 || !(df > 0.0)) {
    for (std::size_t k = 0; k < n; ++k) {
      const double f = f0 + df * static_cast<double>(k);
      power[k] = PowerFromSums(DirectSums(p, f), readings, p.yy);
    }
    return power;
  }

  // The frequencies as fc + j df, j from -half to n - 1 - half: the kernel
  // then turns by at most pi n / N per grid point.
  const long long half = static_cast<long long>(n / 2);
  const double fc = f0 + df * static_cast<double>(half);
  const std::size_t gridLength = SmoothLength(std::max(kGridPerFrequency * n, std::size_t{4 * kOrder}));
  const Extirpolation extirpolation(gridLength);
  GridTransform transform(gridLength);

  std::vector<std::complex<double>> base(m);  // e^{i theta_i(fc)}
  std::vector<double> position(m);            // grid positions on the period 1/df
  for (std::size_t k = 0; k < m; ++k) {
    base[k] = std::polar(1.0, kTwoPi * fc * p.t[k] + p.g[k]);
    position[k] = extirpolation.Position(p.t[k], df);
  }
  // Z1, Zy and Z2 at every frequency of the grid asked for.
  std::vector<std::complex<double>> z1(n), zy(n), z2(n);
  const auto transformInto = [&](std::vector<std::complex<double>>& z) {
    transform.Run();
    for (std::size_t k = 0; k < n; ++k) z[k] = transform.At(static_cast<long long>(k) - half);
    transform.Clear();
  };
  transform.Clear();
  for (std::size_t k = 0; k < m; ++k) extirpolation.Spread(transform.Grid(), position[k], base[k]);
  transformInto(z1);
  for (std::size_t k = 0; k < m; ++k) extirpolation.Spread(transform.Grid(), position[k], p.y[k] * base[k]);
  transformInto(zy);
  for (std::size_t k = 0; k < m; ++k)
    extirpolation.Spread(transform.Grid(), extirpolation.Position(p.t[k], 2.0 * df), base[k] * base[k]);
  transformInto(z2);

  for (std::size_t k = 0; k < n; ++k) {
    Sums sums;
    sums.sc = z1[k].real();
    sums.ss = z1[k].imag();
    sums.scc = 0.5 * (readings + z2[k].real());
    sums.scs = 0.5 * z2[k].imag();
    sums.syc = zy[k].real();
    sums.sys = zy[k].imag();
    bool nearSingular = false;
    power[k] = PowerFromSums(sums, readings, p.yy, &nearSingular);
    if (nearSingular)
      power[k] = PowerFromSums(DirectSums(p, f0 + df * static_cast<double>(k)), readings, p.yy);
  }
  return power;
}

double GlsPowerAt(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f) {
  if (used.empty()) return 0.0;
  const Prepared p = Prepare(s, frame, used);
  if (!(p.yy > 0.0)) return 0.0;
  return PowerFromSums(DirectSums(p, f), static_cast<double>(used.size()), p.yy);
}

}  // namespace analysis::detail
