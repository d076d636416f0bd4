#include "notebook/sheetmodel.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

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

// Header texts of the table's columns.
constexpr std::array<const char*, kColumnCount> kColumnTitles = {
    "Date", "Time (UT)", "Io", "Europa", "Ganymede", "Callisto", "Sky", "Note"};

// Cell marks: a refused cell, a reading the sky check suspects, a reading
// the fit left out.
const QColor kRefusedColour(255, 205, 205);
const QColor kSuspectColour(255, 226, 150);
const QColor kOutlierColour(222, 222, 222);

QString InstantText(const Instant& instant) {
  return QString::fromStdString(analysis::FormatDate(instant) + " " + analysis::FormatTime(instant));
}

}  // namespace

std::optional<Moon> MoonOfColumn(int column) {
  if (column >= kIoColumn && column <= kCallistoColumn) return static_cast<Moon>(column - kIoColumn);
  return std::nullopt;
}

int ColumnOfMoon(Moon moon) { return kIoColumn + static_cast<int>(moon); }

SheetModel::SheetModel(QUndoStack* undoStack, QObject* parent) : QAbstractTableModel(parent), undo_(undoStack) {}

void SheetModel::setSheet(analysis::Sheet sheet) {
  beginResetModel();
  notes_ = std::move(sheet.notes);
  columns_ = std::move(sheet.columns);
  rows_ = std::move(sheet.rows);
  ids_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) ids_.push_back(nextId_++);
  refused_.clear();
  check_.clear();
  outliers_.clear();
  std::stable_sort(rows_.begin(), rows_.end(), [](const Reading& a, const Reading& b) {
    return InstantKey(a.instant) < InstantKey(b.instant);
  });
  renumber();
  endResetModel();
}

analysis::Sheet SheetModel::sheet() const {
  analysis::Sheet s;
  s.notes = notes_;
  s.columns = columns_;
  s.rows = rows_;
  return s;
}

int SheetModel::lineOfRow(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].line : -1;
}

int SheetModel::rowOfLine(int line) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), line,
                             [](const Reading& r, int l) { return r.line < l; });
  return it != rows_.end() && it->line == line ? int(it - rows_.begin()) : -1;
}

void SheetModel::renumber() { analysis::NumberWrittenLines(notes_, rows_); }

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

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

static QString SuspectText(const std::string& suspect) {
  if (suspect == "hidden") return QStringLiteral("the sky has it hidden");
  if (suspect == "visible") return QStringLiteral("the sky shows it");
  if (suspect == "misread") return QStringLiteral("misread?");
  return QStringLiteral("%1?").arg(QString::fromStdString(suspect));
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Reading& r = rows_[size_t(index.row())];
  const int column = index.column();
  const auto refusal = refused_.constFind({ids_[size_t(index.row())], column});
  const auto moon = MoonOfColumn(column);
  const analysis::CheckEntry* entry = nullptr;
  if (showCheck_ && moon) {
    auto it = check_.constFind({r.line, int(*moon)});
    if (it != check_.constEnd()) entry = &it.value();
  }
  switch (role) {
    case Qt::DisplayRole: {
      QString text = CellText(r, column);
      if (entry) {
        text += QStringLiteral("   sky %1").arg(QString::fromStdString(analysis::FormatMoonCell(entry->sky)));
        if (entry->difference) {
          const double d = std::abs(*entry->difference) < 0.005 ? 0.0 : *entry->difference;  // no "-0.00"
          text += QStringLiteral("  Δ %1").arg(d, 0, 'f', 2);
        }
        if (entry->suspect) text += QStringLiteral("  ") + SuspectText(*entry->suspect);
      }
      return text;
    }
    case Qt::EditRole: return CellText(r, column);
    case Qt::BackgroundRole:
      if (refusal != refused_.constEnd()) return QBrush(kRefusedColour);
      if (entry && entry->suspect) return QBrush(kSuspectColour);
      if (moon && outliers_.contains({r.line, int(*moon)}) && r.moons[size_t(*moon)].kind == MoonCell::Kind::Number)
        return QBrush(kOutlierColour);
      return {};
    case Qt::ToolTipRole:
      if (refusal != refused_.constEnd())
        return QStringLiteral("“%1” was not taken: %2").arg(refusal->text, refusal->why);
      if (entry && entry->suspect) return QStringLiteral("Compared with the sky: ") + SuspectText(*entry->suspect);
      if (moon && outliers_.contains({r.line, int(*moon)}))
        return QStringLiteral("Left out of the fit: too far from the fitted curve");
      return {};
    case Qt::TextAlignmentRole:
      if (moon) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal)
    return section >= 0 && section < kColumnCount ? QString::fromUtf8(kColumnTitles[size_t(section)]) : QVariant();
  return section + 1;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  return editCell(index.row(), index.column(), value.toString());
}

