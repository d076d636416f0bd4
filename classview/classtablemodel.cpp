/*
 * Answers a view's questions about the class folder's groups by reading the folder at the time of
 * asking: no cell is stored here. data() finds the group of the row and, by role, passes it to
 * display(), sortValue() or toolTip(), or picks a colour or alignment itself. The only state kept
 * is two hashes of how often each names and table text occurs, which sameAs() uses to find sheets
 * that share one. The folder's signals drive the updates, and the hashes must be recounted before
 * the view is told that the marks changed.
 */
#include "classview/classtablemodel.h"

#include <QBrush>
#include <QColor>
#include <QStringList>

#include "classview/classcsv.h"
#include "classview/classfolder.h"
#include "notebook/report.h"

namespace classview {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Names and tables compare with letter case and blanks folded.
QString Folded(const std::string& s) { return Text(s).simplified().toCaseFolded(); }

// The moon a period column shows, or null for any other column, so callers test the pointer
// instead of the column number. The Io column gives moons[0] and the Callisto column, three
// further on, moons[3]. This holds only while the four period columns stay together in the enum
// and in the order of fit.moons.
const analysis::MoonFit* MoonOfColumn(const GroupSheet& g, int column) {
  const int m = column - ClassTableModel::kIoPeriodColumn;
  if (m < 0 || m >= 4) return nullptr;
  return &g.fit.moons[static_cast<std::size_t>(m)];
}

// Kinds with a count of zero are left out: 2 swaps and 1 misread give two parts joined by a comma,
// and no slips at all give an empty string.
QString SuspectText(const SuspectCounts& s) {
  QStringList parts;
  if (s.swaps) parts << QObject::tr("%n swapped", nullptr, s.swaps);
  if (s.misreads) parts << QObject::tr("%n misread", nullptr, s.misreads);
  if (s.hidden) parts << QObject::tr("%n read while hidden", nullptr, s.hidden);
  if (s.visible) parts << QObject::tr("%n hidden while visible", nullptr, s.visible);
  return parts.join(QStringLiteral(", "));
}

}  // namespace

// Qt's model rules want beginInsertRows() or beginRemoveRows() before the list changes and the
// matching end call after it, so each pair of folder signals must enclose the change. rowCount()
// reads the folder's list directly; a change outside such a pair would leave the view and the
// proxy with wrong rows. The folder is held by plain pointer and must outlive the model's use of
// it.
ClassTableModel::ClassTableModel(ClassFolder* folder, QObject* parent) : QAbstractTableModel(parent), folder_(folder) {
  connect(folder_, &ClassFolder::groupAboutToBeInserted, this, [this](int i) { beginInsertRows({}, i, i); });
  connect(folder_, &ClassFolder::groupInserted, this, [this](int) { endInsertRows(); });
  connect(folder_, &ClassFolder::groupAboutToBeRemoved, this, [this](int i) { beginRemoveRows({}, i, i); });
  connect(folder_, &ClassFolder::groupRemoved, this, [this](int) { endRemoveRows(); });
  connect(folder_, &ClassFolder::groupChanged, this,
          [this](int i) { emit dataChanged(index(i, 0), index(i, kColumnCount - 1)); });
  // The marks of sheets with the same names or table depend on every row.
  connect(folder_, &ClassFolder::changed, this, [this] {
    // Count first, then emit: views read the cells again on dataChanged and would otherwise get
    // marks from the old counts. With no rows there is no valid index to emit, hence the test.
    // Names and Table are neighbouring columns, so one range covers both.
    countDuplicates();
    if (rowCount() > 0) emit dataChanged(index(0, kNamesColumn), index(rowCount() - 1, kTableColumn));
  });
  // Counts whatever groups the folder already holds when the model is made, for which no signal
  // will come.
  countDuplicates();
}

// Starts from nothing each time, so a value whose sheets have gone leaves no count behind. Empty
// names and tables are not counted; otherwise all sheets without a names line would be marked as
// the same. "Ann  Lee" and "ann lee" fold to one key, which then counts 2.
void ClassTableModel::countDuplicates() {
  namesCount_.clear();
  tableCount_.clear();
  for (const GroupSheet& g : folder_->groups()) {
    if (!g.names.empty()) ++namesCount_[Folded(g.names)];
    if (!g.table.empty()) ++tableCount_[Folded(g.table)];
  }
}

