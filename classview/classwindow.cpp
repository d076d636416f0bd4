/*
 * Joins the class folder to what the instructor sees and does. Data runs from the folder through
 * the table model and a sorting proxy to the table, and straight from the folder to the result
 * plot and the status bar; the folder's signals keep them up to date. Clicks and keys run the
 * other way: a view row is mapped back through the proxy to a file name, and the name is looked up
 * in the folder again. Group windows are kept by file name in a map of guarded pointers, so one
 * that has been deleted reads as null. Both exports check their target against the folder's sheets
 * before writing.
 */
#include "classview/classwindow.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "classview/classcsv.h"
#include "classview/classfolder.h"
#include "classview/classreport.h"
#include "classview/classresultview.h"
#include "classview/classtablemodel.h"
#include "classview/groupwindow.h"
#include "classview/helptext.h"

namespace classview {

// The order counts: the model needs the folder, the proxy the model and the table the proxy, and
// the widgets must exist before signals are connected to them.
ClassWindow::ClassWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("classWindow"));
  folder_ = new ClassFolder(this);
  model_ = new ClassTableModel(folder_, this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  // Without this the proxy would sort by the shown text and not by the model's raw numbers.
  sorted_->setSortRole(ClassTableModel::SortRole);

  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("classTable"));
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(ClassTableModel::kFileColumn, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->verticalHeader()->hide();
  result_ = new ClassResultView;

  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(result_);
  split->addWidget(table_);
  // Spare height is shared two parts to the plot and three to the table.
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  setCentralWidget(split);
  buildMenus();

  connect(folder_, &ClassFolder::changed, this, &ClassWindow::refresh);
  connect(folder_, &ClassFolder::skippedChanged, this, &ClassWindow::updateStatus);
  connect(folder_, &ClassFolder::groupChanged, this, &ClassWindow::groupChanged);
  // Connected to the signal before the removal, while the index still points at the group that is
  // going; afterwards it would name the next one or lie past the end. The window stays open with
  // its last data, marked as stale.
  connect(folder_, &ClassFolder::groupAboutToBeRemoved, this, [this](int index) {
    const QString name = QString::fromStdString(folder_->groups()[static_cast<std::size_t>(index)].fileName);
    auto it = groupWindows_.find(name);
    if (it != groupWindows_.end() && it->second) it->second->markStale(tr("was removed from the folder"));
  });
  // The index is in the table's sorted order, so it has to go through the proxy to reach the
  // model's row: the top row on screen may be any row of the folder.
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    openGroup(model_->fileName(sorted_->mapToSource(index).row()));
  });
  connect(result_, &ClassResultView::groupClicked, this, &ClassWindow::selectGroup);
  setWindowTitle(tr("Taldris class view"));
  // 1200 x 800, or less on a smaller screen, so that the status bar (which
  // names the files skipped) shows.
  QSize size(1200, 800);
  // On a screen with 1280 x 720 available, nine tenths are 1152 x 648, and the window takes that
  // size.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  // The keys go to the table: arrows choose a group, Enter opens it.
  table_->setFocus();
  // Where the platform also activates a row on a double click, openGroup() runs twice; the second
  // call finds the window already there and only raises it.
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    openGroup(model_->fileName(sorted_->mapToSource(index).row()));
  });
  // Fills the plot and the status bar once by hand, before any signal from the folder.
  refresh();
}

// Nothing is deleted by hand: the folder, model, proxy and group windows have this window as
// parent, and the table and plot belong to the splitter.
ClassWindow::~ClassWindow() = default;

void ClassWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* open = file->addAction(tr("&Open Class Folder\u2026"), this, &ClassWindow::chooseFolder);
  open->setShortcut(QKeySequence::Open);
  file->addAction(tr("Export Class Table as &CSV\u2026"), this, &ClassWindow::exportCsv);
  file->addAction(tr("Export Class &Report\u2026"), this, &ClassWindow::exportReport);
  file->addSeparator();
  // Closes every window and not just this one, so open group windows get their close event as
  // well.
  QAction* quit = file->addAction(tr("&Quit"), qApp, &QApplication::closeAllWindows);
  quit->setShortcut(QKeySequence::Quit);
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&Instructor's Guide"), this, &ClassWindow::showHelp);
  help->addAction(tr("&About"), this, [this] {
    QMessageBox::about(this, tr("About the class view"),
                       tr("Taldris class view %1\nEvery group's readings sheet of a folder, side by side.")
                           .arg(QApplication::applicationVersion()));
  });
}

// A path that does not open returns before the watching, the title and the column widths are
// touched. The widths are fitted after open(), when there are rows to measure.
bool ClassWindow::openFolder(const QString& path) {
  if (!folder_->open(path)) return false;
  folder_->setWatching(true);
  setWindowTitle(tr("%1 \u2014 Taldris class view").arg(folder_->folder()));
  table_->resizeColumnsToContents();
  // A long list of warnings or a long message keeps to a width the other
  // columns leave room for; its tooltip and a wider column show the rest.
  const int widest = table_->fontMetrics().averageCharWidth() * 40;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (table_->columnWidth(c) > widest) table_->setColumnWidth(c, widest);
  return true;
}

