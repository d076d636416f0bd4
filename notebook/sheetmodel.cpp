#include "notebook/sheetmodel.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ephemeris/calendar.h"
#include "notebook/moontext.h"

namespace notebook {
namespace {

using analysis::Instant;
using analysis::Moon;
using analysis::MoonCell;
using analysis::Reading;

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kDefaultSpacingMs = 24 * 3600 * 1000;  // a reading a night

// Header texts of the table's columns.
constexpr std::array<const char*, kColumnCount> kColumnTitles = {
    "Date", "Time (UT)", "Io", "Europa", "Ganymede", "Callisto", "Sky", "Note"};

// Cell marks: a refused cell, a reading the sky check suspects, a reading
// the fit left out.
const QColor kRefusedColour(255, 205, 205);
const QColor kSuspectColour(255, 226, 150);
const QColor kOutlierColour(222, 222, 222);

// One accepted change on the undo stack.
class SheetCommand : public QUndoCommand {
 public:
  SheetCommand(SheetModel* model, SheetEdit edit, const QString& text)
      : QUndoCommand(text), model_(model), edit_(std::move(edit)) {}
  void redo() override { model_->apply(edit_, true); }
  void undo() override { model_->apply(edit_, false); }

 private:
  SheetModel* model_;
  SheetEdit edit_;
};

bool SameCell(const MoonCell& a, const MoonCell& b) {
  return a.kind == b.kind && (a.kind != MoonCell::Kind::Number || a.diameters == b.diameters);
}

bool SameReading(const Reading& a, const Reading& b) {
  if (InstantKey(a.instant) != InstantKey(b.instant) || a.sky != b.sky || a.note != b.note ||
      a.extra != b.extra)
    return false;
  for (int m = 0; m < analysis::kMoonCount; ++m)
    if (!SameCell(a.moons[static_cast<std::size_t>(m)], b.moons[static_cast<std::size_t>(m)])) return false;
  return true;
}

QString InstantText(const Instant& instant) {
  return QString::fromStdString(analysis::FormatDate(instant) + " " + analysis::FormatTime(instant));
}

bool IsKnownColumn(const std::string& name) {
  QString lower = QString::fromStdString(name).trimmed().toLower();
  for (auto k : analysis::kStandardColumns)
    if (lower == QString::fromUtf8(k.data(), qsizetype(k.size()))) return true;
  return false;
}

bool HasColumn(const std::vector<std::string>& columns, std::string_view name) {
  if (columns.empty()) return true;  // the standard header, which has every column
  const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
  for (const auto& c : columns)
    if (QString::fromStdString(c).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Splits text copied from a spreadsheet into rows of cells: lines by line
// breaks, cells by tabs; a cell in double quotes may hold tabs and line
// breaks, with "" for a quote.
std::vector<QStringList> SplitBlock(const QString& text) {
  std::vector<QStringList> rows(1);
  QString cell;
  bool quoted = false;
  bool cellStarted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += c;
      }
      continue;
    }
    if (c == '"' && !cellStarted) {
      quoted = true;
      cellStarted = true;
    } else if (c == '\t') {
      rows.back() << cell;
      cell.clear();
      cellStarted = false;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.back() << cell;
      cell.clear();
      cellStarted = false;
      rows.emplace_back();
    } else {
      cell += c;
      cellStarted = true;
    }
  }
  if (cellStarted || !cell.isEmpty() || !rows.back().isEmpty()) rows.back() << cell;
  if (rows.back().isEmpty()) rows.pop_back();  // the line break after the last line
  return rows;
}

// A line copied from the telescope view: date, time, moon name (may be
// empty) and the signed distance.
const QRegularExpression& ViewLinePattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(-?\d{1,4}-\d{1,2}-\d{1,2})\s*,\s*(\d{1,2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?)\s*,)"
                     R"(\s*([A-Za-z]*)\s*,\s*([^,\s]+)\s*$)"));
  return pattern;
}

QStringList NonEmptyLines(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
    if (!line.trimmed().isEmpty()) lines << line;
  return lines;
}

}  // namespace

std::optional<Moon> MoonOfColumn(int column) {
  if (column >= kIoColumn && column <= kCallistoColumn) return static_cast<Moon>(column - kIoColumn);
  return std::nullopt;
}

int ColumnOfMoon(Moon moon) { return kIoColumn + static_cast<int>(moon); }

qint64 InstantKey(const Instant& instant) {
  Instant midnight = instant;
  midnight.hour = 0;
  midnight.minute = 0;
  midnight.second = 0.0;
  const qint64 day = std::llround(analysis::InstantJd(midnight) + 0.5);
  const qint64 ms = (qint64(instant.hour) * 60 + instant.minute) * 60000 + std::llround(instant.second * 1000.0);
  return day * kMsPerDay + ms;
}

static Instant InstantOfKey(qint64 key) {
  qint64 day = key / kMsPerDay;
  qint64 ms = key % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  ephemeris::CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(static_cast<long double>(day) - 0.5L, date);
  Instant instant{};
  instant.year = date.year;
  instant.month = date.month;
  instant.day = date.day;
  instant.hour = int(ms / 3600000);
  instant.minute = int(ms / 60000 % 60);
  instant.second = double(ms % 60000) / 1000.0;
  return instant;
}

