/*
 * Holds a sheet of readings as an editable Qt table, with its notes, its columns and the marks on
 * its cells. rows_ and ids_ run in parallel, in time order; refusals and texts kept from the file
 * are keyed by row id, check results and outliers by written line, left-out marks by written
 * instant. An edit from typing, pasting, clearing or deleting is gathered into a SheetEdit and
 * given to commit(), which completes it and pushes it on the undo stack; apply() then plays it
 * forwards or backwards, sorts, renumbers and signals. setSheet() replaces everything without an
 * undo step.
 */
#include "notebook/sheetmodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "analysis/instants.h"
#include "analysis/pasted.h"
#include "analysis/sheetnotes.h"
#include "analysis/sheetrows.h"

namespace notebook {
namespace {

using analysis::Instant;
using analysis::InstantKey;
using analysis::Moon;
using analysis::MoonCell;
using analysis::Reading;
using analysis::SameReading;

// The columns' names, as messages name them.
constexpr std::array<const char*, kColumnCount> kColumnTitles = {
    "Date", "Time (UT)", "Io", "Europa", "Ganymede", "Callisto", "Sky", "Note"};
// The unit under each moon's name in its column's header: Jupiter
// diameters, west positive; short, so that every column fits beside the
// exercise's window.
constexpr const char* kMoonUnitLine = "diam., W +";

// Cell marks: a refused cell, a reading the sky check suspects, a reading
// the fit left out.
const QColor kRefusedColour(255, 205, 205);
const QColor kSuspectColour(255, 226, 150);
const QColor kOutlierColour(222, 222, 222);
// The text of a cell kept as written because it does not read.
const QColor kKeptTextColour(160, 0, 0);

QString InstantText(const Instant& instant) {
  return QString::fromStdString(analysis::FormatDate(instant) + " " + analysis::FormatTime(instant));
}

// The key of an instant as the sheet writes it: its seconds to the
// hundredth, so that a row and a note naming its written time agree.
qint64 WrittenKey(Instant instant) {
  // The upper bound keeps rounding from reaching a sixtieth second: 59.996 s becomes 6000
  // hundredths, is cut to 5999 and so gives 59.99, still in the same minute.
  instant.second = std::clamp(std::round(instant.second * 100.0), 0.0, 5999.0) / 100.0;
  return InstantKey(instant);
}

// A left-out note's line for the reading of `moon` at `instant`.
std::string LeftOutNoteText(const Instant& instant, Moon moon) {
  return analysis::FormatLeftOutNote(analysis::LeftOutNote{instant, moon});
}

// The table's column of a header name that a cell kept as written can
// stand in: a moon's, the sky's or the note's; -1 for another.
int TableColumnOfName(const std::string& name) {
  // The name is trimmed and put in lower case first, so " Sky " finds the sky's column. Date, time
  // and extra columns give -1, which makes setSheet pass over a refused cell there.
  const std::string lower = analysis::AsciiLower(analysis::Trimmed(name));
  for (Moon moon : analysis::kAllMoons)
    if (lower == analysis::MoonColumn(moon)) return kIoColumn + int(moon);
  if (lower == "sky") return kSkyColumn;
  if (lower == "note") return kNoteColumn;
  return -1;
}

// The header's own name for a table column, as the writer finds it.
std::string HeaderNameOf(const std::vector<std::string>& columns, int column) {
  // The header's own spelling is returned when a name matches, the first one if several do;
  // otherwise a default name. The column must be a moon's, the sky's or the note's, since the last
  // case turns the offset from Io into a Moon.
  for (const std::string& name : columns)
    if (TableColumnOfName(name) == column) return name;
  return column == kSkyColumn    ? std::string("sky")
         : column == kNoteColumn ? std::string("note")
                                 : std::string(analysis::MoonColumn(Moon(column - kIoColumn)));
}

// True when the row holds nothing but its instant.
bool IsBlank(const Reading& r) {
  // A clear sky counts as nothing written, and extra cells must all be empty too. pasteViewLines
  // uses this to tell whether the sheet's one row may take over another instant.
  return std::all_of(r.moons.begin(), r.moons.end(), [](const MoonCell& m) { return m.kind == MoonCell::Kind::Empty; }) &&
         r.sky == analysis::Sky::Clear && r.note.empty() &&
         std::all_of(r.extra.begin(), r.extra.end(), [](const std::string& e) { return e.empty(); });
}

}  // namespace

// Relies on the four moon columns standing side by side in the order of the Moon values, as
// ColumnOfMoon does the other way round.
std::optional<Moon> MoonOfColumn(int column) {
  if (column >= kIoColumn && column <= kCallistoColumn) return static_cast<Moon>(column - kIoColumn);
  return std::nullopt;
}

int ColumnOfMoon(Moon moon) { return kIoColumn + static_cast<int>(moon); }

// The undo stack may be null: commit() then applies an edit directly, and it cannot be undone.
SheetModel::SheetModel(QUndoStack* undoStack, QObject* parent) : QAbstractTableModel(parent), undo_(undoStack) {}

// Refusals, kept texts, check results and outliers belong to the old sheet's rows and lines, so
// they are dropped before the new rows get their ids. sheetChanged is not emitted here; views
// learn of the new sheet from the model reset.
void SheetModel::setSheet(analysis::Sheet sheet) {
  beginResetModel();
  notes_ = std::move(sheet.notes);
  columns_ = std::move(sheet.columns);
  refused_.clear();
  kept_.clear();
  check_.clear();
  outliers_.clear();
  // The rows in time order, each with its identity.
  std::vector<size_t> order(sheet.rows.size());
  // Indices are sorted rather than the rows themselves, because the refused cells name their rows
  // by position in the sheet as read. The stable sort leaves rows of equal instant in the order
  // they were read.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return InstantKey(sheet.rows[a].instant) < InstantKey(sheet.rows[b].instant);
  });
  rows_.clear();
  ids_.clear();
  // Leads from a row's position as read to its new id. With rows read at 22:00 and 21:00 and
  // nextId_ at 5, the order is 1, 0: the 21:00 row gets id 5, the 22:00 row id 6, and a refused
  // cell of row 0 is filed under id 6. nextId_ is not reset, so ids from an earlier sheet do not
  // come back.
  std::vector<quint64> idOfRead(sheet.rows.size());
  for (size_t i : order) {
    rows_.push_back(std::move(sheet.rows[i]));
    ids_.push_back(nextId_++);
    idOfRead[i] = ids_.back();
  }
  // The cells the file holds as written because they do not read.
  for (const analysis::RefusedCell& cell : sheet.refused) {
    const int column = TableColumnOfName(cell.column);
    // The sign is tested before the cast to size_t, which would turn a negative row into a huge
    // one. A cell whose row or column has no place in the table is passed over.
    if (cell.row < 0 || size_t(cell.row) >= idOfRead.size() || column < 0) continue;
    kept_.insert({idOfRead[size_t(cell.row)], column},
                 SheetEdit::KeptText{QString::fromStdString(cell.text), QString::fromStdString(cell.message)});
  }
  // The set of changed marks that this returns is not needed here, as the reset makes views read
  // every cell again. Renumbering comes last because it needs both the notes and the rows in their
  // final order.
  indexLeftOutNotes();
  renumber();
  endResetModel();
}

