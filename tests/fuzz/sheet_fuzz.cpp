// Any bytes as a readings sheet: the reader either refuses them with a
// message at a line, or reads a sheet whose written text reads back and
// writes again byte for byte. Every sheet read is checked against the sky;
// small ones are fitted too.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  const analysis::SheetReadResult read = analysis::ReadSheet(in, "fuzz.csv");
  if (!read.sheet) {
    if (read.error.message.empty() || read.error.line < 1) Fail("a refusal without a message or line", bytes);
    return 0;
  }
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
