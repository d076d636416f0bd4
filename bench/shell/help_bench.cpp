// The help window over a 256 MB help file, in the system font: the first
// paint, which measures the whole file once, and the repaints after it, at
// the top and at the farthest place the scroll bar reaches. The counter
// peak_growth_kB is the growth of the resident memory's peak during the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/scroller.h"
#include "platform/application.h"
#include "platform/constants.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/programresources.h"
#include "shell/helpwindow.h"

using shell::HelpWindow;

namespace {

using namespace resources;

namespace fs = std::filesystem;

// 4,194,304 lines of 63 characters: 256 MB.
constexpr int kLinesPerBlock = 1024;
constexpr int kBlocks = 4096;

// Finds the line whose start is the key and its colon, so a longer name beginning with the same
// letters does not match. From "VmRSS:   5120 kB" stol skips the blanks, stops at the unit and
// gives 5120; a key not found gives -1.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// The file is written on the first call only, while the static is initialised; later calls just
// return its path.
const std::string& HugeFile() {
  static const std::string name = [] {
    const std::string path = (fs::temp_directory_path() / "taldris-help-bench.hlp").string();
    std::string block;
    for (int i = 0; i < kLinesPerBlock; ++i) {
      std::string line = "Line " + std::to_string(i) + " of a help text far too long to read";
      // With the newline each line takes 64 bytes, so a block is 1024 * 64 = 65,536 bytes and 4096
      // blocks make 268,435,456.
      line.resize(63, '.');
      block += line + "\n";
    }
    std::ofstream out(path, std::ios::binary);
    for (int b = 0; b < kBlocks; ++b) out.write(block.data(), static_cast<long>(block.size()));
    return path;
  }();
  return name;
}

HelpWindow* OpenWindow() {
  auto* window = new HelpWindow(nullptr, "Help - User Help", HugeFile());
  window->Create();
  window->Show(platform::kSwShowNormal);
  return window;
}

void BM_FirstPaintMeasuresTheFile(benchmark::State& state) {
  // Called ahead of the loop so that writing the file is not timed.
  const std::string& file = HugeFile();
  // Writing 5 here makes Linux reset VmHWM to the present resident size, so the later peak less
  // this VmRSS is the run's own growth.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS");
  for (auto _ : state) {
    HelpWindow* window = OpenWindow();
    platform::test::ProcessEvents();
    benchmark::DoNotOptimize(window->textHeight);
    state.counters["lines"] = window->textHeight / window->lineHeight;
    // Each pass opens a new window, so the measuring is done again every time; closing it is timed
    // too.
    window->Destroy();
    platform::test::ProcessEvents();
  }
  state.counters["peak_growth_kB"] = static_cast<double>(StatusKb("VmHWM") - before);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
}
BENCHMARK(BM_FirstPaintMeasuresTheFile)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
  HelpWindow* window = OpenWindow();
  // The first paint and the scroll are dealt with before the loop and the peak's reset, leaving
  // only repaints in the figures.
  platform::test::ProcessEvents();
  window->GetScroller()->ScrollTo(0, state.range(0));
  platform::test::ProcessEvents();
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS");
  for (auto _ : state) {
    window->Invalidate(true);
    platform::test::ProcessEvents();
  }
  state.counters["scroll_position"] = static_cast<double>(window->GetScroller()->YPos());
  state.counters["peak_growth_kB"] = static_cast<double>(StatusKb("VmHWM") - before);
  window->Destroy();
  platform::test::ProcessEvents();
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

// The final 0 of setenv keeps a platform already set in the environment.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::Runtime runtime(argc, argv);
  platform::UseResources(ProgramResources());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // With an error code passed, a failed removal does not throw.
  std::error_code ignored;
  fs::remove(HugeFile(), ignored);
  return 0;
}