// The reverse of setSheet: a copy of the state, with kept texts turned back into refused cells
// under their present row numbers, so that they can be written as they stood.
analysis::Sheet SheetModel::sheet() const {
  analysis::Sheet s;
  s.notes = notes_;
  s.columns = columns_;
  s.rows = rows_;
  if (!kept_.isEmpty()) {
    // Going by the present rows leaves out kept texts of deleted rows. Those stay in kept_ under
    // the row's id and count again when undo brings the row back. Date and time are not searched,
    // since setSheet keeps no text for them.
    for (size_t row = 0; row < rows_.size(); ++row)
      for (int column = kIoColumn; column < kColumnCount; ++column) {
        const auto it = kept_.constFind({ids_[row], column});
        if (it == kept_.constEnd()) continue;
        s.refused.push_back(analysis::RefusedCell{int(row), rows_[row].line, HeaderNameOf(columns_, column),
                                                  it->text.toStdString(), it->why.toStdString()});
      }
  }
  return s;
}

// True just for text refused while this sheet was being edited; text refused when the file was
// read is told of by isKeptAsWritten and keptRefusal. An unknown column simply finds no entry.
bool SheetModel::hasTypedRefusal(int row, int column) const {
  return row >= 0 && row < int(rows_.size()) && refused_.contains({ids_[size_t(row)], column});
}

QString SheetModel::keptRefusal(int row, int column) const {
  if (row < 0 || row >= int(rows_.size())) return {};
  const auto it = kept_.constFind({ids_[size_t(row)], column});
  return it == kept_.constEnd() ? QString() : it->why;
}

bool SheetModel::isKeptAsWritten(int row, int column) const {
  return row >= 0 && row < int(rows_.size()) && kept_.contains({ids_[size_t(row)], column});
}

int SheetModel::lineOfRow(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].line : -1;
}

// The binary search needs line numbers that rise from row to row, so rows must be sorted and
// renumbered before this is asked. A line that belongs to no row, such as a note's, gives -1.
int SheetModel::rowOfLine(int line) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), line,
                             [](const Reading& r, int l) { return r.line < l; });
  return it != rows_.end() && it->line == line ? int(it - rows_.begin()) : -1;
}

// The numbers depend on the notes as well as the rows, so this must follow a change to either.
// check_ and outliers_ are keyed by these numbers, while refused_ and kept_ use row ids and are
// untouched by renumbering.
void SheetModel::renumber() { analysis::NumberWrittenLines(notes_, rows_); }

// A table's cells have no children, so a valid parent has neither rows nor columns.
int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// The plain text of the stored value, without kept texts or the sky comparison. It serves the
// display, the editor, copying and the before-and-after test of a paste; a clear sky gives empty
// text. Other columns than those named must be a moon's, as they index the moons.
static QString CellText(const Reading& r, int column) {
  switch (column) {
    case kDateColumn: return QString::fromStdString(analysis::FormatDate(r.instant));
    case kTimeColumn: return QString::fromStdString(analysis::FormatTime(r.instant));
    case kSkyColumn: return r.sky == analysis::Sky::Cloudy ? QStringLiteral("cloudy") : QString();
    case kNoteColumn: return QString::fromStdString(r.note);
    default:
      return QString::fromStdString(analysis::FormatMoonCell(r.moons[static_cast<std::size_t>(column - kIoColumn)]));
  }
}

// A word not listed here is shown as it is with a question mark, so "faint" would read "faint?".
static QString SuspectText(const std::string& suspect) {
  if (suspect == "hidden") return QStringLiteral("the sky has it hidden");
  if (suspect == "visible") return QStringLiteral("the sky shows it");
  if (suspect == "misread") return QStringLiteral("misread?");
  return QStringLiteral("%1?").arg(QString::fromStdString(suspect));
}

