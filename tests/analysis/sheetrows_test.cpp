// The rules editors share for rows being edited: typing into a cell, when
// two rows hold the same, the next row's instant, the columns rows need and
// the line each row lands on in the written file.
#include "analysis/sheetrows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace analysis {
namespace {

Reading Row(const Instant& instant) { return EmptyReading(instant); }

TEST(SheetRows, TypingIntoACellTakesItOrKeepsTheRowWithTheReason) {
  const Reading start = Row(Instant{1993, 1, 5, 6, 0, 0.0});
  struct Case {
    CellKind kind;
    Moon moon;
    std::string text;
    bool taken;
    std::string shows;  // the row's date, time, the moon's cell, sky or note after it; or a part of the reason
  };
  // The check looks at the moon only for CellKind::Moon; the other cases name one just to fill the
  // field. A distance typed with its direction comes back signed: "1.84E" shows as -1.84, so east
  // is negative.
  const Case cases[] = {
      {CellKind::Date, Moon::Io, "1993-02-01", true, "1993-02-01 06:00:00"},
      {CellKind::Time, Moon::Io, "18:30", true, "1993-01-05 18:30:00"},
      {CellKind::Date, Moon::Io, "", false, "needs its date"},
      {CellKind::Time, Moon::Io, " ", false, "needs its time"},
      {CellKind::Date, Moon::Io, "1993-02-30", false, "no day 30"},
      {CellKind::Moon, Moon::Europa, "1.84E", true, "-1.84"},
      {CellKind::Moon, Moon::Callisto, "hidden", true, "hidden"},
      {CellKind::Moon, Moon::Io, "east", false, "expected a distance"},
      {CellKind::Sky, Moon::Io, "Cloudy", true, "cloudy"},
      {CellKind::Sky, Moon::Io, "", true, "clear"},
      {CellKind::Sky, Moon::Io, "rain", false, "expected clear, cloudy"},
      {CellKind::Note, Moon::Io, "  Io faint\nnear the edge", true, "  Io faint\nnear the edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reading row = start;
    std::string why;
    EXPECT_EQ(TypeIntoCell(row, c.kind, c.moon, c.text, &why), c.taken);
    if (!c.taken) {
      EXPECT_NE(why.find(c.shows), std::string::npos) << why;
      EXPECT_TRUE(SameReading(row, start)) << "a refused cell leaves the row as it was";
      // For a refusal, shows holds part of the reason, so it must not be compared with the row's
      // own text below.
      continue;
    }
    std::string shown;
    // Date and time are shown together, so a typed date must leave 06:00:00 alone and a typed time
    // must leave 1993-01-05.
    switch (c.kind) {
      case CellKind::Date:
      case CellKind::Time: shown = FormatDate(row.instant) + " " + FormatTime(row.instant); break;
      case CellKind::Moon: shown = FormatMoonCell(row.moons[MoonIndex(c.moon)]); break;
      case CellKind::Sky: shown = std::string(FormatSky(row.sky)); break;
      case CellKind::Note: shown = row.note; break;
    }
    EXPECT_EQ(shown, c.shows);
  }
}

TEST(SheetRows, TheNextRowKeepsTheRhythmOfTheLastTwo) {
  std::vector<Reading> rows = {Row(Instant{1582, 10, 3, 0, 0, 0.0})};
  EXPECT_EQ(InstantAfter(rows), (Instant{1582, 10, 4, 0, 0, 0.0})) << "a day after a single row";
  rows.push_back(Row(Instant{1582, 10, 4, 18, 0, 0.0}));
  // From 3 October 0:00 to 4 October 18:00 is 42 hours. Six more hours reach midnight, where the
  // calendar jumps to 15 October; the other 36 end at 12:00 on the 16th.
  EXPECT_EQ(InstantAfter(rows), (Instant{1582, 10, 16, 12, 0, 0.0})) << "42 hours on, across the calendar reform";
  rows.push_back(Row(Instant{1582, 10, 4, 18, 0, 0.0}));
  // A step of zero would give the same instant again, so the step is a day, as for a single row;
  // the day after 4 October is the 15th.
  EXPECT_EQ(InstantAfter(rows), (Instant{1582, 10, 15, 18, 0, 0.0})) << "two rows at one instant: a day";
}

TEST(SheetRows, RowsThatDifferOnlyInTheirLinesAreTheSame) {
  Reading a = Row(Instant{1993, 1, 5, 0, 0, 0.0});
  Reading b = a;
  b.line = 12;
  EXPECT_TRUE(SameReading(a, b));
  b.moons[2] = MoonCell{MoonCell::Kind::Number, 0.0};
  EXPECT_FALSE(SameReading(a, b)) << "0.00 is a reading, an empty cell none";
  // Starting again from a drops the moon's cell, so the seconds alone are tested. They stay
  // changed for the last check, where the extra value has to make the difference.
  b = a;
  b.instant.second = 0.0004;
  EXPECT_TRUE(SameReading(a, b)) << "the same to the millisecond";
  b.extra = {"x"};
  EXPECT_FALSE(SameReading(a, b));
}

TEST(SheetRows, ColumnsTheRowsFillAreAddedToTheHeader) {
  Reading r = Row(Instant{1993, 1, 5, 0, 0, 0.0});
  r.moons[MoonIndex(Moon::Ganymede)] = MoonCell{MoonCell::Kind::Hidden, 0.0};
  r.note = "n";
  bool added = false;
  // Names match whatever their case and outer blanks, and keep their spelling. Hidden counts as
  // filling Ganymede's column; Europa and Callisto have nothing in the row and get no column.
  EXPECT_EQ(ColumnsFor({"Date", " time_ut", "IO", "seeing"}, {r}, &added),
            (std::vector<std::string>{"Date", " time_ut", "IO", "seeing", "ganymede", "note"}));
  EXPECT_TRUE(added);
  EXPECT_TRUE(ColumnsFor({}, {r}, &added).empty()) << "the standard header has every column";
  EXPECT_FALSE(added);
  EXPECT_EQ(ExtraColumnCount({"Date", " time_ut", "IO", "seeing", "Note "}), 1u);
}

TEST(SheetRows, EachRowsLineIsTheOneTheWriterPutsItOn) {
  Sheet sheet;
  sheet.notes = {"# names: Ann", "# weather: clear,\nthen haze"};
  sheet.columns = {"date", "time_ut", "io", "remark", "note"};
  for (int i = 0; i < 4; ++i) {
    Reading r = Row(Instant{1993, 1, 5 + i, 0, 0, 0.0});
    // Line breaks inside cells push later rows down: with the first row on line n, the others
    // start on n + 1, n + 3 and n + 6.
    if (i == 1) r.note = "two\nlines";
    r.extra = {i == 2 ? "a\nb\nc" : ""};
    sheet.rows.push_back(r);
  }
  // Run once the rows are complete, since a line break added later would shift the rows below it.
  // Writing the sheet and reading it back gives the line numbers to compare with.
  NumberWrittenLines(sheet.notes, sheet.rows);
  std::istringstream written(SheetText(sheet));
  const SheetReadResult read = ReadSheet(written, "lines.csv");
  ASSERT_TRUE(read.sheet) << read.error.Text();
  ASSERT_EQ(read.sheet->rows.size(), sheet.rows.size());
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) EXPECT_EQ(sheet.rows[i].line, read.sheet->rows[i].line) << i;
}

}  // namespace
}  // namespace analysis
