/*
 * Puts the notebook's window together and carries news between the document, the table, the plots,
 * the results and the fit by hand. Edits go into the document's SheetModel; the document's signals
 * come back here, where changed() gives the new sheet to the plot and the hand panel at once and
 * showResults() adds the fit when it arrives. The table's current cell ties the parts together: it
 * sets the plot's row, the periodogram's moon, the Leave Out command and the message under the
 * table. The constructor builds actions, menus and widgets before it connects them; placeWindow()
 * is called once it is done.
 */
#include "notebook/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/sheetnotes.h"
#include "notebook/handfitpanel.h"
#include "notebook/exportreport.h"
#include "notebook/filecommands.h"
#include "notebook/helpdialogs.h"
#include "notebook/moontext.h"
#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "notebook/report.h"
#include "notebook/residualview.h"
#include "notebook/resultsview.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetloader.h"
#include "notebook/sheetmodel.h"
#include "notebook/sheettableview.h"
#include "notebook/wholefile.h"
#include "notebook/windowplacement.h"

namespace notebook {
namespace {

// These names are what the user's settings are stored under. With a name changed, the value kept
// under the old one is no longer read and that part of the window starts from its default.
const char* const kGeometryKey = "window/geometry";
const char* const kStateKey = "window/state";
const char* const kMainSplitKey = "window/tableAndPlot";
const char* const kRightSplitKey = "window/plotAndResults";
const char* const kShowFitKey = "view/showFit";
// The least heights of the plot and of the results and fit panel, with the
// table above the plot: below them the table takes the room.
constexpr int kLeastPlotHeight = 240;
constexpr int kLeastPanelHeight = 120;

}  // namespace

// The steps build on each other: the menus take the actions, buildCentre() already ticks
// tableAboveAction_ through divideWindow(), and bindParts() connects the widgets buildCentre()
// made. files_ is given document_, so the class must declare document_ before it: members are
// initialised in the order of their declaration.
MainWindow::MainWindow(QSettings* settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      document_(new SheetDocument(settings, this)),
      files_(new FileCommands(document_, this, [this](const QString& text) { statusBar()->showMessage(text); })) {
  setObjectName(QStringLiteral("notebookWindow"));
  buildActions();
  setStandardShortcuts();
  buildMenus();
  buildCentre();
  bindParts();
  bindDocument();
  updateTitle();
  // buildCentre() leaves the conflict bar showing; this hides it until the document reports that
  // its writes are stopped.
  showWritesStopped(false, {});
  // There is no sheet to type into yet; opened() enables the table again.
  table_->setEnabled(false);
  statusBar()->showMessage(tr("Type your names to start a readings sheet in your documents folder, or choose "
                              "File > New or File > Open."));
  // On a first start the names come first.
  namesEdit_->setFocus();
  // Logging out asks as quitting does.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager& manager) {
            // With everything on disk there is nothing to ask, and without leave to interact no
            // question may be shown. After allowsInteraction() has said yes, release() must follow
            // the question so that the session manager can go on to other programs; cancel() then
            // stops the logout if the user chose to stay. The connection is direct because the
            // manager has to be answered while the signal is being sent.
            if (document_->everythingOnDisk() || !manager.allowsInteraction()) return;
            const bool leave = maySheetBeLeft(tr("Logging out"));
            manager.release();
            if (!leave) manager.cancel();
          },
          Qt::DirectConnection);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildActions() {
  // `slot` is a member function or a lambda, hence the auto parameter. The window is both the
  // action's parent and the receiver. An empty key sequence, as for About or the pane commands,
  // leaves the action without a shortcut at this point.
  auto make = [this](const QString& text, const QKeySequence& keys, auto slot) {
    auto* action = new QAction(text, this);
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  newAction_ = make(tr("&New…"), QKeySequence::New, &MainWindow::askForNewSheet);
  openAction_ = make(tr("&Open…"), QKeySequence::Open, [this] { files_->open(); });
  saveAction_ = make(tr("&Save"), QKeySequence::Save, [this] { files_->save(); });
  saveAsAction_ = make(tr("Save &As…"), QKeySequence::SaveAs, [this] { files_->saveAs(); });
  exportReportAction_ = make(tr("Export &Report…"), QKeySequence(tr("Ctrl+E")), &MainWindow::exportReportTriggered);
  exportPlotAction_ = make(tr("Export P&lot…"), QKeySequence(tr("Ctrl+Shift+E")), &MainWindow::exportPlotTriggered);
  printAction_ = make(tr("&Print…"), QKeySequence::Print, &MainWindow::printTriggered);
  // Quitting closes the window, so it passes through closeEvent(), which asks about the sheet and
  // keeps the layout.
  quitAction_ = make(tr("&Quit"), QKeySequence::Quit, &QWidget::close);

  // Both actions come from the undo stack, which enables them and words them by itself as commands
  // are pushed and undone; nothing in this class has to keep them up to date.
  undoAction_ = document_->undoStack()->createUndoAction(this, tr("&Undo"));
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_ = document_->undoStack()->createRedoAction(this, tr("&Redo"));
  redoAction_->setShortcut(QKeySequence::Redo);
  cutAction_ = make(tr("Cu&t"), QKeySequence::Cut, &MainWindow::cutTriggered);
  copyAction_ = make(tr("&Copy"), QKeySequence::Copy, &MainWindow::copySelection);
  pasteAction_ = make(tr("&Paste"), QKeySequence::Paste,
                      [this] { paste(QGuiApplication::clipboard()->text()); });
  addRowAction_ = make(tr("&Add Row"), QKeySequence(tr("Ctrl+Return")), [this] { addRow(); });
  deleteRowAction_ = make(tr("&Delete Row"), QKeySequence(tr("Ctrl+-")), &MainWindow::deleteRowsTriggered);
  clearAction_ = make(tr("Clear Cells"), QKeySequence::Delete, &MainWindow::clearCellsTriggered);
  leaveOutAction_ = make(tr("&Leave Out of the Fit"), QKeySequence(tr("Ctrl+L")), &MainWindow::leaveOutTriggered);
  leaveOutAction_->setObjectName(QStringLiteral("leaveOutAction"));
  leaveOutAction_->setCheckable(true);
  // No cell is current yet. From here on updateLeaveOutAction() decides when the command is
  // enabled and ticked.
  leaveOutAction_->setEnabled(false);

  tableAboveAction_ = new QAction(tr("&Table Above the Plot"), this);
  tableAboveAction_->setObjectName(QStringLiteral("tableAboveAction"));
  tableAboveAction_->setCheckable(true);
  // Listens to triggered and not to toggled: layTableAbove() ticks this action itself, and
  // setChecked() sends toggled but not triggered, so the layout is not run a second time from
  // within.
  connect(tableAboveAction_, &QAction::triggered, this, [this](bool above) {
    layTableAbove(above, mainSplit_->width(), mainSplit_->height());
  });

  // The plot as a picture at the screen's resolution, for a document.
  copyPlotAction_ = make(tr("Copy P&lot"), QKeySequence(tr("Ctrl+Shift+C")), [this] {
    QGuiApplication::clipboard()->setImage(plot_->picture(plot_->devicePixelRatioF()));
    statusBar()->showMessage(tr("The plot is on the clipboard as a picture."));
  });
  copyPlotAction_->setObjectName(QStringLiteral("copyPlotAction"));

  showFitAction_ = new QAction(tr("Show &Fit"), this);
  showFitAction_->setObjectName(QStringLiteral("showFitAction"));
  showFitAction_->setCheckable(true);
  // Set before bindParts() connects anything to toggled, so the views do not hear of it here;
  // bindParts() tells them the first state.
  showFitAction_->setChecked(settings_->value(kShowFitKey, true).toBool());

  nextPaneAction_ = make(tr("&Next Pane"), QKeySequence(), [this] { focusPane(+1); });
  nextPaneAction_->setObjectName(QStringLiteral("nextPaneAction"));
  previousPaneAction_ = make(tr("&Previous Pane"), QKeySequence(), [this] { focusPane(-1); });
  previousPaneAction_->setObjectName(QStringLiteral("previousPaneAction"));

  howToAction_ = make(tr("&How to Use the Notebook"), QKeySequence::HelpContents, [this] { ShowHowToUse(this); });
  aboutAction_ = make(tr("&About"), QKeySequence(), [this] { ShowAbout(this); });
}

// The desktop's keys for a command, all of them (a desktop may give more
// than one), and the ones students know from other programs where the
// desktop gives none of them: without a desktop environment Qt has no key
// for Save As and only Ctrl+Shift+Z for Redo.
static QList<QKeySequence> StandardKeys(QKeySequence::StandardKey command, std::initializer_list<const char*> also = {}) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(command);
  for (const char* key : also) {
    const QKeySequence sequence(QString::fromLatin1(key));
    // Keys the desktop already gives are not added twice, and the desktop's own stay in front.
    // Where it gives only Ctrl+Shift+Z for Redo, the list becomes Ctrl+Shift+Z, Ctrl+Y.
    if (!keys.contains(sequence)) keys << sequence;
  }
  return keys;
}

void MainWindow::setStandardShortcuts() {
  // setShortcuts() replaces the single key given in buildActions(). Commands not listed here, such
  // as Save or Add Row, keep the one they got there.
  newAction_->setShortcuts(StandardKeys(QKeySequence::New, {"Ctrl+N"}));
  openAction_->setShortcuts(StandardKeys(QKeySequence::Open, {"Ctrl+O"}));
  saveAsAction_->setShortcuts(StandardKeys(QKeySequence::SaveAs, {"Ctrl+Shift+S"}));
  printAction_->setShortcuts(StandardKeys(QKeySequence::Print, {"Ctrl+P"}));
  quitAction_->setShortcuts(StandardKeys(QKeySequence::Quit, {"Ctrl+Q"}));
  undoAction_->setShortcuts(StandardKeys(QKeySequence::Undo, {"Ctrl+Z"}));
  redoAction_->setShortcuts(StandardKeys(QKeySequence::Redo, {"Ctrl+Y", "Ctrl+Shift+Z"}));
  cutAction_->setShortcuts(StandardKeys(QKeySequence::Cut, {"Ctrl+X"}));
  copyAction_->setShortcuts(StandardKeys(QKeySequence::Copy, {"Ctrl+C"}));
  pasteAction_->setShortcuts(StandardKeys(QKeySequence::Paste, {"Ctrl+V"}));
  // Between the panes: Ctrl+Tab or F6, back with Shift. (Tab itself stays
  // in the table, as in a spreadsheet.)
  nextPaneAction_->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Tab")), QKeySequence(Qt::Key_F6)});
  // Tab pressed with Shift reaches Qt as Backtab on some platforms and as Shift with Tab on
  // others, so both spellings are listed.
  previousPaneAction_->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Backtab")),
                                     QKeySequence(QStringLiteral("Ctrl+Shift+Tab")),
                                     QKeySequence(QStringLiteral("Shift+F6"))});
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(newAction_);
  file->addAction(openAction_);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  file->addAction(saveAction_);
  file->addAction(saveAsAction_);
  file->addSeparator();
  file->addAction(exportReportAction_);
  file->addAction(exportPlotAction_);
  file->addAction(printAction_);
  file->addSeparator();
  file->addAction(quitAction_);
  // Filled once by hand, since recentFilesChanged is not connected until bindDocument().
  rebuildRecentMenu();

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(undoAction_);
  edit->addAction(redoAction_);
  edit->addSeparator();
  edit->addAction(cutAction_);
  edit->addAction(copyAction_);
  edit->addAction(pasteAction_);
  edit->addAction(copyPlotAction_);
  edit->addSeparator();
  edit->addAction(addRowAction_);
  edit->addAction(deleteRowAction_);
  edit->addSeparator();
  edit->addAction(leaveOutAction_);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(tableAboveAction_);
  view->addAction(nextPaneAction_);
  view->addAction(previousPaneAction_);
  view->addSeparator();
  view->addAction(showFitAction_);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(howToAction_);
  help->addAction(aboutAction_);
}