Instant AddSeconds(const Instant& instant, qint64 seconds) {
  return InstantOfKey(InstantKey(instant) + seconds * 1000);
}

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

// Each row's line as the writer lays the file out: the notes, the header,
// then the rows, a cell with line breaks taking more than one line.
void SheetModel::renumber() {
  auto breaks = [](const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); };
  int line = 1;
  for (const auto& note : notes_) line += 1 + breaks(note);
  ++line;  // the header
  for (auto& r : rows_) {
    r.line = line;
    line += 1 + breaks(r.note);
    for (const auto& e : r.extra) line += breaks(e);
  }
}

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
  std::string reason;
  const std::string cell = text.trimmed().toStdString();
  auto refuse = [&](const std::string& because) {
    if (why) *why = QString::fromStdString(because);
    return false;
  };
  switch (column) {
    case kDateColumn:
    case kTimeColumn: {
      if (cell.empty()) return refuse(column == kDateColumn ? "a reading needs its date" : "a reading needs its time");
      const std::string date = column == kDateColumn ? cell : analysis::FormatDate(reading.instant);
      const std::string time = column == kTimeColumn ? cell : analysis::FormatTime(reading.instant);
      auto instant = analysis::ParseDateTime(date, time, &reason);
      if (!instant) return refuse(reason);
      const qint64 key = InstantKey(*instant);
      for (const auto& [id, other] : others)
        if (id != selfId && InstantKey(other->instant) == key)
          return refuse("another row already has the instant " + InstantText(*instant).toStdString());
      reading.instant = *instant;
      return true;
    }
    case kSkyColumn: {
      if (cell.empty()) {
        reading.sky = analysis::Sky::Clear;
        return true;
      }
      auto sky = analysis::ParseSky(cell, &reason);
      if (!sky) return refuse(reason);
      reading.sky = *sky;
      return true;
    }
    case kNoteColumn:
      reading.note = text.toStdString();
      return true;
    default: {
      auto value = analysis::ParseMoonCell(cell, &reason);
      if (!value) return refuse(reason);
      reading.moons[size_t(column - kIoColumn)] = *value;
      return true;
    }
  }
}

void SheetModel::ensureColumns(SheetEdit& edit, const std::vector<Reading>& after) const {
  std::vector<std::string> columns = edit.columnsAfter ? *edit.columnsAfter : columns_;
  bool added = false;
  auto need = [&](std::string_view name) {
    if (!HasColumn(columns, name)) {
      columns.emplace_back(name);
      added = true;
    }
  };
  for (const Reading& r : after) {
    for (int m = 0; m < analysis::kMoonCount; ++m)
      if (r.moons[size_t(m)].kind != MoonCell::Kind::Empty) need(analysis::MoonColumn(Moon(m)));
    if (r.sky != analysis::Sky::Clear) need("sky");
    if (!r.note.empty()) need("note");
  }
  if (added) {
    if (!edit.columnsBefore) edit.columnsBefore = columns_;
    edit.columnsAfter = columns;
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
    undo_->push(new SheetCommand(this, std::move(edit), what));
  } else {
    apply(edit, true);
  }
  return true;
}

void SheetModel::apply(const SheetEdit& edit, bool forwards) {
  if (forwards ? edit.notesAfter : edit.notesBefore) notes_ = forwards ? *edit.notesAfter : *edit.notesBefore;
  if (forwards ? edit.columnsAfter : edit.columnsBefore)
    columns_ = forwards ? *edit.columnsAfter : *edit.columnsBefore;
  const size_t extraCount = size_t(std::count_if(columns_.begin(), columns_.end(),
                                                 [](const std::string& c) { return !IsKnownColumn(c); }));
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
  if (rows_.empty()) {
    const QDate today = QDateTime::currentDateTimeUtc().date();
    Instant instant{};
    instant.year = today.year();
    instant.month = today.month();
    instant.day = today.day();
    return instant;
  }
  qint64 spacing = kDefaultSpacingMs;
  const qint64 last = InstantKey(rows_.back().instant);
  if (rows_.size() >= 2) {
    const qint64 step = last - InstantKey(rows_[rows_.size() - 2].instant);
    if (step > 0) spacing = step;
  }
  return InstantOfKey(last + spacing);
}

static Reading EmptyReading(const Instant& instant) {
  Reading r{};
  r.line = 0;
  r.instant = instant;
  for (auto& m : r.moons) m = MoonCell{MoonCell::Kind::Empty, 0.0};
  r.sky = analysis::Sky::Clear;
  return r;
}

int SheetModel::addRow() {
  const quint64 id = nextId_++;
  SheetEdit edit;
  edit.rows.push_back({id, std::nullopt, EmptyReading(nextInstant())});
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
      QString cell = chosen.contains({row, column}) ? CellText(rows_[size_t(row)], column) : QString();
      if (cell.contains('\t') || cell.contains('\n') || cell.contains('"'))
        cell = '"' + cell.replace('"', QStringLiteral("\"\"")) + '"';
      line << cell;
    }
    text += line.join('\t') + '\n';
  }
  return text;
}

