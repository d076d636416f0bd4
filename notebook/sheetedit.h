// The table's undo: each accepted change of the sheet as one edit, applied
// forwards by redo and backwards by undo.
#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/sheet.h"

namespace notebook {

// One change of the sheet: rows replaced, added or removed (by their row
// identity), cells kept as written that were corrected, and the notes and
// columns before and after. Applied forwards by
// redo and backwards by undo.
struct SheetEdit {
  struct Row {
    quint64 id = 0;
    std::optional<analysis::Reading> before;  // none: the row is new
    std::optional<analysis::Reading> after;   // none: the row is removed
  };
  // A cell the file holds as written because it does not read (kept until
  // the student corrects it): its text and why it does not read.
  struct KeptText {
    QString text, why;
  };
  struct Kept {
    quint64 id = 0;  // the row
    int column = 0;  // the table's column
    std::optional<KeptText> before, after;  // none: the cell holds no such text
  };
  std::vector<Row> rows;
  std::vector<Kept> kept;
  std::optional<std::vector<std::string>> notesBefore, notesAfter;
  std::optional<std::vector<std::string>> columnsBefore, columnsAfter;
  bool empty() const { return rows.empty() && kept.empty() && !notesAfter && !columnsAfter; }
};

// One accepted change on the undo stack: `apply(edit, true)` redoes it,
// `apply(edit, false)` undoes it.
class SheetCommand : public QUndoCommand {
 public:
  using Apply = std::function<void(const SheetEdit& edit, bool forwards)>;
  SheetCommand(Apply apply, SheetEdit edit, const QString& text)
      : QUndoCommand(text), apply_(std::move(apply)), edit_(std::move(edit)) {}
  void redo() override { apply_(edit_, true); }
  void undo() override { apply_(edit_, false); }

 private:
  Apply apply_;
  SheetEdit edit_;
};

}  // namespace notebook
