// The answer key's rows, written to a string.
#include "tools/moons/moonswriter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/instants.h"

namespace {

using testsupport::Date;

TEST(InstantText, MillisecondsWithCarries) {
  struct Case {
    ephemeris::CalendarDateTime instant;
    std::string text;
  };
  const Case cases[] = {
      {Date(1992, 12, 16, 0, 0, 0.0f), "1992-12-16T00:00:00.000"},
      {Date(1993, 1, 5, 19, 26, 24.0001f), "1993-01-05T19:26:24.000"},
      {Date(1993, 1, 5, 19, 26, 24.345f), "1993-01-05T19:26:24.345"},
      {Date(-44, 3, 15, 12, 0, 0.0f), "-0044-03-15T12:00:00.000"},
      {Date(0, 1, 1, 0, 0, 0.0f), "0000-01-01T00:00:00.000"},
      {Date(1993, 1, 5, 10, 59, 59.9996f), "1993-01-05T11:00:00.000"},
      {Date(1993, 12, 31, 23, 59, 59.9996f), "1994-01-01T00:00:00.000"},
      {Date(1582, 10, 4, 23, 59, 59.9996f), "1582-10-15T00:00:00.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(moons::InstantText(c.instant), c.text);
}

TEST(WriteMoons, RangeCheckedBeforeAnythingIsWritten) {
  moons::MoonsOptions options;
  options.start = Date(7999, 6, 1, 0, 0, 0.0f);
  options.count = 1000;
  options.format = moons::OutputFormat::Csv;
  std::ostringstream out;
  std::string error;
  EXPECT_FALSE(moons::WriteMoons(options, out, error));
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(error.find("7999-06-01"), std::string::npos) << error;
  // Backwards past -4000 likewise.
  options.start = Date(-3999, 1, 1, 0, 0, 0.0f);
  options.intervalHours = -24.0f * 365;
  options.count = 3;
  EXPECT_FALSE(moons::WriteMoons(options, out, error));
  EXPECT_TRUE(out.str().empty());
}

TEST(WriteMoons, JsonHasFourMoonsPerInstant) {
  moons::MoonsOptions options;
  options.start = Date(1993, 1, 2, 0, 0, 0.0f);
  options.count = 3;
  options.format = moons::OutputFormat::Json;
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(moons::WriteMoons(options, out, error)) << error;
  const std::string json = out.str();
  EXPECT_EQ(json.front(), '[');
  EXPECT_EQ(json.substr(json.size() - 3), "\n]\n");
  std::size_t moonsCount = 0;
  for (std::size_t at = json.find("{\"moon\":"); at != std::string::npos; at = json.find("{\"moon\":", at + 1))
    ++moonsCount;
  EXPECT_EQ(moonsCount, 12u);
  // Io is hidden at the first instant: no readout.
  const std::size_t io = json.find("\"name\":\"Io\",\"x\":-0.29");
  ASSERT_NE(io, std::string::npos) << json;
  EXPECT_EQ(json.find("\"hidden\":true,\"px\":0,\"py\":0,\"xd\":null,\"dir\":null,\"r\":null}", io),
            json.find("\"hidden\":", io))
      << json;
  EXPECT_NE(json.find("\"ut\":\"1993-01-04T00:00:00.000\",\"jd\":2448991.500000"), std::string::npos);
}

}  // namespace
