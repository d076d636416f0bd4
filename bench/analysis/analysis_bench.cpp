// The fit of a whole sheet, as taldris-fit and the notebook run it, the
// sheet reader on a sheet of the same size, and the periodogram's power by
// fast transforms on long sheets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "analysis/fit.h"
#include "analysis/glsfast.h"
#include "analysis/sheet.h"
#include "analysis/wavefit.h"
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

// `rows` instants 6 hours apart from 1950 at 100X: four moons' readings at
// nearly every instant (100,000 rows span 68 years).
const analysis::Sheet& SixHourlyRows(int rows) {
  static std::map<int, analysis::Sheet> sheets;
  auto found = sheets.find(rows);
  if (found == sheets.end()) found = sheets.emplace(rows, testsheets::ViewSheet(1950, 1, 1, 6.0, rows)).first;
  return found->second;
}

// The whole fit of a long sheet; the time grows about linearly with the rows.
void BM_FitSheetSixHourly(benchmark::State& state) {
  const analysis::Sheet& sheet = SixHourlyRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const analysis::FitReport report = analysis::FitSheet(sheet);
    benchmark::DoNotOptimize(report.massSolar);
  }
  state.counters["rows"] = static_cast<double>(sheet.rows.size());
}
BENCHMARK(BM_FitSheetSixHourly)->Arg(2500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Io's readings of a long sheet on the full model's axis, and the search's
// grid: 40 days to twice the spacing, five frequencies per 1 / span.
struct IoSearch {
  analysis::detail::Samples samples;
  std::vector<std::size_t> used;
  double f0 = 0.0, df = 0.0;
  std::size_t count = 0;
};
IoSearch IoSearchOf(int rows) {
  const analysis::Sheet& sheet = SixHourlyRows(rows);
  IoSearch search;
  search.samples = analysis::detail::CollectSamples(sheet, analysis::detail::ComputeRowGeometry(sheet),
                                                    analysis::Moon::Io);
  for (std::size_t i = 0; i < search.samples.size(); ++i) search.used.push_back(i);
  const auto [lo, hi] = std::minmax_element(search.samples.tau.begin(), search.samples.tau.end());
  const double fMax = 1.0 / (2.0 * 0.25);
  search.f0 = 1.0 / 40.0;
  search.count = static_cast<std::size_t>(std::ceil((fMax - search.f0) * 5.0 * (*hi - *lo))) + 1;
  search.df = (fMax - search.f0) / static_cast<double>(search.count - 1);
  return search;
}

void BM_GlsPowerFastIo(benchmark::State& state) {
  const IoSearch search = IoSearchOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<double> power = analysis::detail::GlsPowerFast(
        search.samples, analysis::detail::Frame::Full, search.used, search.f0, search.df, search.count);
    benchmark::DoNotOptimize(power.data());
  }
  state.counters["readings"] = static_cast<double>(search.used.size());
  state.counters["frequencies"] = static_cast<double>(search.count);
}
BENCHMARK(BM_GlsPowerFastIo)->Arg(2500)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
