// One file of a class folder as the class view sees it: a group's readings
// sheet read as the notebook reads it (tolerantly: a cell that does not read
// is kept as written, listed in sheet.refused and never used), fitted and
// checked against the sky; a file that looks like a
// sheet (its header names the date, the time and a moon) but does not read,
// with the reader's message; or a file that is no group's sheet at all.
// Reading never writes: the file is opened for reading only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace classview {

// What a file of the folder is.
enum class FileKind {
  Sheet,      // a readings sheet that reads: a row of the class table
  Broken,     // a readings header, but the sheet does not read: an error row
  NotASheet,  // no readings header: skipped
};

// The suspect readings of a sheet by what the check against the sky took them for.
struct SuspectCounts {
  int swaps = 0;     // a number standing where another moon stood (the group swapped them)
  int misreads = 0;  // a number far from the sky's with no other moon there
  int hidden = 0;    // a number read where the moon was behind the disc
  int visible = 0;   // `hidden` read where the moon showed
  int Total() const { return swaps + misreads + hidden + visible; }
};

// One file of the folder and everything the class view shows of it.
struct GroupSheet {
  std::string fileName;  // the name within the folder
  FileKind kind = FileKind::NotASheet;
  std::string names;     // the `# names:` note as written; empty when none
  std::string table;     // the `# table:` note as written; empty when none

  // Set for FileKind::Sheet.
  analysis::Sheet sheet;
  analysis::FitReport fit;
  std::vector<analysis::CheckEntry> check;  // every reading against the sky
  SuspectCounts suspects;
  std::vector<analysis::SheetWarning> readerWarnings;  // what the reader took but doubts ("did you mean callisto?")
  std::optional<analysis::Instant> first, last;  // earliest and latest row; empty without rows

  // Set for FileKind::Broken: the reader's message ("b.csv: line 4, column io: …") and its line.
  std::string error;
  int errorLine = 0;
};

// True when the header names `date`, `time_ut` and at least one moon's column
// (letter case and blanks aside).
bool IsReadingsHeader(const std::vector<std::string>& columnNames);

// Reads the file at `path` (named `fileName` in messages), classifies it and,
// for a sheet, fits it and checks it against the sky.
GroupSheet ReadGroupSheet(const std::string& path, const std::string& fileName);

// A sheet already read, fitted and checked (the tests and the group view use it).
GroupSheet GroupOfSheet(const analysis::Sheet& sheet, const std::string& fileName);

// The counts of the suspects among check entries.
SuspectCounts CountSuspects(const std::vector<analysis::CheckEntry>& check);

}  // namespace classview
