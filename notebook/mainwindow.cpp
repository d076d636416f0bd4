#include "notebook/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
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
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

#include "notebook/handfitpanel.h"
#include "notebook/moontext.h"
#include "notebook/resultsview.h"
#include "notebook/sheetmodel.h"
#include "notebook/sheettableview.h"

#include <QPrintDialog>
#include <QPrinter>

#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "notebook/report.h"

namespace notebook {
namespace {

constexpr int kRecentFileCount = 8;
// The window's size on its first start, where the screen has room.
constexpr int kFirstWidth = 1000;
constexpr int kFirstHeight = 720;
constexpr int kMinimumBesideWidth = 640;  // narrower than this beside the exercise: overlap it

const char* const kGeometryKey = "window/geometry";
const char* const kStateKey = "window/state";
const char* const kMainSplitKey = "window/tableAndPlot";
const char* const kRightSplitKey = "window/plotAndResults";
const char* const kRecentKey = "files/recent";
const char* const kShowFitKey = "view/showFit";
const char* const kCompareKey = "view/compareWithSky";
const char* const kSheetFilter = "Readings sheets (*.csv);;All files (*)";

// How to use the notebook, shown by Help > How to Use the Notebook.
const char* const kHowToHtml = R"(
<h2>How to use the Taldris Notebook</h2>
<p>The notebook is your group's readings sheet. Type each reading as you take it in the telescope view;
every cell you enter is saved at once, so nothing is lost if the computer stops.</p>
<h3>Starting</h3>
<p><b>File &gt; New</b> asks where to keep the sheet and starts it with one row. <b>File &gt; Open</b> opens a
sheet you or your instructor kept before; any spreadsheet can open the same file.
Type your names and your table number at the top.</p>
<h3>Typing readings</h3>
<ul>
<li>One row per instant: the date (<tt>1992-12-16</tt>), the time in UT (<tt>00:00</tt> or
<tt>06:30:00</tt>) and each moon's distance from Jupiter's centre in Jupiter diameters, as the readout
shows it.</li>
<li>East (left in the view) is negative, west positive: <tt>-1.84</tt> or <tt>1.84E</tt>, <tt>2.05</tt> or
<tt>2.05W</tt>. Type <tt>hidden</tt> when the moon is behind the disc, and leave the cell empty when you
could not see it. Type <tt>cloudy</tt> in the Sky column on a cloudy night.</li>
<li><b>Enter</b> goes down, <b>Tab</b> goes right. Enter on the last row, or <b>Edit &gt; Add Row</b>,
starts a new row with the next instant filled in.</li>
<li>A cell that cannot be read is not taken: it turns red, the reason shows under the table and the
former value stays. <b>Edit &gt; Undo</b> takes back any change.</li>
<li>In the telescope view, <b>Ctrl+C</b> copies the reading under the crosshair; <b>Paste</b> here puts
it into the row of that instant and the moon's column.</li>
<li>Cells copied from a spreadsheet paste as a block.</li>
</ul>
<h3>Finding the orbits</h3>
<p>Each moon's readings make a wave on the plot. On the <b>Fit by Hand</b> tab choose a moon and move the
amplitude, period and T-zero (a time when the moon passes Jupiter's centre going from east to west)
until your curve runs through the points: the smaller the RMS residual, the better. <b>Best Fit</b>
then refines your values.</p>
<p>The results give each moon's period, its orbital radius and the mass of Jupiter from Kepler's third
law, <i>M</i> = <i>a</i>&sup3; / <i>P</i>&sup2; (AU, years, solar masses), with uncertainties, and the mean
over the moons beside the accepted value. Read the warnings: readings too far apart can make a moon's
period look longer than it is (an alias).</p>
<h3>Handing in</h3>
<p><b>File &gt; Export Report</b> writes the lab report as a PDF; <b>File &gt; Print</b> prints it.</p>
)";

QString ColumnTitle(const SheetModel* model, int column) {
  return model->headerData(column, Qt::Horizontal).toString();
}

}  // namespace

MainWindow::MainWindow(QSettings* settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), undo_(new QUndoStack(this)), model_(new SheetModel(undo_, this)),
      fit_(new FitRunner(this)) {
  setObjectName(QStringLiteral("notebookWindow"));
  buildActions();
  buildMenus();
  buildCentre();
  bindParts();
  updateTitle();
  setWritesStopped(false);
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
  newAction_ = make(tr("&New…"), QKeySequence::New, &MainWindow::newTriggered);
  openAction_ = make(tr("&Open…"), QKeySequence::Open, &MainWindow::openTriggered);
  saveAsAction_ = make(tr("Save &As…"), QKeySequence::SaveAs, &MainWindow::saveAsTriggered);
  exportReportAction_ = make(tr("Export &Report…"), QKeySequence(tr("Ctrl+E")), &MainWindow::exportReportTriggered);
  exportPlotAction_ = make(tr("Export P&lot…"), QKeySequence(tr("Ctrl+Shift+E")), &MainWindow::exportPlotTriggered);
  printAction_ = make(tr("&Print…"), QKeySequence::Print, &MainWindow::printTriggered);
  quitAction_ = make(tr("&Quit"), QKeySequence::Quit, &QWidget::close);

  undoAction_ = undo_->createUndoAction(this, tr("&Undo"));
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_ = undo_->createRedoAction(this, tr("&Redo"));
  redoAction_->setShortcut(QKeySequence::Redo);
  cutAction_ = make(tr("Cu&t"), QKeySequence::Cut, &MainWindow::cutTriggered);
  copyAction_ = make(tr("&Copy"), QKeySequence::Copy, &MainWindow::copySelection);
  pasteAction_ = make(tr("&Paste"), QKeySequence::Paste,
                      [this] { paste(QGuiApplication::clipboard()->text()); });
  addRowAction_ = make(tr("&Add Row"), QKeySequence(tr("Ctrl+Return")), [this] { addRow(); });
  deleteRowAction_ = make(tr("&Delete Row"), QKeySequence(tr("Ctrl+-")), &MainWindow::deleteRowsTriggered);
  clearAction_ = make(tr("Clear Cells"), QKeySequence::Delete, &MainWindow::clearCellsTriggered);

  showFitAction_ = new QAction(tr("Show &Fit"), this);
  showFitAction_->setCheckable(true);
  showFitAction_->setChecked(settings_->value(kShowFitKey, true).toBool());
  compareAction_ = new QAction(tr("&Compare with the Sky"), this);
  compareAction_->setCheckable(true);
  compareAction_->setChecked(settings_->value(kCompareKey, false).toBool());

  howToAction_ = make(tr("&How to Use the Notebook"), QKeySequence::HelpContents, &MainWindow::howToTriggered);
  aboutAction_ = make(tr("&About"), QKeySequence(), &MainWindow::aboutTriggered);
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
  view->addAction(compareAction_);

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
  connect(reload, &QPushButton::clicked, this, &MainWindow::reloadSheet);
  connect(saveAs, &QPushButton::clicked, this, &MainWindow::saveAsTriggered);
  layout->addWidget(conflictBar_);

  // The group: names and table number, kept as the sheet's notes.
  auto* group = new QHBoxLayout;
  namesEdit_ = new QLineEdit;
  namesEdit_->setPlaceholderText(tr("first student; second student; …"));
  tableNumberEdit_ = new QLineEdit;
  tableNumberEdit_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  group->addWidget(new QLabel(tr("Names:")));
  group->addWidget(namesEdit_, 1);
  group->addWidget(new QLabel(tr("Table:")));
  group->addWidget(tableNumberEdit_);
  layout->addLayout(group);
  connect(namesEdit_, &QLineEdit::editingFinished, this, [this] { model_->setGroupNames(namesEdit_->text()); });
  connect(tableNumberEdit_, &QLineEdit::editingFinished, this,
          [this] { model_->setTableNumber(tableNumberEdit_->text()); });

  auto* split = new QSplitter(Qt::Horizontal);
  split->setObjectName(QStringLiteral("mainSplitter"));
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  table_ = new SheetTableView;
  table_->setModel(model_);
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
  divideWindow(kFirstWidth, kFirstHeight);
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
  connect(model_, &SheetModel::sheetChanged, this, &MainWindow::sheetChanged);
  connect(model_, &SheetModel::cellRefused, this, &MainWindow::cellRefused);
  connect(fit_, &FitRunner::finished, this, &MainWindow::fitFinished);
  connect(table_, &SheetTableView::rowWanted, this, &MainWindow::addRow);
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::currentCellChanged);
  // Delete empties the chosen cells while the table itself has the focus.
  clearAction_->setShortcutContext(Qt::WidgetShortcut);
  table_->addAction(clearAction_);