void MainWindow::buildCentre() {
  auto* centre = new QWidget;
  auto* layout = new QVBoxLayout(centre);

  // When another program changed the file: say so and offer the ways on.
  conflictBar_ = new QFrame;
  conflictBar_->setObjectName(QStringLiteral("conflictBar"));
  conflictBar_->setFrameShape(QFrame::StyledPanel);
  conflictBar_->setStyleSheet(QStringLiteral("#conflictBar { background: #fff0c0; }"));
  auto* conflictLayout = new QHBoxLayout(conflictBar_);
  conflictLabel_ = new QLabel;
  conflictLabel_->setWordWrap(true);
  auto* reload = new QPushButton(tr("Reload"));
  reload->setObjectName(QStringLiteral("reloadButton"));
  auto* saveAs = new QPushButton(tr("Save As…"));
  saveAs->setObjectName(QStringLiteral("saveAsButton"));
  conflictLayout->addWidget(conflictLabel_, 1);
  conflictLayout->addWidget(reload);
  conflictLayout->addWidget(saveAs);
  // Neither button hides the bar. It goes when the document reports through writesStoppedChanged
  // that writing goes on.
  connect(reload, &QPushButton::clicked, document_, &SheetDocument::reload);
  connect(saveAs, &QPushButton::clicked, this, [this] { files_->saveAs(); });
  layout->addWidget(conflictBar_);

  // The group: names and table number, kept as the sheet's notes.
  auto* group = new QHBoxLayout;
  namesEdit_ = new QLineEdit;
  namesEdit_->setObjectName(QStringLiteral("namesEdit"));
  namesEdit_->setPlaceholderText(tr("first student; second student; …"));
  tableNumberEdit_ = new QLineEdit;
  tableNumberEdit_->setObjectName(QStringLiteral("tableEdit"));
  tableNumberEdit_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  group->addWidget(new QLabel(tr("Names:")));
  group->addWidget(namesEdit_, 1);
  group->addWidget(new QLabel(tr("Table:")));
  group->addWidget(tableNumberEdit_);
  layout->addLayout(group);
  // editingFinished comes with Enter or when the field loses the focus, so the model gets the
  // names once for each entry and not at every letter.
  connect(namesEdit_, &QLineEdit::editingFinished, this,
          [this] { document_->model()->setGroupNames(namesEdit_->text()); });
  connect(tableNumberEdit_, &QLineEdit::editingFinished, this,
          [this] { document_->model()->setTableNumber(tableNumberEdit_->text()); });

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("mainSplitter"));
  // A divider that shows: wide enough to catch, shaded, darker under the pointer.
  split->setHandleWidth(8);
  split->setStyleSheet(QStringLiteral("QSplitter#mainSplitter::handle { background: #c4c4c4; margin: 1px; }"
                                      "QSplitter#mainSplitter::handle:hover { background: #8c9cc0; }"));
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  table_ = new SheetTableView;
  // setModel() gives the table a new selection model, so it has to come before bindParts()
  // connects to table_->selectionModel().
  table_->setModel(document_->model());
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  reasonLabel_ = new QLabel;
  reasonLabel_->setObjectName(QStringLiteral("reasonLabel"));
  reasonLabel_->setWordWrap(true);
  reasonLabel_->setStyleSheet(QStringLiteral("color: #a00000;"));
  leftLayout->addWidget(table_, 1);
  leftLayout->addWidget(reasonLabel_);
  split->addWidget(left);

  auto* right = new QSplitter(Qt::Vertical);
  plotTabs_ = new QTabWidget;
  plot_ = new PlotView;
  periodogram_ = new PeriodogramView;
  // The residuals under the readings, on the same days.
  auto* plotAndResiduals = new QSplitter(Qt::Vertical);
  plotAndResiduals_ = plotAndResiduals;
  plotAndResiduals->setObjectName(QStringLiteral("plotAndResiduals"));
  auto* residuals = new ResidualView;
  residuals_ = residuals;
  // Shown once there are residuals, so that a first night's plot has the room.
  residuals->setVisible(false);
  plotAndResiduals->addWidget(plot_);
  plotAndResiduals->addWidget(residuals);
  plotAndResiduals->setStretchFactor(0, 3);
  plotAndResiduals->setStretchFactor(1, 1);
  plotAndResiduals->setChildrenCollapsible(false);
  plot_->attachResiduals(residuals);
  plotTabs_->addTab(plotAndResiduals, tr("Plot"));
  plotTabs_->addTab(periodogram_, tr("Periodogram"));
  right->addWidget(plotTabs_);
  auto* lower = new QTabWidget;
  lowerTabs_ = lower;
  results_ = new ResultsView;
  handFit_ = new HandFitPanel;
  lower->addTab(results_, tr("Results"));
  // The fit panel scrolls where the window is too low for all of it (the
  // table above the plot).
  auto* handFitScroll = new QScrollArea;
  // The scroll area is the page of the tab, not the panel inside it; focusPane() needs this
  // pointer to bring the tab to the front.
  handFitScroll_ = handFitScroll;
  handFitScroll->setObjectName(QStringLiteral("handFitScroll"));
  handFitScroll->setWidget(handFit_);
  handFitScroll->setWidgetResizable(true);
  handFitScroll->setFrameShape(QFrame::NoFrame);
  lower->addTab(handFitScroll, tr("Fit by Hand"));
  right->addWidget(lower);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  split->addWidget(right);
  split->setStretchFactor(0, 0);  // a wider window widens the plot
  split->setStretchFactor(1, 1);
  // The columns get their widths before divideWindow() runs, because wholeTableWidth() adds them
  // up to choose the layout.
  setDefaultColumnWidths();
  mainSplit_ = split;
  rightSplit_ = right;
  // A first division for a window of nominal size, so that the splitters have a layout even if
  // placeWindow() finds neither a kept geometry nor a screen. It uses mainSplit_ and rightSplit_,
  // which must be set by now.
  divideWindow(kFirstWindowWidth, kFirstWindowHeight);
  layout->addWidget(split, 1);
  setCentralWidget(centre);
}