// The table is flat: a valid parent is a cell, and cells have no children.
int ClassTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(folder_->groups().size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// A row out of range, such as the -1 of an invalid index, gives an empty name.
QString ClassTableModel::fileName(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return Text(folder_->groups()[static_cast<std::size_t>(row)].fileName);
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // Both arrays are indexed by Column, so their entries must keep the enum's order; a new column
  // needs an entry at the same place in each.
  static const char* const kTitles[kColumnCount] = {
      "File", "Names", "Table", "Rows", "First date", "Last date", "Mass (10\u207B\u00B3 M\u2609)", "Moons counted",
      "Io P (d)", "Europa P (d)", "Ganymede P (d)", "Callisto P (d)", "Warnings", "Suspect readings", "Cells not read",
      "Does not read"};
  static const char* const kTips[kColumnCount] = {
      "The sheet's file in the folder",
      "The group's names (the sheet's \"# names:\" line)",
      "The lab table (the sheet's \"# table:\" line)",
      "Rows of readings",
      "The first reading's UT date",
      "The last reading's UT date",
      "Jupiter's mass from the group's readings, in thousandths of the Sun's mass, with its uncertainty",
      "The moons whose fits count in the group's mass",
      "Io's sidereal period, days", "Europa's sidereal period, days", "Ganymede's sidereal period, days",
      "Callisto's sidereal period, days",
      "The fit's warnings by their codes (see Help)",
      "Readings that disagree with the sky: swapped with another moon, misread, or hidden/visible mistaken",
      "Cells of the sheet that do not read: kept as written, not used in the fit",
      "Why the file does not read as a sheet, with its line"};
  if (section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return tr(kTitles[section]);
  if (role == Qt::ToolTipRole) return tr(kTips[section]);
  return {};
}

// Works in two steps: the file's name, names, table and error are shown for any file, the rest
// only for one that reads as a sheet. A column with nothing to show gives an empty QVariant.
QVariant ClassTableModel::display(const GroupSheet& g, int column) const {
  const bool sheet = g.kind == FileKind::Sheet;
  switch (column) {
    case kFileColumn: return Text(g.fileName);
    case kNamesColumn: return Text(g.names);
    case kTableColumn: return Text(g.table);
    case kErrorColumn: return Text(g.error);
    default: break;
  }
  if (!sheet) return {};
  switch (column) {
    case kRowsColumn: return static_cast<int>(g.sheet.rows.size());
    case kFirstDateColumn: return g.first ? Text(analysis::FormatDate(*g.first)) : QString();
    case kLastDateColumn: return g.last ? Text(analysis::FormatDate(*g.last)) : QString();
    // The fit's mass is in solar masses and the column in thousandths of one, so value and
    // uncertainty are both scaled: 0.000955 is shown as 0.955.
    case kMassColumn:
      return g.fit.hasMass ? notebook::ValueWithSigma(g.fit.massSolar * 1e3, g.fit.massSigmaSolar * 1e3)
                           : tr("no mass");
    case kMoonsColumn: {
      const QString moons = Text(MoonsInMean(g.fit)).replace(QLatin1Char(';'), QStringLiteral(", "));
      return moons.isEmpty() ? tr("none") : moons;
    }
    case kWarningsColumn: return Text(WarningCodes(g.fit)).replace(QLatin1Char(';'), QStringLiteral(", "));
    case kSuspectsColumn: {
      // The count, and at a glance what kind of slips they are.
      if (g.suspects.Total() == 0) return QStringLiteral("0");
      return QStringLiteral("%1 (%2)").arg(g.suspects.Total()).arg(SuspectText(g.suspects));
    }
    case kRefusedColumn: return static_cast<int>(g.sheet.refused.size());
    default: break;
  }
  // A moon without a fit falls through to the empty value below.
  if (const analysis::MoonFit* f = MoonOfColumn(g, column); f && f->fitted) {
    // With its uncertainty; a moon the fit does not count is marked, since
    // its period may be an alias or not determined at all.
    const QString period = notebook::ValueWithSigma(f->periodSiderealDays, f->periodSiderealSigmaDays);
    return f->inMean ? period : period + QStringLiteral(" \u26A0");
  }
  return {};
}

// Gives raw numbers, since the shown texts would sort by their characters, with "10" before "9".
// Where there is no value a number below any real one stands in: a file that does not read gives
// -1 rows and so sorts below a sheet with 0 rows. The mass stays in solar masses, as the scale
// does not change the order.
QVariant ClassTableModel::sortValue(const GroupSheet& g, int column) const {
  const bool sheet = g.kind == FileKind::Sheet;
  switch (column) {
    case kRowsColumn: return sheet ? static_cast<qlonglong>(g.sheet.rows.size()) : -1LL;
    case kFirstDateColumn: return sheet && g.first ? analysis::InstantJd(*g.first) : -1e300;
    case kLastDateColumn: return sheet && g.last ? analysis::InstantJd(*g.last) : -1e300;
    case kMassColumn: return sheet && g.fit.hasMass ? g.fit.massSolar : -1.0;
    case kSuspectsColumn: return sheet ? g.suspects.Total() : -1;
    case kRefusedColumn: return sheet ? static_cast<int>(g.sheet.refused.size()) : -1;
    default: break;
  }
  // The sheet test comes before the fit is looked at, so a file that does not read gives -1
  // whatever its fit holds.
  if (const analysis::MoonFit* f = MoonOfColumn(g, column)) return sheet && f->fitted ? f->periodSiderealDays : -1.0;
  return display(g, column).toString().toCaseFolded();
}

// Looks the value up in the counts first and goes through the groups only when at least two share
// it, which keeps repeated painting cheap. The group itself is left out by its address, so g must
// be a reference into the folder's own list, as data() passes it; a copy would be listed as its
// own double.
QString ClassTableModel::sameAs(const GroupSheet& g, int column) const {
  const bool byNames = column == kNamesColumn;
  const std::string& mine = byNames ? g.names : g.table;
  if (mine.empty() || (byNames ? namesCount_ : tableCount_).value(Folded(mine)) < 2) return {};
  QStringList others;
  for (const GroupSheet& o : folder_->groups())
    if (&o != &g && Folded(byNames ? o.names : o.table) == Folded(mine)) others << Text(o.fileName);
  return others.join(QStringLiteral(", "));
}

// The order of the tests matters: shared names or tables are reported for any file, then a file
// that does not read is dealt with, and what follows can count on a sheet.
QString ClassTableModel::toolTip(const GroupSheet& g, int column) const {
  if (column == kNamesColumn || column == kTableColumn) {
    const QString others = sameAs(g, column);
    if (!others.isEmpty())
      return column == kNamesColumn ? tr("The same names as %1").arg(others) : tr("The same table as %1").arg(others);
    return {};
  }
  if (g.kind != FileKind::Sheet) return column == kFileColumn || column == kErrorColumn ? Text(g.error) : QString();
  if (column == kWarningsColumn) {
    QStringList lines;
    // The single moons' warnings come first, in the order of fit.moons, then those of the fit as a
    // whole.
    for (const analysis::MoonFit& f : g.fit.moons)
      for (const analysis::FitWarning& w : f.warnings) lines << Text(w.text);
    for (const analysis::FitWarning& w : g.fit.warnings) lines << Text(w.text);
    return lines.join(QLatin1Char('\n'));
  }
  if (column == kSuspectsColumn) return SuspectText(g.suspects);
  if (column == kRefusedColumn) {
    QStringList lines;
    for (const analysis::RefusedCell& cell : g.sheet.refused) lines << Text(analysis::RefusedCellText(g.fileName, cell));
    // The reader's own warnings are listed here too but are not in the cell's number, so a cell
    // showing 0 can still have a tooltip.
    for (const analysis::SheetWarning& w : g.readerWarnings)
      lines << tr("line %1: %2").arg(w.line).arg(Text(w.message));
    return lines.join(QLatin1Char('\n'));
  }
  // Only a period marked in display() gets this text, followed by the warnings of that moon's fit.
  if (const analysis::MoonFit* f = MoonOfColumn(g, column); f && f->fitted && !f->inMean) {
    QStringList lines{tr("%1 is not counted in the mass; this period is not to be trusted:")
                          .arg(QString::fromUtf8(analysis::MoonName(f->moon).data(),
                                                 static_cast<qsizetype>(analysis::MoonName(f->moon).size())))};
    for (const analysis::FitWarning& w : f->warnings) lines << Text(w.text);
    return lines.join(QLatin1Char('\n'));
  }
  if (column == kMassColumn && !g.fit.hasMass)
    return tr("No moon's fit can be counted, so the sheet gives no mass (see the warnings).");
  return {};
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const GroupSheet& g = folder_->groups()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: return display(g, column);
    case SortRole: return sortValue(g, column);
    case Qt::ToolTipRole: return toolTip(g, column);
    case DuplicateRole:
      return (column == kNamesColumn || column == kTableColumn) && !sameAs(g, column).isEmpty();
    // The first match wins. A shared names or table cell keeps its own tint even in a row that
    // does not read; the row's other cells then take the tint of a broken file.
    case Qt::BackgroundRole:
      if ((column == kNamesColumn || column == kTableColumn) && !sameAs(g, column).isEmpty())
        return QBrush(QColor(255, 214, 140));
      if (g.kind == FileKind::Broken) return QBrush(QColor(255, 205, 205));
      if (column == kSuspectsColumn && g.suspects.Total() > 0) return QBrush(QColor(255, 235, 170));
      if (column == kRefusedColumn && !g.sheet.refused.empty()) return QBrush(QColor(255, 205, 205));
      return {};
    case Qt::ForegroundRole:
      // The pointer is worked out for any file but read only after the kind is known to be a
      // sheet.
      if (const analysis::MoonFit* f = MoonOfColumn(g, column); g.kind == FileKind::Sheet && f && f->fitted && !f->inMean)
        return QBrush(QColor(0x90, 0x90, 0x90));
      return {};
    case Qt::TextAlignmentRole:
      // Numbers stand to the right so that they can be compared down the column; the range test
      // relies on the period columns being neighbours.
      if (column == kRowsColumn || column == kSuspectsColumn || column == kRefusedColumn || column == kMassColumn ||
          (column >= kIoPeriodColumn && column <= kCallistoPeriodColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

}  // namespace classview
