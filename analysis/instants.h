// Instants as whole milliseconds, for ordering rows and stepping from one
// instant to the next by the program's calendar (Julian up to 1582 October
// 4, Gregorian from October 15, astronomical years).
#pragma once

#include <cstdint>

#include "analysis/sheetcells.h"

namespace analysis {

inline constexpr std::int64_t kMsPerDay = 86400000;

// The instant's sort and identity key, milliseconds: the Julian Day number
// of its date times kMsPerDay plus the milliseconds of its time of day.
// Instants with equal keys are the same to the millisecond.
std::int64_t InstantKey(const Instant& instant);
// The instant of a key.
Instant InstantOfKey(std::int64_t key);
// The instant `seconds` (whole seconds, either sign) after `instant`.
Instant AddSeconds(const Instant& instant, std::int64_t seconds);

// Today (by the system's clock) at 0 h UT: the first row of a new sheet.
Instant TodayAtMidnightUt();

}  // namespace analysis
