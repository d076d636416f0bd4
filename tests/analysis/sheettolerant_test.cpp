// The tolerant read of a sheet: moon and sky cells that do not read are
// kept as written, named with their line and left out of the readings, and
// written back in their place; what makes rows unreadable still refuses the
// whole sheet, in both modes, with the strict read's message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace analysis {
namespace {

SheetReadResult Read(const std::string& text, ReadMode mode) {
  std::istringstream in(text);
  return ReadSheet(in, "group7.csv", mode);
}

const std::string kHeader = "# table: 3\ndate,time_ut,io,europa,sky,note\n";

struct BadCell {
  const char* name;
  std::string rows;     // after kHeader (lines 3 on)
  int row;              // the refused cell's row
  int line;
  const char* column;
  const char* text;     // as written, unquoted
};
void PrintTo(const BadCell& cell, std::ostream* out) { *out << cell.name; }

class RefusedCellSheet : public testing::TestWithParam<BadCell> {};

TEST_P(RefusedCellSheet, StrictRefusesTheSheetTolerantKeepsTheCellAsWritten) {
  const BadCell& bad = GetParam();
  const std::string text = kHeader + bad.rows;
  const SheetReadResult strict = Read(text, ReadMode::Strict);
  ASSERT_FALSE(strict.sheet) << bad.name;
  const SheetReadResult tolerant = Read(text, ReadMode::Tolerant);
  ASSERT_TRUE(tolerant.sheet) << tolerant.error.Text();
  const Sheet& sheet = *tolerant.sheet;
  ASSERT_EQ(sheet.refused.size(), 1u);
  const RefusedCell& cell = sheet.refused[0];
  EXPECT_EQ(cell.row, bad.row);
  EXPECT_EQ(cell.line, bad.line);
  EXPECT_EQ(cell.column, bad.column);
  EXPECT_EQ(cell.text, bad.text);
  // The same words as the strict refusal, which names the same cell.
  EXPECT_EQ(cell.message, strict.error.message);
  EXPECT_EQ(RefusedCellText("group7.csv", cell), strict.error.Text());
  // The row reads with that cell empty (a moon) or clear (the sky); its other cells as written.
  const Reading& row = sheet.rows[static_cast<std::size_t>(bad.row)];
  const std::string column = bad.column;
  if (column == "io") {
    EXPECT_EQ(row.moons[0].kind, MoonCell::Kind::Empty);
  } else if (column == "europa") {
    EXPECT_EQ(row.moons[1].kind, MoonCell::Kind::Empty);
  } else {
    EXPECT_EQ(row.sky, Sky::Clear);
  }
  EXPECT_EQ(sheet.rows.back().note, "last");
  // Written back in its place, and read back to the same cell.
  const std::string written = SheetText(sheet);
  const SheetReadResult again = Read(written, ReadMode::Tolerant);
  ASSERT_TRUE(again.sheet) << again.error.Text() << "\n" << written;
  ASSERT_EQ(again.sheet->refused.size(), 1u) << written;
  EXPECT_EQ(again.sheet->refused[0].row, cell.row);
  EXPECT_EQ(again.sheet->refused[0].column, cell.column);
  EXPECT_EQ(again.sheet->refused[0].text, cell.text);
  EXPECT_EQ(again.sheet->refused[0].message, cell.message);
  EXPECT_EQ(SheetText(*again.sheet), written);
  // A refused cell is no reading: not checked against the sky, not fitted.
  for (const CheckEntry& entry : CheckSheet(sheet))
    EXPECT_FALSE(entry.line == bad.line && MoonColumn(entry.moon) == column) << bad.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RefusedCellSheet,
    testing::Values(
        BadCell{"WordInAMoonCell", "1993-02-28,00:00,1.0,abc,clear,\n1993-03-01,00:00,1.0,,,last\n", 0, 3, "europa",
                "abc"},
        BadCell{"SignAndLetter", "1993-02-28,00:00,1.0,,,\n1993-03-01,00:00,-1.84W,2.0,,last\n", 1, 4, "io",
                "-1.84W"},
        BadCell{"FarOutside", "1993-02-28,00:00,1.0,1000.5,,last\n", 0, 3, "europa", "1000.5"},
        BadCell{"SkyNeitherClearNorCloudy", "1993-02-28,00:00,1.0,2.0,sunny,\n1993-03-01,00:00,,,,last\n", 0, 3, "sky",
                "sunny"},
        BadCell{"QuotedWithAComma", "1993-02-28,00:00,\"1,5\",2.0,,last\n", 0, 3, "io", "1,5"},
        BadCell{"QuotedOverTwoLines", "1993-02-28,00:00,1.0,\"2.0\nW\",,\n1993-03-01,00:00,,,,last\n", 0, 3,
                "europa", "2.0\nW"},
        BadCell{"BlanksAroundAreKept", "1993-02-28,00:00,1.0,2.0, fog ,last\n", 0, 3, "sky", " fog "}),
    [](const testing::TestParamInfo<BadCell>& param) { return std::string(param.param.name); });

TEST(TolerantRead, EveryBadCellIsListedInTheOrderOfTheFile) {
  const std::string text = kHeader +
                           "1993-02-28,00:00,x,y,z,first\n"
                           "1993-02-28,06:00,1.0,2.0,,\n"
                           "1993-02-28,12:00,1.0,hidden,rain,\n";
  const SheetReadResult read = Read(text, ReadMode::Tolerant);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  const Sheet& sheet = *read.sheet;
  ASSERT_EQ(sheet.rows.size(), 3u);
  ASSERT_EQ(sheet.refused.size(), 4u);
  const char* columns[] = {"io", "europa", "sky", "sky"};
  const int rows[] = {0, 0, 0, 2};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(sheet.refused[k].column, columns[k]);
    EXPECT_EQ(sheet.refused[k].row, rows[k]);
  }
  EXPECT_EQ(sheet.rows[2].moons[1].kind, MoonCell::Kind::Hidden);
  EXPECT_EQ(sheet.rows[0].note, "first");
  // Written back: the bad cells stand where they stood.
  EXPECT_EQ(SheetText(sheet),
            "# table: 3\ndate,time_ut,io,europa,sky,note\n"
            "1993-02-28,00:00:00,x,y,z,first\n"
            "1993-02-28,06:00:00,1.00,2.00,clear,\n"
            "1993-02-28,12:00:00,1.00,hidden,rain,\n");
  // The strict read of a good sheet has none, and neither mode differs there.
  const std::string good = kHeader + "1993-02-28,00:00,1.0,2.0,clear,\n";
  const SheetReadResult strict = Read(good, ReadMode::Strict);
  const SheetReadResult tolerant = Read(good, ReadMode::Tolerant);
  ASSERT_TRUE(strict.sheet && tolerant.sheet);
  EXPECT_TRUE(strict.sheet->refused.empty());
  EXPECT_TRUE(tolerant.sheet->refused.empty());
  EXPECT_EQ(SheetText(*strict.sheet), SheetText(*tolerant.sheet));
}