// A cell can carry several marks at once, and each role settles on one of them in a fixed order:
// what was refused or kept comes before the sky check, and that before the marks about the fit.
QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Reading& r = rows_[size_t(index.row())];
  const int column = index.column();
  const auto refusal = refused_.constFind({ids_[size_t(index.row())], column});
  const auto kept = kept_.constFind({ids_[size_t(index.row())], column});
  const bool isKept = kept != kept_.constEnd();
  const auto moon = MoonOfColumn(column);
  const analysis::CheckEntry* entry = nullptr;
  // The comparison is looked up by written line and moon, and just while the check is shown. With
  // it hidden, entry stays null and the text, colour and tip all fall back to the reading alone.
  if (showCheck_ && moon) {
    auto it = check_.constFind({r.line, int(*moon)});
    if (it != check_.constEnd()) entry = &it.value();
  }
  switch (role) {
    case Qt::DisplayRole: {
      // A kept text replaces the whole cell, sky comparison included, because the stored reading
      // does not hold what the file says there.
      if (isKept) return kept->text;
      QString text = CellText(r, column);
      if (entry) {
        text += QStringLiteral("   sky %1").arg(QString::fromStdString(analysis::FormatMoonCell(entry->sky)));
        // Two decimals are shown, so -0.004 is set to zero and reads 0.00, while -0.006 reads
        // -0.01.
        if (entry->difference) {
          const double d = std::abs(*entry->difference) < 0.005 ? 0.0 : *entry->difference;  // no "-0.00"
          text += QStringLiteral("  Δ %1").arg(d, 0, 'f', 2);
        }
        if (entry->suspect) text += QStringLiteral("  ") + SuspectText(*entry->suspect);
      }
      return text;
    }
    // The editor gets the bare value without the sky's part, so that closing it unchanged gives
    // text that parseInto can read back. A kept text is offered as written, ready to be corrected.
    case Qt::EditRole: return isKept ? kept->text : CellText(r, column);
    case Qt::ForegroundRole:
      if (isKept) return QBrush(kKeptTextColour);
      return {};
    case Qt::BackgroundRole:
      if (refusal != refused_.constEnd() || isKept) return QBrush(kRefusedColour);
      if (entry && entry->suspect) return QBrush(kSuspectColour);
      // The cell must still hold a number: the outlier marks stay until the next setOutliers, and
      // a cell emptied in the meantime should not look left out of the fit.
      if (moon && outliers_.contains({r.line, int(*moon)}) && r.moons[size_t(*moon)].kind == MoonCell::Kind::Number)
        return QBrush(kOutlierColour);
      return {};
    case Qt::ToolTipRole:
      // A refusal typed now goes before the one from the file, since a kept cell can have both
      // after a failed correction. Further down, left out by hand goes before left out as too far
      // from the curve.
      if (refusal != refused_.constEnd())
        return QStringLiteral("“%1” was not taken: %2").arg(refusal->text, refusal->why);
      if (isKept)
        return QStringLiteral("“%1” in the sheet's file does not read: %2. It stays as written, and out of the fit, "
                              "until you correct it.")
            .arg(kept->text, kept->why);
      if (entry && entry->suspect) return QStringLiteral("Compared with the sky: ") + SuspectText(*entry->suspect);
      if (moon && leftOut_.contains({WrittenKey(r.instant), int(*moon)}))
        return QStringLiteral("Left out of the fit by hand (Ctrl+L takes it back)");
      if (moon && outliers_.contains({r.line, int(*moon)}))
        return QStringLiteral("Left out of the fit: too far from the fitted curve");
      return {};
    case Qt::TextAlignmentRole:
      if (moon) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::FontRole:
      if (moon && leftOut_.contains({WrittenKey(r.instant), int(*moon)})) {
        QFont font;
        font.setStrikeOut(true);
        return font;
      }
      return {};
    default: return {};
  }
}

QString SheetModel::columnName(int column) {
  return column >= 0 && column < kColumnCount ? QString::fromUtf8(kColumnTitles[size_t(column)]) : QString();
}

// Rows are numbered from 1 in the vertical header, which is the number replacedText puts in its
// message.
QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= kColumnCount) return {};
  const std::optional<Moon> moon = MoonOfColumn(section);
  switch (role) {
    case Qt::DisplayRole:
      return moon ? columnName(section) + u'\n' + QString::fromUtf8(kMoonUnitLine) : columnName(section);
    case Qt::ToolTipRole:
      if (moon)
        return QStringLiteral("%1: its distance from Jupiter's centre, east-west, in Jupiter diameters; west "
                              "positive, east (left in the view) negative. Or “hidden”, behind the disc.")
            .arg(columnName(section));
      switch (section) {
        case kDateColumn: return QStringLiteral("The date of the reading (UT), as 2031-02-14.");
        case kTimeColumn: return QStringLiteral("The time of the reading in UT, as 21:30 or 21:30:15.");
        case kSkyColumn: return QStringLiteral("“cloudy”, or empty for a clear sky.");
        default: return QStringLiteral("Your own note on the reading.");
      }
    default: return {};
  }
}

// A read-only sheet's cells are editable here too; commit() is what turns the edit away, and it
// emits editRefused so that the user can be told why.
Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// False means the text was not taken; editCell has by then marked the cell and emitted
// cellRefused.
bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  return editCell(index.row(), index.column(), value.toString());
}

// The reason for the latest typed refusal hides the file's own, in the same order as the tool tip.
QString SheetModel::refusal(int row, int column) const {
  if (row < 0 || row >= int(rows_.size())) return {};
  auto it = refused_.constFind({ids_[size_t(row)], column});
  if (it != refused_.constEnd()) return it->why;
  auto kept = kept_.constFind({ids_[size_t(row)], column});
  return kept == kept_.constEnd() ? QString() : kept->why;
}

// A plain search, as ids follow the order of creation and not the order of the rows. -1 means the
// row is deleted, or not added yet.
int SheetModel::rowOfId(quint64 id) const {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  return it == ids_.end() ? -1 : int(it - ids_.begin());
}

// The cell's value is left as it was; what was typed is remembered beside it, in place of any
// earlier refusal. Refusals are no part of a SheetEdit, so undo does not touch them. For a row not
// in the table the mark is stored without a signal.
void SheetModel::markRefused(quint64 id, int column, const QString& text, const QString& why) {
  refused_[{id, column}] = Refusal{text, why};
  const int row = rowOfId(id);
  if (row >= 0) {
    emit dataChanged(index(row, column), index(row, column));
    emit cellRefused(row, column, why);
  }
}

// Returns early when there was no refusal, so that a valid entry in an unmarked cell sends no
// needless dataChanged.
void SheetModel::clearRefusal(quint64 id, int column) {
  if (refused_.remove({id, column}) == 0) return;
  const int row = rowOfId(id);
  if (row >= 0) emit dataChanged(index(row, column), index(row, column));
}

// Puts the removal of a kept text into the edit, so that undo brings the file's text back along
// with the old value. Does nothing for a cell that is not kept, and adds a cell once even if the
// paste filled it twice.
void SheetModel::addKeptCorrected(SheetEdit& edit, quint64 id, int column) const {
  const auto it = kept_.constFind({id, column});
  if (it == kept_.constEnd()) return;
  for (const SheetEdit::Kept& k : edit.kept)
    if (k.id == id && k.column == column) return;
  edit.kept.push_back({id, column, *it, std::nullopt});
}

