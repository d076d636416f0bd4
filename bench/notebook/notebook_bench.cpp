// The notebook following a change: from a cell typed into a sheet of 500
// readings to the results, the hand panel and the plot showing the new fit
// (the plot repainted), with the sheet written to disk on the way. The sheet
// holds the sky's own values every 6 hours; each iteration changes one Io
// reading. Runs on the offscreen display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "notebook/mainwindow.h"
#include "notebook/plotview.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tests/notebook/skysheet.h"

namespace {

namespace fs = std::filesystem;

// The sky's own values every 6 hours from 1993-01-05.
analysis::Sheet SkySheet(int count) {
  analysis::Sheet sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, 6, count);
  sheet.notes = {"# names: Bench Mark", "# table: 1"};
  return sheet;
}

void ChangedCellToUpdatedResults(benchmark::State& state) {
  const int readings = int(state.range(0));
  char pattern[] = "/tmp/taldris-notebook-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path folder = pattern;
  const fs::path sheetPath = folder / "group.csv";
  const analysis::Sheet sheet = SkySheet(readings);
  std::ofstream(sheetPath, std::ios::binary) << analysis::SheetText(sheet);
  {
    QSettings settings(QString::fromStdString((folder / "notebook.ini").string()), QSettings::IniFormat);
    notebook::MainWindow window(&settings);
    window.resize(1200, 800);
    window.show();
    bool updated = false;
    notebook::SheetDocument* document = window.document();
    // The window shows the results before this hears of them.
    QObject::connect(document, &notebook::SheetDocument::resultsUpdated, [&] { updated = true; });
    if (!document->open(QString::fromStdString(sheetPath.string()))) {
      state.SkipWithError("the sheet did not open");
      return;
    }
    while (!updated) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int row = 0;
    double editMs = 0, waitMs = 0, paintMs = 0;
    for (auto _ : state) {
      QElapsedTimer clock;
      clock.start();
      // One Io reading nudged, as a student retypes it.
      row = (row + 7) % readings;
      const QString old = document->model()->index(row, notebook::kIoColumn).data(Qt::EditRole).toString();
      const double value = old == QStringLiteral("hidden") || old.isEmpty() ? 0.5 : old.toDouble() + 0.01;
      updated = false;
      document->model()->editCell(row, notebook::kIoColumn, QString::number(value, 'f', 2));
      editMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      clock.restart();
      while (!updated) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      waitMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      clock.restart();
      window.findChild<notebook::PlotView*>()->repaint();
      paintMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["readings"] = readings;
    // Where the time goes: the edit (checked, written, handed to the plot and
    // the fit), the wait for the fit and its showing, the plot's repaint.
    state.counters["edit_ms"] = benchmark::Counter(editMs, benchmark::Counter::kAvgIterations);
    state.counters["fit_and_show_ms"] = benchmark::Counter(waitMs, benchmark::Counter::kAvgIterations);
    state.counters["repaint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
BENCHMARK(ChangedCellToUpdatedResults)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
