// The answer key's command line.
#include "tools/moons/moonsargs.h"

#include <gtest/gtest.h>

#include "tests/support/instants.h"

namespace {

using moons::OutputFormat;
using moons::ParseMoonsArgs;
using moons::ParseOutcome;
using testsupport::Date;
using testsupport::SameDateTime;

// With no arguments the start stays unset instead of being filled in by the parser, so the program
// has to choose it at run time. Index 0 is the first magnification, 100.
TEST(ParseMoonsArgs, DefaultsAsTheProgramProposes) {
  const auto result = ParseMoonsArgs({});
  ASSERT_EQ(result.outcome, ParseOutcome::Run);
  EXPECT_FALSE(result.options.start.has_value());
  EXPECT_EQ(result.options.intervalHours, 24.0f);
  EXPECT_EQ(result.options.count, 1);
  EXPECT_EQ(result.options.magnificationIndex, 0);
  EXPECT_EQ(result.options.format, OutputFormat::Table);
}

// A value may follow its option as the next argument or after an equals sign, and both lists must
// give the same options.
TEST(ParseMoonsArgs, EveryOptionInBothSpellings) {
  for (const auto& args : {std::vector<std::string>{"--start", "1993-01-05T19:26:24.5", "--interval", "1.5",
                                                    "--count", "87660", "--magnification", "300", "--format", "csv"},
                           std::vector<std::string>{"--start=1993-01-05T19:26:24.5", "--interval=1.5",
                                                    "--count=87660", "--magnification=300", "--format=csv"}}) {
    const auto result = ParseMoonsArgs(args);
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << result.message;
    ASSERT_TRUE(result.options.start.has_value());
    EXPECT_TRUE(SameDateTime(*result.options.start, Date(1993, 1, 5, 19, 26, 24.5f)));
    EXPECT_EQ(result.options.intervalHours, 1.5f);
    EXPECT_EQ(result.options.count, 87660);
    // The index counts from 0 through 100, 200, 300, 400, so 300 is 2.
    EXPECT_EQ(result.options.magnificationIndex, 2);
    EXPECT_EQ(result.options.format, OutputFormat::Csv);
  }
}

TEST(ParseMoonsArgs, HelpAndVersion) {
  EXPECT_EQ(ParseMoonsArgs({"--help"}).outcome, ParseOutcome::Help);
  // A valid option ahead of --version does not turn the outcome into Run.
  EXPECT_EQ(ParseMoonsArgs({"--count", "3", "--version"}).outcome, ParseOutcome::Version);
  EXPECT_EQ(moons::VersionText(), "taldris-moons 0.75\n");
  EXPECT_NE(moons::UsageText().find("--magnification 100|200|300|400"), std::string::npos);
}

// A refused argument must be repeated in the message, so that the user sees which one was wrong.
TEST(ParseMoonsArgs, BadInputNamesTheValue) {
  struct Case {
    std::vector<std::string> args;
    // Most entries include the quotes, which lets even an empty value be looked for, as ''. A
    // --start without a value has nothing to quote, so there the option is named.
    std::string named;  // must appear in the message
  };
  // The dates try leap years (1900 divides by 100 but not by 400), the ten days dropped between
  // 1582-10-04 and 1582-10-15, and the years just outside -4000 to 8000. Times must have two-digit
  // fields, at least hours and minutes, and a T before them. An interval must be a number to its
  // last character, so 12h fails, and 1e300 is beyond a float. Counts run from 1 to 10000000, so
  // both neighbours of that range are tried.
  const Case cases[] = {
      {{"--frobnicate"}, "'--frobnicate'"},
      {{"stray"}, "'stray'"},
      {{"--start"}, "--start"},
      {{"--start", "1993-02-29"}, "'1993-02-29'"},
      {{"--start", "1900-02-29"}, "'1900-02-29'"},
      {{"--start", "1993-04-31"}, "'1993-04-31'"},
      {{"--start", "1993-02-30"}, "'1993-02-30'"},
      {{"--start", "1582-10-05"}, "'1582-10-05'"},
      {{"--start", "1582-10-14"}, "'1582-10-14'"},
      {{"--start", "1993-13-01"}, "'1993-13-01'"},
      {{"--start", "1993-2-28"}, "'1993-2-28'"},
      {{"--start", "19930228"}, "'19930228'"},
      {{"--start", "8001-01-01"}, "'8001-01-01'"},
      {{"--start", "-4001-12-31"}, "'-4001-12-31'"},
      {{"--start", "1993-01-01T24:00"}, "'1993-01-01T24:00'"},
      {{"--start", "1993-01-01T12:60"}, "'1993-01-01T12:60'"},
      {{"--start", "1993-01-01T12:00:60"}, "'1993-01-01T12:00:60'"},
      {{"--start", "1993-01-01T12"}, "'1993-01-01T12'"},
      {{"--start", "1993-01-01T12:00:5"}, "'1993-01-01T12:00:5'"},
      {{"--start", "1993-01-01T12:00:05."}, "'1993-01-01T12:00:05.'"},
      {{"--start", "1993-01-01 12:00"}, "'1993-01-01 12:00'"},
      {{"--interval", "abc"}, "'abc'"},
      {{"--interval", "12h"}, "'12h'"},
      {{"--interval", ""}, "''"},
      {{"--interval", "nan"}, "'nan'"},
      {{"--interval", "1e300"}, "'1e300'"},
      {{"--count", "0"}, "'0'"},
      {{"--count", "10000001"}, "'10000001'"},
      {{"--count", "-3"}, "'-3'"},
      {{"--count", "2.5"}, "'2.5'"},
      {{"--magnification", "250"}, "'250'"},
      {{"--magnification", "1000"}, "'1000'"},
      {{"--format", "xml"}, "'xml'"},
  };
  for (const Case& c : cases) {
    const auto result = ParseMoonsArgs(c.args);
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    EXPECT_EQ(result.outcome, ParseOutcome::Error) << c.named;
    EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
  }
}

// Years are astronomical: there is a year 0, and -44 is 45 BC. Leading zeros in the year are
// optional, as -0044 and -44 show.
TEST(ParseInstant, AstronomicalYearsAndTimes) {
  struct Case {
    std::string text;
    int year, month, day, hour, minute;
    float second;
  };
  // Dates up to 1582-10-04 follow the Julian calendar, where every fourth year is a leap year.
  // That makes 1500-02-29 and 0000-02-29 real days, while 1900-02-29 is refused above. 1582-10-04
  // and 1582-10-15 are neighbouring days, and -4000-01-01 and 8000-12-31T23:59:59.999 lie at the
  // ends of the accepted range.
  const Case cases[] = {
      {"1992-12-16", 1992, 12, 16, 0, 0, 0.0f},       {"-0044-03-15", -44, 3, 15, 0, 0, 0.0f},
      {"-44-03-15", -44, 3, 15, 0, 0, 0.0f},          {"0000-02-29", 0, 2, 29, 0, 0, 0.0f},
      {"-4000-01-01", -4000, 1, 1, 0, 0, 0.0f},       {"8000-12-31T23:59:59.999", 8000, 12, 31, 23, 59, 59.999f},
      {"1993-01-01T02:30", 1993, 1, 1, 2, 30, 0.0f},  {"1993-01-05T19:26:24", 1993, 1, 5, 19, 26, 24.0f},
      {"1582-10-04", 1582, 10, 4, 0, 0, 0.0f},        {"1500-02-29", 1500, 2, 29, 0, 0, 0.0f},
      {"1582-10-15", 1582, 10, 15, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    ephemeris::CalendarDateTime instant{};
    std::string why;
    // The comparison below needs a filled instant, so a refusal ends the test and shows the reason
    // given in `why`.
    ASSERT_TRUE(moons::ParseInstant(c.text, instant, why)) << c.text << ": " << why;
    EXPECT_TRUE(SameDateTime(instant, Date(c.year, c.month, c.day, c.hour, c.minute, c.second)))
        << c.text;
  }
}

}  // namespace
