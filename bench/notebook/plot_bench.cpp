// The readings plot handed a changed sheet and then its fit, as after every
// edit, and painted: at 500, 5,000 and 100,000 rows of the sky's own values
// every 2 hours (four readings a row). The fit is made once beforehand, of
// the first 5,000 rows at most (the waves' parameters do not change the
// plot's work; the fit of 100,000 rows takes minutes): what is timed is the
// plot's own work. Runs on the offscreen display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "tests/notebook/skysheet.h"

namespace {

struct Fixture {
  analysis::Sheet sheet;
  analysis::FitReport fit;
};

const Fixture& SheetOf(int rows) {
  static std::map<int, Fixture> made;
  auto it = made.find(rows);
  if (it == made.end()) {
    Fixture f;
    f.sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, 2.0, rows);
    analysis::Sheet fitted = f.sheet;
    fitted.rows.resize(std::min<std::size_t>(fitted.rows.size(), 5000));
    f.fit = analysis::FitSheet(fitted);
    it = made.emplace(rows, std::move(f)).first;
  }
  return it->second;
}

void SetSheetAndFit(benchmark::State& state) {
  const Fixture& f = SheetOf(static_cast<int>(state.range(0)));
  notebook::PlotView plot;
  plot.resize(1000, 560);
  plot.show();
  plot.setSheet(f.sheet);
  plot.setFit(f.fit);
  QCoreApplication::processEvents();
  plot.grab();
  double setMs = 0, paintMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    plot.setSheet(f.sheet);
    plot.setFit(f.fit);
    setMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // The chart lays its items out on the next turn of the event loop; the
    // picture is then drawn whole.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(plot.grab());
    paintMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["rows"] = static_cast<double>(f.sheet.rows.size());
  state.counters["set_ms"] = benchmark::Counter(setMs, benchmark::Counter::kAvgIterations);
  state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
  state.counters["marks_drawn"] = plot.marksDrawn();
}
BENCHMARK(SetSheetAndFit)->Arg(500)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The periodogram view handed a search of this many trial periods (a long
// span's fine grid) and painted, as after every refit.
void SetPeriodogram(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  analysis::Periodogram periodogram;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = 1.0 / 40.0 + (2.0 - 1.0 / 40.0) * static_cast<double>(i) / static_cast<double>(n);
    periodogram.periodsDays.push_back(1.0 / f);
    periodogram.power.push_back(0.5 + 0.5 * std::sin(static_cast<double>(i) * 0.37));
  }
  notebook::PeriodogramView view;
  view.resize(1000, 400);
  view.show();
  for (auto _ : state) {
    view.setPeriodogram(periodogram, QStringLiteral("Io"), Qt::darkYellow);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.grab());
  }
}
BENCHMARK(SetPeriodogram)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
