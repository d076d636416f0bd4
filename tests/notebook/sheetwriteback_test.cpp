// Writing a sheet back into the file it was read from: a table of files as
// students' spreadsheets save them, each with an edit, against the bytes the
// file must then hold; and every result read back as the edited sheet.
#include "analysis/sheetwriteback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "analysis/sheet.h"
#include "analysis/sheetrows.h"

namespace notebooktest {
namespace {

using analysis::Instant;
using analysis::MoonCell;
using analysis::Reading;
using analysis::Sheet;

// A comma sheet with LF line ends, notes and a full header.
const std::string kComma =
    "# names: Ann\n"
    "# table: 3\n"
    "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
    "2031-02-14,00:00,1.5,,,,,\n"
    "2031-02-15,00:00,2.0,,,,,\n";

// What a spreadsheet set to a decimal-comma language saves: a byte-order
// mark, semicolons, CRLF, decimal commas and a reading with its direction
// letter.
const std::string kSemicolon =
    "\xEF\xBB\xBF# names: Ann\r\n"
    "date;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
    "2031-02-14;00:00:30,5;-2,10;;;;;\r\n"
    "2031-02-15;00:00;1,84E;;;;;\r\n";

// Mixed line ends, a blank line and no line end after the last line.
const std::string kMixed =
    "date,time_ut,io\r\n"
    "2031-02-14,00:00,1.5\n"
    "\n"
    "2031-02-15,00:00,2.0";

// Rows out of time order, a cell with a blank before it.
const std::string kUnsorted =
    "date,time_ut,io\n"
    "2031-02-16,00:00,3.0\n"
    "2031-02-14,00:00,1.5\n"
    "2031-02-15,00:00, 2.00\n";

Sheet Read(const std::string& bytes) {
  std::istringstream in(bytes);
  analysis::SheetReadResult read = analysis::ReadSheet(in, "test.csv");
  EXPECT_TRUE(read.sheet) << read.error.Text();
  return read.sheet ? *read.sheet : Sheet{};
}

// The sheet as the notebook holds it: in time order.
Sheet InTimeOrder(Sheet sheet) {
  std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [](const Reading& a, const Reading& b) {
    return analysis::InstantJd(a.instant) < analysis::InstantJd(b.instant);
  });
  return sheet;
}

Reading* RowOn(Sheet& sheet, int day) {
  for (Reading& r : sheet.rows)
    if (r.instant.day == day && r.instant.hour == 0) return &r;
  ADD_FAILURE() << "no row on day " << day;
  return nullptr;
}

using Edit = std::function<void(Sheet&)>;

void NoEdit(Sheet&) {}
void ChangeIoOn15th(Sheet& sheet) {
  if (Reading* r = RowOn(sheet, 15)) r->moons[0] = {MoonCell::Kind::Number, 2.5};
}
void InsertOn14thAtNoon(Sheet& sheet) {
  Reading r = analysis::EmptyReading(Instant{2031, 2, 14, 12, 0, 30.5});
  r.moons[0] = {MoonCell::Kind::Number, -1.25};
  sheet.rows.push_back(r);
  sheet = InTimeOrder(sheet);
}
void DeleteFirst(Sheet& sheet) { sheet.rows.erase(sheet.rows.begin()); }
void ChangeNames(Sheet& sheet) {
  if (sheet.notes.empty())
    sheet.notes.push_back("# names: Bo");
  else
    sheet.notes.front() = "# names: Ann; Bo";
}

struct Case {
  const char* name;
  const std::string* file;
  Edit edit;
  std::string expected;
};

class WriteBackTable : public ::testing::TestWithParam<Case> {};

TEST_P(WriteBackTable, WritesOnlyWhatChangedInTheFilesForm) {
  const Case& c = GetParam();
  analysis::SheetWriteBack writeBack;
  std::string why;
  ASSERT_TRUE(writeBack.Adopt(*c.file, &why)) << why;
  Sheet now = InTimeOrder(Read(*c.file));
  c.edit(now);
  const std::string written = writeBack.Text(now);
  EXPECT_EQ(written, c.expected);
  // What is written reads back as the sheet that was written.
  const Sheet back = InTimeOrder(Read(written));
  EXPECT_EQ(back.notes, now.notes);
  EXPECT_EQ(back.columns, now.columns);
  ASSERT_EQ(back.rows.size(), now.rows.size());
  for (std::size_t i = 0; i < back.rows.size(); ++i)
    EXPECT_TRUE(analysis::SameReading(back.rows[i], now.rows[i])) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(
    FilesAndEdits, WriteBackTable,
    ::testing::Values(
        Case{"CommaUnchanged", &kComma, NoEdit, kComma},
        Case{"CommaCellChanged", &kComma, ChangeIoOn15th,
             "# names: Ann\n# table: 3\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n"
             "2031-02-14,00:00,1.5,,,,,\n2031-02-15,00:00,2.50,,,,,\n"},
        Case{"CommaRowInserted", &kComma, InsertOn14thAtNoon,
             "# names: Ann\n# table: 3\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n"
             "2031-02-14,00:00,1.5,,,,,\n2031-02-14,12:00:30.50,-1.25,,,,clear,\n2031-02-15,00:00,2.0,,,,,\n"},
        Case{"CommaRowDeleted", &kComma, DeleteFirst,
             "# names: Ann\n# table: 3\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n"
             "2031-02-15,00:00,2.0,,,,,\n"},
        Case{"CommaNoteChanged", &kComma, ChangeNames,
             "# names: Ann; Bo\n# table: 3\ndate,time_ut,io,europa,ganymede,callisto,sky,note\n"
             "2031-02-14,00:00,1.5,,,,,\n2031-02-15,00:00,2.0,,,,,\n"},
        Case{"SemicolonUnchanged", &kSemicolon, NoEdit, kSemicolon},
        Case{"SemicolonCellChangedKeepsItsDirectionLetter", &kSemicolon, ChangeIoOn15th,
             "\xEF\xBB\xBF# names: Ann\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
             "2031-02-14;00:00:30,5;-2,10;;;;;\r\n2031-02-15;00:00;2,50W;;;;;\r\n"},
        Case{"SemicolonRowInsertedWithDecimalCommas", &kSemicolon, InsertOn14thAtNoon,
             "\xEF\xBB\xBF# names: Ann\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
             "2031-02-14;00:00:30,5;-2,10;;;;;\r\n2031-02-14;12:00:30,50;-1,25;;;;clear;\r\n"
             "2031-02-15;00:00;1,84E;;;;;\r\n"},
        Case{"SemicolonRowDeleted", &kSemicolon, DeleteFirst,
             "\xEF\xBB\xBF# names: Ann\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
             "2031-02-15;00:00;1,84E;;;;;\r\n"},
        Case{"SemicolonNoteQuotedForItsSemicolon", &kSemicolon, ChangeNames,
             "\xEF\xBB\xBF\"# names: Ann; Bo\"\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
             "2031-02-14;00:00:30,5;-2,10;;;;;\r\n2031-02-15;00:00;1,84E;;;;;\r\n"},
        Case{"MixedUnchanged", &kMixed, NoEdit, kMixed},
        Case{"MixedLastCellChangedStaysWithoutLineEnd", &kMixed, ChangeIoOn15th,
             "date,time_ut,io\r\n2031-02-14,00:00,1.5\n\n2031-02-15,00:00,2.50"},
        Case{"MixedRowInsertedTakesTheFirstLinesEnd", &kMixed, InsertOn14thAtNoon,
             "date,time_ut,io\r\n2031-02-14,00:00,1.5\n\n2031-02-14,12:00:30.50,-1.25\r\n2031-02-15,00:00,2.0"},
        Case{"MixedRowDeletedKeepsTheBlankLine", &kMixed, DeleteFirst, "date,time_ut,io\r\n\n2031-02-15,00:00,2.0"},
        Case{"MixedNoteAddedBeforeTheHeader", &kMixed, ChangeNames,
             "# names: Bo\r\ndate,time_ut,io\r\n2031-02-14,00:00,1.5\n\n2031-02-15,00:00,2.0"},
        Case{"UnsortedUnchangedIsTheFileAsItIs", &kUnsorted, NoEdit, kUnsorted},
        Case{"UnsortedCellChangedMovesTheLateRowWithItsBytes", &kUnsorted, ChangeIoOn15th,
             "date,time_ut,io\n2031-02-14,00:00,1.5\n2031-02-15,00:00,2.50\n2031-02-16,00:00,3.0\n"},
        Case{"UnsortedRowInserted", &kUnsorted, InsertOn14thAtNoon,
             "date,time_ut,io\n2031-02-14,00:00,1.5\n2031-02-14,12:00:30.50,-1.25\n2031-02-15,00:00, 2.00\n"
             "2031-02-16,00:00,3.0\n"},
        Case{"UnsortedRowDeleted", &kUnsorted, DeleteFirst,
             "date,time_ut,io\n2031-02-15,00:00, 2.00\n2031-02-16,00:00,3.0\n"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(SheetWriteBack, WithoutAFileWritesWhatTheCommaWriterWrites) {
  const Sheet sheet = Read(kSemicolon);
  EXPECT_EQ(analysis::SheetWriteBack().Text(sheet), analysis::SheetText(sheet));
}

TEST(SheetWriteBack, BytesThatAreNoSheetAreRefusedAndTheFileKept) {
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(kComma));
  std::string why;
  EXPECT_FALSE(writeBack.Adopt("no header here\n", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(writeBack.Bytes(), kComma);
}

TEST(SheetWriteBack, ATimeChangedMovesTheRowAndWritesItInTheDialect) {
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(kSemicolon));
  Sheet now = InTimeOrder(Read(kSemicolon));
  // The first row's time typed again as 18:00 on the 15th: a new instant.
  now.rows.front().instant = Instant{2031, 2, 15, 18, 0, 0.0};
  now = InTimeOrder(now);
  EXPECT_EQ(writeBack.Text(now),
            "\xEF\xBB\xBF# names: Ann\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
            "2031-02-15;00:00;1,84E;;;;;\r\n2031-02-15;18:00:00;-2,10;;;;clear;\r\n");
}

TEST(SheetWriteBack, AColumnAddedRewritesTheHeaderAndKeepsEachRowsCells) {
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(kMixed));
  Sheet now = InTimeOrder(Read(kMixed));
  now.columns.push_back("europa");
  now.rows.back().moons[1] = {MoonCell::Kind::Hidden, 0.0};
  EXPECT_EQ(writeBack.Text(now),
            "date,time_ut,io,europa\r\n2031-02-14,00:00,1.5\n\n2031-02-15,00:00,2.0,hidden");
}

TEST(SheetWriteBack, AColumnAddedRoundedTheOtherRowsReadings) {
  // Found by fuzzing: a note typed where the header had no note column
  // rewrote every row in the writer's two decimals.
  const std::string file = "date;time_ut;io\n2031-02-15;00:00;1,8420E\n2031-06-13;00:00;0,5\n";
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(file));
  Sheet now = Read(file);
  now.rows.back().note = "low";
  now.columns.push_back("note");
  EXPECT_EQ(writeBack.Text(now), "date;time_ut;io;note\n2031-02-15;00:00;1,8420E\n2031-06-13;00:00;0,5;low\n");
}

// A sheet with cells that do not read, read as the notebook reads it: those
// cells kept as written.
const std::string kRefusedCells =
    "date;time_ut;io;sky\r\n"
    "2031-02-14;00:00;1,8,4;cluody\r\n"
    "2031-02-15;00:00;2,0;\r\n";

Sheet ReadTolerant(const std::string& bytes) {
  std::istringstream in(bytes);
  analysis::SheetReadResult read = analysis::ReadSheet(in, "test.csv", analysis::ReadMode::Tolerant);
  EXPECT_TRUE(read.sheet) << read.error.Text();
  return read.sheet ? *read.sheet : Sheet{};
}

TEST(SheetWriteBack, ARefusedCellIsWrittenAsItWasUntilCorrected) {
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(kRefusedCells));
  Sheet now = ReadTolerant(kRefusedCells);
  ASSERT_EQ(now.refused.size(), 2u);
  EXPECT_EQ(writeBack.Text(now), kRefusedCells);
  // Another row changed: the refused cells stay as they were.
  now.rows[1].moons[0] = {MoonCell::Kind::Number, 2.5};
  EXPECT_EQ(writeBack.Text(now), "date;time_ut;io;sky\r\n2031-02-14;00:00;1,8,4;cluody\r\n2031-02-15;00:00;2,50;\r\n");
  // The sky corrected: its cell takes the value, the refused io stays.
  now.refused.erase(std::remove_if(now.refused.begin(), now.refused.end(),
                                   [](const analysis::RefusedCell& c) { return c.column == "sky"; }),
                    now.refused.end());
  now.rows[0].sky = analysis::Sky::Cloudy;
  EXPECT_EQ(writeBack.Text(now), "date;time_ut;io;sky\r\n2031-02-14;00:00;1,8,4;cloudy\r\n2031-02-15;00:00;2,50;\r\n");
  // Corrected to what the refused cell read as (clear): still written anew.
  now.rows[0].sky = analysis::Sky::Clear;
  EXPECT_EQ(writeBack.Text(now), "date;time_ut;io;sky\r\n2031-02-14;00:00;1,8,4;clear\r\n2031-02-15;00:00;2,50;\r\n");
}

// Carriage returns the write-back gave a new place: each case's file is
// changed in its only row's Io cell, and the text written must read back
// as the sheet that was written (found by the write-back fuzzer).
TEST(SheetWriteBack, StrayCarriageReturnsReadBackAfterAChange) {
  struct CrCase {
    const char* name;
    const char* file;
  };
  const CrCase cases[] = {
      // A cell holding a CR, kept as the file had it, came to end the line
      // (the spare field after it was dropped) and lost its CR there.
      {"CellEndingWithACrBecameTheLastOnItsLine", "date,time_ut,io,extra\n2031-02-14,00:00,2.00,a\r,\n"},
      // The stray CR a last line without a break ended with, which the reader
      // drops, came into the middle of the line when a column was added.
      {"LastLineEndedWithAStrayCr", "date,time_ut,io,extra\n2031-02-14,00:00,2.00,x\r"},
  };
  for (const CrCase& c : cases) {
    SCOPED_TRACE(c.name);
    analysis::SheetWriteBack writeBack;
    ASSERT_TRUE(writeBack.Adopt(c.file));
    Sheet now = ReadTolerant(c.file);
    ASSERT_EQ(now.rows.size(), 1u);
    now.rows[0].moons[0] = analysis::MoonCell{analysis::MoonCell::Kind::Number, -1.25};
    now.rows[0].note = "seen";
    bool added = false;
    now.columns = analysis::ColumnsFor(now.columns, now.rows, &added);
    const std::string written = writeBack.Text(now);
    const Sheet back = ReadTolerant(written);
    ASSERT_EQ(back.rows.size(), 1u) << written;
    EXPECT_TRUE(analysis::SameReading(back.rows[0], now.rows[0])) << written;
  }
}

// A sheet whose header holds a CR, with its rows deleted, was written as
// one line without a break, which reads as a sheet whose lines end with CR
// alone.
TEST(SheetWriteBack, AHeaderWithACrLeftAloneReadAsCrOnlyLineEnds) {
  const std::string file = "date,time_ut,io,ext\rra\n2031-02-16,00:00,3.00";
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(file));
  Sheet now = ReadTolerant(file);
  now.rows.clear();
  const std::string written = writeBack.Text(now);
  std::istringstream in(written);
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "written.csv", analysis::ReadMode::Tolerant);
  EXPECT_TRUE(read.sheet) << read.error.Text() << "\n" << written;
}

// A last line that ended with a stray CR and no break, with a row added
// after it: the CR was written as its only line end, so the two rows ran
// together into one.
TEST(SheetWriteBack, ARowAddedAfterALastLineEndingWithACrRanIntoIt) {
  const std::string file = "date,time_ut,io\n2031-02-14,00:00,2.00\r";
  analysis::SheetWriteBack writeBack;
  ASSERT_TRUE(writeBack.Adopt(file));
  Sheet now = ReadTolerant(file);
  Reading added;
  added.instant = Instant{2031, 2, 15, 0, 0, 0.0};
  added.moons[0] = analysis::MoonCell{analysis::MoonCell::Kind::Number, 1.5};
  now.rows.push_back(added);
  const std::string written = writeBack.Text(now);
  const Sheet back = ReadTolerant(written);
  ASSERT_EQ(back.rows.size(), 2u) << written;
  EXPECT_TRUE(analysis::SameReading(back.rows[1], now.rows[1])) << written;
}

}  // namespace
}  // namespace notebooktest
