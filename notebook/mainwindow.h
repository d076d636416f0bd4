// The notebook's main window: the group's names and table at the top, the
// readings table, the plot, the results and fitting by hand. The window
// builds the parts, binds them to the sheet's document (notebook/
// sheetdocument.h) and delegates to it; the document keeps the sheet, its
// file and its fit.
#pragma once

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <memory>

#include "analysis/sheet.h"
#include "notebook/fitrunner.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSettings;
class QSplitter;
class QTabWidget;
class QFrame;
class QMessageBox;

namespace notebook {

class FileCommands;
class HandFitPanel;
class PlotView;
class ResidualView;
class PeriodogramView;
class ResultsView;
class SheetDocument;
class SheetTableView;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `settings` keeps the window's place and size, the recent files and the
  // view's choices; it must outlive the window.
  explicit MainWindow(QSettings* settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The sheet the window shows.
  SheetDocument* document() const { return document_; }

  // Puts the window where it was last, or on the first start beside the
  // exercise's window where the screen has room (notebook/windowplacement.h).
  void placeWindow();

  // Edit commands on the table's current cell and selection.
  void paste(const QString& text);
  void copySelection();
  // Adds a row and goes to its cell in `column` (-1: the current column).
  void addRow(int column = -1);
  // The File menu's New: asks for the file's name, in the documents folder.
  void askForNewSheet();
  // Opens `path` from the command line: a file that does not exist yet is
  // created after asking (or at once with `createWithoutAsking`).
  void openFromCommandLine(const QString& path, bool createWithoutAsking);
  // True when the sheet may be left (quit, closed, another opened): when
  // everything is on disk, or the user saved it under another name or
  // chose to discard what is not on disk. `doing` names what leaves it.
  bool maySheetBeLeft(const QString& doing);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildActions();
  void setStandardShortcuts();
  void buildMenus();
  void buildCentre();
  void setDefaultColumnWidths();
  // Shares a window of this size between the table, the plot and the
  // results: the table beside the plot where both fit, else above it.
  void divideWindow(int width, int height);
  // The table above the plot (or beside it) in a splitter of this size.
  void layTableAbove(bool above, int width, int height);
  // The table's width with every column shown.
  int wholeTableWidth() const;
  void placeResiduals(bool ownTab);
  void showResidualsWhenAny();
  void bindParts();
  void bindDocument();

  void opened();
  void changed();
  void showResults(std::shared_ptr<const FitResults> results);
  // The message under the table names the cell refused; it follows the cell.
  void cellRefused(int row, int column);
  void currentCellChanged();
  void showReason(const QString& text);
  void updateReason();
  void showProblem(const QString& title, const QString& text);
  void showWritesStopped(bool stopped, const QString& why);
  void updateTitle();
  void updateGroupFields(bool force = false);
  void rebuildRecentMenu();

  void showEditRefused(const QString& text);
  void exportReportTriggered();
  void exportPlotTriggered();
  void printTriggered();
  void cutTriggered();
  void deleteRowsTriggered();
  void clearCellsTriggered();
  // Leaves the current cell's reading out of the fit, or takes it back.
  void leaveOutTriggered();
  void showTableMenu(const QPoint& at);
  void updateLeaveOutAction();
  // Moves the focus to the next pane (+1) or the one before (-1).
  void focusPane(int step);

  QSettings* settings_;
  SheetDocument* document_;
  FileCommands* files_;

  // The window's parts.
  SheetTableView* table_ = nullptr;
  QLabel* reasonLabel_ = nullptr;
  QPersistentModelIndex reasonCell_;  // the cell refused last
  QString freeReason_;                // a refusal that names no cell
  bool pasting_ = false;
  QLineEdit* namesEdit_ = nullptr;
  QLineEdit* tableNumberEdit_ = nullptr;
  QFrame* conflictBar_ = nullptr;
  QLabel* conflictLabel_ = nullptr;
  QTabWidget* plotTabs_ = nullptr;
  QTabWidget* lowerTabs_ = nullptr;  // the results and the fit panel
  QWidget* handFitScroll_ = nullptr;  // the fit panel's tab
  QSplitter* mainSplit_ = nullptr;   // the table | the plot over the results
  QSplitter* rightSplit_ = nullptr;  // the plot over the results
  PlotView* plot_ = nullptr;
  ResidualView* residuals_ = nullptr;  // under the plot or on its own tab, shown while there are residuals
  QSplitter* plotAndResiduals_ = nullptr;
  PeriodogramView* periodogram_ = nullptr;
  ResultsView* results_ = nullptr;
  HandFitPanel* handFit_ = nullptr;
  QPointer<QMessageBox> problemBox_;

  // Actions.
  QAction *newAction_, *openAction_, *saveAction_, *saveAsAction_, *exportReportAction_, *exportPlotAction_, *printAction_,
      *quitAction_;
  QAction *undoAction_, *redoAction_, *cutAction_, *copyAction_, *pasteAction_, *addRowAction_, *deleteRowAction_,
      *clearAction_, *leaveOutAction_, *copyPlotAction_;
  QAction *tableAboveAction_, *nextPaneAction_, *previousPaneAction_, *showFitAction_;
  QAction *howToAction_, *aboutAction_;
  QMenu* recentMenu_ = nullptr;
};

}  // namespace notebook
