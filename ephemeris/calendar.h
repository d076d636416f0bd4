// The program's notion of an instant: a Universal Time calendar date with a
// time of day, its Julian Day, the computer's clock, and the date, UT and
// Julian Day texts shown under the telescope field.
//
// Dates are Julian-calendar dates up to 1582 October 4 and Gregorian from
// 1582 October 15 on; years are numbered astronomically (year 0 is 1 BC).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ephemeris {

// A time of day.
struct TimeOfDay {
  std::int8_t hour;    // 0 to 23
  std::int8_t minute;  // 0 to 59
  float second;        // seconds with fraction, 0 to below 60
};

// A calendar date and a time of day.
struct CalendarDateTime {
  std::int16_t year;   // astronomical year number, -4000 to 8000 for a valid date
  std::int8_t month;   // 1 (January) to 12 (December)
  std::int8_t day;     // day of the month, 1 to 31
  TimeOfDay time;      // time of day
};

// The observation record: the current observation instant in UT (the base
// CalendarDateTime, so the record can be passed wherever a date is asked for)
// followed by the observation interval, the step of each Next.
struct ObsDateTime : CalendarDateTime {
  float interval;  // observation interval in hours
};

static_assert(sizeof(TimeOfDay) == 8 && sizeof(CalendarDateTime) == 12 && sizeof(ObsDateTime) == 16,
              "the records keep their fields' widths");

// The month names; entry month - 1 holds the name of month 1 to 12.
inline constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Fills hour, minute and second (with hundredths) from the computer's clock.
void CurrentTimeOfDay(TimeOfDay& time);
// Fills the date from the computer's calendar, then the time of day.
void CurrentDateTime(CalendarDateTime& dateTime);

// The time as a fraction of a day.
long double DayFraction(const TimeOfDay& time);
// Splits a day value (whole days plus fraction) into its day number and time
// of day; 0.0001 s is added first so values a hair short of a whole second
// come out on it.
void SplitDayValue(long double dayValue, std::int32_t& wholeDay, TimeOfDay& time);

// Only the year is read: Julian rule up to 1582, Gregorian from 1583.
bool IsLeapYear(const CalendarDateTime& date);
// Year -4000 to 8000, month 1 to 12, a day the month has; time not checked.
bool IsValidDate(const CalendarDateTime& date);

// The years an instant may have: the range of IsValidDate.
inline constexpr std::int16_t kFirstYear = -4000;
inline constexpr std::int16_t kLastYear = 8000;
// The number of days of the date's month (month 1 to 12) in its year, 28 to
// 31; only the year and month are read.
std::int8_t DaysInMonth(const CalendarDateTime& date);
// The year and month of the Gregorian reform, which lack the days
// IsReformGapDay names.
inline constexpr std::int16_t kReformYear = 1582;
inline constexpr std::int8_t kReformMonth = 10;
// True for 1582 October 5 to 14, the ten days the Gregorian reform left out:
// October 4 (Julian) was followed by October 15 (Gregorian). IsValidDate lets
// them through (JulianDay reads them as Julian-calendar dates); no instant
// that Next reaches lies on them.
bool IsReformGapDay(const CalendarDateTime& date);
// 1 to 366, or 0 for an invalid date.
std::int16_t DayOfYear(const CalendarDateTime& date);

// The Julian Day of the instant, or -1.0 for an invalid date. Dates from 5
// to 14 October 1582 are read as Julian-calendar dates.
long double JulianDay(const CalendarDateTime& dateTime);
// Writes the date and time of a Julian Day into dateTime (an ObsDateTime
// keeps its interval). The result is always a valid date: a Julian Day
// within 0.0001 s below midnight comes out as 00:00:00 of the next day.
void CalendarFromJulianDay(long double jd, CalendarDateTime& dateTime);

// "January 5, 1993".
std::string DateText(const CalendarDateTime& date);
// The time as hours right-aligned in two columns, the hour unit, two-digit
// minutes, the minute unit, seconds with `decimals` decimals and the second
// unit.
std::string UTText(const TimeOfDay& time, std::uint8_t decimals, const std::string& hourUnit,
                   const std::string& minuteUnit, const std::string& secondUnit);
// The Julian Day of the date in fixed-point notation with `decimals` decimals.
std::string JulianDayText(std::uint8_t decimals, const CalendarDateTime& date);

}  // namespace ephemeris
