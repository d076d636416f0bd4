#include "ephemeris/calendar.h"

#include <cmath>

#include "numtext/numtext.h"
#include "platform/clock.h"

namespace ephemeris {
namespace {

// 0.0001 s in days: added before a day value is split so that values a hair
// short of a whole second come out on it.
constexpr long double kSplitNudgeDays = 1.1574074074074074e-9L;

// The first day number of the Gregorian calendar (1582 October 15).
constexpr long double kFirstGregorianDay = 2299161.0L;

// Int: truncation toward zero of a real to a whole-numbered real. Done by
// rounding |x| to an integer through the addition of 2^63 and stepping back
// toward zero, because truncating on the x87 unit switches its rounding mode
// twice per call, which made a Julian Day conversion cost several hundred
// nanoseconds.
long double Int(long double x) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  const long double magnitude = std::fabs(x);
  if (!(magnitude < kTwo63)) return x;  // already whole (or not a number)
  long double whole = (magnitude + kTwo63) - kTwo63;
  if (whole > magnitude) whole -= 1.0L;
  return std::copysign(whole, x);
}
long double Frac(long double x) { return x - Int(x); }
// A whole-numbered real as an integer (exact, in the current rounding mode).
long long Whole(long double x) { return std::llrint(x); }

// The calendar date of the civil day numbered Z (the Julian Day of its noon):
// the day of the month as a whole-numbered real, the month and the year.
struct DayDate {
  long double dayOfMonth;
  std::int8_t month;
  std::int16_t year;
};

DayDate DateOfDayNumber(long double Z) {
  // Julian calendar before the reform, Gregorian correction after it.
  long double A = Z;
  if (Z >= kFirstGregorianDay) {
    const long double alpha = Int((Z - 1867216.25L) / 36524.25L);
    A = Z + 1.0L + alpha - Int(alpha / 4.0L);
  }
  const long double B = A + 1524.0L;
  const long double C = Int((B - 122.1L) / 365.25L);
  const long double D = Int(365.25L * C);
  const long double E = Int((B - D) / 30.6001L);
  DayDate date;
  date.dayOfMonth = B - D - Int(30.6001L * E);
  // E and C are whole, so rounding is exact.
  date.month = static_cast<std::int8_t>(Whole(E < 14.0L ? E - 1.0L : E - 13.0L));
  date.year = static_cast<std::int16_t>(Whole(date.month > 2 ? C - 4716.0L : C - 4715.0L));
  return date;
}

}  // namespace

void CurrentTimeOfDay(TimeOfDay& time) {
  const platform::LocalDateTime now = platform::CurrentLocalDateTime();
  time.hour = static_cast<std::int8_t>(now.hour);
  time.minute = static_cast<std::int8_t>(now.minute);
  time.second = static_cast<float>(now.second + now.hundredths / 100.0);
}

void CurrentDateTime(CalendarDateTime& dateTime) {
  const platform::LocalDateTime now = platform::CurrentLocalDateTime();
  dateTime.year = static_cast<std::int16_t>(now.year);
  dateTime.month = static_cast<std::int8_t>(now.month);
  dateTime.day = static_cast<std::int8_t>(now.day);
  CurrentTimeOfDay(dateTime.time);
}

long double DayFraction(const TimeOfDay& time) {
  return time.hour / 24.0L + time.minute / 1440.0L + static_cast<long double>(time.second) / 86400.0L;
}

void SplitDayValue(long double dayValue, std::int32_t& wholeDay, TimeOfDay& time) {
  long double t = dayValue + kSplitNudgeDays;
  wholeDay = static_cast<std::int32_t>(Whole(Int(t)));
  t = Frac(t) * 24.0L;
  time.hour = static_cast<std::int8_t>(Whole(Int(t)));
  t = Frac(t) * 60.0L;
  time.minute = static_cast<std::int8_t>(Whole(Int(t)));
  time.second = static_cast<float>(Frac(t) * 60.0L);
}