int SheetModel::pasteBlock(int row, int column, const QString& text, QString* firstWhy) {
  const std::vector<QStringList> block = SplitBlock(text);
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
    const QStringList& cells = block[i];
    const size_t target = size_t(row) + i;
    if (target >= work.size()) {
      // A new row below: its instant from the pasted date and time when the
      // block holds them, else the next one in the sheet's rhythm.
      Instant next;
      if (work.empty()) {
        next = nextInstant();
      } else {
        qint64 spacing = kDefaultSpacingMs;
        if (work.size() >= 2) {
          const qint64 step = InstantKey(work.back().instant) - InstantKey(work[work.size() - 2].instant);
          if (step > 0) spacing = step;
        }
        next = InstantOfKey(InstantKey(work.back().instant) + spacing);
      }
      work.push_back(EmptyReading(next));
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

bool SheetModel::isViewLines(const QString& text) {
  const QStringList lines = NonEmptyLines(text);
  if (lines.isEmpty()) return false;
  for (const QString& line : lines)
    if (!ViewLinePattern().match(line).hasMatch()) return false;
  return true;
}

bool SheetModel::pasteViewLines(const QString& text, int currentColumn, QString* why, int* rowTouched) {
  if (!isViewLines(text)) return false;
  std::vector<Reading> work = rows_;
  std::vector<quint64> ids = ids_;
  quint64 lastId = 0;
  for (const QString& line : NonEmptyLines(text)) {
    const auto match = ViewLinePattern().match(line);
    std::string reason;
    auto instant = analysis::ParseDateTime(match.captured(1).toStdString(), match.captured(2).toStdString(), &reason);
    if (!instant) {
      if (why) *why = QString::fromStdString(reason);
      return false;
    }
    int column = currentColumn;
    const QString name = match.captured(3);
    if (!name.isEmpty()) {
      column = -1;
      for (int m = 0; m < analysis::kMoonCount; ++m) {
        if (name.compare(MoonText(Moon(m)), Qt::CaseInsensitive) == 0)
          column = ColumnOfMoon(Moon(m));
      }
      if (column < 0) {
        if (why) *why = QStringLiteral("“%1” is not one of the four moons").arg(name);
        return false;
      }
    } else if (!MoonOfColumn(column)) {
      if (why) *why = QStringLiteral("the reading has no moon's name: choose the moon's column first");
      return false;
    }
    auto value = analysis::ParseMoonCell(match.captured(4).toStdString(), &reason);
    if (!value) {
      if (why) *why = QString::fromStdString(reason);
      return false;
    }
    // The row of that instant, to the second.
    const qint64 second = InstantKey(*instant) / 1000;
    size_t at = work.size();
    for (size_t i = 0; i < work.size(); ++i)
      if (InstantKey(work[i].instant) / 1000 == second) at = i;
    if (at == work.size()) {
      work.push_back(EmptyReading(*instant));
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

// The group's notes. A note line reads "# key: value" (the "#" may already
// be taken off by the reader); the first with the key counts.
static QRegularExpression NotePattern(const QString& key) {
  return QRegularExpression(QStringLiteral(R"(^\s*#?\s*%1\s*:\s*(.*)$)").arg(QRegularExpression::escape(key)),
                            QRegularExpression::CaseInsensitiveOption);
}

QString SheetModel::noteValue(const QString& key) const {
  const QRegularExpression pattern = NotePattern(key);
  for (const auto& note : notes_) {
    const auto match = pattern.match(QString::fromStdString(note));
    if (match.hasMatch()) return match.captured(1).trimmed();
  }
  return {};
}

void SheetModel::setNoteValue(const QString& key, const QString& value, const QString& what) {
  if (noteValue(key) == value.trimmed()) return;
  std::vector<std::string> notes = notes_;
  const QRegularExpression pattern = NotePattern(key);
  const bool withHash = notes.empty() || QString::fromStdString(notes.front()).startsWith('#');
  const std::string line = (withHash ? QStringLiteral("# %1: %2") : QStringLiteral("%1: %2"))
                               .arg(key, value.trimmed())
                               .toStdString();
  bool replaced = false;
  for (auto& note : notes)
    if (!replaced && pattern.match(QString::fromStdString(note)).hasMatch()) {
      note = line;
      replaced = true;
    }
  if (!replaced) {
    // Names first, then the table, before any other note.
    size_t at = 0;
    while (at < notes.size() && (NotePattern(QStringLiteral("names")).match(QString::fromStdString(notes[at])).hasMatch() ||
                                 NotePattern(QStringLiteral("table")).match(QString::fromStdString(notes[at])).hasMatch()))
      ++at;
    notes.insert(notes.begin() + qsizetype(at), line);
  }
  SheetEdit edit;
  edit.notesBefore = notes_;
  edit.notesAfter = notes;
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
