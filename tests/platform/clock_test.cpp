// The clock and the pseudo-random generator.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace platform;

TEST(Clock, RealClockGivesTodaysLocalDate) {
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets below. Time of day is checked
  // only for its range, because it moves on between the two readings.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const LocalDateTime t = CurrentLocalDateTime();
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.month, local.tm_mon + 1);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.dayOfWeek, local.tm_wday);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  // Sixty is allowed because a leap second can give it.
  EXPECT_LE(t.second, 60);
}

TEST(Clock, TestsCanReplaceTheClock) {
  SetClockForTesting([] { return LocalDateTime{1993, 1, 5, 2, 23, 59, 58, 99}; });
  const LocalDateTime t = CurrentLocalDateTime();
  EXPECT_EQ(t.year, 1993);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hundredths, 99);
  // The replacement is global, so it must be taken out again for later tests; an empty function
  // brings back the real clock.
  SetClockForTesting({});
  EXPECT_GE(CurrentLocalDateTime().year, 2024);
}

TEST(Random, SameSeedGivesTheSameDraws) {
  std::vector<int> first, second;
  SeedRandom(1234);
  for (int i = 0; i < 50; ++i) first.push_back(Random(100));
  SeedRandom(1234);
  for (int i = 0; i < 50; ++i) second.push_back(Random(100));
  EXPECT_EQ(first, second);
  SeedRandom(1235);
  std::vector<int> other;
  for (int i = 0; i < 50; ++i) other.push_back(Random(100));
  EXPECT_NE(first, other);
}

TEST(Random, DrawsCoverZeroToNMinusOneUniformly) {
  SeedRandom(42);
  constexpr int kDraws = 200000;
  std::array<int, 100> counts{};
  for (int i = 0; i < kDraws; ++i) {
    const int r = Random(100);
    // These stop the test at once because r is used as an index into counts.
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 100);
    ++counts[static_cast<std::size_t>(r)];
  }
  // Chi-square with 99 degrees of freedom: 148 is its 0.999 quantile.
  double chi2 = 0;
  // Each value is expected 2000 times.
  const double expected = kDraws / 100.0;
  for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi2, 148.0);
  // The cloud rule "Random(100) < percent" comes out near the percent.
  int below10 = 0;
  for (int i = 0; i < 10; ++i) below10 += counts[static_cast<std::size_t>(i)];
  // The ten lowest values should make up 20000 draws; the tolerance allows 1000 either way.
  EXPECT_NEAR(below10 / static_cast<double>(kDraws), 0.10, 0.005);
}

TEST(Random, DegenerateRanges) {
  // A range of zero or less gives 0, so callers need no check of their own.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1), 0);
}

TEST(Random, TwoQuickStartsWithTheSameClockTimeDrawDifferently) {
  SetClockForTesting([] { return LocalDateTime{2024, 3, 1, 5, 10, 20, 30, 40}; });
  auto draws = [] {
    // The clock is frozen, so the seed must also depend on something other than the time;
    // otherwise both calls would give the same twenty numbers.
    Randomize();
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(Random(1000));
    return v;
  };
  const std::vector<int> a = draws();
  const std::vector<int> b = draws();
  SetClockForTesting({});
  EXPECT_NE(a, b);
}

}  // namespace
