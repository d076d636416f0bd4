/*
 * Shows one group's sheet in a window that is built once and can be filled again. The constructor
 * puts a read-only proxy between the sheet model and the table and couples the table's current row
 * with the plot's. setGroup loads the sheet into the model, takes it back out and fits and checks
 * that copy, so table, plot, results and suspect list agree on the rows. markStale changes the
 * title and heading until the next setGroup.
 */
#include "classview/groupwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include "analysis/sheetnotes.h"
#include "notebook/moontext.h"
#include "notebook/plotview.h"
#include "notebook/resultsview.h"
#include "notebook/sheetmodel.h"

namespace classview {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// The sheet's table as it is, with no cell editable.
class ReadOnlyProxy : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
  }
  // Refuses writes made from code too, which need not look at the flags.
  bool setData(const QModelIndex&, const QVariant&, int) override { return false; }
};

}  // namespace

GroupWindow::GroupWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("groupWindow"));
  // Closing hides the window and keeps the object, so it can be shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  undo_ = new QUndoStack(this);
  model_ = new notebook::SheetModel(undo_, this);
  auto* proxy = new ReadOnlyProxy(this);
  proxy->setSourceModel(model_);

  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("groupTable"));
  table_->setModel(proxy);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  plot_ = new notebook::PlotView;
  results_ = new notebook::ResultsView;
  heading_ = new QLabel;
  heading_->setObjectName(QStringLiteral("groupHeading"));
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  suspects_ = new QLabel;
  suspects_->setObjectName(QStringLiteral("groupSuspects"));
  suspects_->setWordWrap(true);
  suspects_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(plot_);
  right->addWidget(results_);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(table_);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  // The table wide enough for each reading beside the sky's value.
  split->setSizes({640, 560});

  auto* centre = new QWidget;
  auto* layout = new QVBoxLayout(centre);
  layout->addWidget(heading_);
  layout->addWidget(split, 1);
  layout->addWidget(suspects_);
  setCentralWidget(centre);

  compareAction_ = new QAction(tr("&Compare with the Sky"), this);
  compareAction_->setObjectName(QStringLiteral("compareAction"));
  compareAction_->setCheckable(true);
  compareAction_->setChecked(true);
  compareAction_->setToolTip(tr("Each reading beside the sky's value and the difference; suspects marked"));
  // Connected after setChecked(true), so that call does not run the handler; setGroup passes the
  // state to the model itself. The model switches first because the widths are measured from what
  // the cells then show.
  connect(compareAction_, &QAction::toggled, this, [this](bool on) {
    model_->setShowCheck(on);
    if (on)
      for (int c = notebook::kIoColumn; c <= notebook::kCallistoColumn; ++c) table_->resizeColumnToContents(c);
  });
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(compareAction_);
  QAction* close = new QAction(tr("&Close"), this);
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  view->addSeparator();
  view->addAction(close);

  connect(plot_, &notebook::PlotView::rowClicked, this, &GroupWindow::selectRow);
  // setModel gives the table a new selection model, so this has to come after it. The proxy keeps
  // the row order, so the row number needs no mapping for the plot.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { plot_->selectRow(current.isValid() ? current.row() : -1); });
  resize(1240, 760);
}

GroupWindow::~GroupWindow() = default;

// Answers a click in the plot: the table's current row moves, and the currentRowChanged connection
// hands the row back to the plot. A row outside the table, such as -1, changes nothing.
void GroupWindow::selectRow(int row) {
  if (row < 0 || row >= table_->model()->rowCount()) return;
  table_->selectRow(row);
  table_->scrollTo(table_->model()->index(row, 0));
}

