// The fit worker's share of an edit: the sheet fitted again after one Io
// reading is retyped, by the plain fit of every moon (FitSheet and the
// shown moon's periodogram, as the worker did it before) and by the fit
// that keeps each moon's search while its readings stay (FitCache, as it
// does it now), and a sheet just opened. Sky sheets of 6-hourly readings, four a row.
#include <benchmark/benchmark.h>

#include "analysis/fit.h"
#include "analysis/fitcache.h"
#include "analysis/sheet.h"
#include "tests/notebook/skysheet.h"

namespace {

analysis::Sheet Sky(int rows) {
  return notebooktest::SkySheet(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, 6, rows);
}

// The next Io reading to retype, as the notebook's bench does.
void Retype(analysis::Sheet& sheet, int& row) {
  const int rows = static_cast<int>(sheet.rows.size());
  for (int tries = 0; tries < rows; ++tries) {
    row = (row + 7) % rows;
    analysis::MoonCell& cell = sheet.rows[static_cast<std::size_t>(row)].moons[0];
    if (cell.kind != analysis::MoonCell::Kind::Number) continue;
    cell.diameters += 0.01;
    return;
  }
}

void PlainFitAfterAnEdit(benchmark::State& state) {
  analysis::Sheet sheet = Sky(int(state.range(0)));
  int row = 0;
  for (auto _ : state) {
    Retype(sheet, row);
    benchmark::DoNotOptimize(analysis::FitSheet(sheet));
    benchmark::DoNotOptimize(analysis::ComputePeriodogram(sheet, analysis::Moon::Io));
  }
  state.counters["rows"] = static_cast<double>(sheet.rows.size());
}
BENCHMARK(PlainFitAfterAnEdit)->Arg(500)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void KeptFitAfterAnEdit(benchmark::State& state) {
  analysis::Sheet sheet = Sky(int(state.range(0)));
  analysis::FitCache cache;
  cache.Fit(sheet);
  int row = 0;
  for (auto _ : state) {
    Retype(sheet, row);
    benchmark::DoNotOptimize(cache.Fit(sheet));
    benchmark::DoNotOptimize(cache.LastPeriodogram(analysis::Moon::Io));
  }
  state.counters["rows"] = static_cast<double>(sheet.rows.size());
}
BENCHMARK(KeptFitAfterAnEdit)->Arg(500)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A sheet just opened: every moon searched, one after another by the plain
// fit, side by side by the kept one.
void PlainFitOfAnOpenedSheet(benchmark::State& state) {
  const analysis::Sheet sheet = Sky(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(analysis::FitSheet(sheet));
}
BENCHMARK(PlainFitOfAnOpenedSheet)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void KeptFitOfAnOpenedSheet(benchmark::State& state) {
  const analysis::Sheet sheet = Sky(int(state.range(0)));
  for (auto _ : state) {
    analysis::FitCache cache;
    benchmark::DoNotOptimize(cache.Fit(sheet));
  }
}
BENCHMARK(KeptFitOfAnOpenedSheet)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