// Works on a copy and hands it over at the end, so a refused text leaves `reading` untouched.
// `others` may include the row itself, which selfId excludes; it can be empty where the column is
// not the date or time, and its pointers must stay valid during the call.
bool SheetModel::parseInto(Reading& reading, int column, const QString& text, quint64 selfId,
                           const std::vector<std::pair<quint64, const Reading*>>& others, QString* why) const {
  // Indexed by table column, so it must keep the same order as the columns and kColumnTitles.
  static constexpr std::array<analysis::CellKind, kColumnCount> kKinds = {
      analysis::CellKind::Date, analysis::CellKind::Time, analysis::CellKind::Moon, analysis::CellKind::Moon,
      analysis::CellKind::Moon, analysis::CellKind::Moon, analysis::CellKind::Sky,  analysis::CellKind::Note};
  const analysis::CellKind kind = kKinds[size_t(column)];
  Reading changed = reading;
  std::string reason;
  // Spaces around a value are dropped, but a note is taken exactly as typed.
  const std::string typed = (kind == analysis::CellKind::Note ? text : text.trimmed()).toStdString();
  if (!analysis::TypeIntoCell(changed, kind, MoonOfColumn(column).value_or(Moon::Io), typed, &reason)) {
    if (why) *why = QString::fromStdString(reason);
    return false;
  }
  // Changing either half can land the row on another's instant: with rows at 21:30 and 22:00 of
  // one day, typing 22:00 into the first is refused.
  if (kind == analysis::CellKind::Date || kind == analysis::CellKind::Time) {
    const qint64 key = InstantKey(changed.instant);
    for (const auto& [id, other] : others)
      if (id != selfId && InstantKey(other->instant) == key) {
        if (why) *why = QStringLiteral("another row already has the instant ") + InstantText(changed.instant);
        return false;
      }
  }
  reading = std::move(changed);
  return true;
}

// Builds on columns the edit already changes, and sets columnsBefore just once, so undo goes back
// to the columns from before the whole edit.
void SheetModel::ensureColumns(SheetEdit& edit, const std::vector<Reading>& after) const {
  bool added = false;
  std::vector<std::string> columns =
      analysis::ColumnsFor(edit.columnsAfter ? *edit.columnsAfter : columns_, after, &added);
  if (added) {
    if (!edit.columnsBefore) edit.columnsBefore = columns_;
    edit.columnsAfter = std::move(columns);
  }
}

// `work` must begin with the sheet's present rows in the same order, with new rows after them;
// `ids` runs parallel to it. From 3 rows and a work of 4, the fourth becomes an added row with no
// before, and unchanged rows are left out. A deletion cannot be expressed this way.
SheetEdit SheetModel::editTo(const std::vector<Reading>& work, const std::vector<quint64>& ids) const {
  SheetEdit edit;
  for (size_t i = 0; i < work.size(); ++i) {
    if (i < rows_.size()) {
      if (!SameReading(work[i], rows_[i])) edit.rows.push_back({ids[i], rows_[i], work[i]});
    } else {
      edit.rows.push_back({ids[i], std::nullopt, work[i]});
    }
  }
  return edit;
}

// The one way in for undoable changes. False means nothing was done, because the edit was empty or
// the sheet is read-only.
bool SheetModel::commit(SheetEdit edit, const QString& what) {
  if (edit.empty()) return false;
  if (readOnly_) {
    emit editRefused(what);
    return false;
  }
  // Notes and columns that follow from the row changes join the same edit, so one undo takes back
  // all of it. Deleted rows have no after and ask for no columns.
  carryLeftOutNotes(edit);
  std::vector<Reading> after;
  for (const auto& r : edit.rows)
    if (r.after) after.push_back(*r.after);
  ensureColumns(edit, after);
  if (undo_) {
    // QUndoStack::push runs the command's redo at once, so the change is in the table when
    // commit() returns; addRow and the pastes depend on this to find their rows. The callback
    // holds `this`, so the commands may run only while the model lives.
    undo_->push(
        new SheetCommand([this](const SheetEdit& e, bool forwards) { apply(e, forwards); }, std::move(edit), what));
  } else {
    apply(edit, true);
  }
  return true;
}

// Forwards takes each change's after, backwards its before; a missing side means the row or kept
// text does not exist in that state. Rows are found by id, since sorting may have moved them since
// the edit was made.
void SheetModel::apply(const SheetEdit& edit, bool forwards) {
  QSet<QPair<qint64, int>> marksChanged;
  if (forwards ? edit.notesAfter : edit.notesBefore) {
    notes_ = forwards ? *edit.notesAfter : *edit.notesBefore;
    marksChanged = indexLeftOutNotes();
  }
  if (forwards ? edit.columnsAfter : edit.columnsBefore)
    columns_ = forwards ? *edit.columnsAfter : *edit.columnsBefore;
  // Rows put in below are padded to this many extra cells: with two extra columns, a row that has
  // none gets two empty ones. A row that already has more is not cut.
  const size_t extraCount = analysis::ExtraColumnCount(columns_);
  for (const auto& change : edit.rows) {
    const auto& to = forwards ? change.after : change.before;
    const int row = rowOfId(change.id);
    // Absent on this side: undo of an added row, or a deletion. The row's refusals and kept texts
    // stay in their tables under its id.
    if (!to) {
      if (row < 0) continue;
      beginRemoveRows({}, row, row);
      rows_.erase(rows_.begin() + row);
      ids_.erase(ids_.begin() + row);
      endRemoveRows();
    } else if (row < 0) {
      // The row goes in at the end for now, and restoreTimeOrder moves it to its place. After an
      // undone deletion it has its old id again, so its marks fit it as before.
      const int at = int(rows_.size());
      beginInsertRows({}, at, at);
      rows_.push_back(*to);
      rows_.back().extra.resize(std::max(rows_.back().extra.size(), extraCount));
      ids_.push_back(change.id);
      endInsertRows();
    } else {
      rows_[size_t(row)] = *to;
      emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    }
  }
  for (const SheetEdit::Kept& change : edit.kept) {
    const auto& to = forwards ? change.after : change.before;
    if (to)
      kept_.insert({change.id, change.column}, *to);
    else
      kept_.remove({change.id, change.column});
    if (const int row = rowOfId(change.id); row >= 0) emit dataChanged(index(row, change.column), index(row, change.column));
  }
  // Sorting comes before renumbering, because lines are counted in row order, and both before the
  // mark signals, because rowOfWrittenKey searches rows in time order. Listeners to sheetChanged
  // thus find a finished sheet.
  restoreTimeOrder();
  renumber();
  for (const auto& [key, moon] : marksChanged) {
    const int row = rowOfWrittenKey(key);
    if (row >= 0) emit dataChanged(index(row, kIoColumn + moon), index(row, kIoColumn + moon));
  }
  emit sheetChanged();
}

