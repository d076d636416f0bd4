/*
 * Samples two slowly changing terms of the view of Jupiter over a span once, then evaluates a
 * fitted sine wave from them cheaply. The constructor makes the ephemeris calls and fills two
 * parallel tables of equal length; ValueAt only interpolates between neighbouring entries and adds
 * the plain day count back.
 */
#include "notebook/curvegeometry.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"

namespace notebook {

namespace {

constexpr double kJ2000Jd = 2451545.0;  // the theory's tau counts days from 2000 January 1.5
// More samples than this are not taken: the span is then sampled coarser
// (still within the interpolation's error for a step of a few days).
constexpr double kMostSamples = 100000.0;

}  // namespace

CurveGeometry::CurveGeometry(double startJd, double endJd, double stepDays) {
  if (!std::isfinite(startJd) || !std::isfinite(endJd) || !(endJd >= startJd) || !(stepDays > 0.0)) return;
  stepDays_ = std::max(stepDays, (endJd - startJd) / kMostSamples);
  // Rounding up and adding the first sample lets the table cover the requested end: 10.5 days at a
  // step of 1 give 12 samples, and endJd_ lands 11 days after the start.
  const int n = static_cast<int>(std::ceil((endJd - startJd) / stepDays_)) + 1;
  startJd_ = startJd;
  endJd_ = startJd + (n - 1) * stepDays_;
  tauLessJd_.reserve(static_cast<std::size_t>(n));
  turnRad_.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double jd = startJd_ + i * stepDays_;
    const long double jde = ephemeris::DynamicalJulianDay(static_cast<long double>(jd));
    const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
    tauLessJd_.push_back(static_cast<double>(view.tau - (static_cast<long double>(jd) - static_cast<long double>(kJ2000Jd))));
    turnRad_.push_back(static_cast<double>(view.turnDeg) * std::numbers::pi / 180.0);
  }
}

double CurveGeometry::ValueAt(const analysis::MoonFit& fit, double jdUt) const {
  if (!fit.fitted) return 0.0;
  if (empty() || !(jdUt >= startJd_ && jdUt <= endJd_)) return std::numeric_limits<double>::quiet_NaN();
  const double at = (jdUt - startJd_) / stepDays_;
  const auto last = tauLessJd_.size() - 1;
  // At the very end `at` equals the last index, so i is held one below it and w becomes 1; j then
  // stays inside the tables.
  const auto i = std::min(static_cast<std::size_t>(at), last > 0 ? last - 1 : 0);
  const double w = last > 0 ? at - static_cast<double>(i) : 0.0;
  const std::size_t j = last > 0 ? i + 1 : i;
  const double tau = (jdUt - kJ2000Jd) + tauLessJd_[i] + w * (tauLessJd_[j] - tauLessJd_[i]);
  const double turn = turnRad_[i] + w * (turnRad_[j] - turnRad_[i]);
  const analysis::WaveParams& wave = fit.wave;
  return wave.amplitudeDiameters *
             std::sin(2.0 * std::numbers::pi * (tau - (wave.t0Jd - kJ2000Jd)) / wave.periodDays + turn) +
         wave.offsetDiameters;
}

}  // namespace notebook