  connect(showFitAction_, &QAction::toggled, this, [this](bool show) {
    settings_->setValue(kShowFitKey, show);
    results_->setShowFit(show);
    handFit_->setShowFit(show);
    plot_->setShowFit(show);
    showPeriodogramTab(show);
  });
  connect(compareAction_, &QAction::toggled, this, [this](bool on) {
    settings_->setValue(kCompareKey, on);
    model_->setShowCheck(on);
    checkColumnsSized_ = false;
    if (!on) setDefaultColumnWidths();
    submitFit();
  });
  results_->setShowFit(showFitAction_->isChecked());
  handFit_->setShowFit(showFitAction_->isChecked());
  model_->setShowCheck(compareAction_->isChecked());
  plot_->setShowFit(showFitAction_->isChecked());
  showPeriodogramTab(showFitAction_->isChecked());
  connect(handFit_, &HandFitPanel::handCurveChanged, plot_, &PlotView::setHandCurve);
  connect(plot_, &PlotView::rowClicked, this, [this](int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const int column = std::max(table_->currentIndex().column(), 0);
    table_->setCurrentIndex(model_->index(row, column));
    table_->scrollTo(model_->index(row, column));
  });
  connect(handFit_, &HandFitPanel::moonChanged, this, [this](analysis::Moon moon) { showPeriodogram(moon); });
}