// Most edits leave the order alone, and returning early spares the views a layout change.
// Otherwise rows and ids move together, and persistent indexes, such as those of a selection, are
// led to their rows' new places.
void SheetModel::restoreTimeOrder() {
  auto keyLess = [](const Reading& a, const Reading& b) { return InstantKey(a.instant) < InstantKey(b.instant); };
  if (std::is_sorted(rows_.begin(), rows_.end(), keyLess)) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<size_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return InstantKey(rows_[a].instant) < InstantKey(rows_[b].instant); });
  std::vector<Reading> rows;
  std::vector<quint64> ids;
  // The inverse of `order`. With rows at 23, 21 and 22 h, order is 1, 2, 0 and this becomes 2, 0,
  // 1: old row 0 is now row 2.
  std::vector<int> newRowOfOld(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    rows.push_back(std::move(rows_[order[i]]));
    ids.push_back(ids_[order[i]]);
    newRowOfOld[order[i]] = int(i);
  }
  rows_ = std::move(rows);
  ids_ = std::move(ids);
  // These indexes still carry the old row numbers although the rows have moved; they change in
  // changePersistentIndexList, which must run before layoutChanged.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& p : from) to << index(newRowOfOld[size_t(p.row())], p.column());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// True when the text was accepted, even if it changed nothing. A refused text is marked on the
// cell and its reason put in `why`; a cell outside the table gives false with neither.
bool SheetModel::editCell(int row, int column, const QString& text, QString* why) {
  if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= kColumnCount) return false;
  const quint64 id = ids_[size_t(row)];
  Reading changed = rows_[size_t(row)];
  std::vector<std::pair<quint64, const Reading*>> others;
  others.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) others.emplace_back(ids_[i], &rows_[i]);
  QString reason;
  if (!parseInto(changed, column, text, id, others, &reason)) {
    if (why) *why = reason;
    markRefused(id, column, text, reason);
    return false;
  }
  clearRefusal(id, column);
  SheetEdit edit;
  addKeptCorrected(edit, id, column);
  // A kept cell may be corrected to the very value the reading already holds, for instance by
  // emptying it. The reading is then the same, but the kept text still has to go, so the edit is
  // made for that alone.
  if (SameReading(changed, rows_[size_t(row)]) && edit.kept.empty()) return true;
  if (!SameReading(changed, rows_[size_t(row)])) edit.rows.push_back({id, rows_[size_t(row)], changed});
  commit(std::move(edit), QStringLiteral("Typing in %1").arg(columnName(column)));
  return true;
}

// An empty sheet has no rhythm to continue, so its first row starts today at midnight UT.
Instant SheetModel::nextInstant() const {
  return rows_.empty() ? analysis::TodayAtMidnightUt() : analysis::InstantAfter(rows_);
}

// The returned row is looked up after the commit, as sorting may have put it elsewhere than last.
// It is -1 when a read-only sheet refused the edit.
int SheetModel::addRow() {
  const quint64 id = nextId_++;
  SheetEdit edit;
  edit.rows.push_back({id, std::nullopt, analysis::EmptyReading(nextInstant())});
  commit(std::move(edit), QStringLiteral("Add Row"));
  return rowOfId(id);
}

// Repeated rows count once and rows outside the table are passed over. Row numbers are turned into
// ids here, so that removing one row in apply() does not shift the next. Undo restores each whole
// reading.
void SheetModel::deleteRows(const QList<int>& rows) {
  SheetEdit edit;
  std::set<int> unique(rows.begin(), rows.end());
  for (int row : unique)
    if (row >= 0 && row < int(rows_.size())) edit.rows.push_back({ids_[size_t(row)], rows_[size_t(row)], std::nullopt});
  commit(std::move(edit), unique.size() == 1 ? QStringLiteral("Delete Row") : QStringLiteral("Delete Rows"));
}

// Date and time cells are skipped, since a row cannot be without its instant. All the other cells
// are cleared in one undo step.
void SheetModel::clearCells(const QModelIndexList& cells) {
  std::map<int, Reading> changed;
  for (const QModelIndex& cell : cells) {
    if (!cell.isValid() || cell.column() == kDateColumn || cell.column() == kTimeColumn) continue;
    // Each row is copied once and later cells of the same row clear that same copy; a fresh copy
    // for each cell would bring back the cells cleared before.
    auto [it, fresh] = changed.try_emplace(cell.row(), rows_[size_t(cell.row())]);
    parseInto(it->second, cell.column(), QString(), 0, {}, nullptr);
  }
  // An emptied cell holds a valid value: what it refused before goes.
  for (const QModelIndex& cell : cells)
    if (cell.isValid() && cell.column() != kDateColumn && cell.column() != kTimeColumn)
      clearRefusal(ids_[size_t(cell.row())], cell.column());
  SheetEdit edit;
  for (const auto& [row, reading] : changed)
    if (!SameReading(reading, rows_[size_t(row)])) edit.rows.push_back({ids_[size_t(row)], rows_[size_t(row)], reading});
  for (const QModelIndex& cell : cells)
    if (cell.isValid() && cell.column() != kDateColumn && cell.column() != kTimeColumn)
      addKeptCorrected(edit, ids_[size_t(cell.row())], cell.column());
  commit(std::move(edit), QStringLiteral("Clear Cells"));
}

// Copies the smallest rectangle around the chosen cells, with empty text where a cell inside it
// was not chosen, so columns stay aligned. Choosing row 0, column 2 and row 1, column 4 gives two
// lines of three cells: the first value before two tabs, the second after two. Kept cells are
// copied as written.
QString SheetModel::blockText(const QModelIndexList& cells) const {
  if (cells.isEmpty()) return {};
  int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
  QSet<QPair<int, int>> chosen;
  for (const QModelIndex& c : cells) {
    top = std::min(top, c.row());
    bottom = std::max(bottom, c.row());
    left = std::min(left, c.column());
    right = std::max(right, c.column());
    chosen.insert({c.row(), c.column()});
  }
  QString text;
  for (int row = top; row <= bottom; ++row) {
    QStringList line;
    for (int column = left; column <= right; ++column) {
      const QString cell = !chosen.contains({row, column}) ? QString()
                           : isKeptAsWritten(row, column) ? kept_.value({ids_[size_t(row)], column}).text
                                                          : CellText(rows_[size_t(row)], column);
      line << QString::fromStdString(analysis::PastedBlockCell(cell.toStdString()));
    }
    text += line.join(u'\t') + u'\n';
  }
  return text;
}