QString SheetModel::refusal(int row, int column) const {
  if (row < 0 || row >= int(rows_.size())) return {};
  auto it = refused_.constFind({ids_[size_t(row)], column});
  return it == refused_.constEnd() ? QString() : it->why;
}

int SheetModel::rowOfId(quint64 id) const {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  return it == ids_.end() ? -1 : int(it - ids_.begin());
}

void SheetModel::markRefused(quint64 id, int column, const QString& text, const QString& why) {
  refused_[{id, column}] = Refusal{text, why};
  const int row = rowOfId(id);
  if (row >= 0) {
    emit dataChanged(index(row, column), index(row, column));
    emit cellRefused(row, column, why);
  }
}

void SheetModel::clearRefusal(quint64 id, int column) {
  if (refused_.remove({id, column}) == 0) return;
  const int row = rowOfId(id);
  if (row >= 0) emit dataChanged(index(row, column), index(row, column));
}

bool SheetModel::parseInto(Reading& reading, int column, const QString& text, quint64 selfId,
                           const std::vector<std::pair<quint64, const Reading*>>& others, QString* why) const {
  static constexpr std::array<analysis::CellKind, kColumnCount> kKinds = {
      analysis::CellKind::Date, analysis::CellKind::Time, analysis::CellKind::Moon, analysis::CellKind::Moon,
      analysis::CellKind::Moon, analysis::CellKind::Moon, analysis::CellKind::Sky,  analysis::CellKind::Note};
  const analysis::CellKind kind = kKinds[size_t(column)];
  Reading changed = reading;
  std::string reason;
  const std::string typed = (kind == analysis::CellKind::Note ? text : text.trimmed()).toStdString();
  if (!analysis::TypeIntoCell(changed, kind, MoonOfColumn(column).value_or(Moon::Io), typed, &reason)) {
    if (why) *why = QString::fromStdString(reason);
    return false;
  }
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

void SheetModel::ensureColumns(SheetEdit& edit, const std::vector<Reading>& after) const {
  bool added = false;
  std::vector<std::string> columns =
      analysis::ColumnsFor(edit.columnsAfter ? *edit.columnsAfter : columns_, after, &added);
  if (added) {
    if (!edit.columnsBefore) edit.columnsBefore = columns_;
    edit.columnsAfter = std::move(columns);
  }
}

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

bool SheetModel::commit(SheetEdit edit, const QString& what) {
  if (edit.empty()) return false;
  std::vector<Reading> after;
  for (const auto& r : edit.rows)
    if (r.after) after.push_back(*r.after);
  ensureColumns(edit, after);
  if (undo_) {
    undo_->push(
        new SheetCommand([this](const SheetEdit& e, bool forwards) { apply(e, forwards); }, std::move(edit), what));
  } else {
    apply(edit, true);
  }
  return true;
}

void SheetModel::apply(const SheetEdit& edit, bool forwards) {
  if (forwards ? edit.notesAfter : edit.notesBefore) notes_ = forwards ? *edit.notesAfter : *edit.notesBefore;
  if (forwards ? edit.columnsAfter : edit.columnsBefore)
    columns_ = forwards ? *edit.columnsAfter : *edit.columnsBefore;
  const size_t extraCount = analysis::ExtraColumnCount(columns_);
  for (const auto& change : edit.rows) {
    const auto& to = forwards ? change.after : change.before;
    const int row = rowOfId(change.id);
    if (!to) {
      if (row < 0) continue;
      beginRemoveRows({}, row, row);
      rows_.erase(rows_.begin() + row);
      ids_.erase(ids_.begin() + row);
      endRemoveRows();
    } else if (row < 0) {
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
  restoreTimeOrder();
  renumber();
  emit sheetChanged();
}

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
  std::vector<int> newRowOfOld(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    rows.push_back(std::move(rows_[order[i]]));
    ids.push_back(ids_[order[i]]);
    newRowOfOld[order[i]] = int(i);
  }
  rows_ = std::move(rows);
  ids_ = std::move(ids);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& p : from) to << index(newRowOfOld[size_t(p.row())], p.column());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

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
  if (SameReading(changed, rows_[size_t(row)])) return true;
  SheetEdit edit;
  edit.rows.push_back({id, rows_[size_t(row)], changed});
  commit(std::move(edit), QStringLiteral("Typing in %1").arg(QString::fromUtf8(kColumnTitles[size_t(column)])));
  return true;
}

Instant SheetModel::nextInstant() const {
  return rows_.empty() ? analysis::TodayAtMidnightUt() : analysis::InstantAfter(rows_);
}

int SheetModel::addRow() {
  const quint64 id = nextId_++;
  SheetEdit edit;
  edit.rows.push_back({id, std::nullopt, analysis::EmptyReading(nextInstant())});
  commit(std::move(edit), QStringLiteral("Add Row"));
  return rowOfId(id);
}

void SheetModel::deleteRows(const QList<int>& rows) {
  SheetEdit edit;
  std::set<int> unique(rows.begin(), rows.end());
  for (int row : unique)
    if (row >= 0 && row < int(rows_.size())) edit.rows.push_back({ids_[size_t(row)], rows_[size_t(row)], std::nullopt});
  commit(std::move(edit), unique.size() == 1 ? QStringLiteral("Delete Row") : QStringLiteral("Delete Rows"));
}

void SheetModel::clearCells(const QModelIndexList& cells) {
  std::map<int, Reading> changed;
  for (const QModelIndex& cell : cells) {
    if (!cell.isValid() || cell.column() == kDateColumn || cell.column() == kTimeColumn) continue;
    auto [it, fresh] = changed.try_emplace(cell.row(), rows_[size_t(cell.row())]);
    parseInto(it->second, cell.column(), QString(), 0, {}, nullptr);
  }
  SheetEdit edit;
  for (const auto& [row, reading] : changed)
    if (!SameReading(reading, rows_[size_t(row)])) edit.rows.push_back({ids_[size_t(row)], rows_[size_t(row)], reading});
  commit(std::move(edit), QStringLiteral("Clear Cells"));
}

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
      const QString cell = chosen.contains({row, column}) ? CellText(rows_[size_t(row)], column) : QString();
      line << QString::fromStdString(analysis::PastedBlockCell(cell.toStdString()));
    }
    text += line.join(u'\t') + u'\n';
  }
  return text;
}

