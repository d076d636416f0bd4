// The readings table: the rows of one readings sheet as a Qt table model.
// Every edit is checked by the sheet's own cell grammar; an accepted edit
// becomes one undoable command, a refused one leaves the cell as it was and
// is remembered with its reason until the cell is next changed.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "notebook/sheetedit.h"

class QUndoStack;

namespace notebook {

// The table's columns, in the order shown.
enum Column : int {
  kDateColumn = 0,
  kTimeColumn,
  kIoColumn,
  kEuropaColumn,
  kGanymedeColumn,
  kCallistoColumn,
  kSkyColumn,
  kNoteColumn,
  kColumnCount,
};

// The moon a column holds, if it holds one.
std::optional<analysis::Moon> MoonOfColumn(int column);
int ColumnOfMoon(analysis::Moon moon);

class SheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SheetModel(QUndoStack* undoStack, QObject* parent = nullptr);

  // Replaces the whole sheet (a file opened or reloaded); clears the marks.
  // The cells of Sheet::refused show as written, marked.
  void setSheet(analysis::Sheet sheet);
  // The sheet as it stands, each row's line set to the line it has in the
  // written file.
  analysis::Sheet sheet() const;
  const std::vector<analysis::Reading>& readings() const { return rows_; }
  const std::vector<std::string>& notes() const { return notes_; }

  // The line of the written file that holds row `row`, and the reverse (-1
  // for a line that holds no row).
  int lineOfRow(int row) const;
  int rowOfLine(int line) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // A column's name as messages give it ("Io", "Time (UT)"); the header
  // adds the unit under a moon's name.
  static QString columnName(int column);
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Typing into one cell: true when taken; otherwise the cell is marked and
  // `*why` holds the reason.
  bool editCell(int row, int column, const QString& text, QString* why = nullptr);
  // A block of cells from a spreadsheet (tab-separated lines) with its top
  // left corner at (row, column); rows past the end are added. Valid cells
  // are taken as one change; refused ones are marked. Returns the number of
  // cells refused; `*firstWhy` the first reason.
  int pasteBlock(int row, int column, const QString& text, QString* firstWhy = nullptr);
  // A reading copied from the telescope view ("1992-12-16,00:00:00,Io,-1.73"),
  // one or more lines: each goes into the row of its instant (added when
  // none has it) and its moon's column, or `currentColumn` when the name is
  // empty. False when the text is not such lines (nothing is changed).
  bool pasteViewLines(const QString& text, int currentColumn, QString* why, int* rowTouched = nullptr);
  // What the last paste wrote over: "Row 3, Io: replaced 2.35 with 2.40
  // (Ctrl+Z undoes)", or "replaced 4 values (Ctrl+Z undoes)"; empty when it
  // filled only empty cells.
  const QString& lastPasteReplaced() const { return replacedText_; }
  // True when the text is one or more lines copied from the telescope view.
  static bool isViewLines(const QString& text);

  // Adds a row at the end with the next instant: the last instant plus the
  // spacing of the last two rows, or 24 hours; today at 0 h UT for an empty
  // sheet. Returns the new row.
  int addRow();
  void deleteRows(const QList<int>& rows);
  // Empties the given cells (the date and time of a row stay).
  void clearCells(const QModelIndexList& cells);
  // The cells as tab-separated lines, as spreadsheets copy them.
  QString blockText(const QModelIndexList& cells) const;

  // The group's notes at the top of the sheet: "# names: …" and "# table: …".
  QString groupNames() const;
  QString tableNumber() const;
  void setGroupNames(const QString& names);
  void setTableNumber(const QString& table);

  // Sets, replaces or (empty `line`) removes the note line whose text begins
  // with `prefix`, as one undoable change named `what`. Further notes with
  // the same beginning go, so that one line holds the value.
  void setNoteLine(const QString& prefix, const QString& line, const QString& what);
  // Leaves a reading (a number) out of the fit by hand (a "# left out: DATE
  // TIME moon" note) or takes it back, as one undoable change. Such a note
  // follows its reading when the row's date or time is edited and goes with
  // the row or with the reading (the cell emptied, or no longer a number).
  void setLeftOutByHand(int row, analysis::Moon moon, bool leftOut);
  bool isLeftOutByHand(int row, analysis::Moon moon) const;

