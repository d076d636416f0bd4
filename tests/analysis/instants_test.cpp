// Instants as milliseconds and stepped by seconds, by the program's calendar
// (Julian up to 1582 October 4, Gregorian from October 15, astronomical years).
#include "analysis/instants.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace analysis {
namespace {

Instant At(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) { return Instant{y, mo, d, h, mi, s}; }

TEST(AddSeconds, FollowsTheProgramsCalendar) {
  struct Case {
    Instant from;
    std::int64_t seconds;
    Instant to;
  };
  const Case cases[] = {
      {At(1992, 12, 31, 18), 6 * 3600, At(1993, 1, 1, 0)},
      {At(1993, 2, 28, 12), 24 * 3600, At(1993, 3, 1, 12)},
      {At(1992, 2, 28, 12), 24 * 3600, At(1992, 2, 29, 12)},       // a leap year
      {At(1900, 2, 28), 24 * 3600, At(1900, 3, 1)},                // Gregorian: no 29th
      {At(1500, 2, 28), 24 * 3600, At(1500, 2, 29)},               // Julian: a 29th
      {At(1582, 10, 4, 18), 12 * 3600, At(1582, 10, 15, 6)},       // the calendar reform
      {At(0, 12, 31, 23, 59, 30), 30, At(1, 1, 1)},                // year 0 is 1 BC
      {At(-50, 3, 15, 12), -36 * 3600, At(-50, 3, 14, 0)},
      {At(2000, 1, 1, 0, 0, 30.5), 90, At(2000, 1, 1, 0, 2, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDate(c.from) + " " + FormatTime(c.from));
    const Instant got = AddSeconds(c.from, c.seconds);
    EXPECT_EQ(FormatDate(got), FormatDate(c.to));
    EXPECT_EQ(FormatTime(got), FormatTime(c.to));
    EXPECT_EQ(InstantKey(got) - InstantKey(c.from), c.seconds * 1000);
  }
}

}  // namespace
}  // namespace analysis