int SheetModel::pasteBlock(int row, int column, const QString& text, QString* firstWhy) {
  const std::vector<std::vector<std::string>> block = analysis::SplitPastedBlock(text.toStdString());
  if (block.empty()) return 0;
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
  auto others = [&] {
    std::vector<std::pair<quint64, const Reading*>> list;
    for (size_t i = 0; i < work.size(); ++i) list.emplace_back(ids[i], &work[i]);
    return list;
  };
  for (size_t i = 0; i < block.size(); ++i) {
    QStringList cells;
    for (const std::string& cell : block[i]) cells << QString::fromStdString(cell);
    const size_t target = size_t(row) + i;
    if (target >= work.size()) {
      // A new row below: its instant from the pasted date and time when the
      // block holds them, else the next one in the sheet's rhythm.
      work.push_back(analysis::EmptyReading(work.empty() ? nextInstant() : analysis::InstantAfter(work)));
      ids.push_back(nextId_++);
    }
    Reading& reading = work[target];
    const quint64 id = ids[target];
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
      } else {
        refused.push_back({id, kTimeColumn, cells[timeAt], QString::fromStdString(why)});
      }
      instantDone = true;
    }
    for (int k = 0; k < cells.size(); ++k) {
      const int c = column + k;
      if (c >= kColumnCount) break;
      if (instantDone && (c == kDateColumn || c == kTimeColumn)) continue;
      QString why;
      if (!parseInto(reading, c, cells[k], id, others(), &why)) refused.push_back({id, c, cells[k], why});
    }
  }
  SheetEdit edit = editTo(work, ids);
  for (const auto& r : refused) clearRefusal(r.id, r.column);
  commit(std::move(edit), QStringLiteral("Paste"));
  for (const auto& r : refused) markRefused(r.id, r.column, r.text, r.why);
  if (firstWhy && !refused.empty()) *firstWhy = refused.front().why;
  return int(refused.size());
}

