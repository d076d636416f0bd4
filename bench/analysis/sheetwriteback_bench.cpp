// Speed of writing a sheet back into its file after one edit, as the
// notebook does at every change: a sheet of N rows read from a semicolon
// file, one cell changed, the file's text made; beside it the comma writer
// on the same sheet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "analysis/sheet.h"
#include "analysis/sheetwriteback.h"

namespace {

std::string SemicolonFile(int rows) {
  std::string text = "\xEF\xBB\xBF# names: Ann; Bo\r\ndate;time_ut;io;europa;ganymede;callisto;sky;note\r\n";
  // Four rows a day, 6 hours apart, from 2031-01-01; 28-day months keep
  // every date valid.
  for (int i = 0; i < rows; ++i) {
    const int day = i / 4, quarter = i % 4;
    const int year = 2031 + day / (12 * 28), month = 1 + (day / 28) % 12, dom = 1 + day % 28;
    char line[128];
    std::snprintf(line, sizeof line, "%04d-%02d-%02d;%02d:00;%d,%02d;-1,5;;2,25W;;\r\n", year, month, dom,
                  quarter * 6, i % 3, i % 100);
    text += line;
  }
  return text;
}

void BM_WriteBackAfterOneEdit(benchmark::State& state) {
  const std::string file = SemicolonFile(static_cast<int>(state.range(0)));
  analysis::SheetWriteBack writeBack;
  if (!writeBack.Adopt(file)) {
    state.SkipWithError("the sheet does not read");
    return;
  }
  std::istringstream in(file);
  analysis::Sheet sheet = *analysis::ReadSheet(in, "bench.csv").sheet;
  sheet.rows[sheet.rows.size() / 2].moons[0] = {analysis::MoonCell::Kind::Number, 0.75};
  for (auto _ : state) benchmark::DoNotOptimize(writeBack.Text(sheet));
}
BENCHMARK(BM_WriteBackAfterOneEdit)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CommaWriterSameSheet(benchmark::State& state) {
  const std::string file = SemicolonFile(static_cast<int>(state.range(0)));
  std::istringstream in(file);
  const analysis::Sheet sheet = *analysis::ReadSheet(in, "bench.csv").sheet;
  for (auto _ : state) benchmark::DoNotOptimize(analysis::SheetText(sheet));
}
BENCHMARK(BM_CommaWriterSameSheet)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
