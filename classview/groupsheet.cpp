#include "classview/groupsheet.h"

#include <algorithm>
#include <fstream>

#include "analysis/csv.h"
#include "analysis/sheetnotes.h"

namespace classview {

namespace {

// The one place the class view reads a sheet.
analysis::SheetReadResult ReadForClass(const std::string& path, const std::string& fileName, bool* opened) {
  std::ifstream in(path, std::ios::binary);
  *opened = static_cast<bool>(in);
  if (!in) {
    analysis::SheetReadResult result;
    result.error.file = fileName;
    result.error.message = "cannot be opened for reading";
    return result;
  }
  return analysis::ReadSheet(in, fileName, analysis::ReadMode::Tolerant);
}

// What comes before the first row of a file: its note lines and its header's
// column names (empty when the file has no header the CSV layer can read).
struct FileHead {
  std::vector<std::string> notes;
  std::vector<std::string> columns;
};

FileHead ReadHead(const std::string& path) {
  FileHead head;
  std::ifstream in(path, std::ios::binary);
  if (!in) return head;
  analysis::CsvReader reader(in);
  analysis::CsvRecord record;
  while (reader.Next(record, ",;", true) == analysis::CsvReader::Result::Record) {
    if (analysis::IsBlankRecord(record)) continue;
    const std::string_view first = analysis::Trimmed(record.fields.front().text);
    if (!first.empty() && first.front() == '#') {
      // A note with a separator in it is split into fields; the raw line keeps it whole.
      head.notes.push_back(record.fields.front().quoted ? record.fields.front().text : record.raw);
      continue;
    }
    const analysis::CsvRecord header =
        analysis::SplitRecord(record.raw, record.line, analysis::DialectSeparator(record.raw));
    for (const analysis::CsvField& field : header.fields)
      head.columns.push_back(analysis::AsciiLower(analysis::Trimmed(field.text)));
    break;
  }
  return head;
}

void SetSpan(GroupSheet& group) {
  for (const analysis::Reading& row : group.sheet.rows) {
    const double jd = analysis::InstantJd(row.instant);
    if (!group.first || jd < analysis::InstantJd(*group.first)) group.first = row.instant;
    if (!group.last || jd > analysis::InstantJd(*group.last)) group.last = row.instant;
  }
}

}  // namespace

bool IsReadingsHeader(const std::vector<std::string>& columnNames) {
  auto has = [&](std::string_view name) {
    return std::any_of(columnNames.begin(), columnNames.end(), [&](const std::string& c) {
      return analysis::AsciiLower(analysis::Trimmed(c)) == name;
    });
  };
  if (!has("date") || !has("time_ut")) return false;
  return std::any_of(analysis::kAllMoons.begin(), analysis::kAllMoons.end(),
                     [&](analysis::Moon moon) { return has(analysis::MoonColumn(moon)); });
}

SuspectCounts CountSuspects(const std::vector<analysis::CheckEntry>& check) {
  SuspectCounts counts;
  for (const analysis::CheckEntry& entry : check) {
    if (!entry.suspect) continue;
    if (*entry.suspect == "misread")
      ++counts.misreads;
    else if (*entry.suspect == "hidden")
      ++counts.hidden;
    else if (*entry.suspect == "visible")
      ++counts.visible;
    else
      ++counts.swaps;
  }
  return counts;
}

GroupSheet GroupOfSheet(const analysis::Sheet& sheet, const std::string& fileName) {
  GroupSheet group;
  group.fileName = fileName;
  group.kind = FileKind::Sheet;
  group.sheet = sheet;
  group.names = analysis::NoteValue(sheet.notes, "names");
  group.table = analysis::NoteValue(sheet.notes, "table");
  group.fit = analysis::FitSheet(sheet);
  group.check = analysis::CheckSheet(sheet);
  group.suspects = CountSuspects(group.check);
  SetSpan(group);
  return group;
}

GroupSheet ReadGroupSheet(const std::string& path, const std::string& fileName) {
  bool opened = false;
  analysis::SheetReadResult read = ReadForClass(path, fileName, &opened);
  if (read.sheet) {
    GroupSheet group = GroupOfSheet(*read.sheet, fileName);
    group.readerWarnings = std::move(read.warnings);
    return group;
  }
  GroupSheet group;
  group.fileName = fileName;
  const FileHead head = ReadHead(path);
  // A file that cannot be opened at all is told as an error rather than
  // passed over: it has the name of a sheet and the instructor must know.
  if (opened && !IsReadingsHeader(head.columns)) {
    group.kind = FileKind::NotASheet;
    return group;
  }
  group.kind = FileKind::Broken;
  group.names = analysis::NoteValue(head.notes, "names");
  group.table = analysis::NoteValue(head.notes, "table");
  group.error = read.error.Text();
  group.errorLine = read.error.line;
  return group;
}

}  // namespace classview
