// The geometry of the fitted curves, sampled once per fit so that a curve
// can be drawn at any zoom without the moons' theory at every drawn point.
//
// A fitted moon's curve is x(t) = A sin(2 pi (tau(t) - T0) / P + g(t)) + c
// (analysis/fit.h): tau is the dynamical time less the light time, g the
// phase angle less Jupiter's equation of the centre, both shared by the four
// moons and both slow (their yearly terms), so a table of them a day apart
// read by linear interpolation gives x within 1e-4 diameters of the theory
// (9e-5 the worst of 16,000 instants over two years; a pixel of the plot is
// some 0.05 diameters).
#pragma once

#include <QList>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/fit.h"

namespace notebook {

class CurveGeometry {
 public:
  // The geometry over [startJd, endJd] (UT Julian Days), a sample every
  // `stepDays`; empty when the span is not a finite, ordered one.
  CurveGeometry(double startJd, double endJd, double stepDays = 1.0);
  CurveGeometry() = default;

  // The fitted curve of `fit` at a UT Julian Day within the span, diameters;
  // 0 for a moon not fitted, NaN outside the span.
  double ValueAt(const analysis::MoonFit& fit, double jdUt) const;

  double startJd() const { return startJd_; }
  double endJd() const { return endJd_; }
  bool empty() const { return tauLessJd_.empty(); }

 private:
  double startJd_ = 0.0;  // UT Julian Day of the first sample
  double endJd_ = 0.0;    // UT Julian Day the table reaches
  double stepDays_ = 1.0;
  std::vector<double> tauLessJd_;  // tau - (jd - 2451545) at each sample, days
  std::vector<double> turnRad_;    // g at each sample, radians
};

// The points of a curve drawn over [startDays, endDays] (days from the
// plot's reference Julian Day) across `widthPixels`: 32 a period of the
// wave, and at most two a pixel (a wave of many periods a pixel is drawn as
// the band it fills).
struct CurveSampling {
  double referenceJd;  // UT Julian Day of the time axis' zero
  double startDays, endDays;
  double widthPixels;  // the plot's width the span takes

  static constexpr double kSamplesPerPeriod = 32.0;
  static constexpr double kMostSamplesPerPixel = 2.0;
  static constexpr double kLeastSamples = 200.0;

  // The points (days, value) of the curve whose value at a UT Julian Day
  // `valueAtJd` gives; points where it is not finite are left out.
  template <typename ValueAtJd>
  QList<QPointF> Sample(double periodDays, const ValueAtJd& valueAtJd) const {
    QList<QPointF> points;
    if (!(periodDays > 0.0) || !(endDays > startDays) || !(widthPixels > 0.0)) return points;
    const double wanted = (endDays - startDays) / periodDays * kSamplesPerPeriod;
    const double most = std::max(widthPixels * kMostSamplesPerPixel, 1.0);
    const int n = static_cast<int>(std::ceil(std::clamp(wanted, std::min(kLeastSamples, most), most)));
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
      const double t = startDays + (endDays - startDays) * i / n;
      const double x = valueAtJd(referenceJd + t);
      if (std::isfinite(x)) points.append(QPointF(t, x));
    }
    return points;
  }
};

}  // namespace notebook