bool IsLeapYear(const CalendarDateTime& date) {
  const int year = date.year;
  if (year <= 1582) return year % 4 == 0;  // Julian rule; C++ % keeps the dividend's sign
  if (year % 400 == 0) return true;
  if (year % 100 == 0) return false;
  return year % 4 == 0;
}

bool IsValidDate(const CalendarDateTime& date) {
  if (date.year < kFirstYear || date.year > kLastYear) return false;
  if (date.month < 1 || date.month > 12) return false;
  return date.day >= 1 && date.day <= DaysInMonth(date);
}

std::int8_t DaysInMonth(const CalendarDateTime& date) {
  switch (date.month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(date) ? 29 : 28;
    default: return 31;
  }
}

bool IsReformGapDay(const CalendarDateTime& date) {
  return date.year == kReformYear && date.month == kReformMonth && date.day >= 5 && date.day <= 14;
}

std::int16_t DayOfYear(const CalendarDateTime& date) {
  if (!IsValidDate(date)) return 0;
  const int K = IsLeapYear(date) ? 1 : 2;
  const int M = date.month;
  return static_cast<std::int16_t>((275 * M) / 9 - K * ((M + 9) / 12) + date.day - 30);
}

long double JulianDay(const CalendarDateTime& dateTime) {
  if (!IsValidDate(dateTime)) return -1.0L;
  long double Y = dateTime.year;
  long double M = dateTime.month;
  const long double D = dateTime.day + DayFraction(dateTime.time);
  // January and February count as months 13 and 14 of the year before.
  if (M < 3.0L) {
    Y -= 1.0L;
    M += 12.0L;
  }
  // Gregorian correction from 1582 October 15 (day 288 of 1582) on.
  long double B = 0.0L;
  if (dateTime.year > 1582 || (dateTime.year == 1582 && DayOfYear(dateTime) > 287)) {
    const long double A = Int(Y / 100.0L);
    B = 2.0L - A + Int(A / 4.0L);
  }
  return Int(365.25L * (Y + 4716.0L)) + Int(30.6001L * (M + 1.0L)) + D + B - 1524.5L;
}

void CalendarFromJulianDay(long double jd, CalendarDateTime& dateTime) {
  // Day number of the civil day (from midnight) and the fraction of it.
  const long double Z = Int(jd + 0.5L);
  const long double F = Frac(jd + 0.5L);
  const DayDate date = DateOfDayNumber(Z);
  // The day of the month with its fraction, split into day and time.
  std::int32_t wholeDay = 0;
  SplitDayValue(date.dayOfMonth + F, wholeDay, dateTime.time);
  if (static_cast<long double>(wholeDay) > date.dayOfMonth) {
    // Within 0.0001 s below midnight: the split has moved to the next day,
    // which may lie in the next month or year or past the 1582 reform; take
    // that day's date so the result is always a date that exists.
    const DayDate next = DateOfDayNumber(Z + 1.0L);
    dateTime.day = static_cast<std::int8_t>(Whole(next.dayOfMonth));
    dateTime.month = next.month;
    dateTime.year = next.year;
    return;
  }
  dateTime.day = static_cast<std::int8_t>(wholeDay & 0xFF);
  dateTime.month = date.month;
  dateTime.year = date.year;
}

std::string DateText(const CalendarDateTime& date) {
  std::string text;
  if (date.month >= 1 && date.month <= 12) text = MonthNames[static_cast<std::size_t>(date.month - 1)];
  text += " " + numtext::IntegerText(date.day) + ", " + numtext::IntegerText(date.year);
  return text;
}

std::string UTText(const TimeOfDay& time, std::uint8_t decimals, const std::string& hourUnit,
                   const std::string& minuteUnit, const std::string& secondUnit) {
  const long double h = time.hour + time.minute / 60.0L + static_cast<long double>(time.second) / 3600.0L;
  // Drop the first two of the four hour columns.
  return numtext::SexagesimalText(h, decimals, hourUnit, minuteUnit, secondUnit).substr(2);
}

std::string JulianDayText(std::uint8_t decimals, const CalendarDateTime& date) {
  return numtext::RealText(JulianDay(date), decimals);
}

}  // namespace ephemeris