  // The refusal remembered for a cell, empty when the cell holds what was
  // typed: why what was typed was not taken, or why the text the file holds
  // there does not read.
  QString refusal(int row, int column) const;
  // True when the cell shows the file's own text, which does not read: kept
  // as written (and written back so) and left out of the fit until the
  // student corrects it. sheet() puts these into Sheet::refused.
  bool isKeptAsWritten(int row, int column) const;
  // Why the file's text in such a cell does not read; empty for another cell.
  QString keptRefusal(int row, int column) const;
  int keptCellCount() const { return int(kept_.size()); }
  // True when what was last typed into the cell was not taken.
  bool hasTypedRefusal(int row, int column) const;

  // The check against the sky shown beside each reading (empty: not shown).
  void setCheck(std::vector<analysis::CheckEntry> entries);
  bool showsCheck() const { return showCheck_; }
  void setShowCheck(bool show);
  // Readings the fit left out, per moon by line, marked in the table.
  void setOutliers(const std::array<std::vector<int>, analysis::kMoonCount>& linesPerMoon);

  // While set, every change is refused before it is made: editRefused()
  // names it (the sheet's file may not be written).
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool readOnly() const { return readOnly_; }

  // Applies an edit forwards or backwards (the undo commands call this).
  void apply(const SheetEdit& edit, bool forwards);

 signals:
  // After every accepted change, undo and redo included.
  void sheetChanged();
  // A cell refused what was typed.
  void cellRefused(int row, int column, const QString& why);
  // A change named `what` was refused because the sheet is read-only.
  void editRefused(const QString& what);

 private:
  struct Refusal {
    QString text;
    QString why;
  };
  int rowOfId(quint64 id) const;
  // A cell's value a paste wrote over.
  struct Replaced {
    quint64 id;
    int column;
    QString before, after;
  };
  QString replacedText(const std::vector<Replaced>& replaced) const;
  // The edit that turns the rows into `work` (the present rows in their
  // order, then new ones), `ids` naming each row of `work`.
  SheetEdit editTo(const std::vector<analysis::Reading>& work, const std::vector<quint64>& ids) const;
  // Pushes the edit as one command named `what`; false when it changes nothing.
  bool commit(SheetEdit edit, const QString& what);
  // Puts the rows back in time order, moving persistent indexes (the
  // selection and current cell) with their rows.
  void restoreTimeOrder();
  void renumber();
  // Parses `text` into column `column` of `reading`; `others` are the rows
  // whose instants a new instant must not repeat.
  bool parseInto(analysis::Reading& reading, int column, const QString& text, quint64 selfId,
                 const std::vector<std::pair<quint64, const analysis::Reading*>>& others, QString* why) const;
  void markRefused(quint64 id, int column, const QString& text, const QString& why);
  // Tells the view of changed marks on these (line, moon) cells.
  void emitCellsChanged(const QSet<QPair<int, int>>& lineAndMoon);
  void clearRefusal(quint64 id, int column);
  // The left-out notes that follow the rows `edit` moves to another instant
  // (rewritten) or the readings it removes (dropped), added to `edit`.
  void carryLeftOutNotes(SheetEdit& edit) const;
  void ensureColumns(SheetEdit& edit, const std::vector<analysis::Reading>& after) const;
  QString noteValue(const QString& key) const;
  void setNoteValue(const QString& key, const QString& value, const QString& what);
  analysis::Instant nextInstant() const;

  QUndoStack* undo_;
  QString replacedText_;  // see lastPasteReplaced()
  std::vector<std::string> notes_;
  std::vector<std::string> columns_;
  std::vector<analysis::Reading> rows_;
  std::vector<quint64> ids_;  // a stable identity per row, parallel to rows_
  quint64 nextId_ = 1;
  QHash<QPair<quint64, int>, Refusal> refused_;
  // Cells the file holds as written, by (row id, column).
  QHash<QPair<quint64, int>, SheetEdit::KeptText> kept_;
  // Adds to `edit` that the cell, if kept as written, is corrected.
  void addKeptCorrected(SheetEdit& edit, quint64 id, int column) const;
  bool showCheck_ = false;
  bool readOnly_ = false;
  // Check entries by (line, moon).
  QHash<QPair<int, int>, analysis::CheckEntry> check_;
  QSet<QPair<int, int>> outliers_;  // (line, moon)
  // The readings the notes leave out by hand: (WrittenKey of the instant, moon).
  QSet<QPair<qint64, int>> leftOut_;
  // Reads leftOut_ from the notes; returns the entries that came or went.
  QSet<QPair<qint64, int>> indexLeftOutNotes();
  // The row whose instant, as written, has this key; -1 for none.
  int rowOfWrittenKey(qint64 key) const;
};

}  // namespace notebook
