// Any bytes as a file of a class folder: the class view takes it for a
// sheet, an error row with a message at a line, or a file to skip, and the
// class CSV's row for it parses back (RFC 4180) to the 16 columns with the
// file's name, the group's names and table as they were read.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/csv.h"
#include "classview/classcsv.h"
#include "classview/groupsheet.h"

namespace {

// Every input is fitted; long ones would only slow the search down.
constexpr std::size_t kMaxLines = 40;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "class sheet fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

const std::string& ScratchPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/taldris-classfuzz-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) std::abort();
    ::close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) > kMaxLines) return 0;
  {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const classview::GroupSheet g = classview::ReadGroupSheet(ScratchPath(), "x,\"y\".csv");
  switch (g.kind) {
    case classview::FileKind::Sheet:
      if (!g.error.empty()) Fail("a sheet with an error", bytes);
      if (g.suspects.Total() > static_cast<int>(g.check.size())) Fail("more suspects than readings", bytes);
      break;
    case classview::FileKind::Broken:
      if (g.error.empty() || g.errorLine <= 0) Fail("an error row without its message and line", bytes);
      break;
    case classview::FileKind::NotASheet:
      break;
  }
  const std::string csv = classview::ClassCsv({g});
  std::istringstream in(csv);
  analysis::CsvReader reader(in);
  analysis::CsvRecord record;
  int records = 0;
  while (reader.Next(record, ",", false) == analysis::CsvReader::Result::Record) {
    ++records;
    if (record.fields.size() != 16) Fail("a CSV record without 16 fields", csv);
    if (record.strayField >= 0) Fail("a CSV field with text after its closing quote", csv);
    if (records == 2) {
      if (record.fields[0].text != g.fileName) Fail("the file's name does not read back", csv);
      if (record.fields[1].text != g.names || record.fields[2].text != g.table)
        Fail("the group's names or table do not read back", csv);
      if (g.kind == classview::FileKind::Broken && record.fields[15].text != g.error)
        Fail("the error does not read back", csv);
    }
  }
  const int expected = g.kind == classview::FileKind::NotASheet ? 1 : 2;
  if (records != expected || reader.error().line != 0) Fail("the CSV's records are not the header and the row", csv);
  return 0;
}
