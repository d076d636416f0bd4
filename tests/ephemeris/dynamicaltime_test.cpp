// Delta T by era, the leap-second count and the Julian Ephemeris Day.
#include "ephemeris/dynamicaltime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ephemeris/calendar.h"

namespace {

// Checks Delta T in each era against formulas and constants restated here, then the dynamical
// Julian Day and the leap-second count that go with it. JdAtMidnight turns a date into the Julian
// Day at 0 h that most tests pass to DeltaT; its arguments are narrowed to 16 and 8 bits and so
// must fit. DeltaT answers in days, so results are multiplied by 86400 wherever the expected value
// is in seconds. The era tests try dates on both sides of the boundaries, where a wrong choice of
// formula shows.
long double JdAtMidnight(int year, int month, int day) {
  return ephemeris::JulianDay(ephemeris::CalendarDateTime{static_cast<std::int16_t>(year),
                                                          static_cast<std::int8_t>(month),
                                                          static_cast<std::int8_t>(day),
                                                          {0, 0, 0.0f}});
}

// The after-1993 extrapolation, in seconds.
double After1993(double t) { return 0.02223 * t * t + 0.2822 * t + 56.059; }
// Julian centuries from 2000 January 1.5.
double Centuries2000(long double jd) { return static_cast<double>((jd - 2451545.0L) / 36525.0L); }

TEST(DeltaT, SecondsByEra) {
  struct Case {
    int year, month, day;
    double seconds;
    double tolerance;
  };
  // These are the last days of their eras, so each must still follow the older formula; the rows
  // for 1620 and 948 take the first day of the next.
  const long double jd1619 = JdAtMidnight(1619, 12, 31);
  const long double jd947 = JdAtMidnight(947, 12, 31);
  const double T1619 = Centuries2000(jd1619);
  const double T947 = Centuries2000(jd947);
  // After1993 takes the year less 1988: 1994 gives 6, 2000 gives 12 and 2010 gives 22, and the
  // later rows show that it stays at 22. From 1972 to 1993 the value is the leap-second count plus
  // 32.184 s, so 1 July 1992 steps from 57.184 to 58.184.
  const Case cases[] = {
      {2010, 12, 31, After1993(22), 1e-9},
      {2011, 1, 1, After1993(22), 1e-9},
      {2500, 6, 1, After1993(22), 1e-9},
      {8000, 12, 31, After1993(22), 1e-9},
      {2000, 1, 1, After1993(12), 1e-9},
      {1994, 1, 1, After1993(6), 1e-9},
      {1993, 1, 1, 26 + 32.184, 1e-9},
      {1992, 7, 1, 26 + 32.184, 1e-9},
      {1992, 6, 30, 25 + 32.184, 1e-9},
      {1991, 6, 1, 25 + 32.184, 1e-9},
      {1972, 1, 1, 10 + 32.184, 1e-9},
      {1972, 6, 30, 10 + 32.184, 1e-9},
      {1972, 7, 1, 11 + 32.184, 1e-9},
      {1985, 7, 1, 23 + 32.184, 1e-9},
      {1799, 12, 31, 14, 1e-9},
      {1620, 1, 1, 119, 1e-9},
      {1700, 6, 1, 9, 1e-9},
      {1758, 1, 1, 15, 1e-9},
      {1619, 12, 31, 22.5 * T1619 * T1619 + 67.5 * T1619 + 50.6, 1e-8},
      {948, 1, 1, 22.5 * Centuries2000(JdAtMidnight(948, 1, 1)) * Centuries2000(JdAtMidnight(948, 1, 1)) +
                      67.5 * Centuries2000(JdAtMidnight(948, 1, 1)) + 50.6, 1e-8},
      {947, 12, 31, 46.5 * T947 * T947 + 573.36 * T947 + 2715.6, 1e-8},
  };
  for (const Case& c : cases) {
    const long double jd = JdAtMidnight(c.year, c.month, c.day);
    EXPECT_NEAR(static_cast<double>(ephemeris::DeltaT(jd) * 86400.0L), c.seconds, c.tolerance)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// The two polynomial eras give days directly, and agree with observed
// Delta T (about 42 s at the end of 1971, 29 s in 1950, 7 s in 1850).
TEST(DeltaT, PolynomialErasGiveDays) {
  struct Range {
    int year, month, day;
    double low, high;
  };
  // Wide limits suffice to catch a mix-up of days and seconds. The upper limit for 1971 is the
  // leap-second value itself, which the polynomial must not reach.
  const Range ranges[] = {
      {1971, 12, 31, 41.5, 42.184},  // a little below 10 + 32.184
      {1950, 1, 1, 28.0, 30.0},
      {1850, 1, 1, 6.0, 8.0},
  };
  for (const Range& c : ranges) {
    const double seconds = static_cast<double>(ephemeris::DeltaT(JdAtMidnight(c.year, c.month, c.day)) * 86400.0L);
    EXPECT_GT(seconds, c.low) << c.year;
    EXPECT_LT(seconds, c.high) << c.year;
  }
  // Both polynomials evaluated term by term, in days, without division.
  const std::vector<double> twentieth = {-0.00002, 0.000297, 0.025184, -0.181133, 0.55304, -0.861938, 0.677066,
                                         -0.212591};
  const std::vector<double> nineteenth = {-0.000009, 0.003844, 0.083563, 0.865736, 4.867575, 15.845535,
                                          31.332267, 38.291999, 28.316289, 11.636204, 2.043794};
  struct Case {
    int year, month, day;
    const std::vector<double>* coefficients;
  };
  const Case cases[] = {{1971, 12, 31, &twentieth}, {1900, 1, 1, &twentieth},   {1935, 6, 15, &twentieth},
                        {1899, 12, 31, &nineteenth}, {1850, 1, 1, &nineteenth}, {1800, 1, 1, &nineteenth}};
  for (const Case& c : cases) {
    const long double jd = JdAtMidnight(c.year, c.month, c.day);
    // Both polynomials count centuries from the same origin, a few hours before 1900 began. The
    // 1900 case thus tests little but the constant term, while 1800 has th near -1 and brings in
    // every coefficient.
    const double th = static_cast<double>((jd - 2415020.3135L) / 36525.0L);
    double days = 0;
    for (std::size_t k = 0; k < c.coefficients->size(); ++k) days += (*c.coefficients)[k] * std::pow(th, k);
    // 1e-14 day is about a billionth of a second.
    EXPECT_NEAR(static_cast<double>(ephemeris::DeltaT(jd)), days, 1e-14) << c.year;
  }
}

TEST(DeltaT, ErasSwitchOnTheUtCalendarYear) {
  struct Case {
    int year;  // the era boundary lies at 0 h UT on January 1 of this year
  };
  const Case boundaries[] = {{1994}, {1972}, {1900}, {1800}, {1620}, {948}};
  for (const Case& c : boundaries) {
    const long double boundary = JdAtMidnight(c.year, 1, 1);
    // A millionth of a day is 0.0864 s, enough to fall in the previous year but too short for
    // Delta T to drift noticeably within one formula. A jump above 0.001 s therefore means that
    // the formula changed.
    const long double before = ephemeris::DeltaT(boundary - 1e-6L) * 86400.0L;
    const long double after = ephemeris::DeltaT(boundary) * 86400.0L;
    EXPECT_GT(std::fabs(static_cast<double>(after - before)), 0.001) << c.year;
  }
  // From 1972 on the first instant of 1972 carries the leap-second value.
  EXPECT_NEAR(static_cast<double>(ephemeris::DeltaT(JdAtMidnight(1972, 1, 1)) * 86400.0L), 42.184, 1e-9);
}

TEST(DynamicalJulianDay, AddsDeltaT) {
  // Subtracting the input leaves Delta T alone. The tolerance is wider than in the DeltaT tests
  // because a sum near 2.45 million days keeps only about 2e-8 s in 80-bit arithmetic.
  EXPECT_NEAR(static_cast<double>((ephemeris::DynamicalJulianDay(2451545.0L) - 2451545.0L) * 86400.0L),
              After1993(12), 1e-6);
  EXPECT_NEAR(static_cast<double>((ephemeris::DynamicalJulianDay(2448972.5L) - 2448972.5L) * 86400.0L),
              26 + 32.184, 1e-6);
}

TEST(TaiMinusUtc, LeapSecondSteps) {
  struct Case {
    long double jd;
    int seconds;
  };
  // A step takes effect at its own instant: 2441499.5, 0 h on 1 July 1972, already counts 11,
  // while a tenth of a day earlier counts 10. A date long before the first step also gives 10.
  const Case cases[] = {
      {2400000.0L, 10},         {2441317.5L, 10},  {2441499.4L, 10}, {2441499.5L, 11},
      {2447892.5L, 25},         {2448804.4999L, 25}, {2448804.5L, 26}, {2460000.5L, 26},
  };
  for (const Case& c : cases) EXPECT_EQ(ephemeris::TaiMinusUtc(c.jd), c.seconds) << static_cast<double>(c.jd);
}

}  // namespace