// Takes what it can: valid cells go in as one undo step, and the others are marked refused and
// counted in the result. The work is done on copies, so rows_ stays as it was until the commit and
// can be compared with them.
int SheetModel::pasteBlock(int row, int column, const QString& text, QString* firstWhy) {
  replacedText_.clear();
  const std::vector<std::vector<std::string>> block = analysis::SplitPastedBlock(text.toStdString());
  if (block.empty()) return 0;
  // The row may equal the row count, which means pasting below the last row.
  row = std::clamp(row, 0, int(rows_.size()));
  column = std::clamp(column, 0, kColumnCount - 1);
  // The rows as they will be: a copy of the sheet, then rows added below.
  std::vector<Reading> work = rows_;
  std::vector<quint64> ids = ids_;
  struct Refused {
    quint64 id;
    int column;
    QString text, why;
  };
  std::vector<Refused> refused;
  std::vector<std::pair<quint64, int>> taken;  // (row id, column) of the cells filled
  // The list is made anew for each cell because `work` grows as rows are added, which can move its
  // readings and leave older pointers dangling. It also lets the duplicate test see rows this
  // block has added.
  auto others = [&] {
    std::vector<std::pair<quint64, const Reading*>> list;
    for (size_t i = 0; i < work.size(); ++i) list.emplace_back(ids[i], &work[i]);
    return list;
  };
  for (size_t i = 0; i < block.size(); ++i) {
    QStringList cells;
    for (const std::string& cell : block[i]) cells << QString::fromStdString(cell);
    const size_t target = size_t(row) + i;
    // The target is at most one past the end, since the start row is within the sheet and each
    // line adds no more than one row.
    if (target >= work.size()) {
      // A new row below: its instant from the pasted date and time when the
      // block holds them, else the next one in the sheet's rhythm.
      work.push_back(analysis::EmptyReading(work.empty() ? nextInstant() : analysis::InstantAfter(work)));
      ids.push_back(nextId_++);
    }
    Reading& reading = work[target];
    const quint64 id = ids[target];
    // Where date and time fall among the pasted cells. Pasting from the date column gives 0 and 1,
    // so a line of two or more cells is read as a pair. Pasting from the time column gives -1 and
    // 0, and the time goes through parseInto on its own, as does a date pasted alone.
    const int dateAt = kDateColumn - column, timeAt = kTimeColumn - column;
    bool instantDone = false;
    if (dateAt >= 0 && timeAt < cells.size()) {
      // Date and time together, so that neither half alone has to be valid.
      std::string why;
      auto instant = analysis::ParseDateTime(cells[dateAt].trimmed().toStdString(),
                                             cells[timeAt].trimmed().toStdString(), &why);
      bool duplicate = false;
      if (instant) {
        for (size_t k = 0; k < work.size(); ++k)
          if (ids[k] != id && InstantKey(work[k].instant) == InstantKey(*instant)) duplicate = true;
        if (duplicate) why = "another row already has the instant " + InstantText(*instant).toStdString();
      }
      if (instant && !duplicate) {
        reading.instant = *instant;
        taken.emplace_back(id, kDateColumn);
        taken.emplace_back(id, kTimeColumn);
      } else {
        // A failed pair is marked on the time cell alone, and the row keeps the instant it had, or
        // the one given to it when it was added.
        refused.push_back({id, kTimeColumn, cells[timeAt], QString::fromStdString(why)});
      }
      instantDone = true;
    }
    for (int k = 0; k < cells.size(); ++k) {
      const int c = column + k;
      // Cells that reach past the table's last column are dropped without being counted as
      // refused.
      if (c >= kColumnCount) break;
      if (instantDone && (c == kDateColumn || c == kTimeColumn)) continue;
      QString why;
      if (parseInto(reading, c, cells[k], id, others(), &why))
        taken.emplace_back(id, c);
      else
        refused.push_back({id, c, cells[k], why});
    }
  }
  // The values the block wrote over, in the cells it covers.
  std::vector<Replaced> replaced;
  // The widest line sets the width; the block is known not to be empty, so there is a largest
  // element. Shorter lines do no harm below, as cells they did not reach have the same text before
  // and after.
  const int width = int(std::max_element(block.begin(), block.end(), [](const auto& a, const auto& b) {
                          return a.size() < b.size();
                        })->size());
  // Stops at the rows the sheet had before, because an added row has nothing to write over. Empty
  // cells that were filled are not counted as replaced either.
  for (size_t i = 0; i < block.size() && size_t(row) + i < rows_.size(); ++i)
    for (int c = column; c < std::min(column + width, int(kColumnCount)); ++c) {
      const QString before = CellText(rows_[size_t(row) + i], c), after = CellText(work[size_t(row) + i], c);
      if (!before.isEmpty() && before != after) replaced.push_back({ids[size_t(row) + i], c, before, after});
    }
  SheetEdit edit = editTo(work, ids);
  // A cell the paste filled validly is no longer refused.
  for (const auto& [id, c] : taken) {
    clearRefusal(id, c);
    addKeptCorrected(edit, id, c);
  }
  commit(std::move(edit), QStringLiteral("Paste"));
  // Refusals are marked after the commit, because markRefused finds the row by its id and an added
  // row is not in the table until then.
  for (const auto& r : refused) markRefused(r.id, r.column, r.text, r.why);
  // Also after the commit, so that the message gives the row number that holds after sorting.
  replacedText_ = replacedText(replaced);
  if (firstWhy && !refused.empty()) *firstWhy = refused.front().why;
  return int(refused.size());
}

QString SheetModel::replacedText(const std::vector<Replaced>& replaced) const {
  if (replaced.empty()) return {};
  if (replaced.size() > 1) return QStringLiteral("replaced %1 values (Ctrl+Z undoes)").arg(replaced.size());
  const Replaced& r = replaced.front();
  // The three texts are filled in by one call, so a note that happens to contain "%3" is not taken
  // for a placeholder.
  return QStringLiteral("Row %1, %2: replaced %3 with %4 (Ctrl+Z undoes)")
      .arg(rowOfId(r.id) + 1)
      .arg(columnName(r.column), r.before, r.after);
}

bool SheetModel::isViewLines(const QString& text) { return analysis::IsViewText(text.toStdString()); }

