// The group view: one group's sheet, read-only, with the notebook's plot (the
// students' own curves too) and readings table, Compare with the Sky on (each reading beside the sky's
// value and the difference, suspects marked), the fit's results and the
// suspect readings. Nothing here can change or write the sheet: the table
// is shown through a proxy that allows no editing and no file is opened.
#pragma once

#include <QMainWindow>

#include "classview/groupsheet.h"

class QAction;
class QLabel;
class QTableView;
class QUndoStack;

namespace notebook {
class PlotView;
class ResultsView;
class SheetModel;
}  // namespace notebook

namespace classview {

class GroupWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit GroupWindow(QWidget* parent = nullptr);
  ~GroupWindow() override;

  // Shows this group (read again when its file changed).
  void setGroup(const GroupSheet& group);
  // Says that what is shown is no longer the folder's file (removed, or no
  // longer reading); the sheet stays shown as it was last read.
  void markStale(const QString& why);
  bool isStale() const { return stale_; }
  const QString& fileName() const { return fileName_; }

  // The parts, for the tests.
  notebook::SheetModel* sheetModel() const { return model_; }
  QTableView* table() const { return table_; }
  notebook::PlotView* plot() const { return plot_; }
  QAction* compareAction() const { return compareAction_; }
  QString suspectsText() const;

 private:
  void selectRow(int row);

  QString fileName_;
  QUndoStack* undo_ = nullptr;  // the model wants one; nothing is ever pushed
  notebook::SheetModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  notebook::PlotView* plot_ = nullptr;
  notebook::ResultsView* results_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* suspects_ = nullptr;
  QAction* compareAction_ = nullptr;
  QString headingText_;  // the heading without a stale mark
  bool stale_ = false;
};

}  // namespace classview
