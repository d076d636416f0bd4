// Any bytes as a sheet a student's spreadsheet saved, written back after an
// edit: the sheet as read writes back as the very bytes (in any row order);
// after the edit the text reads back as the edited sheet, and every record
// of the file the edit left alone is still there, byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/csv.h"
#include "analysis/sheet.h"
#include "analysis/sheetrows.h"
#include "analysis/sheetwriteback.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "sheet write-back fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// The rows in time order, their refused cells following them.
void InTimeOrder(analysis::Sheet& sheet) {
  std::vector<std::size_t> order(sheet.rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return analysis::InstantJdExtended(sheet.rows[a].instant) < analysis::InstantJdExtended(sheet.rows[b].instant);
  });
  std::vector<analysis::Reading> rows;
  std::vector<int> newIndex(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    rows.push_back(sheet.rows[order[i]]);
    newIndex[order[i]] = static_cast<int>(i);
  }
  sheet.rows = std::move(rows);
  for (analysis::RefusedCell& cell : sheet.refused)
    if (cell.row >= 0 && cell.row < static_cast<int>(newIndex.size())) cell.row = newIndex[static_cast<std::size_t>(cell.row)];
}

// The refused cells as (row, column, text), in one order.
std::vector<std::tuple<int, std::string, std::string>> Refused(const analysis::Sheet& sheet) {
  std::vector<std::tuple<int, std::string, std::string>> cells;
  for (const analysis::RefusedCell& cell : sheet.refused) cells.emplace_back(cell.row, cell.column, cell.text);
  std::sort(cells.begin(), cells.end());
  return cells;
}

// A value typed into a cell takes the place of what was kept there as written.
void ClearRefusal(analysis::Sheet& sheet, std::size_t row, std::string_view column) {
  std::erase_if(sheet.refused, [&](const analysis::RefusedCell& cell) {
    return cell.row == static_cast<int>(row) && analysis::AsciiLower(analysis::Trimmed(cell.column)) == column;
  });
}

// One edit chosen by `how`, as the notebook makes them.
void Edit(analysis::Sheet& sheet, std::uint8_t how) {
  const std::size_t row = sheet.rows.empty() ? 0 : (how >> 3) % sheet.rows.size();
  switch (how & 7) {
    case 0:
      if (!sheet.rows.empty()) {
        const analysis::Moon moon = analysis::kAllMoons[how % 4];
        sheet.rows[row].moons[analysis::MoonIndex(moon)] = {analysis::MoonCell::Kind::Number, -1.25 + (how % 16) * 0.25};
        ClearRefusal(sheet, row, analysis::MoonColumn(moon));
      }
      break;
    case 1:
      if (!sheet.rows.empty()) {
        sheet.rows.erase(sheet.rows.begin() + static_cast<std::ptrdiff_t>(row));
        std::vector<analysis::RefusedCell> kept;
        for (analysis::RefusedCell cell : sheet.refused) {
          if (cell.row == static_cast<int>(row)) continue;
          if (cell.row > static_cast<int>(row)) --cell.row;
          kept.push_back(cell);
        }
        sheet.refused = kept;
      }
      break;
    case 2: {
      analysis::Reading added = analysis::EmptyReading(sheet.rows.empty() ? analysis::Instant{2031, 2, 14, 12, 0, 30.5}
                                                                           : analysis::InstantAfter(sheet.rows));
      // The notebook takes no instant beyond the calendar's years.
      if (added.instant.year > 7999 || added.instant.year < -3999) break;
      added.moons[0] = {analysis::MoonCell::Kind::Hidden, 0.0};
      added.note = "a note; with, both";
      sheet.rows.push_back(added);
      break;
    }
    case 3:
      if (sheet.notes.empty()) sheet.notes.push_back("# names: Ann; Bo");
      else sheet.notes.front() = "# names: Ann, Bo";
      break;
    case 4:
      if (!sheet.rows.empty()) {
        sheet.rows[row].sky = sheet.rows[row].sky == analysis::Sky::Clear ? analysis::Sky::Cloudy : analysis::Sky::Clear;
        ClearRefusal(sheet, row, "sky");
      }
      break;
    case 5:
      if (!sheet.rows.empty()) {
        sheet.rows[row].note = "seen \"low\"";
        ClearRefusal(sheet, row, "note");
      }
      break;
    default: break;
  }
  InTimeOrder(sheet);
  // The columns a cell filled where the header had none are added, as the
  // notebook adds them.
  bool added = false;
  sheet.columns = analysis::ColumnsFor(sheet.columns, sheet.rows, &added);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t how = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  analysis::SheetWriteBack writeBack;
  if (!writeBack.Adopt(bytes)) return 0;
  std::istringstream in(bytes);
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "fuzz.csv", analysis::ReadMode::Tolerant);
  if (!read.sheet) Fail("adopted bytes that do not read", bytes);
  if (writeBack.Text(*read.sheet) != bytes) Fail("the sheet as read does not write back as its bytes", bytes);
  analysis::Sheet now = *read.sheet;
  InTimeOrder(now);
  if (writeBack.Text(now) != bytes) Fail("the sheet in time order does not write back as its bytes", bytes);

  Edit(now, how);
  const std::string written = writeBack.Text(now);
  std::istringstream again(written);
  analysis::SheetReadResult reread = analysis::ReadSheet(again, "written.csv", analysis::ReadMode::Tolerant);
  if (!reread.sheet) Fail("the written-back text is refused", reread.error.Text() + "\n" + bytes + "\n--\n" + written);
  analysis::Sheet back = *reread.sheet;
  InTimeOrder(back);
  if (back.notes != now.notes) Fail("the notes do not read back", bytes + "\n--\n" + written);
  if (back.columns != now.columns) Fail("the header does not read back", bytes + "\n--\n" + written);
  if (back.rows.size() != now.rows.size()) Fail("rows lost or gained", bytes + "\n--\n" + written);
  // A cell of a column the sheet does not know reads back empty where the
  // row had none.
  const std::size_t extras = analysis::ExtraColumnCount(now.columns);
  for (analysis::Reading& row : now.rows)
    if (row.extra.size() < extras) row.extra.resize(extras);
  for (std::size_t i = 0; i < back.rows.size(); ++i)
    if (!analysis::SameReading(back.rows[i], now.rows[i])) Fail("a row does not read back", bytes + "\n--\n" + written);
  if (Refused(back) != Refused(now)) Fail("the cells kept as written do not read back", bytes + "\n--\n" + written);
  if (read.layout.byteOrderMark != reread.layout.byteOrderMark) Fail("the byte-order mark changed", written);
  return 0;
}
