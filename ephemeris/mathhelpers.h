// Small mathematical helpers of the satellite computation, in extended
// precision.
#pragma once

#include <cstdint>

namespace ephemeris {

static_assert(sizeof(long double) > sizeof(double), "astronomy needs 80-bit extended reals");

// Pi to full extended precision.
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Degrees to radians (x * pi / 180, multiplying first).
long double DegToRad(long double degrees);
// Radians to degrees (x * 180 / pi, multiplying first).
long double RadToDeg(long double radians);
// The arcsine in radians; arguments beyond +-1 give +-pi/2.
long double ArcSin(long double x);
// -1 for a negative x, +1 otherwise (zero included).
std::int16_t Sign(long double x);
// x raised to y as exp(y ln |x|): the sign of a negative base is dropped;
// a zero base gives 1 for y = 0 and 0 for any other y.
long double Power(long double x, long double y);

}  // namespace ephemeris
