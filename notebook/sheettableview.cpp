#include "notebook/sheettableview.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "notebook/sheetmodel.h"

namespace notebook {

namespace {

// The cell editor's delegate: Enter, Tab and Shift+Tab take the cell and
// close the editor at once, in the order the keys came. (The standard
// delegate takes the cell after Enter later, from the event loop, so a Tab
// typed right after it could reach the editor first.)
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The model tells the view of changed marks (a fit's left-out readings,
  // the sky's values) while a cell is being typed; what was typed stays.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
    QStyledItemDelegate::setEditorData(editor, index);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::FocusOut) {
      // The window losing the focus (another window, a grab of the keyboard,
      // under load a focus that comes back late) leaves the cell being typed
      // as it is, as spreadsheets do: taking it then would end the editor, and
      // the next key would open a new one, losing the first ("2.01" saved as
      // "0.01"). Focus moving within the window still takes the cell.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !editor->isActiveWindow())
        return false;
    }
    if (editor && event->type() == QEvent::ShortcutOverride) {
      // Readings copied from the telescope view go to their rows, as when no
      // cell is being typed, rather than into the cell's text.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Paste) && SheetModel::isViewLines(QGuiApplication::clipboard()->text())) {
        event->ignore();
        return true;
      }
    }
    if (editor && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      EndEditHint hint = NoHint;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: hint = SubmitModelCache; break;
        case Qt::Key_Tab: hint = EditNextItem; break;
        case Qt::Key_Backtab: hint = EditPreviousItem; break;
        default: break;
      }
      if (hint != NoHint) {
        emit commitData(editor);
        emit closeEditor(editor, hint);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }
};

}  // namespace

SheetTableView::SheetTableView(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new CellDelegate(this));
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);  // Tab is handled below, as a spreadsheet does
  setAlternatingRowColors(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
}

void SheetTableView::step(Step direction) {
  if (!model()) return;
  QModelIndex at = currentIndex();
  const int rows = model()->rowCount(), columns = model()->columnCount();
  if (!at.isValid()) {
    if (rows == 0) {
      emit rowWanted(0);
      return;
    }
    setCurrentIndex(model()->index(0, 0));
    return;
  }
  int row = at.row(), column = at.column();
  if (direction == Step::Right || direction == Step::Left) {
    if (tabStartColumn_ < 0) tabStartColumn_ = column;
  } else if (direction == Step::Down && tabStartColumn_ >= 0) {
    column = tabStartColumn_;
    tabStartColumn_ = -1;
  } else {
    tabStartColumn_ = -1;
  }
  switch (direction) {
    case Step::Down:
      if (row + 1 >= rows) {
        emit rowWanted(column);  // the window adds the row and moves there
        return;
      }
      ++row;
      break;
    case Step::Up:
      if (row > 0) --row;
      break;
    case Step::Right:
      if (column + 1 < columns) {
        ++column;
      } else if (row + 1 < rows) {
        ++row;
        column = 0;
      }
      break;
    case Step::Left:
      if (column > 0) {
        --column;
      } else if (row > 0) {
        --row;
        column = columns - 1;
      }
      break;
  }
  const QModelIndex next = model()->index(row, column);
  stepping_ = true;
  selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
  stepping_ = false;
  scrollTo(next);
}

void SheetTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Any other move (a click, an arrow key) ends a run of Tabs; a row moving
  // into time order keeps it.
  if (!stepping_ && (current.row() != previous.row() || current.column() != previous.column()) &&
      !(current.column() == previous.column() && state() == QAbstractItemView::EditingState))
    tabStartColumn_ = -1;
  QTableView::currentChanged(current, previous);
}

void SheetTableView::keyPressEvent(QKeyEvent* event) {
  if (state() != QAbstractItemView::EditingState) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        step(shift ? Step::Up : Step::Down);
        return;
      case Qt::Key_Tab:
        step(Step::Right);
        return;
      case Qt::Key_Backtab:
        step(Step::Left);
        return;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

bool SheetTableView::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab stay in the table.
  if (state() != QAbstractItemView::EditingState && hasFocus()) {
    step(next ? Step::Right : Step::Left);
    return true;
  }
  return QTableView::focusNextPrevChild(next);
}

void SheetTableView::keyboardSearch(const QString&) {
  // A typed key either opens the cell's editor or does nothing: it never
  // moves the cursor to a cell that begins with it.
}

void SheetTableView::hideEvent(QHideEvent* event) {
  // The window closing or hidden takes the cell being typed.
  if (state() == QAbstractItemView::EditingState) {
    if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
  }
  QTableView::hideEvent(event);
}

void SheetTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // An editor closed already (by a move of the current cell) moves nothing.
  if (state() != QAbstractItemView::EditingState || !editor || !editor->isVisible()) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return;
  }
  // The delegate has committed the cell already; the model may have moved
  // its row into time order, and the current index went with it.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // A refused cell keeps the cursor, so the value can be typed again.
  const QModelIndex at = currentIndex();
  if (auto* sheet = qobject_cast<SheetModel*>(model()); sheet && at.isValid() &&
                                                          !sheet->refusal(at.row(), at.column()).isEmpty())
    return;
  switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache: step(Step::Down); break;  // Enter
    case QAbstractItemDelegate::EditNextItem: step(Step::Right); break;     // Tab
    case QAbstractItemDelegate::EditPreviousItem: step(Step::Left); break;  // Shift+Tab
    default: break;
  }
}

}  // namespace notebook