// All or nothing, unlike pasteBlock: a line that does not read, or has no moon to go to, ends it
// with a reason before anything is committed. Text that is not a view's gives false with no reason
// set.
bool SheetModel::pasteViewLines(const QString& text, int currentColumn, QString* why, int* rowTouched) {
  const std::string lines = text.toStdString();
  if (!analysis::IsViewText(lines)) return false;
  std::vector<Reading> work = rows_;
  std::vector<quint64> ids = ids_;
  quint64 lastId = 0;
  std::vector<std::pair<quint64, int>> taken;  // (row id, column) of the cells filled
  std::vector<Replaced> replaced;
  replacedText_.clear();
  for (std::string_view line : analysis::ViewLines(lines)) {
    std::string reason;
    const std::optional<analysis::ViewReading> reading = analysis::ParseViewLine(line, &reason);
    if (!reading) {
      if (why) *why = QString::fromStdString(reason);
      return false;
    }
    // A moon named in the line decides the column; the current column is used just for a line
    // without a name, and must then be a moon's.
    int column = currentColumn;
    if (reading->moon) {
      column = ColumnOfMoon(*reading->moon);
    } else if (!MoonOfColumn(column)) {
      if (why) *why = QStringLiteral("the reading has no moon's name: choose the moon's column first");
      return false;
    }
    const std::optional<Instant> instant = reading->instant;
    const std::optional<MoonCell> value = reading->cell;
    // The row of that instant, to the second.
    const qint64 second = InstantKey(*instant) / 1000;
    size_t at = work.size();
    for (size_t i = 0; i < work.size(); ++i)
      if (InstantKey(work[i].instant) / 1000 == second) at = i;
    if (at == work.size() && work.size() == 1 && IsBlank(work[0])) {
      // The row a new sheet starts with, still empty: the reading takes it.
      at = 0;
      work[0].instant = *instant;
    } else if (at == work.size()) {
      work.push_back(analysis::EmptyReading(*instant));
      ids.push_back(nextId_++);
    }
    MoonCell& cell = work[at].moons[size_t(column - kIoColumn)];
    // Counted as replaced if the row was in the sheet before and its cell held a different value;
    // filling an empty cell or repeating the same value is not reported.
    if (at < rows_.size() && cell.kind != MoonCell::Kind::Empty && !(cell == *value))
      replaced.push_back({ids[at], column, QString::fromStdString(analysis::FormatMoonCell(cell)),
                          QString::fromStdString(analysis::FormatMoonCell(*value))});
    cell = *value;
    lastId = ids[at];
    taken.emplace_back(ids[at], column);
  }
  SheetEdit edit = editTo(work, ids);
  for (const auto& [id, c] : taken) {
    clearRefusal(id, c);
    addKeptCorrected(edit, id, c);
  }
  commit(std::move(edit), QStringLiteral("Paste Reading"));
  replacedText_ = replacedText(replaced);
  // The row of the last line pasted, found by id because the commit may have sorted it to another
  // place.
  if (rowTouched) *rowTouched = rowOfId(lastId);
  return true;
}

// The group's notes, "# key: value"; the first with the key counts.
QString SheetModel::noteValue(const QString& key) const {
  return QString::fromStdString(analysis::NoteValue(notes_, key.toStdString()));
}

// The comparison is with the trimmed value, so adding a space or confirming the same text makes no
// undo step.
void SheetModel::setNoteValue(const QString& key, const QString& value, const QString& what) {
  if (noteValue(key) == value.trimmed()) return;
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = analysis::WithNoteValue(notes_, key.toStdString(), value.trimmed().toStdString());
  commit(std::move(edit), what);
}

QString SheetModel::groupNames() const { return noteValue(QStringLiteral("names")); }
QString SheetModel::tableNumber() const { return noteValue(QStringLiteral("table")); }
void SheetModel::setGroupNames(const QString& names) {
  setNoteValue(QStringLiteral("names"), names, QStringLiteral("Names"));
}
void SheetModel::setTableNumber(const QString& table) {
  setNoteValue(QStringLiteral("table"), table, QStringLiteral("Table"));
}

// Leaves one note beginning with the prefix: the new line takes the place of the first, further
// ones go, and with none it is added at the end. Notes A, P1, B, P2 with prefix P and line P3
// become A, P3, B. An empty line removes them all. An empty prefix would match every note.
void SheetModel::setNoteLine(const QString& prefix, const QString& line, const QString& what) {
  const std::string start = prefix.toStdString();
  std::vector<std::string> notes;
  bool placed = false;
  for (const std::string& note : notes_) {
    if (note.rfind(start, 0) != 0) {
      notes.push_back(note);
    } else if (!placed && !line.isEmpty()) {
      notes.push_back(line.toStdString());
      placed = true;
    }
  }
  if (!placed && !line.isEmpty()) notes.push_back(line.toStdString());
  if (notes == notes_) return;
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = std::move(notes);
  commit(std::move(edit), what);
}

// The mark lives in the sheet's notes and is found by written instant and moon, not by row id, so
// it is saved with the sheet and survives a reload.
bool SheetModel::isLeftOutByHand(int row, Moon moon) const {
  return row >= 0 && row < int(rows_.size()) && leftOut_.contains({WrittenKey(rows_[size_t(row)].instant), int(moon)});
}

// Leaving out adds a note and taking back removes it. Taking back is allowed whatever the cell now
// holds; leaving out needs a number.
void SheetModel::setLeftOutByHand(int row, Moon moon, bool leftOut) {
  if (row < 0 || row >= int(rows_.size()) || isLeftOutByHand(row, moon) == leftOut) return;
  // Only a number is a reading the fit could take.
  if (leftOut && rows_[size_t(row)].moons[size_t(moon)].kind != MoonCell::Kind::Number) return;
  const Instant& instant = rows_[size_t(row)].instant;
  const qint64 key = WrittenKey(instant);
  std::vector<std::string> notes;
  // Any note already naming this reading is dropped first, by written instant, so that at most one
  // remains after leaving out and none after taking back.
  for (const std::string& note : notes_) {
    const std::optional<analysis::LeftOutNote> left = analysis::ParseLeftOutNote(note);
    if (!left || left->moon != moon || WrittenKey(left->instant) != key) notes.push_back(note);
  }
  if (leftOut) notes.push_back(LeftOutNoteText(instant, moon));
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = std::move(notes);
  const QString name = QString::fromUtf8(analysis::MoonName(moon).data(), qsizetype(analysis::MoonName(moon).size()));
  commit(std::move(edit), leftOut ? QStringLiteral("Leave Out %1").arg(name) : QStringLiteral("Take Back %1").arg(name));
}

