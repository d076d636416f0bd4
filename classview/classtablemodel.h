// The class table: one row a group's file (classview/classfolder.h), in the
// folder's file-name order; a proxy sorts it for the view (SortRole gives
// each column's value to sort by). Rows follow the folder: inserted,
// removed and updated in place as its files change.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

namespace classview {

class ClassFolder;
struct GroupSheet;

class ClassTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int {
    kFileColumn = 0,
    kNamesColumn,
    kTableColumn,
    kRowsColumn,
    kFirstDateColumn,
    kLastDateColumn,
    kMassColumn,
    kMoonsColumn,
    kIoPeriodColumn,
    kEuropaPeriodColumn,
    kGanymedePeriodColumn,
    kCallistoPeriodColumn,
    kWarningsColumn,
    kSuspectsColumn,
    kRefusedColumn,
    kErrorColumn,
    kColumnCount,
  };
  // The value a column sorts by: numbers as numbers, texts letter case aside.
  static constexpr int SortRole = Qt::UserRole + 1;
  // True on a cell marked because another sheet has the same names or table.
  static constexpr int DuplicateRole = Qt::UserRole + 2;

  explicit ClassTableModel(ClassFolder* folder, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The group's file of a row.
  QString fileName(int row) const;

 private:
  QVariant display(const GroupSheet& g, int column) const;
  QVariant sortValue(const GroupSheet& g, int column) const;
  QString toolTip(const GroupSheet& g, int column) const;
  // The other files with these names (or this table), empty when none.
  QString sameAs(const GroupSheet& g, int column) const;
  void countDuplicates();

  ClassFolder* folder_;
  QHash<QString, int> namesCount_, tableCount_;  // how many sheets have each (folded) value
};

}  // namespace classview
