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
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "notebook/handfitpanel.h"
#include "notebook/helpdialogs.h"
#include "notebook/moontext.h"
#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "notebook/report.h"
#include "notebook/resultsview.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "notebook/sheettableview.h"
#include "notebook/windowplacement.h"

namespace notebook {
namespace {

const char* const kGeometryKey = "window/geometry";
const char* const kStateKey = "window/state";
const char* const kMainSplitKey = "window/tableAndPlot";
const char* const kRightSplitKey = "window/plotAndResults";
const char* const kShowFitKey = "view/showFit";
const char* const kSheetFilter = "Readings sheets (*.csv);;All files (*)";

QString ColumnTitle(const SheetModel* model, int column) {
  return model->headerData(column, Qt::Horizontal).toString();
}

}  // namespace

MainWindow::MainWindow(QSettings* settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), document_(new SheetDocument(settings, this)) {
  setObjectName(QStringLiteral("notebookWindow"));
  buildActions();
  buildMenus();
  buildCentre();
  bindParts();
  bindDocument();
  updateTitle();
  showWritesStopped(false, {});
  table_->setEnabled(false);
  statusBar()->showMessage(tr("Choose File > New to start a readings sheet, or File > Open."));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildActions() {
  auto make = [this](const QString& text, const QKeySequence& keys, auto slot) {
    auto* action = new QAction(text, this);
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  newAction_ = make(tr("&New…"), QKeySequence::New, &MainWindow::askForNewSheet);
  openAction_ = make(tr("&Open…"), QKeySequence::Open, &MainWindow::openTriggered);
  saveAsAction_ = make(tr("Save &As…"), QKeySequence::SaveAs, &MainWindow::saveAsTriggered);
  exportReportAction_ = make(tr("Export &Report…"), QKeySequence(tr("Ctrl+E")), &MainWindow::exportReportTriggered);
  exportPlotAction_ = make(tr("Export P&lot…"), QKeySequence(tr("Ctrl+Shift+E")), &MainWindow::exportPlotTriggered);
  printAction_ = make(tr("&Print…"), QKeySequence::Print, &MainWindow::printTriggered);
  quitAction_ = make(tr("&Quit"), QKeySequence::Quit, &QWidget::close);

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

  showFitAction_ = new QAction(tr("Show &Fit"), this);
  showFitAction_->setObjectName(QStringLiteral("showFitAction"));
  showFitAction_->setCheckable(true);
  showFitAction_->setChecked(settings_->value(kShowFitKey, true).toBool());

  howToAction_ = make(tr("&How to Use the Notebook"), QKeySequence::HelpContents, [this] { ShowHowToUse(this); });
  aboutAction_ = make(tr("&About"), QKeySequence(), [this] { ShowAbout(this); });
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(newAction_);
  file->addAction(openAction_);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  file->addAction(saveAsAction_);
  file->addSeparator();
  file->addAction(exportReportAction_);
  file->addAction(exportPlotAction_);
  file->addAction(printAction_);
  file->addSeparator();
  file->addAction(quitAction_);
  rebuildRecentMenu();

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addAction(undoAction_);
  edit->addAction(redoAction_);
  edit->addSeparator();
  edit->addAction(cutAction_);
  edit->addAction(copyAction_);
  edit->addAction(pasteAction_);
  edit->addSeparator();
  edit->addAction(addRowAction_);
  edit->addAction(deleteRowAction_);

  QMenu* view = menuBar()->addMenu(tr("&View"));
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
  connect(reload, &QPushButton::clicked, document_, &SheetDocument::reload);
  connect(saveAs, &QPushButton::clicked, this, &MainWindow::saveAsTriggered);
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
  connect(namesEdit_, &QLineEdit::editingFinished, this,
          [this] { document_->model()->setGroupNames(namesEdit_->text()); });
  connect(tableNumberEdit_, &QLineEdit::editingFinished, this,
          [this] { document_->model()->setTableNumber(tableNumberEdit_->text()); });

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("mainSplitter"));
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  table_ = new SheetTableView;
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
  plotTabs_->addTab(plot_, tr("Plot"));
  plotTabs_->addTab(periodogram_, tr("Periodogram"));
  right->addWidget(plotTabs_);
  auto* lower = new QTabWidget;
  results_ = new ResultsView;
  handFit_ = new HandFitPanel;
  lower->addTab(results_, tr("Results"));
  lower->addTab(handFit_, tr("Fit by Hand"));
  right->addWidget(lower);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  split->addWidget(right);
  split->setStretchFactor(0, 0);  // a wider window widens the plot
  split->setStretchFactor(1, 1);
  setDefaultColumnWidths();
  mainSplit_ = split;
  rightSplit_ = right;
  divideWindow(kFirstWindowWidth, kFirstWindowHeight);
  layout->addWidget(split, 1);
  setCentralWidget(centre);
}

void MainWindow::divideWindow(int width, int height) {
  // The table as wide as its columns, but no more than this share of the
  // window: the plot takes the rest.
  constexpr double kMaxTableShare = 0.45;
  int tableWidth =
      table_->verticalHeader()->sizeHint().width() + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  for (int c = 0; c < kColumnCount; ++c) tableWidth += table_->columnWidth(c);
  tableWidth = std::min(tableWidth, int(width * kMaxTableShare));
  mainSplit_->setSizes({tableWidth, width - tableWidth});
  rightSplit_->setSizes({height * 3 / 5, height * 2 / 5});
}

void MainWindow::setDefaultColumnWidths() {
  const QFontMetrics metrics(table_->font());
  const int pad = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
  auto width = [&](const char* sample) { return metrics.horizontalAdvance(QString::fromLatin1(sample)) + pad; };
  table_->setColumnWidth(kDateColumn, width("-0000-00-00"));
  table_->setColumnWidth(kTimeColumn, width("00:00:00.00"));
  for (int c = kIoColumn; c <= kCallistoColumn; ++c) table_->setColumnWidth(c, width("Ganymede"));
  table_->setColumnWidth(kSkyColumn, width("cloudy"));
  table_->setColumnWidth(kNoteColumn, width("a short note"));
}

// The periodogram marks the period the fit chose, so it goes with the fit.
void MainWindow::showPeriodogramTab(bool show) {
  const int tab = plotTabs_->indexOf(periodogram_);
  if (!show && plotTabs_->currentIndex() == tab) plotTabs_->setCurrentWidget(plot_);
  plotTabs_->setTabEnabled(tab, show);
  plotTabs_->setTabToolTip(tab, show ? QString() : tr("Shown with the fit (View > Show Fit)"));
}

void MainWindow::bindParts() {
  SheetModel* model = document_->model();
  connect(model, &SheetModel::cellRefused, this, &MainWindow::cellRefused);
  connect(table_, &SheetTableView::rowWanted, this, &MainWindow::addRow);
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::currentCellChanged);
  // Delete empties the chosen cells while the table itself has the focus.
  clearAction_->setShortcutContext(Qt::WidgetShortcut);
  table_->addAction(clearAction_);

  // Show Fit shows or hides every fitted value: the results, the hand
  // panel's best fit, the fitted curves and the periodogram.
  connect(showFitAction_, &QAction::toggled, this, [this](bool show) { settings_->setValue(kShowFitKey, show); });
  connect(showFitAction_, &QAction::toggled, results_, &ResultsView::setShowFit);
  connect(showFitAction_, &QAction::toggled, handFit_, &HandFitPanel::setShowFit);
  connect(showFitAction_, &QAction::toggled, plot_, &PlotView::setShowFit);
  connect(showFitAction_, &QAction::toggled, this, &MainWindow::showPeriodogramTab);
  emit showFitAction_->toggled(showFitAction_->isChecked());

  connect(handFit_, &HandFitPanel::handCurveChanged, plot_, &PlotView::setHandCurve);
  connect(plot_, &PlotView::rowClicked, this, [this](int row) {
    SheetModel* rows = document_->model();
    if (row < 0 || row >= rows->rowCount()) return;
    const int column = std::max(table_->currentIndex().column(), 0);
    table_->setCurrentIndex(rows->index(row, column));
    table_->scrollTo(rows->index(row, column));
  });
  connect(handFit_, &HandFitPanel::moonChanged, document_, &SheetDocument::setPeriodogramMoon);
}

void MainWindow::bindDocument() {
  connect(document_, &SheetDocument::opened, this, &MainWindow::opened);
  connect(document_, &SheetDocument::changed, this, &MainWindow::changed);
  connect(document_, &SheetDocument::pathChanged, this, &MainWindow::updateTitle);
  connect(document_, &SheetDocument::writesStoppedChanged, this, &MainWindow::showWritesStopped);
  connect(document_, &SheetDocument::problem, this, &MainWindow::showProblem);
  connect(document_, &SheetDocument::status, statusBar(),
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(document_, &SheetDocument::recentFilesChanged, this, &MainWindow::rebuildRecentMenu);
  connect(document_, &SheetDocument::resultsUpdated, this, &MainWindow::showResults);
  connect(document_, &SheetDocument::periodogramChanged, this,
          [this](analysis::Moon moon, const analysis::Periodogram& periodogram) {
            periodogram_->setPeriodogram(periodogram, MoonText(moon), PlotView::moonColor(moon));
          });
}

// --- what the document tells ---

void MainWindow::opened() {
  table_->setEnabled(true);
  reasonLabel_->clear();
  updateGroupFields(true);
  table_->setFocus();
  SheetModel* model = document_->model();
  if (model->rowCount() > 0) table_->setCurrentIndex(model->index(0, 0));
}

void MainWindow::changed() {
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
  results_->setFit(results->report);
  handFit_->setFit(results->report);
  plot_->setFit(results->report);
}

void MainWindow::cellRefused(int row, int column, const QString& why) {
  showReason(tr("Row %1, %2: not taken, %3. The former value stays.")
                 .arg(row + 1)
                 .arg(ColumnTitle(document_->model(), column), why));
}

void MainWindow::currentCellChanged() {
  const QModelIndex at = table_->currentIndex();
  if (!at.isValid()) return;
  const QString why = document_->model()->refusal(at.row(), at.column());
  if (!why.isEmpty()) {
    reasonLabel_->setText(tr("Row %1, %2: not taken, %3. The former value stays.")
                              .arg(at.row() + 1)
                              .arg(ColumnTitle(document_->model(), at.column()), why));
  }
  plot_->selectRow(at.row());
  if (auto moon = MoonOfColumn(at.column())) document_->setPeriodogramMoon(*moon);
}

// The reason a cell or a paste was not taken: under the table and in the
// status bar.
void MainWindow::showReason(const QString& text) {
  reasonLabel_->setText(text);
  statusBar()->showMessage(text);
}

void MainWindow::showProblem(const QString& title, const QString& text) {
  statusBar()->showMessage(text);
  if (problemBox_) problemBox_->close();
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("problemBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  problemBox_ = box;
  box->open();
}

void MainWindow::updateTitle() {
  const QString& path = document_->path();
  const QString name = path.isEmpty() ? tr("No sheet") : QFileInfo(path).fileName();
  setWindowTitle(tr("%1 — Taldris Notebook").arg(name));
  setWindowFilePath(path);
}

void MainWindow::updateGroupFields(bool force) {
  // A field the user is typing in is left alone until they leave it.
  auto show = [force](QLineEdit* edit, const QString& value) {
    if (edit->text() == value || (!force && edit->hasFocus() && edit->isModified())) return;
    edit->setText(value);
  };
  show(namesEdit_, document_->model()->groupNames());
  show(tableNumberEdit_, document_->model()->tableNumber());
}

void MainWindow::rebuildRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = document_->recentFiles();
  for (const QString& path : recent) {
    QAction* a = recentMenu_->addAction(QFileInfo(path).fileName());
    a->setToolTip(path);
    connect(a, &QAction::triggered, document_, [this, path] { document_->open(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// --- editing ---

void MainWindow::addRow(int column) {
  if (!document_->isOpen()) return;
  if (column < 0) column = std::max(table_->currentIndex().column(), 0);
  const int row = document_->model()->addRow();
  const QModelIndex at = document_->model()->index(row, column);
  table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  table_->scrollTo(at);
}

void MainWindow::paste(const QString& text) {
  const QModelIndex at = table_->currentIndex();
  const PasteOutcome outcome = document_->paste(text, at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
  if (outcome.message.isEmpty()) return;
  if (outcome.refused)
    showReason(outcome.message);
  else
    statusBar()->showMessage(outcome.message);
  if (outcome.row >= 0) {
    // The table goes to the reading pasted.
    const QModelIndex pasted = document_->model()->index(outcome.row, at.isValid() ? at.column() : 0);
    table_->selectionModel()->setCurrentIndex(pasted, QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(pasted);
  }
}

void MainWindow::copySelection() {
  const QString text = document_->model()->blockText(table_->selectionModel()->selectedIndexes());
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void MainWindow::cutTriggered() {
  copySelection();
  document_->model()->clearCells(table_->selectionModel()->selectedIndexes());
}

void MainWindow::clearCellsTriggered() { document_->model()->clearCells(table_->selectionModel()->selectedIndexes()); }

void MainWindow::deleteRowsTriggered() {
  QList<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) rows << index.row();
  if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
  document_->model()->deleteRows(rows);
}

// --- file commands ---

void MainWindow::askForNewSheet() {
  // A new sheet needs its file first: every reading is written to it at once.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dialog(this, tr("New Readings Sheet"), folder, tr(kSheetFilter));
  dialog.setObjectName(QStringLiteral("newSheetDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(tr("readings.csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  document_->create(dialog.selectedFiles().front());
}

void MainWindow::openTriggered() {
  const QString folder = document_->isOpen() ? QFileInfo(document_->path()).absolutePath()
                                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Readings Sheet"), folder, tr(kSheetFilter));
  if (!path.isEmpty()) document_->open(path);
}

void MainWindow::saveAsTriggered() {
  if (!document_->isOpen()) return;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save Readings Sheet As"),
                                                    QFileInfo(document_->path()).absolutePath(), tr(kSheetFilter));
  if (!path.isEmpty()) document_->saveAs(path);
}

void MainWindow::exportReportTriggered() {
  if (!document_->isOpen()) return;
  const QFileInfo sheet(document_->path());
  const QString suggested = sheet.absoluteDir().filePath(sheet.completeBaseName() + QStringLiteral(".pdf"));
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Report"), suggested, tr("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // The report of the sheet as it stands, even when its fit is still on the way.
  const analysis::Sheet readings = document_->sheet();
  QString error;
  if (!WriteReportPdf(path, readings, analysis::FitSheet(readings), &error))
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
  const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) || filter.contains(QStringLiteral("svg"));
  const bool ok = svg ? plot_->exportSvg(path) : plot_->exportPng(path);
  if (!ok) showProblem(tr("Plot not written"), tr("%1 could not be written.").arg(path));
}

void MainWindow::printTriggered() {
  if (!document_->isOpen()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(ReportPageSize());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const analysis::Sheet sheet = document_->sheet();
  PrintReport(&printer, sheet, analysis::FitSheet(sheet));
}

// --- the window's place ---

void MainWindow::placeWindow() {
  const QByteArray kept = settings_->value(kGeometryKey).toByteArray();
  if (!kept.isEmpty() && restoreGeometry(kept)) {
    restoreState(settings_->value(kStateKey).toByteArray());
    mainSplit_->restoreState(settings_->value(kMainSplitKey).toByteArray());
    rightSplit_->restoreState(settings_->value(kRightSplitKey).toByteArray());
    return;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect first = FirstWindowFrame(screen->availableGeometry());
  // The frame (title bar and borders) counts in the room taken, once known.
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  resize(first.width() - frame.width(), first.height() - frame.height());
  move(first.topLeft());
  divideWindow(first.width() - frame.width(), first.height() - frame.height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  settings_->setValue(kGeometryKey, saveGeometry());
  settings_->setValue(kStateKey, saveState());
  settings_->setValue(kMainSplitKey, mainSplit_->saveState());
  settings_->setValue(kRightSplitKey, rightSplit_->saveState());
  settings_->sync();
  QMainWindow::closeEvent(event);
}

}  // namespace notebook
