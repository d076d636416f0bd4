// The class view's opening of a class folder: 40 groups' sheets of 120 rows
// (readings 6 hours apart from the sky itself, seeded noise and clouds,
// each group its own month) read, fitted and checked against the sky.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/sheet.h"
#include "classview/classcsv.h"
#include "classview/classfolder.h"
#include "tests/analysis/sheetkinds.h"

namespace {

constexpr int kGroups = 40;
constexpr int kRows = 120;

// A scratch folder with the class's sheets, removed at the end.
class ClassFolderOnDisk {
 public:
  ClassFolderOnDisk() {
    char pattern[] = "/tmp/taldris-classbench-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    path_ = pattern;
    for (int g = 0; g < kGroups; ++g) {
      testsheets::SheetShape shape = testsheets::RegularShape(2004 + g / 12, 1 + g % 12, 6.0, kRows);
      shape.noiseDiameters = 0.02;
      shape.cloudedFraction = 0.1;
      shape.seed = static_cast<unsigned>(100 + g);
      analysis::Sheet sheet = testsheets::ShapedSheet(shape);
      sheet.notes = {"# names: Group " + std::to_string(g + 1), "# table: " + std::to_string(g + 1)};
      char name[32];
      std::snprintf(name, sizeof name, "group-%02d.csv", g + 1);
      std::ofstream(path_ / name, std::ios::binary) << analysis::SheetText(sheet);
      // Written an hour ago, as a class's sheets are by the time they are looked at.
      std::filesystem::last_write_time(path_ / name,
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  }
  ~ClassFolderOnDisk() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  QString path() const { return QString::fromStdString(path_.string()); }

 private:
  std::filesystem::path path_;
};

void BM_OpenClassFolderFortySheets(benchmark::State& state) {
  ClassFolderOnDisk folder;
  for (auto _ : state) {
    classview::ClassFolder classFolder;
    if (!classFolder.open(folder.path()) || classFolder.groups().size() != kGroups) {
      state.SkipWithError("the class folder did not read");
      return;
    }
    benchmark::DoNotOptimize(classFolder.result());
  }
  state.counters["sheets"] = kGroups;
}
BENCHMARK(BM_OpenClassFolderFortySheets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A rescan of the same folder with nothing changed: sizes and times only.
void BM_RescanUnchangedFolder(benchmark::State& state) {
  ClassFolderOnDisk folder;
  classview::ClassFolder classFolder;
  classFolder.open(folder.path());
  for (auto _ : state) benchmark::DoNotOptimize(classFolder.rescan());
}
BENCHMARK(BM_RescanUnchangedFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
