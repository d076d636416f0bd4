// The numerical core of the fit, shared by the fit and the periodogram: a
// moon's samples, the generalised Lomb-Scargle search (wavefit.cpp) and the
// Levenberg-Marquardt refinement of one wave (wavelm.cpp). Internal to the
// library.
#pragma once

#include <vector>

#include "analysis/sheet.h"

namespace analysis::detail {

// One moon's numeric readings with the view's quantities at each instant.
struct Samples {
  std::vector<double> jd;    // UT Julian Day of each reading
  std::vector<double> tau;   // the theory's time less light time, days from 2000 January 1.5
  std::vector<double> turn;  // g = psi - B, the turning of the Earth's view, radians
  std::vector<double> x;     // reading, Jupiter diameters (east negative)
  std::vector<int> line;     // sheet line of each reading
  std::size_t size() const { return x.size(); }
};

// The view's tau (days from 2000 January 1.5) and g (radians) at one instant.
struct RowView {
  double tau = 0.0;
  double turn = 0.0;
};
RowView RowViewAt(const Instant& instant);

// The view's tau (days) and g (radians) of every row of a sheet.
struct RowGeometry {
  std::vector<double> tau;
  std::vector<double> turn;
};
RowGeometry ComputeRowGeometry(const Sheet& sheet);

// The numeric readings of one moon, in the sheet's order.
Samples CollectSamples(const Sheet& sheet, const RowGeometry& geometry, Moon moon);

// The median spacing of consecutive readings (by UT), days; 0 for fewer than two.
double TypicalSpacingDays(const Samples& samples);
// The spacing at least a fifth of the gaps between consecutive readings (by
// UT) have: the gaps' lower quintile, days; 0 for fewer than two readings.
// Clouds and skipped nights lengthen the median while many gaps stay short.
double ShortSpacingDays(const Samples& samples);

// Which time axis a wave is fitted on.
enum class Frame {
  Full,  // tau with the turning g: the period relative to the Sun's direction
  Seen   // UT with g = 0: the period as seen from the Earth
};

// A wave x = A sin(2 pi f (t - tRef) + phase [+ g]) + c fitted to samples.
struct Wave {
  double amplitude = 0.0;  // A, diameters (kept positive)
  double frequency = 0.0;  // f, cycles per day
  double phase = 0.0;      // radians at tRef
  double offset = 0.0;     // c, diameters
  double tRef = 0.0;       // reference time on the frame's axis, days
  // 1-sigma uncertainties from the covariance scaled by the residuals.
  double amplitudeSigma = 0.0, frequencySigma = 0.0, phaseSigma = 0.0, offsetSigma = 0.0;
  double rms = 0.0;        // rms residual, diameters
  double rss = 0.0;        // sum of squared residuals, diameters squared
  bool converged = false;
  bool atBound = false;    // the frequency ended on a bound of its range
  bool regular = false;    // the covariance is regular (well conditioned)
};

// The time of sample i on the frame's axis, days, and its turning g, radians.
inline double AxisTime(const Samples& s, std::size_t i, Frame frame) {
  return frame == Frame::Full ? s.tau[i] : s.jd[i];
}
inline double AxisTurn(const Samples& s, std::size_t i, Frame frame) { return frame == Frame::Full ? s.turn[i] : 0.0; }

// The wave's value for sample i of the frame.
double WaveValue(const Wave& wave, const Samples& samples, std::size_t i, Frame frame);

// The indices of the samples marked in `use` (all when empty).
std::vector<std::size_t> UsedIndices(const Samples& samples, const std::vector<bool>& use);

// The generalised Lomb-Scargle power (0 to 1) of the samples `used` at the
// frequencies f0 + k df, k = 0 .. n - 1 (cycles per day): a floating mean
// and each reading's phase g on the frame's axis.
std::vector<double> GlsPower(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                             double df, std::size_t n);
// The same power by the direct sums over every reading and frequency (small
// problems, single frequencies, and the check of the fast transforms).
std::vector<double> GlsPowerDirect(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                                   double df, std::size_t n);

// The least-squares wave at one fixed frequency (a linear fit of a cosine,
// a sine and a constant), times from tRef; rss and rms set, no uncertainties.
Wave WaveAtFrequency(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double frequency,
                     double tRef);

// The spectral window of the instants `used` on the UT axis at frequency f
// (cycles per day): |sum exp(2 pi i f t)|^2 / n^2, 1 at f = 0.
double SpectralWindow(const Samples& s, const std::vector<std::size_t>& used, double f);
// The same at the frequencies f0 + k df, k = 0 .. n - 1.
std::vector<double> SpectralWindow(const Samples& s, const std::vector<std::size_t>& used, double f0, double df,
                                   std::size_t n);

// The result of a periodogram search.
struct Search {
  std::vector<double> frequencies;  // cycles per day, ascending
  std::vector<double> power;        // GLS power, 0 to 1
  Wave best;                        // the best peak as a starting wave (no uncertainties)
  double bestPower = 0.0;           // the GLS power at best.frequency
  std::vector<double> peaks;        // frequencies of the highest local maxima, highest first
  bool found = false;
};

// Searches frequencies fMin to fMax (cycles per day) with the generalised
// Lomb-Scargle periodogram on the frame's axis, using the samples marked in
// `use` (all when empty). Readings in runs far apart are searched run by
// run, then the fringes of the whole set around the runs' peak are told
// apart by their fitted residuals.
Search SearchPeriod(const Samples& samples, Frame frame, double fMin, double fMax, const std::vector<bool>& use = {});

// Refines a wave by Levenberg-Marquardt on the samples marked in `use`, the
// frequency kept within fLo to fHi (cycles per day).
Wave RefineWave(const Samples& samples, Frame frame, const Wave& start, const std::vector<bool>& use,
                double fLo = 0.0, double fHi = 1e9);
// The same on the samples `used` (wavelm.cpp; the search refines its fringes
// with it).
Wave Refine(const Samples& s, Frame frame, const Wave& start, const std::vector<std::size_t>& used, double fLo,
            double fHi);

}  // namespace analysis::detail