TEST(TolerantRead, RefusedCellsNeverReachTheFit) {
  // Io every six hours, a wave of 1.77 days; every fifth reading mistyped.
  std::string text = "date,time_ut,io\n";
  int mistyped = 0;
  for (int k = 0; k < 60; ++k) {
    const int day = 1 + k / 4, hour = 6 * (k % 4);
    char row[96];
    const double x = 2.9 * std::sin(2 * 3.14159265358979 * (k * 0.25) / 1.77);
    if (k % 5 == 0) {
      std::snprintf(row, sizeof row, "2019-06-%02d,%02d:00,%.2fx\n", day, hour, x);
      ++mistyped;
    } else {
      std::snprintf(row, sizeof row, "2019-06-%02d,%02d:00,%.2f\n", day, hour, x);
    }
    text += row;
  }
  const SheetReadResult read = Read(text, ReadMode::Tolerant);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(static_cast<int>(read.sheet->refused.size()), mistyped);
  const MoonFit fit = FitMoon(*read.sheet, Moon::Io);
  EXPECT_EQ(fit.points + static_cast<int>(fit.outlierLines.size()), 60 - mistyped);
}

TEST(TolerantRead, WhatMakesTheRowsUnreadableRefusesTheSheetInBothModes) {
  const std::string cases[] = {
      kHeader + "1993-02-28,00:00,1.0,,,\n1993-02-30,00:00,abc,,,\n",          // no such date
      kHeader + "1993-02-28,25:00,abc,,,\n",                                 // no such time
      kHeader + "1993-02-28,00:00,abc,,,\n1993-02-28,00:00:00,2.0,,,\n",     // one instant twice
      kHeader + "1993-02-28,00:00,abc,2.0,,\"cloud\n1993-03-01,00:00,1.0,,\n",  // quotes left open
      kHeader + "1993-02-28,00:00,\"1.0\"x,2.0,,\n",                         // text after a closing quote
      kHeader + "1993-02-28,00:00,abc,,,,x\n",                               // more fields than columns
      kHeader + "1993-02-28,00:00,abc,,,caf\xE9\n",                          // not UTF-8
      kHeader + "1993-02-28,00:00,abc,,,\n" + std::string(kMaxLineBytes + 1, 'n') + "\n",  // over 1 MiB
      "date,time_ut,note\n1993-02-28,00:00,x\n",                             // no moon
  };
  for (const std::string& text : cases) {
    const SheetReadResult strict = Read(text, ReadMode::Strict);
    const SheetReadResult tolerant = Read(text, ReadMode::Tolerant);
    ASSERT_FALSE(strict.sheet) << text.substr(0, 200);
    ASSERT_FALSE(tolerant.sheet) << text.substr(0, 200);
    // The strict read may stop at a bad cell first; the tolerant one names the row's fault.
    EXPECT_FALSE(tolerant.error.message.empty());
    EXPECT_GE(tolerant.error.line, strict.error.line) << tolerant.error.Text();
  }
}

TEST(TolerantRead, FileReadTakesTheMode) {
  const std::string path = testing::TempDir() + "/tolerant-read.csv";
  {
    std::ofstream out(path, std::ios::binary);
    out << kHeader << "1993-02-28,00:00,abc,2.0,,\n";
  }
  EXPECT_FALSE(ReadSheetFile(path).sheet);
  const SheetReadResult read = ReadSheetFile(path, ReadMode::Tolerant);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  ASSERT_EQ(read.sheet->refused.size(), 1u);
  EXPECT_EQ(RefusedCellText(path, read.sheet->refused[0]).rfind(path + ": line 3, column io: ", 0), 0u);
}

}  // namespace
}  // namespace analysis
