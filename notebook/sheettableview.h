// The readings table as a spreadsheet is used: typing into a cell starts
// editing it, Enter takes the cell and goes down (past the last row it
// starts a new row), Tab takes it and goes right (past the last column to
// the next row's first), Shift with either goes back.
#pragma once

#include <QTableView>

namespace notebook {

class SheetTableView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetTableView(QWidget* parent = nullptr);

 signals:
  // Enter went past the last row: the window adds one.
  void rowWanted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool focusNextPrevChild(bool next) override;

 private:
  enum class Step { Down, Up, Right, Left };
  void step(Step direction);
};

}  // namespace notebook
