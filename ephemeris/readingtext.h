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

// How finely a sheet's time cell gives the seconds.
enum class SheetSeconds {
  // Rounded to whole seconds, as the view's UT line shows them. The seconds
  // of an instant stepped by Next carry a float's rounding (12:00:00.01 after
  // some weeks of 12-hour steps) that the students never see.
  Whole,
  // Rounded to hundredths, ".ss" written when they are not zero: for
  // instants truly set or stepped by fractions of a second.
  Hundredths,
};

// Appends the date "YYYY-MM-DD": the astronomical year with four digits
// and a minus before year 1 ("-0050-03-15"), the month and day with two.
void AppendDateText(std::string& out, int year, int month, int day);

// Appends the sheet's date and time cells: "YYYY-MM-DD,HH:MM:SS", the year
// with four digits and a minus before year 1 ("-0050-03-15"), with the
// seconds as `seconds` asks.
void AppendSheetDateTime(std::string& out, const CalendarDateTime& instant,
                         SheetSeconds seconds = SheetSeconds::Whole);
std::string SheetDateTimeText(const CalendarDateTime& instant, SheetSeconds seconds = SheetSeconds::Whole);

// The readout's east-west distance in Jupiter diameters as the sheet writes
// it: negative east of Jupiter's centre (left in the view), else positive.
long double SignedEastWest(const DistanceReadout& readout);

}  // namespace ephemeris
