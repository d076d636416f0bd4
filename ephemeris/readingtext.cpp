/*
 * Writes an instant as date and time text and gives a readout's east-west distance a sign.
 * AppendSheetDateTime has RoundInstant settle the rounding and the carries first, then prints only
 * the resulting integers. That order keeps a rounded-up second from showing as 60.
 */
#include "ephemeris/readingtext.h"

#include <cmath>
#include <cstdlib>

namespace ephemeris {
namespace {

// Appends n (0 up) with at least `digits` digits, zeros in front.
void AppendDigits(std::string& out, long long n, int digits) {
  char text[24];
  char* const last = text + sizeof text;
  char* first = last;
  // The body runs before the test, so 0 still yields one digit.
  do {
    *--first = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (last - first < digits) *--first = '0';
  out.append(first, last);
}

}  // namespace

RoundedInstant RoundInstant(const CalendarDateTime& instant, long long unitsPerSecond) {
  CalendarDateTime d = instant;
  long long units = std::llround(static_cast<double>(d.time.second) * static_cast<double>(unitsPerSecond));
  int minute = d.time.minute, hour = d.time.hour;
  // At 100 units a second, 59.996 s rounds to 6000 units, which become 0 and one more minute.
  if (units >= 60 * unitsPerSecond) {
    units -= 60 * unitsPerSecond;
    ++minute;
  }
  if (minute >= 60) {
    minute -= 60;
    ++hour;
  }
  if (hour >= 24) {
    // The next calendar day.
    hour -= 24;
    // Going through the Julian Day leaves month ends and leap years to the calendar functions.
    // Overwriting d is harmless to the time, since hour, minute and units are held in their own
    // variables.
    CalendarDateTime midnight = d;
    midnight.time = {0, 0, 0.0f};
    CalendarFromJulianDay(JulianDay(midnight) + 1.0L, d);
  }
  return RoundedInstant{d.year, d.month, d.day, hour, minute, units};
}

void AppendDateText(std::string& out, int year, int month, int day) {
  if (year < 0) out += '-';
  AppendDigits(out, std::abs(year), 4);
  out += '-';
  AppendDigits(out, month, 2);
  out += '-';
  AppendDigits(out, day, 2);
}

void AppendSheetDateTime(std::string& out, const CalendarDateTime& instant, SheetSeconds seconds) {
  const long long unitsPerSecond = seconds == SheetSeconds::Whole ? 1 : 100;
  const RoundedInstant r = RoundInstant(instant, unitsPerSecond);
  AppendDateText(out, r.year, r.month, r.day);
  out += ',';
  AppendDigits(out, r.hour, 2);
  out += ':';
  AppendDigits(out, r.minute, 2);
  out += ':';
  AppendDigits(out, r.secondUnits / unitsPerSecond, 2);
  // With one unit a second the remainder is 0 and no fraction is written; in hundredths, 1205
  // units give 12.05.
  if (r.secondUnits % unitsPerSecond != 0) {
    out += '.';
    AppendDigits(out, r.secondUnits % unitsPerSecond, 2);
  }
}

std::string SheetDateTimeText(const CalendarDateTime& instant, SheetSeconds seconds) {
  std::string text;
  AppendSheetDateTime(text, instant, seconds);
  return text;
}

long double SignedEastWest(const DistanceReadout& readout) {
  return readout.direction == 'E' ? -readout.xd : readout.xd;
}

}  // namespace ephemeris
