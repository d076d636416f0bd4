// The calendar conversions against ERFA, the IAU's standard routines:
// JulianDay at 0 h against eraCal2jd, CalendarFromJulianDay against
// eraJd2cal, and CalendarFromJulianDay inverting JulianDay.
#include <erfa.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ephemeris/calendar.h"

namespace {

using ephemeris::CalendarDateTime;

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ephemeris::IsLeapYear(CalendarDateTime{static_cast<std::int16_t>(year), 1, 1, {}})) return 29;
  return kDays[month - 1];
}

CalendarDateTime Date(int year, int month, int day) {
  return CalendarDateTime{static_cast<std::int16_t>(year), static_cast<std::int8_t>(month),
                          static_cast<std::int8_t>(day), {0, 0, 0.0f}};
}

// Random Gregorian dates from 1582 October 15 to 8000 December 31, and the
// first and last day of every month of a spread of years.
std::vector<CalendarDateTime> GregorianDates() {
  std::vector<CalendarDateTime> dates;
  std::mt19937 random(1993);
  std::uniform_int_distribution<int> year(1582, 8000), month(1, 12), day(1, 31);
  while (dates.size() < 20000) {
    const CalendarDateTime d = Date(year(random), month(random), day(random));
    if (!ephemeris::IsValidDate(d)) continue;
    if (d.year == 1582 && ephemeris::DayOfYear(d) < 288) continue;
    dates.push_back(d);
  }
  for (int y : {1583, 1600, 1700, 1800, 1900, 1992, 1993, 1999, 2000, 2024, 2100, 2400, 4000, 7999, 8000})
    for (int m = 1; m <= 12; ++m) {
      dates.push_back(Date(y, m, 1));
      dates.push_back(Date(y, m, DaysInMonth(y, m)));
    }
  dates.push_back(Date(1582, 10, 15));
  dates.push_back(Date(1582, 12, 31));
  return dates;
}

TEST(CalendarAgainstErfa, JulianDayAtMidnightMatchesCal2jd) {
  for (const CalendarDateTime& d : GregorianDates()) {
    double djm0 = 0, djm = 0;
    ASSERT_EQ(eraCal2jd(d.year, d.month, d.day, &djm0, &djm), 0);
    ASSERT_EQ(ephemeris::JulianDay(d), static_cast<long double>(djm0) + static_cast<long double>(djm))
        << d.year << "-" << int(d.month) << "-" << int(d.day);
  }
}

TEST(CalendarAgainstErfa, CalendarFromJulianDayMatchesJd2cal) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  for (const CalendarDateTime& d : GregorianDates()) {
    const long double midnight = ephemeris::JulianDay(d);
    // A time of day away from the last 0.0001 s before midnight.
    const long double dayFraction = static_cast<long double>(fraction(random) * (1.0 - 1e-8));
    const long double jd = midnight + dayFraction;
    int iy = 0, im = 0, id = 0;
    double fd = 0;
    ASSERT_EQ(eraJd2cal(static_cast<double>(midnight), static_cast<double>(dayFraction), &iy, &im, &id, &fd), 0);
    CalendarDateTime back{};
    ephemeris::CalendarFromJulianDay(jd, back);
    EXPECT_EQ(back.year, iy);
    EXPECT_EQ(back.month, im);
    EXPECT_EQ(back.day, id);
    const long double seconds =
        back.time.hour * 3600.0L + back.time.minute * 60.0L + static_cast<long double>(back.time.second);
    EXPECT_NEAR(static_cast<double>(seconds), fd * 86400.0 + 0.0001, 2e-4) << iy << "-" << im << "-" << id;
  }
}

TEST(CalendarAgainstErfa, JustBeforeMidnightGivesJd2calsNextDay) {
  for (const CalendarDateTime& d : GregorianDates()) {
    if (d.year == 8000 && d.month == 12 && d.day == 31) continue;  // the next day is past the range
    const long double jd = ephemeris::JulianDay(d) + 1.0L - 0.00005L / 86400.0L;
    int iy = 0, im = 0, id = 0;
    double fd = 0;
    // ERFA's date of the instant 0.0001 s later, safely after midnight.
    ASSERT_EQ(eraJd2cal(static_cast<double>(ephemeris::JulianDay(d)), 1.0 + 0.00005 / 86400.0, &iy, &im, &id, &fd), 0);
    CalendarDateTime back{};
    ephemeris::CalendarFromJulianDay(jd, back);
    ASSERT_TRUE(ephemeris::IsValidDate(back)) << d.year << "-" << int(d.month) << "-" << int(d.day);
    EXPECT_EQ(back.year, iy);
    EXPECT_EQ(back.month, im);
    EXPECT_EQ(back.day, id);
    EXPECT_EQ(back.time.hour, 0);
    EXPECT_EQ(back.time.minute, 0);
  }
}

// Every valid date and time from -4000 to 8000 (the ten days the reform
// skipped excepted: they are read as Julian dates and come back Gregorian).
TEST(CalendarRoundTrip, CalendarFromJulianDayInvertsJulianDay) {
  std::mt19937 random(1610);
  std::uniform_int_distribution<int> year(-4000, 8000), month(1, 12), day(1, 31), hour(0, 23), minute(0, 59),
      millis(0, 59998);
  int tested = 0;
  while (tested < 50000) {
    CalendarDateTime d = Date(year(random), month(random), day(random));
    if (!ephemeris::IsValidDate(d)) continue;
    if (d.year == 1582 && d.month == 10 && d.day >= 5 && d.day <= 14) continue;
    d.time = {static_cast<std::int8_t>(hour(random)), static_cast<std::int8_t>(minute(random)),
              static_cast<float>(millis(random) / 1000.0)};
    CalendarDateTime back{};
    ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(d), back);
    const std::string label = std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) +
                              " " + std::to_string(d.time.hour) + ":" + std::to_string(d.time.minute) + ":" +
                              std::to_string(d.time.second);
    ASSERT_EQ(back.year, d.year) << label;
    ASSERT_EQ(back.month, d.month) << label;
    ASSERT_EQ(back.day, d.day) << label;
    ASSERT_EQ(back.time.hour, d.time.hour) << label;
    ASSERT_EQ(back.time.minute, d.time.minute) << label;
    // The seconds come back with the 0.0001 s nudge, to the precision of an
    // extended Julian Day (about 2e-8 s) and a float second (4e-6 s).
    ASSERT_NEAR(static_cast<double>(back.time.second), static_cast<double>(d.time.second) + 0.0001, 2e-5) << label;
    ++tested;
  }
}

}  // namespace