void ClassWindow::refresh() {
  result_->setGroups(folder_->groups(), folder_->result());
  updateStatus();
}

// Any group that is not a sheet counts as one that does not read. The message has no time limit,
// so it stays until another replaces it, such as the one openGroup() shows for a broken file.
void ClassWindow::updateStatus() {
  int sheets = 0, broken = 0;
  for (const GroupSheet& g : folder_->groups()) (g.kind == FileKind::Sheet ? sheets : broken)++;
  QString text = tr("%n sheet(s)", nullptr, sheets);
  if (broken > 0) text += tr(", %n that do(es) not read", nullptr, broken);
  if (!folder_->skipped().isEmpty())
    text += QStringLiteral("; ") + tr("skipped, not a readings sheet: %1").arg(folder_->skipped().join(QStringLiteral(", ")));
  statusBar()->showMessage(text);
}

// Passes a changed file on to its window, if one is open. It uses find() because the map's []
// would add an empty entry for each changed file. A file that no longer reads leaves the window's
// last data in place and only marks it.
void ClassWindow::groupChanged(int index) {
  const GroupSheet& g = folder_->groups()[static_cast<std::size_t>(index)];
  auto it = groupWindows_.find(QString::fromStdString(g.fileName));
  if (it == groupWindows_.end() || !it->second) return;
  if (g.kind == FileKind::Sheet)
    it->second->setGroup(g);
  else
    it->second->markStale(tr("no longer reads (%1)").arg(QString::fromStdString(g.error)));
}

GroupWindow* ClassWindow::openGroup(const QString& fileName) {
  const int index = folder_->indexOf(fileName);
  if (index < 0) return nullptr;
  const GroupSheet& g = folder_->groups()[static_cast<std::size_t>(index)];
  if (g.kind != FileKind::Sheet) {
    statusBar()->showMessage(tr("%1 does not read: %2").arg(fileName, QString::fromStdString(g.error)));
    return nullptr;
  }
  // A reference into the map: for a new name [] adds a null pointer, and the assignment below
  // stores the window in the map itself.
  QPointer<GroupWindow>& window = groupWindows_[fileName];
  if (!window) {
    window = new GroupWindow(this);
    // Having a parent ties the window's life to this one; the flag keeps it a window of its own.
    // It is set before show(), since changing a shown widget's flags hides it.
    window->setWindowFlag(Qt::Window);
    window->setGroup(g);
  }
  // All three calls are needed for a window that is already open but behind others: show() alone
  // would not bring it forward.
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// The opposite way to openGroup(): the folder's index is a model row and must be mapped to the
// table's sorted row before it is selected. A name no longer in the folder is ignored.
void ClassWindow::selectGroup(const QString& fileName) {
  const int index = folder_->indexOf(fileName);
  if (index < 0) return;
  const QModelIndex at = sorted_->mapFromSource(model_->index(index, 0));
  table_->selectRow(at.row());
  table_->scrollTo(at);
}

void ClassWindow::chooseFolder() {
  const QString path = QFileDialog::getExistingDirectory(this, tr("Open Class Folder"), folder_->folder());
  // An empty path means the dialog was cancelled, and the present folder stays open.
  if (!path.isEmpty()) openFolder(path);
}

void ClassWindow::exportCsv() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Class Table"), QStringLiteral("class.csv"),
                                                    tr("CSV files (*.csv)"));
  if (path.isEmpty() || refuseGroupFile(path)) return;
  const std::string text = ClassCsv(folder_->groups());
  QSaveFile file(path);
  // The first step to fail ends the chain. QSaveFile writes to a temporary file and replaces the
  // target only in commit(), so a failed export leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    QMessageBox::warning(this, tr("Export Class Table"), tr("Cannot write %1: %2").arg(path, file.errorString()));
}

void ClassWindow::exportReport() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Export Class Report"), QStringLiteral("class-report.pdf"),
                                                    tr("PDF files (*.pdf)"));
  if (path.isEmpty() || refuseGroupFile(path)) return;
  QString error;
  // The writer puts its reason into error, which is shown as it stands.
  if (!WriteClassReportPdf(path, folder_->folder(), folder_->groups(), folder_->skipped(), &error))
    QMessageBox::warning(this, tr("Export Class Report"), error);
}

// The save dialog asks before overwriting but lets the user agree, so this test comes after it and
// cannot be overruled. True means the caller must stop.
bool ClassWindow::refuseGroupFile(const QString& path) {
  if (!folder_->isGroupFile(path)) return false;
  QMessageBox::warning(this, tr("Export"),
                       tr("%1 is a group's sheet. The class view never writes a group's sheet: choose another name.")
                           .arg(QFileInfo(path).fileName()));
  return true;
}

// The guide is not modal: show() returns at once and the class view stays usable beside it. Each
// call makes a new dialog, which deletes itself when closed.
void ClassWindow::showHelp() {
  auto* dialog = new QDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("Instructor's Guide"));
  auto* text = new QPlainTextEdit(QString::fromUtf8(InstructorHelp()));
  text->setReadOnly(true);
  text->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The Close button has the reject role, so its click arrives as rejected().
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  dialog->resize(640, 560);
  dialog->show();
}

}  // namespace classview
