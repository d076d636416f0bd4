// Dates and observation instants written as numbers in tests, and a check
// that two of them agree in every field.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ephemeris/calendar.h"

namespace testsupport {

// A calendar date and time of day.
inline ephemeris::CalendarDateTime Date(int year, int month, int day, int hour = 0, int minute = 0,
                                        float second = 0.0f) {
  return ephemeris::CalendarDateTime{
      static_cast<std::int16_t>(year), static_cast<std::int8_t>(month), static_cast<std::int8_t>(day),
      ephemeris::TimeOfDay{static_cast<std::int8_t>(hour), static_cast<std::int8_t>(minute), second}};
}

// A UT instant with an observation interval in hours.
inline ephemeris::ObsDateTime Instant(int year, int month, int day, int hour = 0, int minute = 0,
                                      float second = 0.0f, float intervalHours = 24.0f) {
  ephemeris::ObsDateTime t{};
  static_cast<ephemeris::CalendarDateTime&>(t) = Date(year, month, day, hour, minute, second);
  t.interval = intervalHours;
  return t;
}

// Whether `got` and `want` hold the same date and time, field by field, the
// seconds exactly; a failure names every field that differs.
inline ::testing::AssertionResult SameDateTime(const ephemeris::CalendarDateTime& got,
                                               const ephemeris::CalendarDateTime& want) {
  auto failure = ::testing::AssertionFailure();
  bool same = true;
  auto field = [&](const char* name, auto g, auto w) {
    if (g == w) return;
    same = false;
    failure << name << " is " << +g << ", want " << +w << "; ";
  };
  field("year", got.year, want.year);
  field("month", got.month, want.month);
  field("day", got.day, want.day);
  field("hour", got.time.hour, want.time.hour);
  field("minute", got.time.minute, want.time.minute);
  field("second", got.time.second, want.time.second);
  return same ? ::testing::AssertionSuccess() : failure;
}

// SameDateTime, and the same observation interval.
inline ::testing::AssertionResult SameInstant(const ephemeris::ObsDateTime& got,
                                              const ephemeris::ObsDateTime& want) {
  ::testing::AssertionResult dateTime = SameDateTime(got, want);
  if (got.interval == want.interval) return dateTime;
  auto failure = ::testing::AssertionFailure();
  if (!dateTime) failure << dateTime.message();
  failure << "interval is " << got.interval << ", want " << want.interval;
  return failure;
}

}  // namespace testsupport
