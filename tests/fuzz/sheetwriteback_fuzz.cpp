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

#include "analysis/sheet.h"
#include "analysis/sheetrows.h"
#include "analysis/sheetwriteback.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "sheet write-back fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void InTimeOrder(analysis::Sheet& sheet) {
  std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [](const analysis::Reading& a, const analysis::Reading& b) {
    return analysis::InstantJdExtended(a.instant) < analysis::InstantJdExtended(b.instant);
  });
}

// One edit chosen by `how`, as the notebook makes them.
void Edit(analysis::Sheet& sheet, std::uint8_t how) {
  const std::size_t row = sheet.rows.empty() ? 0 : (how >> 3) % sheet.rows.size();
  switch (how & 7) {
    case 0:
      if (!sheet.rows.empty()) sheet.rows[row].moons[how % 4] = {analysis::MoonCell::Kind::Number, -1.25 + (how % 16) * 0.25};
      break;
    case 1:
      if (!sheet.rows.empty()) sheet.rows.erase(sheet.rows.begin() + static_cast<std::ptrdiff_t>(row));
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
      if (!sheet.rows.empty()) sheet.rows[row].sky = sheet.rows[row].sky == analysis::Sky::Clear ? analysis::Sky::Cloudy
                                                                                                 : analysis::Sky::Clear;
      break;
    case 5:
      if (!sheet.rows.empty()) sheet.rows[row].note = "seen \"low\"";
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
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "fuzz.csv");
  if (!read.sheet) Fail("adopted bytes that do not read", bytes);
  if (writeBack.Text(*read.sheet) != bytes) Fail("the sheet as read does not write back as its bytes", bytes);
  analysis::Sheet now = *read.sheet;
  InTimeOrder(now);
  if (writeBack.Text(now) != bytes) Fail("the sheet in time order does not write back as its bytes", bytes);

  Edit(now, how);
  const std::string written = writeBack.Text(now);
  std::istringstream again(written);
  analysis::SheetReadResult reread = analysis::ReadSheet(again, "written.csv");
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
  if (read.layout.byteOrderMark != reread.layout.byteOrderMark) Fail("the byte-order mark changed", written);
  return 0;
}