// --- the sheet and its file ---

void MainWindow::setDocument(const QString& path, const analysis::Sheet& sheet, const QByteArray& bytes) {
  loading_ = true;
  RemoveLeftoverTemporaries(path);
  file_ = SheetFile(path);
  file_.adopt(bytes);
  model_->setSheet(sheet);
  undo_->clear();
  loading_ = false;
  setWritesStopped(false);
  table_->setEnabled(true);
  reasonLabel_->clear();
  rememberRecent(path);
  updateTitle();
  updateGroupFields(true);
  table_->setFocus();
  if (model_->rowCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
  sheetChanged();
}

bool MainWindow::openSheet(const QString& path) {
  const analysis::SheetReadResult read = analysis::ReadSheetFile(QFile::encodeName(path).toStdString());
  if (!read.sheet) {
    showProblem(tr("Not a readings sheet"),
                tr("%1 is not opened: it is not a readings sheet.\n\n%2")
                    .arg(QFileInfo(path).fileName(), QString::fromStdString(read.error.Text())));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showProblem(tr("Cannot open"), tr("%1 cannot be read: %2").arg(path, file.errorString()));
    return false;
  }
  setDocument(path, *read.sheet, file.readAll());
  const int rows = model_->rowCount();
  statusBar()->showMessage(rows == 1 ? tr("Opened %1: 1 row.").arg(path) : tr("Opened %1: %2 rows.").arg(path).arg(rows));
  return true;
}

bool MainWindow::newSheet(const QString& path) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: ", "# table: "};
  analysis::Reading first{};
  sheet.rows.push_back(first);
  // The first row's instant: today at 0 h UT, as Add Row gives an empty sheet.
  {
    SheetModel scratch(nullptr);
    const int row = scratch.addRow();
    sheet.rows.front().instant = scratch.readings()[size_t(row)].instant;
  }
  const QByteArray bytes = QByteArray::fromStdString(analysis::SheetText(sheet));
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    showProblem(tr("Cannot create the sheet"), error);
    return false;
  }
  setDocument(path, sheet, bytes);
  statusBar()->showMessage(tr("Started %1. Every reading you enter is saved at once.").arg(path));
  return true;
}

