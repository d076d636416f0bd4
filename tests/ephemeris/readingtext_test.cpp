// The texts of a reading as the readings sheet writes them.
#include "ephemeris/readingtext.h"

#include <gtest/gtest.h>

#include "tests/support/instants.h"

namespace {

using testsupport::Date;

// Checks how a reading's instant and east-west distance are written for the sheet. Seconds show
// two decimals only when the rounded hundredths are not zero, and rounding up to 60 s carries
// through time and date, even over the days skipped in October 1582. Years are padded to four
// digits after any minus sign.
TEST(SheetDateTimeText, DateAndTimeCellsWithCarries) {
  struct Case {
    ephemeris::CalendarDateTime instant;
    std::string text;
  };
  const Case cases[] = {
      {Date(1992, 12, 16, 0, 0, 0.0f), "1992-12-16,00:00:00"},
      {Date(1993, 1, 5, 19, 26, 24.0001f), "1993-01-05,19:26:24"},
      {Date(1993, 1, 5, 19, 26, 24.5f), "1993-01-05,19:26:24.50"},
      {Date(-50, 3, 15, 6, 0, 0.0f), "-0050-03-15,06:00:00"},
      {Date(5, 7, 1, 0, 0, 0.0f), "0005-07-01,00:00:00"},
      {Date(1993, 12, 31, 23, 59, 59.996f), "1994-01-01,00:00:00"},
      {Date(1582, 10, 4, 23, 59, 59.999f), "1582-10-15,00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ephemeris::SheetDateTimeText(c.instant), c.text);
}

TEST(SignedEastWest, EastIsNegative) {
  // The stored distance has no sign, so the letter decides it: 1.73 E becomes -1.73 and 3.73 W
  // stays positive. The third value plays no part in these results.
  EXPECT_EQ(ephemeris::SignedEastWest({1.73L, 'E', 1.8L}), -1.73L);
  EXPECT_EQ(ephemeris::SignedEastWest({3.73L, 'W', 3.8L}), 3.73L);
  EXPECT_EQ(ephemeris::SignedEastWest({0.0L, 'W', 1.0L}), 0.0L);
}

}  // namespace