// The width at which no column is cut off: the row header, a vertical scroll bar, the frame on
// both sides and the columns as they stand now. The header's size hint is used since this also
// runs before the window is laid out, and the scroll bar is counted whether it shows or not.
int MainWindow::wholeTableWidth() const {
  int width = table_->verticalHeader()->sizeHint().width() + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
              2 * table_->frameWidth() + 2;
  for (int c = 0; c < kColumnCount; ++c) width += table_->columnWidth(c);
  return width;
}

// Chooses the layout by width alone: the table goes above the plot when its whole width does not
// fit beside it. The height only shares out the room afterwards.
void MainWindow::divideWindow(int width, int height) {
  layTableAbove(!TableFitsBesidePlot(width, wholeTableWidth()), width, height);
}

// Works from the size handed in, not from the window's own, so it can run before the window is
// shown; the menu command passes the splitter's present size. QSplitter fits the sizes to the room
// there really is, so it is their proportion that counts.
void MainWindow::layTableAbove(bool above, int width, int height) {
  // The table never gets more than its columns need. Below that it gets what kMinimumPlotWidth
  // leaves over, but at least a third of the width: at 900 pixels it may take 300 even if the plot
  // then falls short of its least width.
  if (!above) {
    // The table as wide as its columns, leaving the plot its least width
    // where it can; the plot takes the rest.
    const int tableWidth = std::min(wholeTableWidth(), std::max(width - kMinimumPlotWidth, width / 3));
    mainSplit_->setOrientation(Qt::Horizontal);
    // The least heights belong to the other layout; left in place they would keep the window from
    // being made lower here.
    plotTabs_->setMinimumHeight(0);
    lowerTabs_->setMinimumHeight(0);
    mainSplit_->setSizes({tableWidth, width - tableWidth});
    rightSplit_->setSizes({height * 3 / 5, height * 2 / 5});
    placeResiduals(false);
  } else {
    // Every column shown; the plot and the panels below give up height to
    // the table.
    mainSplit_->setOrientation(Qt::Vertical);
    plotTabs_->setMinimumHeight(kLeastPlotHeight);
    lowerTabs_->setMinimumHeight(kLeastPanelHeight);
    // With a height of 1000 the table gets 300, the panel 140 and the plot the remaining 560. The
    // panel starts a little above its least height, so the divider can still be moved down.
    const int tableHeight = height * 3 / 10, panelHeight = kLeastPanelHeight + 20;
    mainSplit_->setSizes({tableHeight, height - tableHeight});
    rightSplit_->setSizes({height - tableHeight - panelHeight, panelHeight});
    placeResiduals(true);
  }
  // Keeps the tick right also when divideWindow() chose the layout and not the menu.
  tableAboveAction_->setChecked(above);
}

