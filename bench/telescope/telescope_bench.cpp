// Redraw speed of the telescope view: one Next cycle at 100X and at 400X
// (field image read from its file, moons computed, everything drawn into the
// window's picture) and one Measure call, beside a floor measured in the same
// run: reading the same image file into memory and filling the 635 x 330
// field. Then whether a held Enter key (keyboard auto-repeat, about 30
// presses a second) keeps up: 300 Enter presses through the real widgets.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/displaycontext.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/programresources.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"
#include "tests/support/mainwindowaccess.h"
#include "tests/support/observationwindowaccess.h"

namespace {

namespace fs = std::filesystem;

// The application object of the benchmark: it makes the program's main window.
class BenchApplication : public platform::Application {
 public:
  BenchApplication() : platform::Application("Menu") {}

 protected:
  void InitMainWindow() override { SetMainWindow(new ::MainWindow); }
};

// Answers every message box with OK and counts them, so that a missing
// picture cannot stop the run.
class CountingDriver : public platform::test::ModalDriver {
 public:
  int boxes = 0;
  int OnMessageBox(const platform::test::MessageBoxCall&) override {
    ++boxes;
    return 1;
  }
  void OnDialog(platform::test::DialogSession&) override {}
};

// The program and its view, set up once for all benchmarks.
struct Session {
  BenchApplication app;
  CountingDriver driver;
  MainWindow* main = nullptr;
  ObservationWindow* view = nullptr;
};
Session* gSession = nullptr;

// A fresh folder with the program's pictures, made the current folder.
fs::path MakeRunFolder() {
  char pattern[] = "/tmp/taldris-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  const fs::path folder = pattern;
  for (const auto& entry : fs::directory_iterator(TALDRIS_RUN_DIR)) {
    if (entry.path().extension() == ".bmp") {
      fs::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
  fs::current_path(folder);
  return folder;
}

platform::Message NoMessage() { return platform::Message{}; }

void SelectMagnification(int buttonId) {
  platform::Message m = NoMessage();
  if (buttonId == ObservationWindow::kId100X) ObservationWindowTestAccess(*gSession->view).Select100X(m);
  if (buttonId == ObservationWindow::kId400X) ObservationWindowTestAccess(*gSession->view).Select400X(m);
}

// One Next cycle, called directly: time step, image read, moons, drawing.
void NextCycle(benchmark::State& state, int buttonId) {
  SelectMagnification(buttonId);
  platform::Message m = NoMessage();
  for (auto _ : state) ObservationWindowTestAccess(*gSession->view).NextStep(m);
  platform::test::ProcessEvents();
}
void BM_NextCycle100X(benchmark::State& state) { NextCycle(state, ObservationWindow::kId100X); }
void BM_NextCycle400X(benchmark::State& state) { NextCycle(state, ObservationWindow::kId400X); }

// The floor: the same file read into memory and the field filled once.
void Floor(benchmark::State& state, const char* file) {
  platform::DisplayContext dc(*gSession->view);
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    benchmark::DoNotOptimize(bytes.data());
    dc.FillRect(platform::Rect{0, 0, 635, 330}, platform::StockBrush::Black);
    benchmark::ClobberMemory();
  }
}
void BM_Floor100X(benchmark::State& state) { Floor(state, "jup100x.bmp"); }
void BM_Floor400X(benchmark::State& state) { Floor(state, "jup400x.bmp"); }

// One Measure call at 100X, on Io's dot and beside it in turn (so the label
// is drawn and blanked).
void BM_Measure(benchmark::State& state) {
  SelectMagnification(ObservationWindow::kId100X);
  platform::DisplayContext dc(*gSession->view);
  std::int16_t x = 277;
  for (auto _ : state) {
    ObservationWindowTestAccess(*gSession->view).Measure(dc, x, 166);
    x = x == 277 ? 290 : 277;
  }
}

// A Next through the real button and the window system's event delivery.
void BM_NextThroughButton(benchmark::State& state) {
  SelectMagnification(ObservationWindow::kId100X);
  for (auto _ : state) {
    platform::test::ClickChild(*gSession->view, ObservationWindow::kIdNext);
    platform::test::ProcessEvents();
  }
}

BENCHMARK(BM_Floor100X)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextCycle100X)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor400X)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextCycle400X)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Measure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextThroughButton)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> microseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        microseconds[run.benchmark_name()] =
            run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Holding Enter: 300 presses through the widgets, each followed by the
// delivery of what it caused, as the auto-repeat would send them.
void HeldEnter() {
  constexpr int kPresses = 300;
  const ephemeris::ObsDateTime before = gSession->view->CurrentInstant();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPresses; ++i) {
    platform::test::PressKey(*gSession->view, platform::test::Key::Enter);
    platform::test::ProcessEvents();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const ephemeris::ObsDateTime after = gSession->view->CurrentInstant();
  const long double days = ephemeris::JulianDay(after) - ephemeris::JulianDay(before);
  std::printf("\nHeld Enter: %d presses in %.3f s = %.0f presses/s (auto-repeat sends about 30/s);"
              " the instant moved %.1f days (interval %.0f h)\n",
              kPresses, seconds, kPresses / seconds, static_cast<double>(days),
              static_cast<double>(before.interval));
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::Runtime runtime(argc, argv);
  platform::UseResources(ProgramResources());
  benchmark::Initialize(&argc, argv);
  const fs::path folder = MakeRunFolder();
  {
    Session session;
    gSession = &session;
    platform::test::InstallModalDriver(&session.driver);
    session.app.Start();
    platform::test::ProcessEvents();
    session.main = static_cast<MainWindow*>(session.app.MainWindow());
    MainWindowTestAccess main(*session.main);
    main.options.IncludeClouds = 0;
    main.obsDateTime = ephemeris::ObsDateTime{};
    main.obsDateTime.year = 1992;
    main.obsDateTime.month = 12;
    main.obsDateTime.day = 16;
    main.obsDateTime.interval = 1.0f;
    main.StartConfirmed();
    platform::test::ProcessEvents();
    session.view = main.observationWindow;
    if (!session.view) return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* cycle, const char* floor, const char* goal) {
      const auto c = reporter.microseconds.find(cycle), f = reporter.microseconds.find(floor);
      if (c == reporter.microseconds.end() || f == reporter.microseconds.end()) return;
      std::printf("%-22s %9.1f us / %-14s %7.1f us = %5.2f%s\n", cycle, c->second, floor, f->second,
                  c->second / f->second, goal);
    };
    std::printf("\n");
    ratio("BM_NextCycle100X", "BM_Floor100X", "  (goal: at most 3)");
    ratio("BM_NextCycle400X", "BM_Floor400X", "  (goal: at most 3)");
    ratio("BM_NextThroughButton", "BM_Floor100X", "");
    ratio("BM_Measure", "BM_Floor100X", "");
    HeldEnter();
    if (session.driver.boxes > 0) std::printf("message boxes answered: %d\n", session.driver.boxes);
    platform::test::InstallModalDriver(nullptr);
  }
  fs::current_path("/");
  fs::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
