// The fit of a whole sheet, as taldris-fit and the notebook run it, and the
// sheet reader on a sheet of the same size.
#include <benchmark/benchmark.h>

#include <sstream>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "tests/analysis/answerkey.h"

namespace {

// 1,000 instants 6 hours apart (250 days) at 100X: each moon's column holds
// a readout at nearly every instant.
const analysis::Sheet& ThousandReadings() {
  static const analysis::Sheet sheet = testsheets::ViewSheet(2004, 3, 1, 6.0, 1000);
  return sheet;
}

void BM_FitFourMoonsThousandReadings(benchmark::State& state) {
  const analysis::Sheet& sheet = ThousandReadings();
  std::size_t readings = 0;
  for (const analysis::Reading& row : sheet.rows)
    for (const analysis::MoonCell& cell : row.moons) readings += cell.kind == analysis::MoonCell::Kind::Number;
  for (auto _ : state) {
    const analysis::FitReport report = analysis::FitSheet(sheet);
    benchmark::DoNotOptimize(report.massSolar);
  }
  state.counters["readings"] = static_cast<double>(readings);
}
BENCHMARK(BM_FitFourMoonsThousandReadings)->Unit(benchmark::kMillisecond);

void BM_ReadSheetThousandRows(benchmark::State& state) {
  const std::string text = analysis::SheetText(ThousandReadings());
  for (auto _ : state) {
    std::istringstream in(text);
    const analysis::SheetReadResult read = analysis::ReadSheet(in, "bench.csv");
    benchmark::DoNotOptimize(read.sheet->rows.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadSheetThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
