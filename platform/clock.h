// The local clock and the pseudo-random generator.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The local date and time as the operating system reports it.
struct LocalDateTime {
  int year = 0;
  int month = 0;       // 1 to 12
  int day = 0;         // 1 to 31
  int dayOfWeek = 0;   // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;  // hundredths of a second, 0 to 99
};

LocalDateTime CurrentLocalDateTime();

// Replaces the clock, for tests; an empty function restores the real one.
void SetClockForTesting(std::function<LocalDateTime()> clock);

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a given value, for repeatable runs.
void SeedRandom(std::uint32_t seed);
// A uniformly distributed integer from 0 to n - 1 (0 when n is 0 or less).
int Random(int n);

}  // namespace platform