bool MainWindow::saveSheetAs(const QString& path) {
  const QByteArray bytes = QByteArray::fromStdString(analysis::SheetText(model_->sheet()));
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    showProblem(tr("Cannot save"), error);
    return false;
  }
  file_ = SheetFile(path);
  file_.adopt(bytes);
  setWritesStopped(false);
  rememberRecent(path);
  updateTitle();
  statusBar()->showMessage(tr("Saved as %1; every change now goes there.").arg(path));
  return true;
}

bool MainWindow::reloadSheet() {
  if (file_.isNull()) return false;
  const QString path = file_.path();
  return openSheet(path);
}

void MainWindow::sheetChanged() {
  if (loading_) return;
  writeNow();
  const analysis::Sheet sheet = model_->sheet();
  handFit_->setSheet(sheet);
  // The points at once; the fitted curves follow when the fit arrives.
  plot_->setSheet(sheet);
  fit_->submit(sheet, compareAction_->isChecked(), selectedMoon());
  updateGroupFields();
}

void MainWindow::submitFit() {
  if (file_.isNull()) return;
  fit_->submit(model_->sheet(), compareAction_->isChecked(), selectedMoon());
}

void MainWindow::writeNow() {
  if (file_.isNull() || writesStopped_) return;
  const QByteArray bytes = QByteArray::fromStdString(analysis::SheetText(model_->sheet()));
  if (bytes == file_.knownBytes() && !file_.changedOnDisk()) return;
  QString error;
  switch (file_.write(bytes, &error)) {
    case SheetFile::WriteResult::Written: break;
    case SheetFile::WriteResult::ChangedOnDisk:
      setWritesStopped(true, tr("%1 was changed by another program. The notebook writes nothing more to it: "
                                "reload it (what you typed since is dropped) or save your sheet under another "
                                "name (what you typed is kept).")
                                 .arg(QFileInfo(file_.path()).fileName()));
      break;
    case SheetFile::WriteResult::Failed:
      showProblem(tr("Not saved"), tr("The last change could not be saved: %1").arg(error));
      break;
  }
}

void MainWindow::setWritesStopped(bool stopped, const QString& why) {
  writesStopped_ = stopped;
  conflictBar_->setVisible(stopped);
  conflictLabel_->setText(why);
  if (stopped) {
    lastProblem_ = why;
    statusBar()->showMessage(why);
  }
  updateTitle();
}

void MainWindow::fitFinished(std::shared_ptr<const FitResults> results) {
  lastResults_ = results;
  std::array<std::vector<int>, analysis::kMoonCount> outliers;
  for (const auto& fit : results->report.moons) outliers[analysis::MoonIndex(fit.moon)] = fit.outlierLines;
  model_->setOutliers(outliers);
  if (results->checked) {
    model_->setCheck(results->check);
    if (compareAction_->isChecked() && !checkColumnsSized_) {
      // Room for the sky's values beside the readings.
      for (int c = kIoColumn; c <= kCallistoColumn; ++c) table_->resizeColumnToContents(c);
      checkColumnsSized_ = true;
    }
  }
  results_->setFit(results->report);
  handFit_->setFit(results->report);
  plot_->setFit(results->report);
  showPeriodogram(selectedMoon());
  emit resultsUpdated();
}

void MainWindow::showPeriodogram(analysis::Moon moon) {
  if (!lastResults_) return;
  if (shownPeriodogramMoon_ == moon && shownPeriodogramGeneration_ == lastResults_->generation) return;
  // The worker computed the periodogram of the moon chosen when the sheet
  // was handed in; another moon's is computed here, once per result.
  if (lastResults_->periodogramMoon == moon)
    periodogram_->setPeriodogram(lastResults_->periodogram, MoonText(moon), PlotView::moonColor(moon));
  else
    periodogram_->setPeriodogram(analysis::ComputePeriodogram(lastResults_->sheet, moon), MoonText(moon),
                                 PlotView::moonColor(moon));
  shownPeriodogramMoon_ = moon;
  shownPeriodogramGeneration_ = lastResults_->generation;
}

analysis::Moon MainWindow::selectedMoon() const {
  if (auto moon = MoonOfColumn(table_->currentIndex().column())) return *moon;
  return handFit_->moon();
}