// Rebuilds leftOut_ from the notes and returns the marks that came or went, for apply() to
// repaint. It must run whenever notes_ is replaced.
QSet<QPair<qint64, int>> SheetModel::indexLeftOutNotes() {
  QSet<QPair<qint64, int>> marks;
  for (const std::string& note : notes_)
    if (const std::optional<analysis::LeftOutNote> left = analysis::ParseLeftOutNote(note))
      marks.insert({WrittenKey(left->instant), int(left->moon)});
  // In both steps, all marks old and new less those in both: from a, b to b, c it leaves a, c. The
  // intersection is taken on a copy, because QSet::intersect changes the set it is called on.
  QSet<QPair<qint64, int>> changed = marks;
  changed.unite(leftOut_);
  changed.subtract(QSet<QPair<qint64, int>>(marks).intersect(leftOut_));
  leftOut_ = std::move(marks);
  return changed;
}

int SheetModel::rowOfWrittenKey(qint64 key) const {
  // The rows are in time order; a written key is within 5 ms of the row's own.
  auto it = std::lower_bound(rows_.begin(), rows_.end(), key - 5,
                             [](const Reading& r, qint64 k) { return InstantKey(r.instant) < k; });
  // Several rows can lie within these few milliseconds, so each one's own written key is compared.
  // A note that names no row's instant gives -1.
  for (; it != rows_.end() && InstantKey(it->instant) <= key + 5; ++it)
    if (WrittenKey(it->instant) == key) return int(it - rows_.begin());
  return -1;
}

// Keeps left-out notes in step with the rows an edit changes. If Io at 21:30 is left out and the
// row moves to 21:45, the note is rewritten for 21:45; if Io becomes hidden or the row is deleted,
// the note goes. Other notes are copied as they are, in their order.
void SheetModel::carryLeftOutNotes(SheetEdit& edit) const {
  // Starts from the notes the edit itself sets, if it does. This may refer to edit.notesAfter,
  // which is therefore replaced just at the end, after the last use of `notes`.
  const std::vector<std::string>& notes = edit.notesAfter ? *edit.notesAfter : notes_;
  std::vector<std::optional<analysis::LeftOutNote>> parsed;
  bool any = false;
  for (const std::string& note : notes) {
    parsed.push_back(analysis::ParseLeftOutNote(note));
    any = any || parsed.back();
  }
  if (!any) return;
  // The rows this edit changes, by their written instant before.
  std::unordered_map<qint64, const SheetEdit::Row*> changed;
  // Added rows have no instant from before and so no note to carry. If two changed rows have the
  // same written instant, the first one is used.
  for (const SheetEdit::Row& row : edit.rows)
    if (row.before) changed.emplace(WrittenKey(row.before->instant), &row);
  if (changed.empty()) return;
  std::vector<std::string> carried;
  bool rewritten = false;
  for (size_t i = 0; i < notes.size(); ++i) {
    const auto it = parsed[i] ? changed.find(WrittenKey(parsed[i]->instant)) : changed.end();
    if (it == changed.end()) {
      carried.push_back(notes[i]);
      continue;
    }
    const std::optional<Reading>& after = it->second->after;
    const Moon moon = parsed[i]->moon;
    if (!after || after->moons[size_t(moon)].kind != MoonCell::Kind::Number) {
      // The row or the reading itself went: so does the note (undo brings
      // both back).
      rewritten = true;
    } else if (WrittenKey(after->instant) != it->first) {
      carried.push_back(LeftOutNoteText(after->instant, moon));  // the reading moved in time
      rewritten = true;
    } else {
      carried.push_back(notes[i]);
    }
  }
  if (!rewritten) return;
  // An edit that already changes the notes has its own notesBefore, which must stay for undo.
  if (!edit.notesBefore) edit.notesBefore = notes_;
  edit.notesAfter = std::move(carried);
}

// Lines are turned into rows at the moment of signalling; a line that no longer belongs to a row
// is passed over.
void SheetModel::emitCellsChanged(const QSet<QPair<int, int>>& lineAndMoon) {
  for (const auto& [line, moon] : lineAndMoon) {
    const int row = rowOfLine(line);
    if (row >= 0) emit dataChanged(index(row, kIoColumn + moon), index(row, kIoColumn + moon));
  }
}

// Line and moon are not compared, since both entries come from the same key.
static bool SameEntry(const analysis::CheckEntry& a, const analysis::CheckEntry& b) {
  return a.reading == b.reading && a.sky == b.sky && a.difference == b.difference && a.suspect == b.suspect;
}

void SheetModel::setCheck(std::vector<analysis::CheckEntry> entries) {
  QHash<QPair<int, int>, analysis::CheckEntry> check;
  for (auto& e : entries) check.insert({e.line, int(e.moon)}, std::move(e));
  // Only the cells whose comparison changed are told of, so that an open
  // editor and the rest of the table are left alone.
  QSet<QPair<int, int>> changed;
  // Three kinds of change are gathered: entries that are new, entries that differ, and, in the
  // second loop, entries that are gone and whose sky text must disappear.
  for (auto it = check.constBegin(); it != check.constEnd(); ++it) {
    auto old = check_.constFind(it.key());
    if (old == check_.constEnd() || !SameEntry(*old, *it)) changed.insert(it.key());
  }
  for (auto it = check_.constBegin(); it != check_.constEnd(); ++it)
    if (!check.contains(it.key())) changed.insert(it.key());
  check_ = std::move(check);
  // The results are stored even while the check is hidden, so that setShowCheck can show them at
  // once without a new comparison.
  if (showCheck_) emitCellsChanged(changed);
}

void SheetModel::setShowCheck(bool show) {
  if (show == showCheck_) return;
  showCheck_ = show;
  // All moon cells are repainted, as any of them may gain or lose its sky text. An empty table has
  // no last row to make an index from.
  if (!rows_.empty()) emit dataChanged(index(0, kIoColumn), index(int(rows_.size()) - 1, kCallistoColumn));
}

void SheetModel::setOutliers(const std::array<std::vector<int>, analysis::kMoonCount>& linesPerMoon) {
  QSet<QPair<int, int>> outliers;
  for (int m = 0; m < analysis::kMoonCount; ++m)
    for (int line : linesPerMoon[size_t(m)]) outliers.insert({line, m});
  QSet<QPair<int, int>> changed = outliers;
  changed.unite(outliers_);
  changed.subtract(QSet<QPair<int, int>>(outliers).intersect(outliers_));
  // The new set must be in place before the signals go out, because views answer them by calling
  // data(), which reads outliers_.
  outliers_ = std::move(outliers);
  emitCellsChanged(changed);
}

}  // namespace notebook
