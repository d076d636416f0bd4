// Calendar dates, Julian Days and their texts.
#include "ephemeris/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/clock.h"
#include "tests/support/instants.h"

namespace {

using ephemeris::CalendarDateTime;
using ephemeris::CalendarFromJulianDay;
using ephemeris::JulianDay;
using ephemeris::ObsDateTime;
using ephemeris::TimeOfDay;
using testsupport::Date;

// Checks the conversion between calendar dates and Julian Days in both directions, the validity,
// leap-year and month-length rules that go with it, and the texts made from dates and times. Many
// tests walk a table of literal cases built with Date and compare with fixed numbers, while others
// hold one function against another. The expected values follow the Julian calendar up to 4
// October 1582 and the Gregorian from 15 October, and count years with a year 0 before year 1.
// Tests that read a time back from a Julian Day allow for 0.0001 s added during the split.
TEST(JulianDay, PublishedInstants) {
  struct Case {
    CalendarDateTime date;
    long double jd;
  };
  const Case cases[] = {
      {Date(2000, 1, 1, 12), 2451545.0L},
      {Date(1582, 10, 15), 2299160.5L},
      {Date(1582, 10, 4), 2299159.5L},      // the day before 15 October
      {Date(1582, 10, 10), 2299165.5L},     // skipped by the reform: read as a Julian date
      {Date(1957, 10, 4, 19, 26, 24.0f), 2436116.31L},
      {Date(333, 1, 27, 12), 1842713.0L},
      {Date(1, 1, 1), 1721423.5L},
      {Date(0, 1, 1), 1721057.5L},
      {Date(1993, 1, 5), 2448992.5L},
      {Date(1992, 12, 16), 2448972.5L},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(static_cast<double>(JulianDay(c.date)), static_cast<double>(c.jd), 1e-8)
        << c.date.year << "-" << int(c.date.month) << "-" << int(c.date.day);
}

TEST(JulianDay, InvalidDatesGiveMinusOne) {
  // The cases fail for different reasons: 1900 is a century not divisible by 400, -1 is not a
  // multiple of 4, -4001 and 8001 lie just outside the accepted years, and the rest have a month
  // or day below or above its range.
  const CalendarDateTime invalid[] = {Date(1993, 2, 29), Date(1900, 2, 29), Date(-1, 2, 29),
                                      Date(-4001, 3, 1), Date(8001, 1, 1),  Date(1993, 4, 31),
                                      Date(1993, 0, 1),  Date(1993, 13, 1), Date(1993, 1, 0),
                                      Date(1993, 1, 32)};
  for (const CalendarDateTime& d : invalid) {
    EXPECT_FALSE(ephemeris::IsValidDate(d)) << d.year << "-" << int(d.month) << "-" << int(d.day);
    // An exact comparison suits a marker value. Accepted dates have positive Julian Days, so -1
    // cannot be mistaken for one.
    EXPECT_EQ(JulianDay(d), -1.0L);
    // Days of the year count from 1, which leaves 0 free to mean an invalid date.
    EXPECT_EQ(ephemeris::DayOfYear(d), 0);
  }
}

TEST(IsValidDate, LeapDaysAndRangeEnds) {
  // 1500 has a 29 February only because it is read by the Julian rule, where every fourth year is
  // leap; 1900 in the invalid list has none. 10 October 1582 is accepted although the reform
  // skipped it.
  const CalendarDateTime valid[] = {Date(1992, 2, 29), Date(1500, 2, 29), Date(1200, 2, 29),
                                    Date(0, 2, 29),    Date(-4, 2, 29),   Date(2000, 2, 29),
                                    Date(-4000, 3, 1), Date(8000, 12, 31), Date(1582, 10, 10),
                                    Date(1993, 4, 30)};
  for (const CalendarDateTime& d : valid) {
    EXPECT_TRUE(ephemeris::IsValidDate(d)) << d.year << "-" << int(d.month) << "-" << int(d.day);
    EXPECT_GT(JulianDay(d), 0.0L);
  }
}

TEST(IsLeapYear, JulianThenGregorianRule) {
  struct Case {
    int year;
    bool leap;
  };
  // The pair 1500 and 1700 shows the change of rule: both are centuries not divisible by 400, but
  // only the Julian one is leap. Years at or below zero follow the plain multiple-of-4 rule, so
  // -100 is leap and -1 is not.
  const Case cases[] = {{2000, true},  {1900, false}, {1992, true}, {1993, false}, {1600, true},
                        {1700, false}, {1500, true},  {1582, false}, {1584, true}, {1580, true},
                        {0, true},     {-4, true},    {-1, false},  {-100, true}, {-4000, true}};
  for (const Case& c : cases) EXPECT_EQ(ephemeris::IsLeapYear(Date(c.year, 1, 1)), c.leap) << c.year;
}

// The days of each month agree with IsValidDate: the last day is valid and
// the one after it is not, in common, leap, Julian and Gregorian years.
TEST(DaysInMonth, AgreesWithIsValidDate) {
  for (int year : {-4000, -1, 0, 1500, 1582, 1600, 1700, 1900, 1992, 1993, 2000, 8000}) {
    for (int month = 1; month <= 12; ++month) {
      const int days = ephemeris::DaysInMonth(Date(year, month, 1));
      SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
      EXPECT_GE(days, 28);
      EXPECT_TRUE(ephemeris::IsValidDate(Date(year, month, days)));
      // The two checks together pin the last day. If October 1582 were given its 21 real days, the
      // 21st would pass, but the 22nd is valid too and this line would fail; the answer has to be
      // 31.
      EXPECT_FALSE(ephemeris::IsValidDate(Date(year, month, days + 1)));
      // Independently of the month lengths: the Julian Days of this month's
      // first and the next's lie `days` apart (but across the reform's gap,
      // and past the last year).
      if ((year == 1582 && month == 10) || (year == 8000 && month == 12)) continue;
      const CalendarDateTime next = month == 12 ? Date(year + 1, 1, 1) : Date(year, month + 1, 1);
      // Midnights have Julian Days ending in .5, which binary holds exactly, so the difference can
      // be compared without a tolerance. February 1500 must give 29. October 1582 would give 21
      // against a month length of 31, which is why it is passed over.
      EXPECT_EQ(JulianDay(next) - JulianDay(Date(year, month, 1)), days);
    }
  }
  EXPECT_EQ(ephemeris::DaysInMonth(Date(1900, 2, 1)), 28);
  EXPECT_EQ(ephemeris::DaysInMonth(Date(1500, 2, 1)), 29);
}

// Only 1582 October 5 to 14 lie in the reform's gap.
TEST(IsReformGapDay, TheTenDaysLeftOut) {
  EXPECT_FALSE(ephemeris::IsReformGapDay(Date(1582, 10, 4)));
  // IsValidDate accepts 10 October 1582 and JulianDay converts it, so a caller that must refuse
  // the skipped days has to ask this function separately.
  for (int day = 5; day <= 14; ++day) EXPECT_TRUE(ephemeris::IsReformGapDay(Date(1582, 10, day))) << day;
  EXPECT_FALSE(ephemeris::IsReformGapDay(Date(1582, 10, 15)));
  // A matching month and day in the next year, and a matching day in the month before, show that
  // year, month and day must all fit.
  EXPECT_FALSE(ephemeris::IsReformGapDay(Date(1583, 10, 10)));
  EXPECT_FALSE(ephemeris::IsReformGapDay(Date(1582, 9, 10)));
}

TEST(DayOfYear, Examples) {
  struct Case {
    CalendarDateTime date;
    int day;
  };
  // The reform does not shorten the count: 15 October 1582 is 273 days to the end of September
  // plus 15, or 288, with the ten skipped days included. 1 March is 31 + 29 + 1 = 61 in leap year
  // 1992 and 60 in 1993.
  const Case cases[] = {{Date(2000, 12, 31), 366}, {Date(1999, 12, 31), 365}, {Date(1582, 10, 15), 288},
                        {Date(1993, 1, 1), 1},     {Date(1992, 3, 1), 61},    {Date(1993, 3, 1), 60},
                        {Date(1993, 2, 29), 0}};
  for (const Case& c : cases) EXPECT_EQ(ephemeris::DayOfYear(c.date), c.day) << c.date.year;
}

TEST(CalendarFromJulianDay, PublishedDates) {
  struct Case {
    long double jd;
    int year, month, day, hour, minute;
  };
  // Meeus's examples, the Julian calendar before the reform, year 0 and
  // negative years, and the first Julian Day (-4712 January 1, noon).
  const Case cases[] = {
      {2436116.31L, 1957, 10, 4, 19, 26}, {1842713.0L, 333, 1, 27, 12, 0},
      {1507900.13L, -584, 5, 28, 15, 7},  {2299160.5L, 1582, 10, 15, 0, 0},
      {2299159.5L, 1582, 10, 4, 0, 0},    {1721057.5L, 0, 1, 1, 0, 0},
      {1721056.5L, -1, 12, 31, 0, 0},     {0.0L, -4712, 1, 1, 12, 0},
      {2451545.0L, 2000, 1, 1, 12, 0},
  };
  for (const Case& c : cases) {
    CalendarDateTime d{};
    // Julian Days begin at noon, so half a day is added before the fraction becomes a clock time:
    // 1507900.13 has .13 + .5 = .63 day, or 15.12 hours, which is 15:07. Julian Day 0 must convert
    // as well, though its year -4712 is earlier than IsValidDate allows.
    CalendarFromJulianDay(c.jd, d);
    EXPECT_EQ(d.year, c.year) << static_cast<double>(c.jd);
    EXPECT_EQ(d.month, c.month) << static_cast<double>(c.jd);
    EXPECT_EQ(d.day, c.day) << static_cast<double>(c.jd);
    EXPECT_EQ(d.time.hour, c.hour) << static_cast<double>(c.jd);
    EXPECT_EQ(d.time.minute, c.minute) << static_cast<double>(c.jd);
  }
}

TEST(CalendarFromJulianDay, WholeJulianDayGivesNoonPlusTheNudge) {
  CalendarDateTime d{};
  CalendarFromJulianDay(2448988.0L, d);
  EXPECT_EQ(d.time.hour, 12);
  EXPECT_EQ(d.time.minute, 0);
  // The tolerance is a fiftieth of the added 0.0001 s, so leaving the addition out or making it
  // twice would fail here.
  EXPECT_NEAR(d.time.second, 0.0001, 2e-6);
}

TEST(CalendarFromJulianDay, RoundTripOf192624AddsTheNudge) {
  // 19:26:24 is 0.81 of a day, a fraction binary cannot hold exactly, so a plain round trip could
  // fall just short of the 24th second. The dates try this in the Gregorian calendar, in the
  // Julian calendar and in a negative year.
  const CalendarDateTime dates[] = {Date(1993, 1, 5, 19, 26, 24.0f), Date(1200, 7, 1, 19, 26, 24.0f),
                                    Date(-3000, 11, 30, 19, 26, 24.0f)};
  for (const CalendarDateTime& original : dates) {
    CalendarDateTime back{};
    CalendarFromJulianDay(JulianDay(original), back);
    EXPECT_EQ(back.year, original.year);
    EXPECT_EQ(back.month, original.month);
    EXPECT_EQ(back.day, original.day);
    EXPECT_EQ(back.time.hour, 19);
    EXPECT_EQ(back.time.minute, 26);
    // 24 s plus 0.0001 s, to the precision of a Julian Day in extended reals.
    EXPECT_NEAR(back.time.second, 24.0001, 2e-5) << original.year;
  }
}

TEST(CalendarFromJulianDay, LeavesTheIntervalUntouched) {
  ObsDateTime obs{Date(1992, 12, 16), 24.0f};
  obs.interval = 7.25f;
  // The same object supplies the input and receives the result. Its interval is in hours, so 7.25
  // / 24 day after midnight is 07:15, and the conversion may write the date and time but not the
  // interval.
  CalendarFromJulianDay(JulianDay(obs) + static_cast<long double>(obs.interval) / 24.0L, obs);
  EXPECT_EQ(obs.interval, 7.25f);
  EXPECT_EQ(obs.day, 16);
  EXPECT_EQ(obs.time.hour, 7);
  EXPECT_EQ(obs.time.minute, 15);
}

// The fault: a Julian Day within 0.0001 s below midnight used to come out as
// day 32 of January, 30 February, 32 December and the like.
TEST(CalendarFromJulianDayJustBeforeMidnight, CarriesIntoNextDayMonthAndYear) {
  struct Case {
    CalendarDateTime day;   // the day whose last instant is converted
    CalendarDateTime next;  // the day that follows it
  };
  // The rows cross the ends of 30-day and 31-day months, February by both leap rules, and the
  // year's end, also from -1 into 0. From 4 October 1582 the carry must land on the 15th, and
  // mid-January shows a carry with no month change.
  const Case cases[] = {
      {Date(1993, 1, 31), Date(1993, 2, 1)},    {Date(1993, 2, 28), Date(1993, 3, 1)},
      {Date(1992, 2, 28), Date(1992, 2, 29)},   {Date(1992, 2, 29), Date(1992, 3, 1)},
      {Date(1900, 2, 28), Date(1900, 3, 1)},    {Date(2000, 2, 29), Date(2000, 3, 1)},
      {Date(1500, 2, 29), Date(1500, 3, 1)},    {Date(1501, 2, 28), Date(1501, 3, 1)},
      {Date(1993, 4, 30), Date(1993, 5, 1)},    {Date(1993, 6, 30), Date(1993, 7, 1)},
      {Date(1993, 9, 30), Date(1993, 10, 1)},   {Date(1993, 11, 30), Date(1993, 12, 1)},
      {Date(1993, 12, 31), Date(1994, 1, 1)},   {Date(1999, 12, 31), Date(2000, 1, 1)},
      {Date(-1, 12, 31), Date(0, 1, 1)},        {Date(-2001, 12, 31), Date(-2000, 1, 1)},
      {Date(1582, 10, 4), Date(1582, 10, 15)},  {Date(1582, 10, 15), Date(1582, 10, 16)},
      {Date(1582, 10, 31), Date(1582, 11, 1)},  {Date(1582, 12, 31), Date(1583, 1, 1)},
      {Date(1993, 1, 15), Date(1993, 1, 16)},
  };
  for (const Case& c : cases) {
    // Midnight ending the day, less 0.00005 s.
    const long double jd = JulianDay(c.day) + 1.0L - 0.00005L / 86400.0L;
    CalendarDateTime d{};
    CalendarFromJulianDay(jd, d);
    const std::string label = std::to_string(c.day.year) + "-" + std::to_string(c.day.month) + "-" +
                              std::to_string(c.day.day);
    // Checked as a whole first, because a carry that raised only the day number would give an
    // impossible date such as 32 January.
    EXPECT_TRUE(ephemeris::IsValidDate(d)) << label;
    EXPECT_EQ(d.year, c.next.year) << label;
    EXPECT_EQ(d.month, c.next.month) << label;
    EXPECT_EQ(d.day, c.next.day) << label;
    EXPECT_EQ(d.time.hour, 0) << label;
    EXPECT_EQ(d.time.minute, 0) << label;
    // The instant is 0.00005 s before midnight and gains 0.0001 s, so it lands 0.00005 s after
    // midnight, below the limit used here.
    EXPECT_LT(d.time.second, 0.0001f) << label;
    // The next day's own midnight gives the same date.
    CalendarDateTime midnight{};
    CalendarFromJulianDay(JulianDay(c.next), midnight);
    EXPECT_EQ(midnight.day, c.next.day) << label;
    // 0.0002 s below midnight stays on the day itself.
    CalendarDateTime before{};
    // The other side of the threshold: 0.0002 s short, less the added 0.0001 s, is still 0.0001 s
    // short, so the time reads 23:59:59.9999 and no carry may happen.
    CalendarFromJulianDay(JulianDay(c.day) + 1.0L - 0.0002L / 86400.0L, before);
    EXPECT_EQ(before.day, c.day.day) << label;
    EXPECT_EQ(before.time.hour, 23) << label;
    EXPECT_EQ(before.time.minute, 59) << label;
    EXPECT_GT(before.time.second, 59.999f) << label;
  }
}

TEST(SplitDayValue, AddsATenThousandthOfASecond) {
  std::int32_t whole = 0;
  TimeOfDay t{};
  // The integer part is the day and the rest is the time: 0.75 of a day is 18 hours.
  ephemeris::SplitDayValue(16.75L, whole, t);
  EXPECT_EQ(whole, 16);
  EXPECT_EQ(t.hour, 18);
  EXPECT_EQ(t.minute, 0);
  EXPECT_NEAR(t.second, 0.0001, 1e-6);
  // A value a hair short of a whole second comes out on it.
  ephemeris::SplitDayValue(3.0L + (3600.0L * 5 + 60 * 7 + 8 - 0.00001L) / 86400.0L, whole, t);
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(t.hour, 5);
  EXPECT_EQ(t.minute, 7);
  // The value is 5:07:08 less 0.00001 s. Adding 0.0001 s gives 8.00009 s, where the bare split
  // would show second 7.
  EXPECT_NEAR(t.second, 8.00009, 1e-5);
}

TEST(DayFraction, HoursMinutesSeconds) {
  // 18 hours is three quarters of a day, exact in binary, so equality holds; 2:30:36 is 9036 /
  // 86400, which is not exact and needs a tolerance.
  EXPECT_EQ(ephemeris::DayFraction(TimeOfDay{18, 0, 0.0f}), 0.75L);
  EXPECT_NEAR(static_cast<double>(ephemeris::DayFraction(TimeOfDay{2, 30, 36.0f})), 0.10458333333333333, 1e-15);
}

TEST(Texts, DateUtAndJulianDay) {
  EXPECT_EQ(ephemeris::DateText(Date(1993, 1, 5)), "January 5, 1993");
  EXPECT_EQ(ephemeris::DateText(Date(-44, 3, 15)), "March 15, -44");
  EXPECT_EQ(ephemeris::DateText(Date(2000, 12, 31)), "December 31, 2000");
  // The hour is padded to two places with a blank, the minutes and seconds with a zero.
  EXPECT_EQ(ephemeris::UTText(TimeOfDay{5, 7, 0.0f}, 0, " Hrs, ", " Min, ", " Sec "), " 5 Hrs, 07 Min, 00 Sec ");
  EXPECT_EQ(ephemeris::UTText(TimeOfDay{0, 0, 0.0f}, 0, " Hrs, ", " Min, ", " Sec "), " 0 Hrs, 00 Min, 00 Sec ");
  // With no decimals 59.7 s rounds to 60 and carries through the minutes into the hour. The hour
  // then reads 24 and does not wrap to 0, since this text has no date to move on.
  EXPECT_EQ(ephemeris::UTText(TimeOfDay{23, 59, 59.7f}, 0, "h", "m", "s"), "24h00m00s");
  EXPECT_EQ(ephemeris::UTText(TimeOfDay{19, 26, 24.0001f}, 2, ":", ":", ""), "19:26:24.00");
  EXPECT_EQ(ephemeris::JulianDayText(5, Date(1993, 1, 5)), "2448992.50000");
  EXPECT_EQ(ephemeris::JulianDayText(5, Date(1582, 10, 15)), "2299160.50000");
  // An invalid date is not reported in words: the -1 from JulianDay is formatted like any other
  // number.
  EXPECT_EQ(ephemeris::JulianDayText(5, Date(1993, 2, 29)), "-1.00000");
  EXPECT_EQ(ephemeris::JulianDayText(2, Date(2000, 1, 1, 12)), "2451545.00");
}

TEST(CurrentDateTime, ReadsTheClockWithHundredths) {
  platform::SetClockForTesting([] {
    platform::LocalDateTime t;
    t.year = 1993;
    t.month = 1;
    t.day = 5;
    t.dayOfWeek = 2;
    t.hour = 21;
    t.minute = 4;
    t.second = 12;
    t.hundredths = 34;
    return t;
  });
  // The starting date differs from the clock's in year, month and day, so a field left unwritten
  // shows up, while the interval of 3 must survive the call.
  ObsDateTime obs{Date(1, 1, 1), 3.0f};
  ephemeris::CurrentDateTime(obs);
  // Replaced as soon as the reading is taken, so that later tests in the same process do not get
  // this fixed time.
  platform::SetClockForTesting({});
  EXPECT_EQ(obs.year, 1993);
  EXPECT_EQ(obs.month, 1);
  EXPECT_EQ(obs.day, 5);
  EXPECT_EQ(obs.time.hour, 21);
  EXPECT_EQ(obs.time.minute, 4);
  // The clock gives whole seconds and hundredths apart: 12 + 34 / 100 = 12.34.
  EXPECT_FLOAT_EQ(obs.time.second, 12.34f);
  EXPECT_EQ(obs.interval, 3.0f);
}

}  // namespace
