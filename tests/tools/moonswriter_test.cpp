// The answer key's rows, written to a string.
#include "tools/moons/moonswriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tools/moons/moonsargs.h"

#include "tests/support/instants.h"

namespace {

using testsupport::Date;

TEST(InstantText, MillisecondsWithCarries) {
  struct Case {
    ephemeris::CalendarDateTime instant;
    std::string text;
  };
  // Seconds are rounded to the nearest millisecond, not cut: 59.9996 becomes 60.000 and carries
  // through minute, hour, day and year, and the day after 4 October 1582 is the 15th. 24.0001
  // rounds down to 24.000. Year 0 is a year like the others, and the minus of a negative year
  // stands outside its four digits.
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

// Both runs start inside the range and leave it only by stepping, so a check of the start alone
// would not catch them. The stream has to stay empty, heading included, so that a refused run
// leaves no partial table.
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
  // Two steps of 365 days back from 1 January -3999 give 2 January -4000, as that year is a leap
  // year, and then 2 January -4001, so it is the third instant that falls out.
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
  // The search resumes one character past the last hit; from the hit itself it would find the same
  // object again without end.
  for (std::size_t at = json.find("{\"moon\":"); at != std::string::npos; at = json.find("{\"moon\":", at + 1))
    ++moonsCount;
  // Three instants of four moons.
  EXPECT_EQ(moonsCount, 12u);
  // Io is hidden at the first instant: no readout.
  const std::size_t io = json.find("\"name\":\"Io\",\"x\":-0.29");
  ASSERT_NE(io, std::string::npos) << json;
  // Both searches start at Io's name. The first "hidden" key after it is Io's own, so equal
  // positions prove that the null readout belongs to Io and not to a later moon.
  EXPECT_EQ(json.find("\"hidden\":true,\"px\":0,\"py\":0,\"xd\":null,\"dir\":null,\"r\":null}", io),
            json.find("\"hidden\":", io))
      << json;
  EXPECT_NE(json.find("\"ut\":\"1993-01-04T00:00:00.000\",\"jd\":2448991.500000"), std::string::npos);
}

// Empty fields are kept: "a,,b," gives "a", "", "b" and "". The field counts and indexes in the
// tests below rely on this, since hidden moons and points outside the field leave empty fields.
// Quotes get no special treatment.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
    fields.push_back(line.substr(from, comma - from));
  fields.push_back(line.substr(from));
  return fields;
}

// getline gives no extra line for the newline that ends the text, so the size is the number of
// lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A UT instant written YYYY-MM-DDTHH:MM:SS[.fff], in seconds from the Julian Day's origin.
long double SecondsOf(const std::string& text) {
  ephemeris::CalendarDateTime instant{};
  std::string why;
  // A failed parse is reported with its text and reason, but the test goes on.
  EXPECT_TRUE(moons::ParseInstant(text, instant, why)) << text << ": " << why;
  return ephemeris::JulianDay(instant) * 86400.0L;
}

// The options come by value, so setting the format leaves the caller's copy alone and one set can
// be written both as Sheet and as Csv.
std::string Written(moons::MoonsOptions options, moons::OutputFormat format) {
  options.format = format;
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(moons::WriteMoons(options, out, error)) << error;
  return out.str();
}