bool SheetModel::isViewLines(const QString& text) { return analysis::IsViewText(text.toStdString()); }

bool SheetModel::pasteViewLines(const QString& text, int currentColumn, QString* why, int* rowTouched) {
  const std::string lines = text.toStdString();
  if (!analysis::IsViewText(lines)) return false;
  std::vector<Reading> work = rows_;
  std::vector<quint64> ids = ids_;
  quint64 lastId = 0;
  for (std::string_view line : analysis::ViewLines(lines)) {
    std::string reason;
    const std::optional<analysis::ViewReading> reading = analysis::ParseViewLine(line, &reason);
    if (!reading) {
      if (why) *why = QString::fromStdString(reason);
      return false;
    }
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
    if (at == work.size()) {
      work.push_back(analysis::EmptyReading(*instant));
      ids.push_back(nextId_++);
    }
    work[at].moons[size_t(column - kIoColumn)] = *value;
    lastId = ids[at];
  }
  SheetEdit edit = editTo(work, ids);
  commit(std::move(edit), QStringLiteral("Paste Reading"));
  if (rowTouched) *rowTouched = rowOfId(lastId);
  return true;
}

// The group's notes, "# key: value"; the first with the key counts.
QString SheetModel::noteValue(const QString& key) const {
  return QString::fromStdString(analysis::NoteValue(notes_, key.toStdString()));
}

void SheetModel::setNoteValue(const QString& key, const QString& value, const QString& what) {
  if (noteValue(key) == value.trimmed()) return;
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = analysis::WithNoteValue(notes_, key.toStdString(), value.trimmed().toStdString());
  commit(std::move(edit), what);
}

void SheetModel::setNoteLine(const QString& prefix, const QString& line, const QString& what) {
  const std::string start = prefix.toStdString();
  std::vector<std::string> after;
  bool placed = false;
  for (const std::string& note : notes_) {
    if (note.compare(0, start.size(), start) != 0) {
      after.push_back(note);
    } else if (!placed && !line.isEmpty()) {
      after.push_back(line.toStdString());
      placed = true;
    }
  }
  if (!placed && !line.isEmpty()) after.push_back(line.toStdString());
  if (after == notes_) return;
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = std::move(after);
  commit(std::move(edit), what);
}

