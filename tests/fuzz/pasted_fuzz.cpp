// Any text as a paste: the block's rows of cells, written back as a
// spreadsheet copies cells, split again into the same rows; every line is a
// view line exactly when it reads as one or is refused for its cells (not
// for its shape), and a reading read has a valid instant and cell.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/pasted.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "pasted fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::vector<std::string>> rows = analysis::SplitPastedBlock(text);
  std::string copied;
  for (const std::vector<std::string>& row : rows) {
    if (row.empty()) Fail("a row without cells", text);
    for (std::size_t i = 0; i < row.size(); ++i) copied += (i ? "\t" : "") + analysis::PastedBlockCell(row[i]);
    copied += '\n';
  }
  if (analysis::SplitPastedBlock(copied) != rows) Fail("the cells copied back do not split the same", copied);

  for (std::string_view line : analysis::SplitLines(text)) {
    std::string why;
    const std::optional<analysis::ViewReading> reading = analysis::ParseViewLine(line, &why);
    const bool shape = analysis::IsViewLine(line);
    if (reading && !shape) Fail("a reading read from a line of another shape", std::string(line));
    if (!reading && why.empty()) Fail("a line refused without a reason", std::string(line));
    if (!reading && shape && why.find("as the telescope view copies it") != std::string::npos)
      Fail("a view line refused for its shape", std::string(line));
    if (reading && reading->cell.kind == analysis::MoonCell::Kind::Empty)
      Fail("a reading without a value", std::string(line));
  }
  return 0;
}
