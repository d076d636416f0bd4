// Writing a sheet back into the file it was read from, in the form it was
// read in: what did not change keeps its bytes, what changed takes the
// writer's form in the file's own dialect.
//
// Rows are matched to the file's rows by their instant, which is unique in a
// sheet. A matched row that holds the same keeps its bytes and its own line
// end; a changed one keeps the text of its unchanged cells; an inserted one is
// written whole in the file's dialect (semicolons and decimal commas where
// the file has them) with the line end of the file's first line; a deleted
// row's line goes. Rows keep the order the sheet gives them (time order):
// where it differs from the file's, the fewest rows move, each with its
// bytes. Notes are matched by their text, the header is kept while the
// columns stay, and the byte-order mark and the last line's ending stay as
// they were. A sheet that holds what the file held gives the file's bytes.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "analysis/sheet.h"

namespace analysis {

class SheetWriteBack {
 public:
  // No file: Text() is what SheetText writes.
  SheetWriteBack() = default;
  // The file's bytes and what the reader made of them.
  SheetWriteBack(std::string bytes, Sheet sheet, SheetLayout layout);

  // Reads `bytes` as a sheet, tolerantly (a cell that does not read is kept
  // as written, Sheet::refused); false (and the reader's message in `*why`)
  // when they are not one, leaving this as it was.
  bool Adopt(std::string bytes, std::string* why = nullptr);

  // The file's text for the sheet as it stands now.
  std::string Text(const Sheet& now) const;

  // True when a file was adopted.
  bool HasFile() const { return hasFile_; }
  // The bytes adopted.
  const std::string& Bytes() const { return bytes_; }
  // The dialect's separator: ';' for a sheet with decimal commas, else ','.
  char Separator() const { return layout_.separator; }

 private:
  // An instant to the millisecond, as rows are told apart.
  using InstantKey = std::tuple<int, int, int, int, int, long long>;
  static InstantKey KeyOf(const Instant& instant);

  bool hasFile_ = false;
  std::string bytes_;
  Sheet sheet_;
  SheetLayout layout_;
  std::map<InstantKey, int> rowOfInstant_;  // the file's rows by instant: index into sheet_.rows
  std::vector<int> recordOfRow_;            // each of sheet_.rows' record in layout_.records
  // Each of sheet_.rows' cells kept as written (Sheet::refused): column, in
  // lower case, to its text.
  std::vector<std::map<std::string, std::string>> refusedOfRow_;
};

// One row in the writer's form in a dialect (',' or ';'), without a line end.
std::string RowText(const std::vector<std::string>& columns, const Reading& row, char separator);

}  // namespace analysis
