/*
 * Reads the wall clock as local time and draws pseudo-random integers. Both rest on function-local
 * statics: a replaceable clock, and a generator with a fixed start seed, so a program that never
 * calls Randomize or SeedRandom gets the same sequence in each run.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <random>

namespace platform {
namespace {

std::function<LocalDateTime()>& ClockOverride() {
  static std::function<LocalDateTime()> clock;
  return clock;
}

std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}

}  // namespace

LocalDateTime CurrentLocalDateTime() {
  if (ClockOverride()) return ClockOverride()();
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.dayOfWeek = local.tm_wday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  // Milliseconds are cut, not rounded, to hundredths: 987 ms gives 98, so the field stays below
  // 100.
  t.hundredths = static_cast<int>(millis / 10 % 100);
  return t;
}

void SetClockForTesting(std::function<LocalDateTime()> clock) { ClockOverride() = std::move(clock); }

void Randomize() {
  const LocalDateTime t = CurrentLocalDateTime();
  // The time of day to the hundredth of a second, as the old run-time did,
  // mixed with the steady clock so that two quick starts differ too.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // At 23:59:59.99 the sum is 8639999, which still fits a signed int before the cast.
  const auto seed = static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 +
                                               t.hundredths) ^
                    static_cast<std::uint32_t>(ticks);
  Generator().seed(seed);
}

void SeedRandom(std::uint32_t seed) { Generator().seed(seed); }

int Random(int n) {
  // Checked first because the distribution needs a lower bound no greater than its upper one;
  // Random(6) draws 0 to 5.
  if (n <= 0) return 0;
  std::uniform_int_distribution<int> draw(0, n - 1);
  return draw(Generator());
}

}  // namespace platform
