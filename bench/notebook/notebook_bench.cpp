// The notebook following a change, in process on the offscreen display:
// from a reading typed into the table (its keys and Enter, as a student
// types them) to the plot painted with the new fit, with the sheet written
// to disk on the way; and opening a big sheet to a usable window. The sheets
// hold the sky's own values every 6 hours (four readings a row); each
// iteration retypes one Io reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/sheet.h"
#include "notebook/mainwindow.h"
#include "notebook/plotchartview.h"
#include "notebook/plotview.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "notebook/sheettableview.h"
#include "tests/notebook/skysheet.h"

namespace {

namespace fs = std::filesystem;

// The sky's own values every 6 hours from 1993-01-05, written once per size.
fs::path SheetFile(const fs::path& folder, int rows) {
  const fs::path path = folder / ("sky-" + std::to_string(rows) + ".csv");
  if (!fs::exists(path)) {
    analysis::Sheet sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, 6, rows);
    sheet.notes = {"# names: Bench Mark", "# table: 1"};
    std::ofstream(path, std::ios::binary) << analysis::SheetText(sheet);
  }
  return path;
}

// A scratch folder for the run: the sheets (made once) and the settings.
const fs::path& Scratch() {
  static const fs::path folder = [] {
    char pattern[] = "/tmp/taldris-notebook-bench-XXXXXX";
    return fs::path(::mkdtemp(pattern) ? pattern : "");
  }();
  return folder;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Processes events until `done` or about `ms` milliseconds passed; false on the time out.
template <typename Done>
bool WaitUntil(Done done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// The notebook's window on a copy of a sky sheet of `rows` rows.
class Notebook {
 public:
  explicit Notebook(int rows)
      : settings_(QString::fromStdString((Scratch() / "notebook.ini").string()), QSettings::IniFormat),
        window_(&settings_) {
    const fs::path source = SheetFile(Scratch(), rows);
    path_ = Scratch() / ("group-" + std::to_string(rows) + ".csv");
    fs::copy_file(source, path_, fs::copy_options::overwrite_existing);
    window_.resize(1200, 800);
    window_.show();
    (void)QTest::qWaitForWindowExposed(&window_);
    document()->setPeriodogramMoon(analysis::Moon::Io);
    // The fitted curves drawn, so that every fit changes the plot.
    if (auto* showFit = window_.findChild<QAction*>(QStringLiteral("showFitAction"))) showFit->setChecked(true);
    QObject::connect(document(), &notebook::SheetDocument::resultsUpdated, [this] {
      ++results_;
      paintsAtResults_ = plotPaints_.paints;
    });
    plotViewport()->installEventFilter(&plotPaints_);
  }
  ~Notebook() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  notebook::SheetDocument* document() { return window_.document(); }
  notebook::SheetTableView* table() { return window_.findChild<notebook::SheetTableView*>(); }
  QWidget* plotViewport() {
    return window_.findChild<notebook::PlotView*>()->findChild<notebook::PlotChartView*>()->viewport();
  }
  QString path() const { return QString::fromStdString(path_.string()); }
  QWidget& window() { return window_; }
  int results() const { return results_; }
  int plotPaints() const { return plotPaints_.paints; }
  // The plot's paints when the latest results arrived (the window shows
  // them before this hears of them, and the plot's paint follows).
  int paintsAtResults() const { return paintsAtResults_; }

 private:
  QSettings settings_;
  notebook::MainWindow window_;
  fs::path path_;
  int results_ = 0;
  int paintsAtResults_ = 0;
  PaintCounter plotPaints_;
};

// Types `text` and Enter into the table's cell, key by key, each key to the
// widget that has the focus (the table, then the editor it opened).
void TypeIntoCell(notebook::SheetTableView* table, int row, int column, const QString& text) {
  table->setFocus();
  table->setCurrentIndex(table->model()->index(row, column));
  for (QChar c : text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : table;
    QTest::keyClick(target, c.toLatin1());
  }
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : table, Qt::Key_Return);
}

void TypedReadingToRefittedPlot(benchmark::State& state) {
  const int rows = int(state.range(0));
  Notebook notebook(rows);
  if (!notebook.document()->open(notebook.path()) ||
      !WaitUntil([&] { return notebook.document()->resultsCurrent(); })) {
    state.SkipWithError("the sheet did not open and fit");
    return;
  }
  QApplication::setActiveWindow(&notebook.window());
  notebook::SheetModel* model = notebook.document()->model();
  int row = 0;
  double editMs = 0, fitMs = 0, paintMs = 0;
  for (auto _ : state) {
    row = (row + 7) % rows;
    const QString old = model->index(row, notebook::kIoColumn).data(Qt::EditRole).toString();
    bool number = false;
    const double was = old.toDouble(&number);
    const QString typed = QString::number(number ? was + 0.01 : 0.5, 'f', 2);
    const int resultsBefore = notebook.results();
    QElapsedTimer clock;
    clock.start();
    TypeIntoCell(notebook.table(), row, notebook::kIoColumn, typed);
    editMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    if (!WaitUntil([&] { return notebook.results() > resultsBefore && notebook.document()->resultsCurrent(); })) {
      state.SkipWithError("no fit arrived");
      return;
    }
    fitMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    if (!WaitUntil([&] { return notebook.plotPaints() > notebook.paintsAtResults(); }, 5000)) {
      state.SkipWithError("the plot was not painted after the fit");
      return;
    }
    paintMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (model->index(row, notebook::kIoColumn).data(Qt::EditRole).toString() != typed) {
      state.SkipWithError("the typed reading did not reach the sheet");
      return;
    }
  }
  state.counters["rows"] = rows;
  // Where the time goes: the keys and Enter (the cell checked, the sheet
  // written and handed to the plot and the fit), the wait for the fit and
  // its showing, the plot's paint that follows.
  state.counters["keys_ms"] = benchmark::Counter(editMs, benchmark::Counter::kAvgIterations);
  state.counters["fit_and_show_ms"] = benchmark::Counter(fitMs, benchmark::Counter::kAvgIterations);
  state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(TypedReadingToRefittedPlot)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// From File > Open of a big sheet to the window usable: the sheet read, the
// table filled and the window painted (the fit goes on behind it).
void OpeningToUsableWindow(benchmark::State& state) {
  const int rows = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto notebook = std::make_unique<Notebook>(rows);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    if (!notebook->document()->open(notebook->path()) ||
        !WaitUntil([&] { return notebook->document()->isOpen() && notebook->document()->model()->rowCount() == rows; })) {
      state.SkipWithError("the sheet did not open");
      return;
    }
    notebook->window().repaint();
    state.PauseTiming();
    notebook.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(OpeningToUsableWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The document's share of opening: the file read and parsed by the
// loader, the table's model filled, the sheet handed to the fit; no window.
void OpeningTheDocument(benchmark::State& state) {
  const int rows = int(state.range(0));
  const fs::path source = SheetFile(Scratch(), rows);
  const fs::path copy = Scratch() / "document.csv";
  fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
  QSettings settings(QString::fromStdString((Scratch() / "document.ini").string()), QSettings::IniFormat);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<notebook::SheetDocument>(&settings);
    state.ResumeTiming();
    if (!document->open(QString::fromStdString(copy.string())) || document->model()->rowCount() != rows) {
      state.SkipWithError("the sheet did not open");
      return;
    }
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(OpeningTheDocument)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
