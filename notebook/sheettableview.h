// The readings table as a spreadsheet is used: typing into a cell starts
// editing it, Enter takes the cell and goes down (past the last row it
// starts a new row), Tab takes it and goes right (past the last column to
// the next row's first), Shift with either goes back. After a run of Tabs,
// Enter goes down to the column where the run began, so a row typed across
// ends at the start of the next.
#pragma once

#include <QTableView>

namespace notebook {

class SheetTableView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetTableView(QWidget* parent = nullptr);

 signals:
  // Enter went past the last row: the window adds one and goes to `column`.
  void rowWanted(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool focusNextPrevChild(bool next) override;
  void keyboardSearch(const QString& search) override;
  void hideEvent(QHideEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  enum class Step { Down, Up, Right, Left };
  void step(Step direction);

  int tabStartColumn_ = -1;  // where the current run of Tabs began; -1: none
  bool stepping_ = false;    // the current cell is being moved by step()
};

}  // namespace notebook