// Replaces what the window shows and clears the stale mark. group.fit and group.check are not
// read: both are made again below from the table's copy of the sheet.
void GroupWindow::setGroup(const GroupSheet& group) {
  fileName_ = Text(group.fileName);
  setWindowTitle(tr("%1 \u2014 group view (read-only)").arg(fileName_));
  QString heading = QStringLiteral("<b>%1</b>").arg(fileName_.toHtmlEscaped());
  if (!group.names.empty()) heading += QStringLiteral(" \u2014 ") + Text(group.names).toHtmlEscaped();
  if (!group.table.empty()) heading += QStringLiteral(" \u2014 ") + tr("table %1").arg(Text(group.table).toHtmlEscaped());
  heading += QStringLiteral(" <i>(%1)</i>").arg(tr("read-only"));
  // Kept without the mark, so a second markStale replaces the first mark instead of adding to it.
  headingText_ = heading;
  stale_ = false;
  heading_->setText(heading);

  model_->setSheet(group.sheet);
  // The table numbers the rows by the lines they have in its own layout; the
  // fit's and the check's lines are taken from the sheet as the table holds it.
  const analysis::Sheet shown = model_->sheet();
  const GroupSheet checked = GroupOfSheet(shown, group.fileName);
  std::array<std::vector<int>, analysis::kMoonCount> outliers;
  // A moon missing from the fit keeps an empty list, so no lines of an earlier group are passed on
  // for it.
  for (const analysis::MoonFit& f : checked.fit.moons) outliers[analysis::MoonIndex(f.moon)] = f.outlierLines;
  model_->setOutliers(outliers);
  model_->setCheck(checked.check);
  model_->setShowCheck(compareAction_->isChecked());
  plot_->setSheet(shown);
  plot_->setFit(checked.fit);
  // The students' own curves, as their sheet keeps them (`# hand fit` notes).
  for (analysis::Moon moon : analysis::kAllMoons) plot_->setHandCurve(moon, std::nullopt);
  // The curves were cleared just before, so a moon without a note does not keep the curve of the
  // group shown earlier.
  for (const analysis::HandFitNote& note : analysis::HandFitNotes(shown)) plot_->setHandCurve(note.moon, note.wave);
  results_->setFit(checked.fit, shown);

  QStringList lines;
  for (const analysis::CheckEntry& e : checked.check) {
    if (!e.suspect) continue;
    const int row = model_->rowOfLine(e.line);
    // Suspects are told by table row counted from 1, so index 4 reads "row 5"; the refused cells
    // below are told by their line in the sheet as passed in.
    lines << tr("row %1 %2: %3").arg(row + 1).arg(notebook::MoonText(e.moon), Text(*e.suspect));
  }
  QString text = lines.isEmpty() ? tr("No reading disagrees with the sky.")
                                 : tr("Suspect readings (%1): %2").arg(lines.size()).arg(lines.join(QStringLiteral("; ")));
  if (!group.sheet.refused.empty()) {
    QStringList cells;
    for (const analysis::RefusedCell& cell : group.sheet.refused)
      cells << tr("line %1, %2: \"%3\"").arg(cell.line).arg(Text(cell.column), Text(cell.text));
    text += QLatin1Char('\n') + tr("Cells that do not read, kept as written and not used (%1): %2")
                                    .arg(cells.size())
                                    .arg(cells.join(QStringLiteral("; ")));
  }
  suspects_->setText(text);
  if (compareAction_->isChecked())
    for (int c = notebook::kIoColumn; c <= notebook::kCallistoColumn; ++c) table_->resizeColumnToContents(c);
}

// The reason is set into two texts and must read on from "the file": "was removed" gives "Shown as
// last read: the file was removed." The table, plot and results are left alone.
void GroupWindow::markStale(const QString& why) {
  stale_ = true;
  setWindowTitle(tr("%1 \u2014 group view (read-only; %2)").arg(fileName_, why));
  heading_->setText(headingText_ + QStringLiteral(" <b style=\"color:#b00000\">%1</b>")
                                       .arg(tr("Shown as last read: the file %1.").arg(why).toHtmlEscaped()));
}

QString GroupWindow::suspectsText() const { return suspects_->text(); }

}  // namespace classview