void SheetModel::setLeftOutByHand(int row, analysis::Moon moon, bool leftOut) {
  if (row < 0 || row >= rowCount()) return;
  const Reading& reading = rows_[static_cast<std::size_t>(row)];
  if (reading.moons[analysis::MoonIndex(moon)].kind != analysis::MoonCell::Kind::Number) return;
  // Every note naming this reading goes, however its time was written; one
  // in the writer's form comes back when the reading is left out.
  std::vector<std::string> after;
  for (const std::string& note : notes_) {
    const std::optional<analysis::LeftOutNote> named = analysis::ParseLeftOutNote(note);
    if (!(named && named->moon == moon && analysis::IsLeftOutByHand({*named}, reading, moon))) after.push_back(note);
  }
  if (leftOut) after.push_back(analysis::FormatLeftOutNote({reading.instant, moon}));
  if (after == notes_) return;
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = std::move(after);
  commit(std::move(edit), leftOut ? tr("Leave Out") : tr("Take Back"));
}

bool SheetModel::isLeftOutByHand(int row, analysis::Moon moon) const {
  if (row < 0 || row >= rowCount()) return false;
  std::vector<analysis::LeftOutNote> named;
  for (const std::string& note : notes_) {
    if (auto n = analysis::ParseLeftOutNote(note)) named.push_back(*n);
  }
  return analysis::IsLeftOutByHand(named, rows_[static_cast<std::size_t>(row)], moon);
}

QString SheetModel::groupNames() const { return noteValue(QStringLiteral("names")); }
QString SheetModel::tableNumber() const { return noteValue(QStringLiteral("table")); }
void SheetModel::setGroupNames(const QString& names) {
  setNoteValue(QStringLiteral("names"), names, QStringLiteral("Names"));
}
void SheetModel::setTableNumber(const QString& table) {
  setNoteValue(QStringLiteral("table"), table, QStringLiteral("Table"));
}

void SheetModel::emitCellsChanged(const QSet<QPair<int, int>>& lineAndMoon) {
  for (const auto& [line, moon] : lineAndMoon) {
    const int row = rowOfLine(line);
    if (row >= 0) emit dataChanged(index(row, kIoColumn + moon), index(row, kIoColumn + moon));
  }
}

static bool SameEntry(const analysis::CheckEntry& a, const analysis::CheckEntry& b) {
  return a.reading == b.reading && a.sky == b.sky && a.difference == b.difference && a.suspect == b.suspect;
}

void SheetModel::setCheck(std::vector<analysis::CheckEntry> entries) {
  QHash<QPair<int, int>, analysis::CheckEntry> check;
  for (auto& e : entries) check.insert({e.line, int(e.moon)}, std::move(e));
  // Only the cells whose comparison changed are told of, so that an open
  // editor and the rest of the table are left alone.
  QSet<QPair<int, int>> changed;
  for (auto it = check.constBegin(); it != check.constEnd(); ++it) {
    auto old = check_.constFind(it.key());
    if (old == check_.constEnd() || !SameEntry(*old, *it)) changed.insert(it.key());
  }
  for (auto it = check_.constBegin(); it != check_.constEnd(); ++it)
    if (!check.contains(it.key())) changed.insert(it.key());
  check_ = std::move(check);
  if (showCheck_) emitCellsChanged(changed);
}

void SheetModel::setShowCheck(bool show) {
  if (show == showCheck_) return;
  showCheck_ = show;
  if (!rows_.empty()) emit dataChanged(index(0, kIoColumn), index(int(rows_.size()) - 1, kCallistoColumn));
}

void SheetModel::setOutliers(const std::array<std::vector<int>, analysis::kMoonCount>& linesPerMoon) {
  QSet<QPair<int, int>> outliers;
  for (int m = 0; m < analysis::kMoonCount; ++m)
    for (int line : linesPerMoon[size_t(m)]) outliers.insert({line, m});
  QSet<QPair<int, int>> changed = outliers;
  changed.unite(outliers_);
  changed.subtract(QSet<QPair<int, int>>(outliers).intersect(outliers_));
  outliers_ = std::move(outliers);
  emitCellsChanged(changed);
}

}  // namespace notebook
