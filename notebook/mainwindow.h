// The notebook's main window: the group's names and table at the top, the
// readings table, the plot, the results and fitting by hand. The window
// builds the parts, binds them together and keeps the sheet's file: every
// accepted change is written at once.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "analysis/sheet.h"
#include "notebook/fitrunner.h"
#include "notebook/sheetfile.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSettings;
class QSplitter;
class QTabWidget;
class QUndoStack;
class QFrame;
class QMessageBox;
class PlotView;
class PeriodogramView;

namespace notebook {

class HandFitPanel;
class ResultsView;
class SheetModel;
class SheetTableView;

// The size and place of the exercise program's window: the notebook opens
// beside it the first time.
inline constexpr int kExerciseWindowWidth = 635;
inline constexpr int kExerciseWindowHeight = 455;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `settings` keeps the window's place and size, the recent files and the
  // view's choices; it must outlive the window.
  explicit MainWindow(QSettings* settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a readings sheet. A file that is not one is not opened: the
  // reader's message is shown and false returned.
  bool openSheet(const QString& path);
  // Starts a new sheet at `path` with one row and writes it.
  bool newSheet(const QString& path);
  // Writes the sheet as it stands to `path` and goes on there.
  bool saveSheetAs(const QString& path);
  // Reads the sheet's file again, dropping what was typed since it changed.
  bool reloadSheet();

  // Puts the window where it was last, or on the first start beside the
  // exercise's window where the screen has room.
  void placeWindow();

  // Edit commands, also for the tests.
  void paste(const QString& text);
  void copySelection();
  // Adds a row and goes to its cell in `column` (-1: the current column).
  void addRow(int column = -1);

  SheetModel* model() const { return model_; }
  SheetTableView* table() const { return table_; }
  QUndoStack* undoStack() const { return undo_; }
  HandFitPanel* handFit() const { return handFit_; }
  ResultsView* results() const { return results_; }
  PlotView* plot() const { return plot_; }
  FitRunner* fitRunner() const { return fit_; }
  QAction* showFitAction() const { return showFitAction_; }
  QAction* compareAction() const { return compareAction_; }
  QLineEdit* namesEdit() const { return namesEdit_; }
  QLineEdit* tableEdit() const { return tableNumberEdit_; }
  const QString& sheetPath() const { return file_.path(); }
  // True while the file was changed by another program: nothing more is
  // written to it until Reload or Save As.
  bool writesStopped() const { return writesStopped_; }
  // The last problem shown to the user, and the reason beside the table.
  const QString& lastProblem() const { return lastProblem_; }
  QString reasonText() const;
  // The latest results shown.
  std::shared_ptr<const FitResults> lastResults() const { return lastResults_; }

 signals:
  // The results, the plot and the hand panel show the latest sheet's fit.
  void resultsUpdated();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildActions();
  void buildMenus();
  void buildCentre();
  void setDefaultColumnWidths();
  // Shares a window of this size between the table, the plot and the results.
  void divideWindow(int width, int height);
  void showPeriodogramTab(bool show);
  void bindParts();

  void sheetChanged();
  void writeNow();
  void submitFit();
  void fitFinished(std::shared_ptr<const FitResults> results);
  void cellRefused(int row, int column, const QString& why);
  void currentCellChanged();
  void showProblem(const QString& title, const QString& text);
  void setDocument(const QString& path, const analysis::Sheet& sheet, const QByteArray& bytes);
  void updateTitle();
  void updateGroupFields(bool force = false);
  void rememberRecent(const QString& path);
  void rebuildRecentMenu();
  void setWritesStopped(bool stopped, const QString& why = {});
  analysis::Moon selectedMoon() const;
  void showPeriodogram(analysis::Moon moon);

  void newTriggered();

 public:
  // The File menu's New: asks for the file's name, in the documents folder.
  void askForNewSheet() { newTriggered(); }

 private:
  void openTriggered();
  void saveAsTriggered();
  void exportReportTriggered();
  void exportPlotTriggered();
  void printTriggered();
  void cutTriggered();
  void deleteRowsTriggered();
  void clearCellsTriggered();
  void howToTriggered();
  void aboutTriggered();

  QSettings* settings_;
  QUndoStack* undo_;
  SheetModel* model_;
  FitRunner* fit_;
  SheetFile file_;
  bool writesStopped_ = false;
  bool loading_ = false;
  bool checkColumnsSized_ = false;  // the moon columns widened for the sky's values
  QString lastProblem_;
  std::shared_ptr<const FitResults> lastResults_;
  std::optional<analysis::Moon> shownPeriodogramMoon_;
  quint64 shownPeriodogramGeneration_ = 0;

  // The window's parts.
  SheetTableView* table_ = nullptr;
  QLabel* reasonLabel_ = nullptr;
  QLineEdit* namesEdit_ = nullptr;
  QLineEdit* tableNumberEdit_ = nullptr;
  QFrame* conflictBar_ = nullptr;
  QLabel* conflictLabel_ = nullptr;
  QTabWidget* plotTabs_ = nullptr;
  QSplitter* mainSplit_ = nullptr;   // the table | the plot over the results
  QSplitter* rightSplit_ = nullptr;  // the plot over the results
  PlotView* plot_ = nullptr;
  PeriodogramView* periodogram_ = nullptr;
  ResultsView* results_ = nullptr;
  HandFitPanel* handFit_ = nullptr;
  QPointer<QMessageBox> problemBox_;

  // Actions.
  QAction *newAction_, *openAction_, *saveAsAction_, *exportReportAction_, *exportPlotAction_, *printAction_,
      *quitAction_;
  QAction *undoAction_, *redoAction_, *cutAction_, *copyAction_, *pasteAction_, *addRowAction_, *deleteRowAction_,
      *clearAction_;
  QAction *showFitAction_, *compareAction_;
  QAction *howToAction_, *aboutAction_;
  QMenu* recentMenu_ = nullptr;
};

}  // namespace notebook
