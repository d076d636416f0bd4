#include "ephemeris/dynamicaltime.h"

#include "ephemeris/calendar.h"

namespace ephemeris {
namespace {

constexpr long double kSecondsPerDay = 86400.0L;

// Julian centuries from JD 2415020.3135, the beginning of the Besselian year 1900.
long double CenturiesFrom1900(long double jd) { return (jd - 2415020.3135L) / 36525.0L; }

}  // namespace

long double DeltaT(long double jd) {
  // The era is chosen by the UT calendar year of the instant.
  CalendarDateTime date{};
  CalendarFromJulianDay(jd, date);
  const int Y = date.year;
  // Julian centuries from 2000 January 1.5.
  const long double T = (jd - 2451545.0L) / 36525.0L;

  if (Y > 1993) {
    // Quadratic extrapolation, frozen at its 2010 value.
    const long double t = Y <= 2010 ? static_cast<long double>(Y - 1988) : 22.0L;
    return ((0.02223L * t + 0.2822L) * t + 56.059L) / kSecondsPerDay;
  }
  if (Y >= 1972) return (TaiMinusUtc(jd) + 32.184L) / kSecondsPerDay;
  // 1800 to 1993: the polynomials in days of L. D. Schmadel and G. Zech,
  // Empirical transformations from U.T. to E.T. for the period 1800-1988,
  // Astronomische Nachrichten 309, 219 (1988), in centuries from 1900.
  if (Y >= 1900) {
    // Polynomial in days.
    const long double th = CenturiesFrom1900(jd);
    return ((((((-0.212591L * th + 0.677066L) * th - 0.861938L) * th + 0.55304L) * th - 0.181133L) * th +
             0.025184L) * th + 0.000297L) * th - 0.00002L;
  }
  if (Y >= 1800) {
    // Polynomial in days.
    const long double th = CenturiesFrom1900(jd);
    return (((((((((2.043794L * th + 11.636204L) * th + 28.316289L) * th + 38.291999L) * th +
                  31.332267L) * th + 15.845535L) * th + 4.867575L) * th + 0.865736L) * th +
             0.083563L) * th + 0.003844L) * th - 0.000009L;
  }
  if (Y >= kDeltaTTableFirstYear)
    return DeltaTTable[static_cast<std::size_t>(Y - kDeltaTTableFirstYear)] / kSecondsPerDay;
  if (Y >= 948) return ((22.5L * T + 67.5L) * T + 50.6L) / kSecondsPerDay;
  return ((46.5L * T + 573.36L) * T + 2715.6L) / kSecondsPerDay;
}

long double DynamicalJulianDay(long double jd) { return jd + DeltaT(jd); }

int TaiMinusUtc(long double jd) {
  const long double t = jd - 2400000.0L;
  // From the last step back to the first one in force at t.
  std::size_t i = LeapSecondTable.size() - 1;
  while (i > 0 && t < static_cast<long double>(LeapSecondTable[i].dayNumber)) --i;
  return LeapSecondTable[i].taiMinusUtc;
}

}  // namespace ephemeris