void MainWindow::setDefaultColumnWidths() {
  const QFontMetrics metrics(table_->font());
  // Narrow enough that the whole table shows beside the exercise's window.
  const int pad = metrics.horizontalAdvance(QLatin1Char('0')) + 4;
  // Each column is as wide as a sample text in the table's own font plus one digit and four
  // pixels, so the widths follow the font size.
  auto width = [&](const char* sample) { return metrics.horizontalAdvance(QString::fromLatin1(sample)) + pad; };
  table_->setColumnWidth(kDateColumn, width("-0000-00-00"));
  table_->setColumnWidth(kTimeColumn, width("00:00:00.00"));
  // Counts on the moons' columns lying next to each other, from Io to Callisto.
  for (int c = kIoColumn; c <= kCallistoColumn; ++c) table_->setColumnWidth(c, width("Ganymede"));
  table_->setColumnWidth(kSkyColumn, width("cloudy"));
  table_->setColumnWidth(kNoteColumn, width("a note"));
}

void MainWindow::bindParts() {
  SheetModel* model = document_->model();
  connect(model, &SheetModel::cellRefused, this, &MainWindow::cellRefused);
  // The message under the table follows its cell through sorts, pastes,
  // deletions and undo.
  connect(model, &QAbstractItemModel::dataChanged, this, &MainWindow::updateReason);
  connect(model, &QAbstractItemModel::layoutChanged, this, &MainWindow::updateReason);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateReason);
  connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::updateReason);
  // A message without a cell has nothing to follow, so any change of the sheet takes it away.
  // Messages tied to a cell are left to updateReason().
  connect(model, &SheetModel::sheetChanged, this, [this] {
    if (freeReason_.isEmpty()) return;
    freeReason_.clear();
    updateReason();
  });
  connect(table_, &SheetTableView::rowWanted, this, &MainWindow::addRow);
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::currentCellChanged);
  // Delete empties the chosen cells while the table itself has the focus.
  clearAction_->setShortcutContext(Qt::WidgetShortcut);
  // A shortcut limited to its widget works only for a widget that holds the action, so the table
  // has to be given it; the menus built here do not carry it.
  table_->addAction(clearAction_);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, &MainWindow::showTableMenu);
  // The cell's mark comes and goes with undo as well.
  connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // dataChanged names a rectangle of cells, and the action is refreshed only if the current cell
    // lies in it: a change from row 2 to row 4 over all columns concerns a current cell in row 3,
    // but not one in row 5.
    const QModelIndex at = table_->currentIndex();
    if (at.isValid() && at.row() >= from.row() && at.row() <= to.row() && at.column() >= from.column() &&
        at.column() <= to.column())
      updateLeaveOutAction();
  });

  // Show Fit shows or hides every fitted value: the results, the hand
  // panel's best fit, the fitted curves and the periodogram's marks (its
  // curve shows either way).
  connect(showFitAction_, &QAction::toggled, this, [this](bool show) { settings_->setValue(kShowFitKey, show); });
  // Slots run in the order they were connected. The plot, which has the residuals attached, must
  // therefore be connected before showResidualsWhenAny(), which asks whether there are residuals
  // to show under the new setting.
  connect(showFitAction_, &QAction::toggled, results_, &ResultsView::setShowFit);
  connect(showFitAction_, &QAction::toggled, handFit_, &HandFitPanel::setShowFit);
  connect(showFitAction_, &QAction::toggled, plot_, &PlotView::setShowFit);
  connect(showFitAction_, &QAction::toggled, this, &MainWindow::showResidualsWhenAny);
  connect(showFitAction_, &QAction::toggled, periodogram_, &PeriodogramView::setShowFit);
  // The action got its state before these connections existed, so the signal is sent once by hand
  // to bring the views in step with the kept setting.
  emit showFitAction_->toggled(showFitAction_->isChecked());

  connect(handFit_, &HandFitPanel::handCurveChanged, plot_, &PlotView::setHandCurve);
  // The students' curve is kept in the sheet's notes when they settle on it.
  connect(handFit_, &HandFitPanel::handFitSettled, this,
          [this](analysis::Moon moon, std::optional<analysis::WaveParams> wave) {
            // Without an open sheet there are no notes to keep the curve in.
            if (!document_->isOpen()) return;
            // The note is formatted even when the curve was taken away, with default values,
            // because its beginning up to and including the colon is the prefix that tells this
            // moon's line from the others. With no curve that prefix goes to the model with an
            // empty text instead of the line.
            const std::string line = analysis::FormatHandFitNote({moon, wave.value_or(analysis::WaveParams{})});
            const QString prefix = QString::fromStdString(line.substr(0, line.find(':') + 1));
            document_->model()->setNoteLine(prefix, wave ? QString::fromStdString(line) : QString(),
                                            tr("Fit by Hand of %1").arg(MoonText(moon)));
          });
  // A click on a reading selects its moon's cell; a right click leaves it
  // out of the fit by hand or takes it back.
  connect(plot_, &PlotView::cellClicked, this, [this](int row, analysis::Moon moon) {
    SheetModel* rows = document_->model();
    // The row comes from the plot; one that the model does not have is ignored, so that no index
    // is made for it.
    if (row < 0 || row >= rows->rowCount()) return;
    const QModelIndex cell = rows->index(row, ColumnOfMoon(moon));
    // Setting the current cell also runs currentCellChanged(), which marks the row in the plot and
    // moves the periodogram to this moon.
    table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(cell);
  });
  connect(plot_, &PlotView::leaveOutToggled, this, [this](int row, analysis::Moon moon) {
    SheetModel* rows = document_->model();
    if (row < 0 || row >= rows->rowCount()) return;
    const bool leaveOut = !rows->isLeftOutByHand(row, moon);
    rows->setLeftOutByHand(row, moon, leaveOut);
    statusBar()->showMessage(leaveOut ? tr("Row %1, %2: left out of the fit (right-click again to take it back)")
                                            .arg(row + 1)
                                            .arg(MoonText(moon))
                                      : tr("Row %1, %2: back in the fit").arg(row + 1).arg(MoonText(moon)));
  });
  // The periodogram's moon is set from two sides, the panel here and the table's current cell in
  // currentCellChanged(); the one used last counts.
  connect(handFit_, &HandFitPanel::moonChanged, document_, &SheetDocument::setPeriodogramMoon);
}

