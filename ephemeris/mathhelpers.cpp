/*
 * Angle conversions and guarded elementary functions in long double; ArcSin takes its end values
 * from Sign.
 */
#include "ephemeris/mathhelpers.h"

#include <cmath>

namespace ephemeris {

long double DegToRad(long double degrees) { return degrees * kPi / 180.0L; }

long double RadToDeg(long double radians) { return radians * 180.0L / kPi; }

long double ArcSin(long double x) {
  long double q = x * x;
  // An argument rounded slightly past 1 would otherwise put a negative number under the square
  // root.
  if (q > 1.0L) q = 1.0L;
  const long double c = std::sqrt(1.0L - q);
  if (c > 1e-20L) return std::atan(x / c);
  return Sign(x) * kPi / 2.0L;
}

std::int16_t Sign(long double x) { return x < 0.0L ? -1 : 1; }

long double Power(long double x, long double y) {
  if (x == 0.0L) return y == 0.0L ? 1.0L : 0.0L;
  return std::exp(y * std::log(std::fabs(x)));
}

}  // namespace ephemeris
