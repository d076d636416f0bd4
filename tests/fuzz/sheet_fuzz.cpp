// Any bytes as a readings sheet: the reader either refuses them with a
// message at a line, or reads a sheet whose written text reads back and
// writes again byte for byte, with a layout whose records tile the input
// (after the byte-order mark), each ending as its line end says. Every sheet
// read is checked against the sky; small ones are fitted too. The tolerant
// read of the same bytes refuses what the strict one refuses for the whole
// sheet, reads the strict read's sheet where that one reads, keeps every
// refused cell's text in its place when written, and its written text reads
// back (tolerantly) to the same sheet.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace {

// Fitting searches every period from twice the spacing to 40 days on a grid
// as fine as the readings' span asks; the fuzzer fits the sheets that fit
// quickly: few rows within a few years.
constexpr std::size_t kMaxFittedRows = 24;
constexpr double kMaxFittedSpanDays = 2000.0;

bool QuickToFit(const analysis::Sheet& sheet) {
  if (sheet.rows.empty() || sheet.rows.size() > kMaxFittedRows) return false;
  double first = analysis::InstantJd(sheet.rows.front().instant), last = first;
  for (const analysis::Reading& row : sheet.rows) {
    first = std::min(first, analysis::InstantJd(row.instant));
    last = std::max(last, analysis::InstantJd(row.instant));
  }
  return last - first <= kMaxFittedSpanDays;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "sheet fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// The layout's records cover the input from the byte-order mark to the end,
// without gap or overlap; each one's line end is the bytes it ends with.
void CheckLayout(const analysis::SheetLayout& layout, const analysis::Sheet& sheet, const std::string& bytes) {
  std::size_t at = layout.byteOrderMark ? analysis::kByteOrderMark.size() : 0;
  if (layout.byteOrderMark && bytes.compare(0, at, analysis::kByteOrderMark) != 0) Fail("a mark not there", bytes);
  std::size_t rows = 0;
  for (const analysis::SheetRecord& record : layout.records) {
    if (record.bytes.begin != at || record.bytes.end < record.bytes.begin || record.bytes.end > bytes.size())
      Fail("the records do not tile the input", bytes);
    const std::string_view text = std::string_view(bytes).substr(record.bytes.begin, record.bytes.size());
    const bool lf = !text.empty() && text.back() == '\n';
    const bool crlf = lf && text.size() >= 2 && text[text.size() - 2] == '\r';
    const analysis::LineEnd end =
        crlf ? analysis::LineEnd::CrLf : lf ? analysis::LineEnd::Lf : analysis::LineEnd::None;
    if (record.lineEnd != end) Fail("a record's line end is not its bytes'", bytes);
    if (record.role == analysis::SheetRecord::Role::Row) {
      if (record.index != static_cast<int>(rows) || sheet.rows[rows].line != record.line)
        Fail("a row's record is not that row", bytes);
      ++rows;
    }
    at = record.bytes.end;
  }
  if (at != bytes.size() || rows != sheet.rows.size()) Fail("the records do not reach the end", bytes);
  if (!layout.records.empty() && layout.lastLineEnds != (layout.records.back().lineEnd != analysis::LineEnd::None))
    Fail("the last line's break is misreported", bytes);
}

// The same cells: notes, columns, each row's instant and cells (a number as
// the writer rounds it), and the refused cells' places and texts (not their
// lines, which the writer renumbers, nor their messages, which name the
// dialect's decimal sign).
bool SameSheet(const analysis::Sheet& a, const analysis::Sheet& b) {
  if (a.notes != b.notes || a.columns != b.columns || a.rows.size() != b.rows.size() ||
      a.refused.size() != b.refused.size())
    return false;
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    const analysis::Reading &x = a.rows[r], &y = b.rows[r];
    if (!(x.instant == y.instant) || x.sky != y.sky || x.note != y.note || x.extra != y.extra) return false;
    for (std::size_t m = 0; m < x.moons.size(); ++m)
      if (analysis::FormatMoonCell(x.moons[m]) != analysis::FormatMoonCell(y.moons[m])) return false;
  }
  for (std::size_t k = 0; k < a.refused.size(); ++k) {
    const analysis::RefusedCell &x = a.refused[k], &y = b.refused[k];
    if (x.row != y.row || x.column != y.column || x.text != y.text) return false;
  }
  return true;
}