// Runs near the end of the constructor, so nothing the document signalled before is heard here.
// What has to be right from the start is therefore set by hand: the title after this call and the
// recent files in buildMenus().
void MainWindow::bindDocument() {
  connect(document_, &SheetDocument::opened, this, &MainWindow::opened);
  connect(document_, &SheetDocument::changed, this, &MainWindow::changed);
  connect(document_, &SheetDocument::pathChanged, this, &MainWindow::updateTitle);
  connect(document_, &SheetDocument::writesStoppedChanged, this, &MainWindow::showWritesStopped);
  connect(document_, &SheetDocument::onDiskChanged, this, &MainWindow::updateTitle);
  connect(document_, &SheetDocument::readOnlyChanged, this, &MainWindow::updateTitle);
  connect(document_, &SheetDocument::editRefused, this, &MainWindow::showEditRefused);
  connect(document_, &SheetDocument::problem, this, &MainWindow::showProblem);
  connect(document_, &SheetDocument::status, statusBar(),
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(document_, &SheetDocument::recentFilesChanged, this, &MainWindow::rebuildRecentMenu);
  connect(document_, &SheetDocument::resultsUpdated, this, &MainWindow::showResults);
  ShowLoadProgress(document_->loader(), this);
  connect(document_, &SheetDocument::periodogramChanged, this,
          [this](analysis::Moon moon, const analysis::Periodogram& periodogram) {
            // The curve is set before its mark. The mark is set here and not in showResults(), so
            // a new periodogram brings its own along; while there are no results yet it is left
            // out.
            periodogram_->setPeriodogram(periodogram, MoonText(moon), PlotView::moonColor(moon));
            handFit_->setPeriodogram(moon, periodogram);
            // The period marked is the one the results give, of the same fit.
            if (const auto results = document_->lastResults())
              periodogram_->setFit(results->report.moons[analysis::MoonIndex(moon)]);
            // The tab is looked up each time, since placeResiduals() may put the residuals' tab in
            // front of it: the periodogram is then third and no longer second.
            plotTabs_->setTabText(plotTabs_->indexOf(periodogram_), tr("Periodogram of %1").arg(MoonText(moon)));
          });
}

// --- what the document tells ---

void MainWindow::opened() {
  table_->setEnabled(true);
  // What the last sheet refused must not show under this one, so both the remembered cell and the
  // free message go before the new sheet's own message is set.
  reasonCell_ = QPersistentModelIndex();
  freeReason_.clear();
  reasonLabel_->clear();
  // Forced, since the names of the former sheet must go even from a field that has the focus and
  // was typed in.
  updateGroupFields(true);
  // A sheet started by typing the group's names leaves the cursor where the
  // typing goes on (the Table field after Tab); any other goes to the table.
  const QWidget* focus = QApplication::focusWidget();
  if (focus != namesEdit_ && focus != tableNumberEdit_) table_->setFocus();
  SheetModel* model = document_->model();
  if (model->rowCount() > 0) table_->setCurrentIndex(model->index(0, 0));
  // Comes last: setting the current cell above runs currentCellChanged(), which would wipe the
  // free message again. If the first cell is itself one that does not read, the label names that
  // cell and the count shows in the status bar.
  if (const int kept = model->keptCellCount(); kept > 0)
    showReason(kept == 1 ? tr("1 cell of this sheet does not read: it is marked red, kept as written and left out "
                              "of the fit until you correct it.")
                         : tr("%1 cells of this sheet do not read: they are marked red, kept as written and left "
                              "out of the fit until you correct them.")
                               .arg(kept));
}

void MainWindow::changed() {
  // Taken once, so that the panel and the plot show the same state of the sheet.
  const analysis::Sheet sheet = document_->sheet();
  handFit_->setSheet(sheet);
  // The points at once; the fitted curves follow when the fit arrives.
  plot_->setSheet(sheet);
  updateGroupFields();
}

void MainWindow::showWritesStopped(bool stopped, const QString& why) {
  conflictBar_->setVisible(stopped);
  conflictLabel_->setText(why);
  updateTitle();
}

void MainWindow::showResults(std::shared_ptr<const FitResults> results) {
  // The report is passed on with the sheet it was computed from, which may be older than the one
  // in the table if typing went on during the fit.
  results_->setFit(results->report, results->sheet);
  handFit_->setFit(results->report, results->sheet);
  plot_->setFit(results->report);
  // After plot_->setFit(), so that the question whether there are residuals is asked of the new
  // fit.
  showResidualsWhenAny();
}

// The residuals go under the plot where the window is tall enough for both,
// else (the table above the plot) on a tab of their own beside it; either
// way only while there are residuals to show.
void MainWindow::placeResiduals(bool ownTab) {
  // Whether the residuals are on a tab is read from the tabs themselves and not kept in a flag, so
  // calling this twice with the same layout moves nothing.
  const bool onTab = plotTabs_->indexOf(residuals_) >= 0;
  if (ownTab && !onTab) {
    // insertTab() takes the widget out of the splitter, as a widget has one parent. Index 1 puts
    // it between the plot and the periodogram.
    plotTabs_->insertTab(1, residuals_, tr("Residuals"));
  } else if (!ownTab && onTab) {
    // removeTab() does not delete the page; addWidget() then puts it back as the splitter's last
    // part, under the plot.
    plotTabs_->removeTab(plotTabs_->indexOf(residuals_));
    plotAndResiduals_->addWidget(residuals_);
  }
  showResidualsWhenAny();
}

void MainWindow::showResidualsWhenAny() {
  const bool any = residuals_->showsResiduals();
  const int tab = plotTabs_->indexOf(residuals_);
  // On a tab it is the tab that must be hidden, as the tab widget decides itself which page is
  // visible; in the splitter the widget is hidden directly.
  if (tab >= 0) {
    plotTabs_->setTabVisible(tab, any);
  } else {
    residuals_->setVisible(any);
  }
}

void MainWindow::cellRefused(int row, int column) {
  // Of the cells a paste refused, the first is named, as the status bar does.
  if (pasting_ && reasonCell_.isValid()) return;
  // A persistent index moves with its cell when rows are sorted, added or removed, and becomes
  // invalid when its row is deleted; a plain index would then point at some other reading.
  reasonCell_ = QPersistentModelIndex(document_->model()->index(row, column));
  freeReason_.clear();
  updateReason();
  // Repeats the finished text of the label, so updateReason() has to run first. updateReason()
  // also recognises the message by this equality when it takes it away.
  statusBar()->showMessage(reasonLabel_->text());
}

void MainWindow::currentCellChanged() {
  const QModelIndex at = table_->currentIndex();
  if (!at.isValid()) return;
  // Moving on ends a message that names no cell. A refused cell stays remembered in reasonCell_
  // and can show again once the current cell has no refusal of its own.
  freeReason_.clear();
  updateReason();
  plot_->selectRow(at.row());
  updateLeaveOutAction();
  // In the date, time, sky or note column there is no moon, and the periodogram stays with the one
  // it had.
  if (auto moon = MoonOfColumn(at.column())) document_->setPeriodogramMoon(*moon);
}

void MainWindow::updateLeaveOutAction() {
  const QModelIndex at = table_->currentIndex();
  const std::optional<analysis::Moon> moon = at.isValid() ? MoonOfColumn(at.column()) : std::nullopt;
  const bool leftOut = moon && document_->model()->isLeftOutByHand(at.row(), *moon);
  const bool reading = moon && document_->model()->readings()[size_t(at.row())].moons[analysis::MoonIndex(*moon)].kind ==
                                   analysis::MoonCell::Kind::Number;
  // A cell left out by hand keeps the command enabled even if it no longer holds a number;
  // otherwise the mark could not be taken back from here.
  leaveOutAction_->setEnabled(leftOut || reading);
  leaveOutAction_->setChecked(leftOut);
}

// What is shown under the table: the refusal of the current cell, else
// that of the cell refused last, named by the row it is on now; it goes
// when the cell takes a valid value. A refusal that names no cell (a paste
// that was not a reading) stays until the next change or move.
void MainWindow::updateReason() {
  const SheetModel* model = document_->model();
  // Three sources in order: the current cell if it has a refusal, then reasonCell_, then
  // freeReason_. If reasonCell_ has since taken a valid value its refusal is empty, and the text
  // falls back to freeReason_, which may be empty and so clears the label.
  QModelIndex cell = table_->currentIndex();
  if (!cell.isValid() || model->refusal(cell.row(), cell.column()).isEmpty()) cell = reasonCell_;
  QString text = freeReason_;
  if (cell.isValid()) {
    const QString why = model->refusal(cell.row(), cell.column());
    // Tells two cases apart: a value typed or pasted that was refused, where the former value
    // stays, and text that came with the file and is kept as written.
    const bool typed = model->hasTypedRefusal(cell.row(), cell.column());
    if (!why.isEmpty() && typed)
      text = tr("Row %1, %2: not taken, %3. The former value stays.")
                 .arg(cell.row() + 1)
                 .arg(SheetModel::columnName(cell.column()), why);
    else if (!why.isEmpty())
      text = tr("Row %1, %2: the sheet's file has “%3” here, which does not read: %4. It stays as written, "
                "and out of the fit, until you correct it.")
                 .arg(cell.row() + 1)
                 .arg(SheetModel::columnName(cell.column()), cell.data(Qt::EditRole).toString(), why);
  }
  // Also keeps the label and the status bar still during the many model signals that change
  // nothing here.
  if (text == reasonLabel_->text()) return;
  // A message that went from under the table goes from the status bar too.
  if (!reasonLabel_->text().isEmpty() && statusBar()->currentMessage() == reasonLabel_->text())
    statusBar()->clearMessage();
  // Only now, since the lines above need the old text to see whether the status bar still shows
  // it; a message from elsewhere is left alone.
  reasonLabel_->setText(text);
}

// The reason a paste was not taken, naming no cell: under the table and in
// the status bar.
void MainWindow::showReason(const QString& text) {
  freeReason_ = text;
  // A refusal of the current or the remembered cell goes before this text under the table, but the
  // status bar shows it in any case.
  updateReason();
  statusBar()->showMessage(text);
}

void MainWindow::showProblem(const QString& title, const QString& text) {
  statusBar()->showMessage(text);
  // One box at a time, shared with showEditRefused(): a newer message replaces the one still open,
  // so a failure that repeats does not pile up windows.
  if (problemBox_) problemBox_->close();
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("problemBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  problemBox_ = box;
  // open() returns at once, so the document's signal is not held up until the user answers; the
  // box deletes itself when closed.
  box->open();
}

void MainWindow::updateTitle() {
  const QString& path = document_->path();
  QString name = path.isEmpty() ? tr("No sheet") : QFileInfo(path).fileName();
  // “(read-only)” becomes part of the name before the title is put together, so it stands ahead of
  // the mark for unsaved changes.
  if (document_->readOnly()) name = tr("%1 (read-only)").arg(name);
  // The mark [*] shows while anything is not on disk.
  setWindowTitle(tr("%1[*] — Taldris Notebook").arg(name));
  setWindowFilePath(path);
  // setWindowModified() shows or hides the [*] of the title, so a title without that placeholder
  // would show no mark.
  setWindowModified(!document_->everythingOnDisk());
}

void MainWindow::showEditRefused(const QString& text) {
  statusBar()->showMessage(text);
  if (problemBox_) problemBox_->close();
  auto* box = new QMessageBox(QMessageBox::Information, tr("Read-only sheet"), text, QMessageBox::NoButton, this);
  box->setObjectName(QStringLiteral("readOnlyBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* saveAs = box->addButton(tr("Save As…"), QMessageBox::AcceptRole);
  box->addButton(QMessageBox::Close);
  // Queued, so that the file dialog opens after the box has dealt with the click and closed, and
  // not from inside its event handling.
  connect(saveAs, &QPushButton::clicked, this, [this] { files_->saveAs(); }, Qt::QueuedConnection);
  problemBox_ = box;
  box->open();
}

void MainWindow::updateGroupFields(bool force) {
  // A field the user is typing in is left alone until they leave it.
  auto show = [force](QLineEdit* edit, const QString& value) {
    // An equal text is not set again, because setText() would move the cursor and drop the field's
    // own undo steps. A field with the focus that has not been edited is still updated; setText()
    // also resets isModified().
    if (edit->text() == value || (!force && edit->hasFocus() && edit->isModified())) return;
    edit->setText(value);
  };
  show(namesEdit_, document_->model()->groupNames());
  show(tableNumberEdit_, document_->model()->tableNumber());
}

void MainWindow::rebuildRecentMenu() {
  // clear() also deletes the actions that addAction() made for this menu, so they need no other
  // cleaning up.
  recentMenu_->clear();
  const QStringList recent = document_->recentFiles();
  for (const QString& path : recent) {
    QAction* a = recentMenu_->addAction(QFileInfo(path).fileName());
    a->setToolTip(path);
    // The path is captured by value, as the list it comes from ends with this function.
    connect(a, &QAction::triggered, this, [this, path] { files_->openRecent(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// --- the panes ---

void MainWindow::focusPane(int step) {
  // The table, the plot (or the periodogram, whichever shows), the results
  // and the fit panel, in a ring.
  QWidget* const panes[] = {table_, plotTabs_, results_, handFit_};
  constexpr int kPaneCount = 4;
  QWidget* focus = QApplication::focusWidget();
  int at = -1;
  // A pane counts as current when it or one of its children has the focus. With no focus, or with
  // it outside the four panes as in the names field, `at` stays -1 and either direction begins at
  // the table.
  for (int i = 0; i < kPaneCount && focus; ++i)
    if (panes[i] == focus || panes[i]->isAncestorOf(focus)) at = i;
  // Adding the count keeps the remainder from going negative: one step back from the table is (0 -
  // 1 + 4) % 4 = 3, the fit panel, and one step on from there is (3 + 1 + 4) % 4 = 0, the table
  // again.
  const int next = at < 0 ? 0 : (at + step + kPaneCount) % kPaneCount;
  QWidget* pane = panes[next];
  // The tab is brought to the front first, since a widget on a hidden page cannot take the focus.
  if (pane == results_) lowerTabs_->setCurrentWidget(results_);
  if (pane == handFit_) lowerTabs_->setCurrentWidget(handFitScroll_);
  if (pane == plotTabs_) pane = plotTabs_->currentWidget();
  // The plot's tab holds the residuals under the plot: the keys go to the plot.
  if (pane->isAncestorOf(plot_)) pane = plot_;
  // A pane that takes no focus itself gives it to its first part that does.
  QWidget* target = pane;
  if (!(pane->focusPolicy() & Qt::TabFocus)) {
    // isVisibleTo() asks whether the part would show inside this pane, which leaves out parts the
    // pane itself has hidden; disabled parts are passed over too. If none qualifies, the pane
    // itself is asked to take the focus.
    for (QWidget* part : pane->findChildren<QWidget*>())
      if ((part->focusPolicy() & Qt::TabFocus) && part->isVisibleTo(pane) && part->isEnabled()) {
        target = part;
        break;
      }
  }
  // The reason tells the widget which way the focus came, as with Tab; a line edit, for example,
  // selects its text then.
  target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// --- editing ---

void MainWindow::addRow(int column) {
  if (!document_->isOpen()) return;
  // A negative column means the one the cursor is in. With no current cell that is -1 as well, and
  // the new row starts in column 0.
  if (column < 0) column = std::max(table_->currentIndex().column(), 0);
  const int row = document_->model()->addRow();
  const QModelIndex at = document_->model()->index(row, column);
  table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  table_->scrollTo(at);
}

void MainWindow::paste(const QString& text) {
  const QModelIndex at = table_->currentIndex();
  // While pasting_ is set, cellRefused() keeps the first cell refused. That works only if
  // reasonCell_ is empty at the start, so a refusal from before is forgotten here.
  pasting_ = true;
  reasonCell_ = QPersistentModelIndex();
  const PasteOutcome outcome = document_->paste(text, at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
  pasting_ = false;
  if (outcome.message.isEmpty()) return;
  // If cells were refused one by one, the label already names the first of them and only the
  // status bar gets the summary. The free message is for a paste refused without any cell to point
  // at.
  const QString& replaced = document_->model()->lastPasteReplaced();
  if (outcome.refused && !reasonCell_.isValid())
    showReason(outcome.message);  // nothing pasted, so no cell to name
  else if (replaced.isEmpty())
    statusBar()->showMessage(outcome.message);
  else
    statusBar()->showMessage(tr("%1 %2.").arg(outcome.message, replaced));
  if (outcome.row >= 0) {
    // The table goes to the reading pasted.
    const QModelIndex pasted = document_->model()->index(outcome.row, at.isValid() ? at.column() : 0);
    // Makes the pasted cell current, in the column the cursor was in, so currentCellChanged()
    // moves the plot's row and the periodogram along with it.
    table_->selectionModel()->setCurrentIndex(pasted, QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(pasted);
  }
}

void MainWindow::copySelection() {
  const QString text = document_->model()->blockText(table_->selectionModel()->selectedIndexes());
  // With nothing to copy the clipboard keeps what it had, instead of being emptied.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void MainWindow::cutTriggered() {
  // Copied before the cells are emptied, while their text is still there.
  copySelection();
  document_->model()->clearCells(table_->selectionModel()->selectedIndexes());
}

void MainWindow::clearCellsTriggered() { document_->model()->clearCells(table_->selectionModel()->selectedIndexes()); }

void MainWindow::deleteRowsTriggered() {
  QList<int> rows;
  // A row goes into the list once for each of its selected cells: three cells chosen in one row
  // give its number three times. With nothing selected the current cell's row is taken.
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) rows << index.row();
  if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
  document_->model()->deleteRows(rows);
}

void MainWindow::leaveOutTriggered() {
  const QModelIndex at = table_->currentIndex();
  const std::optional<analysis::Moon> moon = at.isValid() ? MoonOfColumn(at.column()) : std::nullopt;
  if (!moon) return;
  SheetModel* model = document_->model();
  // The new state comes from the model and not from the action's tick, which Qt has already turned
  // over by the time this runs. updateLeaveOutAction() at the end sets the tick to what the model
  // says.
  const bool leaveOut = !model->isLeftOutByHand(at.row(), *moon);
  model->setLeftOutByHand(at.row(), *moon, leaveOut);
  const QString reading = tr("Row %1, %2").arg(at.row() + 1).arg(MoonText(*moon));
  statusBar()->showMessage(leaveOut ? tr("%1 is left out of the fit (Ctrl+L takes it back).").arg(reading)
                                    : tr("%1 counts in the fit again.").arg(reading));
  updateLeaveOutAction();
}

void MainWindow::showTableMenu(const QPoint& at) {
  // A right click on another cell makes it current first, so that Leave Out is enabled and ticked
  // for that cell before the menu opens. On the current cell the selection stays, and Cut or Clear
  // Cells works on the whole block.
  const QModelIndex cell = table_->indexAt(at);
  if (cell.isValid() && cell != table_->currentIndex())
    table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("tableMenu"));
  menu.addAction(cutAction_);
  menu.addAction(copyAction_);
  menu.addAction(pasteAction_);
  menu.addAction(clearAction_);
  menu.addSeparator();
  menu.addAction(leaveOutAction_);
  // The position is counted from the viewport, the area inside the headers, so it is mapped from
  // there and not from the table.
  menu.exec(table_->viewport()->mapToGlobal(at));
}

// --- file commands ---

void MainWindow::askForNewSheet() { files_->askForNewSheet(); }
void MainWindow::openFromCommandLine(const QString& path, bool createWithoutAsking) {
  files_->openFromCommandLine(path, createWithoutAsking);
}
bool MainWindow::maySheetBeLeft(const QString& doing) { return files_->maySheetBeLeft(doing); }

void MainWindow::exportReportTriggered() {
  if (!document_->isOpen()) return;
  const QFileInfo sheet(document_->path());
  // completeBaseName() drops only the last ending: jan.night1.csv suggests jan.night1.pdf in the
  // sheet's own folder.
  const QString suggested = sheet.absoluteDir().filePath(sheet.completeBaseName() + QStringLiteral(".pdf"));
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Report"), suggested, tr("PDF (*.pdf)"));
  // An empty path means the dialog was cancelled. The sheet is read only after the dialog, so the
  // report has whatever changed while it was open.
  if (path.isEmpty()) return;
  // The report of the sheet as it stands, even when its fit is still on the way.
  const analysis::Sheet readings = document_->sheet();
  QString error;
  if (!ExportReport(path, readings, analysis::FitSheet(readings), &error))
    showProblem(tr("Report not written"), error);
  else
    statusBar()->showMessage(tr("Report written to %1.").arg(path));
}

void MainWindow::exportPlotTriggered() {
  if (!document_->isOpen()) return;
  QString filter;
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Plot"),
                                                    QFileInfo(document_->path()).absolutePath(),
                                                    tr("PNG picture (*.png);;SVG drawing (*.svg)"), &filter);
  if (path.isEmpty()) return;
  // The drawing is an SVG if either the name or the chosen filter says so: “plot” under the SVG
  // filter counts, and so does “plot.svg” under the PNG one.
  const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) || filter.contains(QStringLiteral("svg"));
  // Through a temporary file, put in place only when whole.
  QString error;
  // The check handed over must belong to the format written, so both depend on the same `svg`: a
  // sound PNG would not pass as a whole SVG.
  const bool ok = WriteThroughTemporary(
      path,
      [&](const QString& temporary, QString*) { return svg ? plot_->exportSvg(temporary) : plot_->exportPng(temporary); },
      svg ? IsWholeSvg : IsWholePng, &error);
  if (!ok)
    showProblem(tr("Plot not written"), error);
  else
    statusBar()->showMessage(tr("Plot written to %1.").arg(path));
}

void MainWindow::printTriggered() {
  if (!document_->isOpen()) return;
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, so that it starts from the report's page size and the user can
  // still change it there.
  printer.setPageSize(ReportPageSize());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Read after the dialog was accepted, and the fit is computed here from this same copy, so the
  // printed readings and curves belong together even if the fit in the window is still on its way.
  const analysis::Sheet sheet = document_->sheet();
  PrintReport(&printer, sheet, analysis::FitSheet(sheet));
}

// --- the window's place ---

void MainWindow::placeWindow() {
  // Meant to run before the window is shown, as main() does. With no kept geometry, or one that
  // restoreGeometry() refuses, the window is placed as on a first start.
  const QByteArray kept = settings_->value(kGeometryKey).toByteArray();
  if (!kept.isEmpty() && restoreGeometry(kept)) {
    restoreState(settings_->value(kStateKey).toByteArray());
    mainSplit_->restoreState(settings_->value(kMainSplitKey).toByteArray());
    rightSplit_->restoreState(settings_->value(kRightSplitKey).toByteArray());
    // A splitter's kept state includes its orientation, so the tick is taken from there and not
    // from a setting of its own.
    tableAboveAction_->setChecked(mainSplit_->orientation() == Qt::Vertical);
    return;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect first = FirstWindowFrame(screen->availableGeometry());
  // The frame (title bar and borders) counts in the room taken, once known.
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  // resize() sets the size without the frame, while `first` is meant with it, so the frame is
  // taken off. Before the window is shown its frame is not known and counts as zero.
  resize(first.width() - frame.width(), first.height() - frame.height());
  move(first.topLeft());
  // Replaces the division made in buildCentre() for the nominal size; on a narrow screen this can
  // put the table above the plot.
  divideWindow(first.width() - frame.width(), first.height() - frame.height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Asked before anything is stored: if the user stays, the window remains open and the settings
  // are untouched.
  if (!maySheetBeLeft(tr("Closing the notebook"))) {
    event->ignore();
    return;
  }
  settings_->setValue(kGeometryKey, saveGeometry());
  settings_->setValue(kStateKey, saveState());
  settings_->setValue(kMainSplitKey, mainSplit_->saveState());
  settings_->setValue(kRightSplitKey, rightSplit_->saveState());
  // Writes the settings out now and does not wait for QSettings to do it later, as the program may
  // be about to end.
  settings_->sync();
  QMainWindow::closeEvent(event);
}

}  // namespace notebook