TEST(SheetCellText, ReadoutHiddenAndOutsideTheField) {
  struct Case {
    std::int8_t magnification;
    ephemeris::ScreenPoint point;
    bool hidden;
    std::string cell;
  };
  // The centre's column is 311, and a diameter is 20 px at 100X and 80 px at 400X. (370 - 311) /
  // 20 is 2.95 to the west, written plain; (634 - 311) / 80 is 4.0375, written 4.04. The hidden
  // case has a point that also lies outside the field, and "hidden" has to win.
  const Case cases[] = {
      {0, {277, 166}, false, "-1.70"},  // 34 px east at 100X, a diameter of 20 px
      {0, {370, 167}, false, "2.95"},
      {0, {311, 150}, false, "0.00"},   // on the centre's column: west, zero
      {3, {231, 164}, false, "-1.00"},
      {1, {251, 150}, false, "-1.50"},
      {0, {0, 0}, true, "hidden"},
      {3, {634, 170}, false, "4.04"},   // the field's last column
      {3, {635, 170}, false, ""},       // right of the field
      {3, {1351, 170}, false, ""},
      {3, {0, 170}, false, ""},         // a dot at x <= 0 is not drawn
      {3, {-489, 170}, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(moons::SheetCellText(ephemeris::FieldViewAt(c.magnification), c.point, c.hidden), c.cell)
        << c.point.x << ", " << c.point.y;
}

// The sheet and the CSV of the same run agree instant by instant: the date and
// time of the CSV's ut, and for each moon its readout signed by the letter,
// "hidden", or empty when the point lies outside the field.
TEST(WriteMoons, SheetAgreesWithTheCsvOfTheSameRun) {
  struct Run {
    ephemeris::CalendarDateTime start;
    float intervalHours;
    std::int64_t count;
    std::int8_t magnification;
  };
  const Run runs[] = {
      {Date(1992, 12, 16), 6.5f, 60, 0},
      {Date(1993, 1, 1, 2, 30), 3.0f, 80, 3},
      {Date(-50, 3, 15), 24.0f, 40, 1},
      {Date(2100, 6, 30, 12), -11.25f, 40, 2},
  };
  // Tallies of the kinds of cell met over all runs. If edited runs no longer met one kind, its
  // branch below would go unchecked without a failure; the expectations at the end catch that.
  int hidden = 0, outside = 0, east = 0, west = 0;
  for (const Run& run : runs) {
    moons::MoonsOptions options;
    options.start = run.start;
    options.intervalHours = run.intervalHours;
    options.count = run.count;
    options.magnificationIndex = run.magnification;
    const std::vector<std::string> sheet = Lines(Written(options, moons::OutputFormat::Sheet));
    const std::vector<std::string> csv = Lines(Written(options, moons::OutputFormat::Csv));
    // The sheet has two lines before its rows, the note and the header, and the CSV one header and
    // four rows per instant. Fatal, because the indexing below would read past the end of shorter
    // vectors.
    ASSERT_EQ(sheet.size(), static_cast<std::size_t>(run.count) + 2);
    ASSERT_EQ(csv.size(), 4 * static_cast<std::size_t>(run.count) + 1);
    EXPECT_EQ(sheet[1], moons::kSheetHeader);
    for (std::int64_t k = 0; k < run.count; ++k) {
      const std::vector<std::string> row = Fields(sheet[static_cast<std::size_t>(k) + 2]);
      ASSERT_EQ(row.size(), 7u) << sheet[static_cast<std::size_t>(k) + 2];
      EXPECT_EQ(row[6], "clear");
      for (std::size_t m = 0; m < 4; ++m) {
        const std::vector<std::string> moon = Fields(csv[1 + 4 * static_cast<std::size_t>(k) + m]);
        ASSERT_EQ(moon.size(), 14u);
        // The same instant, the sheet's to hundredths of a second, the CSV's to milliseconds.
        const std::string& ut = moon[0];
        // Joined by a T, the sheet's date and time take the form ParseInstant reads. 0.0051 s is
        // just above the half hundredth by which rounding to hundredths can move an instant.
        EXPECT_NEAR(static_cast<double>(SecondsOf(row[0] + "T" + row[1]) - SecondsOf(ut)), 0.0, 0.0051) << ut;
        const int px = std::stoi(moon[9]), py = std::stoi(moon[10]);
        std::string expected;
        // Asked before the field's limits, because a hidden moon can carry the point 0, 0, which
        // would otherwise count as outside.
        if (moon[8] == "1") {
          expected = "hidden";
          ++hidden;
        } else if (px <= 0 || px >= 635 || py <= 0 || py >= 330) {
          // `expected` stays empty here, although the CSV row still holds a readout for such a
          // point.
          ++outside;
        } else {
          expected = (moon[12] == "E" ? "-" : "") + moon[11];
          ++(moon[12] == "E" ? east : west);
        }
        EXPECT_EQ(row[2 + m], expected) << ut << " " << moon[4];
      }
    }
  }
  // The runs meet every kind of cell.
  EXPECT_GT(hidden, 0);
  EXPECT_GT(outside, 0);
  EXPECT_GT(east, 0);
  EXPECT_GT(west, 0);
}

// The note line is the command that writes the same sheet again.
TEST(WriteMoons, SheetNoteIsItsOwnCommand) {
  moons::MoonsOptions options;
  // 15.25 s is exact both as a float and in milliseconds, so the start passes through the note's
  // text unchanged.
  options.start = Date(-50, 3, 15, 6, 30, 15.25f);
  options.intervalHours = 0.1f;
  options.count = 12;
  options.magnificationIndex = 2;
  const std::string sheet = Written(options, moons::OutputFormat::Sheet);
  const std::string note = sheet.substr(0, sheet.find('\n'));
  EXPECT_EQ(note,
            "# taldris-moons --format sheet --start -0050-03-15T06:30:15.250 --interval 0.1 --count 12 "
            "--magnification 300");
  // Starting at the first "--" drops the # and the program's name, which are not arguments.
  // Splitting at blanks is enough, since no value in the note holds one.
  std::istringstream words(note.substr(note.find("--")));
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  const moons::ParseResult parsed = moons::ParseMoonsArgs(args);
  ASSERT_EQ(parsed.outcome, moons::ParseOutcome::Run) << parsed.message;
  // The whole sheet is compared, note included, so start, interval, count and magnification all
  // have to survive being written and parsed.
  EXPECT_EQ(Written(parsed.options, moons::OutputFormat::Sheet), sheet);
  // Six minutes apart, from a quarter second past: the fraction is written.
  EXPECT_EQ(Lines(sheet)[3].substr(0, 23), "-0050-03-15,06:36:15.25");
}

TEST(WriteMoons, SheetRefusesInstantsTooCloseToTellApart) {
  moons::MoonsOptions options;
  options.start = Date(1993, 1, 2);
  options.format = moons::OutputFormat::Sheet;
  std::string error;
  // 0.00002 hours is 0.072 s, under the 0.1 s named in the message. The negative value shows that
  // the size of the step counts, not its direction.
  for (const float hours : {0.0f, 0.00002f, -0.00002f}) {
    options.intervalHours = hours;
    options.count = 2;
    std::ostringstream out;
    EXPECT_FALSE(moons::WriteMoons(options, out, error)) << hours;
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(error.find("0.1 s"), std::string::npos) << error;
    // One instant is always one row.
    options.count = 1;
    EXPECT_TRUE(moons::WriteMoons(options, out, error)) << error;
  }
  // Long enough to be accepted, yet it needs the hundredths: in whole seconds the first two
  // instants, 0.00 and 0.36, would read the same.
  options.intervalHours = 0.0001f;  // 0.36 s
  options.count = 3;
  std::ostringstream out;
  EXPECT_TRUE(moons::WriteMoons(options, out, error)) << error;
  const std::vector<std::string> lines = Lines(out.str());
  // Note, header and three rows; fatal because the last two rows are indexed next.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3].substr(0, 22), "1993-01-02,00:00:00.36");
  EXPECT_EQ(lines[4].substr(0, 22), "1993-01-02,00:00:00.72");
}

}  // namespace
