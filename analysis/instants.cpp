/*
 * Turns calendar instants into whole-millisecond keys and back, so that stepping by seconds is
 * integer addition and the calendar conversion handles month and year ends.
 */
#include "analysis/instants.h"

#include <cmath>
#include <ctime>

#include "ephemeris/calendar.h"

namespace analysis {

std::int64_t InstantKey(const Instant& instant) {
  Instant midnight = instant;
  midnight.hour = 0;
  midnight.minute = 0;
  midnight.second = 0.0;
  // Midnight's Julian Date ends in .5, so adding 0.5 gives a whole day number; rounding absorbs
  // floating-point error.
  const std::int64_t day = std::llround(InstantJd(midnight) + 0.5);
  // Rounding may reach a full day: 23:59:59.9996 gives 86400000 ms, the same key as the next
  // midnight.
  const std::int64_t ms =
      (std::int64_t{instant.hour} * 60 + instant.minute) * 60000 + std::llround(instant.second * 1000.0);
  return day * kMsPerDay + ms;
}

Instant InstantOfKey(std::int64_t key) {
  std::int64_t day = key / kMsPerDay;
  std::int64_t ms = key % kMsPerDay;
  // Division truncates toward zero, so key -1 gives day 0 and ms -1, corrected here to day -1 and
  // ms 86399999.
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  ephemeris::CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(static_cast<long double>(day) - 0.5L, date);
  Instant instant{};
  instant.year = date.year;
  instant.month = date.month;
  instant.day = date.day;
  instant.hour = static_cast<int>(ms / 3600000);
  instant.minute = static_cast<int>(ms / 60000 % 60);
  instant.second = static_cast<double>(ms % 60000) / 1000.0;
  return instant;
}

Instant AddSeconds(const Instant& instant, std::int64_t seconds) {
  return InstantOfKey(InstantKey(instant) + seconds * 1000);
}

Instant TodayAtMidnightUt() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  Instant instant{};
  instant.year = utc.tm_year + 1900;
  instant.month = utc.tm_mon + 1;
  instant.day = utc.tm_mday;
  return instant;
}

}  // namespace analysis
