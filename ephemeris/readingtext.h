// A reading as the readings sheet writes it: the instant's date and time
// cells and the signed east-west distance. The answer key's sheet and the
// reading the telescope view copies share these texts, so they agree.
#pragma once

#include <string>

#include "ephemeris/calendar.h"
#include "ephemeris/measure.h"

namespace ephemeris {

// An instant with its seconds rounded to whole 1/unitsPerSecond.
struct RoundedInstant {
  int year;               // astronomical year number after the carry
  int month;              // 1 to 12 after the carry
  int day;                // day of the month after the carry
  int hour;               // 0 to 23 after the carry
  int minute;             // 0 to 59 after the carry
  long long secondUnits;  // the seconds in units of 1/unitsPerSecond, below 60 s
};

// Rounds the seconds half away from zero to 1/unitsPerSecond, carrying into
// the minutes, the hours and the calendar date (23:59:59.996 to hundredths
// is 00:00:00.00 of the next day).
RoundedInstant RoundInstant(const CalendarDateTime& instant, long long unitsPerSecond);

// Appends the sheet's date and time cells: "YYYY-MM-DD,HH:MM:SS", the year
// with four digits and a minus before year 1 ("-0050-03-15"), and ".ss"
// after the seconds when they have a fraction at hundredths.
void AppendSheetDateTime(std::string& out, const CalendarDateTime& instant);
std::string SheetDateTimeText(const CalendarDateTime& instant);

// The readout's east-west distance in Jupiter diameters as the sheet writes
// it: negative east of Jupiter's centre (left in the view), else positive.
long double SignedEastWest(const DistanceReadout& readout);

}  // namespace ephemeris