// The tolerant read of the bytes the strict read gave `strict` for.
void CheckTolerant(const std::string& bytes, const analysis::SheetReadResult& strict) {
  std::istringstream in(bytes);
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "fuzz.csv", analysis::ReadMode::Tolerant);
  if (strict.sheet) {
    if (!read.sheet) Fail("the tolerant read refuses what the strict one reads", read.error.Text() + "\n" + bytes);
    if (!read.sheet->refused.empty() || !SameSheet(*read.sheet, *strict.sheet))
      Fail("the tolerant read differs from the strict one", bytes);
    return;
  }
  if (!read.sheet) {
    if (read.error.message.empty() || read.error.line < 1) Fail("a tolerant refusal without a message or line", bytes);
    return;
  }
  const analysis::Sheet& sheet = *read.sheet;
  if (sheet.refused.empty()) Fail("the tolerant read reads without a refused cell what the strict one refuses", bytes);
  int lastRow = -1;
  for (const analysis::RefusedCell& cell : sheet.refused) {
    if (cell.row < lastRow || cell.row >= static_cast<int>(sheet.rows.size()) || cell.line < 1 ||
        cell.message.empty())
      Fail("a refused cell without its row, line or reason", bytes);
    lastRow = cell.row;
  }
  CheckLayout(read.layout, sheet, bytes);
  const std::string written = analysis::SheetText(sheet);
  std::istringstream again(written);
  const analysis::SheetReadResult reread = analysis::ReadSheet(again, "written.csv", analysis::ReadMode::Tolerant);
  if (!reread.sheet) Fail("the writer's text of a tolerant read is refused", reread.error.Text() + "\n" + written);
  if (!SameSheet(*reread.sheet, sheet)) Fail("a tolerant read's text reads back to another sheet", written);
  if (analysis::SheetText(*reread.sheet) != written) Fail("a tolerant read's text does not write back the same", written);
  // No refused cell reaches a fit or the check against the sky.
  for (const analysis::RefusedCell& cell : sheet.refused) {
    const analysis::Reading& row = sheet.rows[static_cast<std::size_t>(cell.row)];
    for (analysis::Moon moon : analysis::kAllMoons)
      if (cell.column.size() == analysis::MoonColumn(moon).size() &&
          analysis::AsciiLower(cell.column) == analysis::MoonColumn(moon) &&
          row.moons[analysis::MoonIndex(moon)].kind != analysis::MoonCell::Kind::Empty)
        Fail("a refused moon cell reads as a reading", bytes);
  }
  for (const analysis::CheckEntry& entry : analysis::CheckSheet(sheet))
    if (entry.line < 1) Fail("a checked reading without a line", written);
  if (QuickToFit(sheet)) {
    const analysis::FitReport report = analysis::FitSheet(sheet);
    if (report.hasMass && !(report.massSigmaSolar >= 0.0)) Fail("a mass without an uncertainty", written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "fuzz.csv");
  CheckTolerant(bytes, read);
  if (!read.sheet) {
    if (read.error.message.empty() || read.error.line < 1) Fail("a refusal without a message or line", bytes);
    return 0;
  }
  CheckLayout(read.layout, *read.sheet, bytes);
  const std::string written = analysis::SheetText(*read.sheet);
  std::istringstream again(written);
  const analysis::SheetReadResult reread = analysis::ReadSheet(again, "written.csv");
  if (!reread.sheet) Fail("the writer's text is refused", reread.error.Text() + "\n" + written);
  if (analysis::SheetText(*reread.sheet) != written) Fail("the writer's text does not write back the same", written);
  if (reread.sheet->rows.size() != read.sheet->rows.size()) Fail("rows lost in the round trip", written);
  for (const analysis::CheckEntry& entry : analysis::CheckSheet(*read.sheet))
    if (entry.line < 1) Fail("a checked reading without a line", written);
  if (QuickToFit(*read.sheet)) {
    const analysis::FitReport report = analysis::FitSheet(*read.sheet);
    if (report.hasMass && !(report.massSigmaSolar >= 0.0)) Fail("a mass without an uncertainty", written);
  }
  return 0;
}
