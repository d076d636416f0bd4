// A class folder as an instructor collects it, made in the tests from the
// sky itself (tests/analysis/sheetkinds.h): two careful groups, a group that
// swapped Io and Europa on some nights, a group that read only every 24
// hours (Io's period then aliases), a sheet that does not read, and a CSV
// file that is no sheet. Seeded: the same folder every run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "tests/analysis/sheetkinds.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace classtest {

// A group's sheet with its notes.
inline analysis::Sheet GroupSheet(testsheets::SheetShape shape, const std::string& names, const std::string& table) {
  analysis::Sheet sheet = testsheets::ShapedSheet(shape);
  sheet.notes = {"# names: " + names, "# table: " + table};
  return sheet;
}

// Swaps Io's and Europa's readings on `nights` rows where both are numbers
// standing well apart; returns the rows swapped.
inline std::vector<int> SwapIoAndEuropa(analysis::Sheet& sheet, int nights) {
  std::vector<int> swapped;
  for (std::size_t r = 5; r < sheet.rows.size() && static_cast<int>(swapped.size()) < nights; r += 9) {
    auto& m = sheet.rows[r].moons;
    if (m[0].kind != analysis::MoonCell::Kind::Number || m[1].kind != analysis::MoonCell::Kind::Number) continue;
    if (std::fabs(m[0].diameters - m[1].diameters) < 1.0) continue;
    std::swap(m[0], m[1]);
    swapped.push_back(static_cast<int>(r));
  }
  return swapped;
}

// The text of a readings header whose third row's date does not exist: a
// sheet no read takes, since its rows' instants are unknown.
inline std::string BrokenSheetText() {
  return "# names: Cy Dee\n# table: 5\ndate,time_ut,io,europa,ganymede,callisto,sky\n"
         "2004-03-01,00:00:00,1.20,,,,\n2004-03-01,06:00:00,1.45,,,,\n2004-02-30,12:00:00,1.20,,,,\n";
}

// The sheet's text with one moon cell replaced by something that does not read.
inline std::string WithCellTyped(std::string text, int row, const std::string& typed) {
  std::size_t at = 0;
  for (int line = 0; line < row + 3; ++line) at = text.find('\n', at) + 1;  // two notes and the header
  const std::size_t io = text.find(',', text.find(',', at) + 1) + 1;       // after the date and the time
  const std::size_t end = text.find(',', io);
  return text.replace(io, end - io, typed);
}

struct ClassFixture : ::testing::Test {
  static constexpr std::size_t kRefusedRow = 7;  // group-02.csv's row whose Io cell does not read
  testsupport::TempFolder folder;
  std::map<std::string, analysis::Sheet> sheets;  // the sheets that read, by file name
  std::vector<int> swappedRows;                   // rows of group-03.csv with Io and Europa swapped

  void SetUp() override {
    testsheets::SheetShape careful = testsheets::RegularShape(2004, 3, 6.0, 120);
    careful.noiseDiameters = 0.02;
    careful.seed = 11;
    testsheets::SheetShape other = testsheets::RegularShape(2004, 4, 5.0, 110);
    other.noiseDiameters = 0.03;
    other.cloudedFraction = 0.1;
    other.seed = 12;
    testsheets::SheetShape swapper = testsheets::RegularShape(2004, 3, 7.0, 100);
    swapper.seed = 13;
    testsheets::SheetShape daily = testsheets::RegularShape(2004, 3, 24.0, 40);
    daily.seed = 14;
    sheets["group-01.csv"] = GroupSheet(careful, "Ada Quill; Ben Ortiz", "1");
    sheets["group-02.csv"] = GroupSheet(other, "Cem Ruiz, Dana Li", "2");
    sheets["group-03.csv"] = GroupSheet(swapper, "Ada Quill; Ben Ortiz", "3");
    swappedRows = SwapIoAndEuropa(sheets["group-03.csv"], 3);
    sheets["group-04.csv"] = GroupSheet(daily, "Eve \"Sky\" Moss", "4");
    for (const auto& [name, sheet] : sheets)
      Write(name, name == "group-02.csv" ? WithCellTyped(analysis::SheetText(sheet), kRefusedRow, "1.2.3")
                                         : analysis::SheetText(sheet));
    // What the class view reads of group-02: that Io cell empty.
    sheets["group-02.csv"].rows[kRefusedRow].moons[0] = analysis::MoonCell{};
    Write("group-05.csv", BrokenSheetText());
    Write("notes.csv", "shopping list,eggs,milk\nbread,,\n");
    Write("readme.txt", "not a CSV file at all\n");
  }

  std::string Path(const std::string& name) const { return folder.PathOf(name); }
  QString QFolder() const { return QString::fromStdString(folder.Path().string()); }
  void Write(const std::string& name, const std::string& text) const { testsupport::WriteBytes(Path(name), text); }
};

}  // namespace classtest