void MainWindow::cellRefused(int row, int column, const QString& why) {
  const QString text = tr("Row %1, %2: not taken, %3. The former value stays.")
                           .arg(row + 1)
                           .arg(ColumnTitle(model_, column), why);
  reasonLabel_->setText(text);
  statusBar()->showMessage(text);
}

void MainWindow::currentCellChanged() {
  const QModelIndex at = table_->currentIndex();
  if (!at.isValid()) return;
  const QString why = model_->refusal(at.row(), at.column());
  if (!why.isEmpty()) {
    reasonLabel_->setText(tr("Row %1, %2: not taken, %3. The former value stays.")
                              .arg(at.row() + 1)
                              .arg(ColumnTitle(model_, at.column()), why));
  }
  plot_->selectRow(at.row());
  if (auto moon = MoonOfColumn(at.column())) showPeriodogram(*moon);
}

QString MainWindow::reasonText() const { return reasonLabel_->text(); }

void MainWindow::showProblem(const QString& title, const QString& text) {
  lastProblem_ = text;
  statusBar()->showMessage(text);
  if (problemBox_) problemBox_->close();
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("problemBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  problemBox_ = box;
  box->open();
}

void MainWindow::updateTitle() {
  const QString name = file_.isNull() ? tr("No sheet") : QFileInfo(file_.path()).fileName();
  setWindowTitle(tr("%1 — Taldris Notebook").arg(name));
  setWindowFilePath(file_.path());
}

void MainWindow::updateGroupFields(bool force) {
  // A field the user is typing in is left alone until they leave it.
  auto show = [force](QLineEdit* edit, const QString& value) {
    if (edit->text() == value || (!force && edit->hasFocus() && edit->isModified())) return;
    edit->setText(value);
  };
  show(namesEdit_, model_->groupNames());
  show(tableNumberEdit_, model_->tableNumber());
}

void MainWindow::rememberRecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList recent = settings_->value(kRecentKey).toStringList();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentFileCount) recent.removeLast();
  settings_->setValue(kRecentKey, recent);
  rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = settings_->value(kRecentKey).toStringList();
  for (const QString& path : recent) {
    QAction* a = recentMenu_->addAction(QFileInfo(path).fileName());
    a->setToolTip(path);
    connect(a, &QAction::triggered, this, [this, path] { openSheet(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// --- editing ---

void MainWindow::addRow(int column) {
  if (file_.isNull()) return;
  if (column < 0) column = std::max(table_->currentIndex().column(), 0);
  const int row = model_->addRow();
  const QModelIndex at = model_->index(row, column);
  table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  table_->scrollTo(at);
}

void MainWindow::paste(const QString& text) {
  if (file_.isNull() || text.isEmpty()) return;
  const QModelIndex at = table_->currentIndex();
  QString why;
  if (SheetModel::isViewLines(text)) {
    int row = -1;
    if (!model_->pasteViewLines(text, at.isValid() ? at.column() : -1, &why, &row)) {
      reasonLabel_->setText(tr("The reading was not pasted: %1.").arg(why));
      statusBar()->showMessage(reasonLabel_->text());
      return;
    }
    if (row >= 0) {
      const QModelIndex pasted = model_->index(row, at.isValid() ? at.column() : 0);
      table_->selectionModel()->setCurrentIndex(pasted, QItemSelectionModel::ClearAndSelect);
      table_->scrollTo(pasted);
    }
    statusBar()->showMessage(tr("Reading pasted."));
    return;
  }
  const int row = at.isValid() ? at.row() : model_->rowCount();
  const int column = at.isValid() ? at.column() : 0;
  const int refused = model_->pasteBlock(row, column, text, &why);
  if (refused > 0) {
    const QString message =
        refused == 1 ? tr("1 pasted cell not taken: %1. The former value stays.").arg(why)
                     : tr("%1 pasted cells not taken; the first: %2. The former values stay.").arg(refused).arg(why);
    reasonLabel_->setText(message);
    statusBar()->showMessage(message);
  } else {
    statusBar()->showMessage(tr("Pasted."));
  }
}

void MainWindow::copySelection() {
  const QString text = model_->blockText(table_->selectionModel()->selectedIndexes());
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void MainWindow::cutTriggered() {
  copySelection();
  model_->clearCells(table_->selectionModel()->selectedIndexes());
}

void MainWindow::clearCellsTriggered() { model_->clearCells(table_->selectionModel()->selectedIndexes()); }

void MainWindow::deleteRowsTriggered() {
  QList<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) rows << index.row();
  if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
  model_->deleteRows(rows);
}

// --- file commands ---

void MainWindow::newTriggered() {
  // A new sheet needs its file first: every reading is written to it at once.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dialog(this, tr("New Readings Sheet"), folder, tr(kSheetFilter));
  dialog.setObjectName(QStringLiteral("newSheetDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(tr("readings.csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  newSheet(dialog.selectedFiles().front());
}

void MainWindow::openTriggered() {
  const QString folder = file_.isNull() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                        : QFileInfo(file_.path()).absolutePath();
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Readings Sheet"), folder, tr(kSheetFilter));
  if (!path.isEmpty()) openSheet(path);
}

void MainWindow::saveAsTriggered() {
  if (file_.isNull()) return;
  const QString path = QFileDialog::getSaveFileName(this, tr("Save Readings Sheet As"),
                                                    QFileInfo(file_.path()).absolutePath(), tr(kSheetFilter));
  if (!path.isEmpty()) saveSheetAs(path);
}

void MainWindow::exportReportTriggered() {
  if (file_.isNull()) return;
  const QString suggested = QFileInfo(file_.path()).absoluteDir().filePath(QFileInfo(file_.path()).completeBaseName() +
                                                                           QStringLiteral(".pdf"));
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Report"), suggested, tr("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // The report of the sheet as it stands, even when its fit is still on the way.
  const analysis::Sheet sheet = model_->sheet();
  QString error;
  if (!writeReportPdf(path, sheet, analysis::FitSheet(sheet), &error))
    showProblem(tr("Report not written"), error);
  else
    statusBar()->showMessage(tr("Report written to %1.").arg(path));
}

void MainWindow::exportPlotTriggered() {
  if (file_.isNull()) return;
  QString filter;
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Plot"),
                                                    QFileInfo(file_.path()).absolutePath(),
                                                    tr("PNG picture (*.png);;SVG drawing (*.svg)"), &filter);
  if (path.isEmpty()) return;
  const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) || filter.contains(QStringLiteral("svg"));
  const bool ok = svg ? plot_->exportSvg(path) : plot_->exportPng(path);
  if (!ok) showProblem(tr("Plot not written"), tr("%1 could not be written.").arg(path));
}

void MainWindow::printTriggered() {
  if (file_.isNull()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(reportPageSize());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const analysis::Sheet sheet = model_->sheet();
  printReport(&printer, sheet, analysis::FitSheet(sheet));
}

void MainWindow::howToTriggered() {
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("How to Use the Notebook"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QTextBrowser;
  text->setHtml(QString::fromUtf8(kHowToHtml));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->resize(560, 600);
  dialog->show();
}

void MainWindow::aboutTriggered() {
  auto* box = new QMessageBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(tr("About the Taldris Notebook"));
  box->setText(tr("<b>Taldris Notebook</b> %1<br>The readings sheet of the Taldris laboratory: type your readings "
                  "of Jupiter's moons, fit their orbits and find Jupiter's mass by Kepler's third law.<br><br>"
                  "Free software under the GNU General Public License, version 3 or later.")
                   .arg(QCoreApplication::applicationVersion()));
  box->setStandardButtons(QMessageBox::Ok);
  box->open();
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
  const QRect free = screen->availableGeometry();
  int width = std::min(kFirstWidth, free.width());
  const int height = std::min(kFirstHeight, free.height());
  int x = free.left();
  if (free.width() - kExerciseWindowWidth >= kMinimumBesideWidth) {
    width = std::min(width, free.width() - kExerciseWindowWidth);
    x = free.left() + kExerciseWindowWidth;
  } else {
    x = std::max(free.left(), free.right() + 1 - width);  // as far right as it goes
  }
  // The frame (title bar and borders) counts in the room taken, once known.
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  resize(width - frame.width(), height - frame.height());
  move(x, free.top());
  divideWindow(width - frame.width(), height - frame.height());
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
