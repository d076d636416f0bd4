// Redraw speed of the telescope view: one Next cycle at 100X and at 400X
// (field image read from its file, moons computed, everything drawn into the
// window's picture), two of its parts (the field's fill and the picture),
// and one Measure call, beside a floor measured in the same run: the least
// work a Next cycle cannot avoid, each part done by the fastest means at
// hand. Then whether a held Enter key (keyboard auto-repeat, about 30
// presses a second) keeps up: 300 Enter presses through the real widgets.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bitmaps/dibdraw.h"
#include "bitmaps/dibimage.h"
#include "platform/application.h"
#include "platform/displaycontext.h"
#include "platform/resourcetypes.h"
#include "platform/systemfont.h"
#include "platform/testseam.h"
#include "resources/programresources.h"
#include "resources/viewsize.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"
#include "tests/support/mainwindowaccess.h"
#include "tests/support/observationwindowaccess.h"

using shell::MainWindow;
using telescope::ObservationWindow;
using telescope::ShownTexts;

namespace {

using namespace resources;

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

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The floor: what a Next cycle has to do at the least, each part by the
// fastest means at hand, into an image of the kind the window's picture is:
//  - the picture file read whole: open, its size, one read, close;
//  - the field filled black and the lower panel white with QPainter (the
//    label, date and readout boxes lie inside the panel);
//  - the picture's colour indexes turned into colours through its colour
//    table and drawn with QPainter (in the file's row order: the same work
//    as bottom-up). Converting first and drawing the colours is several
//    times faster than QPainter drawing the indexed image itself;
//  - the date, UT and Julian Day lines the view shows drawn in its font.
// Only 8-bit pictures are drawn so (the 256-colour files the run uses).
void Floor(benchmark::State& state, const char* file) {
  QImage window(kViewWidth, kViewHeight, QImage::Format_RGB32);
  const ShownTexts& shown = gSession->view->Shown();
  const std::array<QString, 3> lines = {QString::fromLatin1(shown.dateLine.c_str()),
                                        QString::fromLatin1(shown.utLine.c_str()),
                                        QString::fromLatin1(shown.jdLine.c_str())};
  const QFont& font = platform::detail::SystemFont();
  const int ascent = QFontMetrics(font).ascent();
  constexpr std::size_t kHeaderBytes = 54;
  for (auto _ : state) {
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
      state.SkipWithError("cannot open the picture file");
      break;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(bytes.size()) || bytes.size() < kHeaderBytes + 1024 ||
        bytes[28] != 8) {
      state.SkipWithError("not an 8-bit picture file");
      break;
    }
    const std::uint8_t* header = bytes.data();
    const int width = static_cast<int>(Get32(header + 18));
    const int height = static_cast<int>(Get32(header + 22));
    const qsizetype rowBytes = (width + 3) / 4 * 4;
    const std::uint32_t offBits = Get32(header + 10);
    if (width <= 0 || height <= 0 || offBits + static_cast<std::size_t>(rowBytes * height) > bytes.size()) {
      state.SkipWithError("picture file too short");
      break;
    }
    QList<QRgb> colors(256);
    for (qsizetype k = 0; k < 256; ++k) {
      const std::uint8_t* entry = header + kHeaderBytes + 4 * k;
      colors[k] = qRgb(entry[2], entry[1], entry[0]);
    }
    QImage indexes(header + offBits, width, height, rowBytes, QImage::Format_Indexed8);
    indexes.setColorTable(colors);
    {
      QPainter p(&window);
      p.fillRect(QRect(0, 0, kFieldWidth, kFieldHeight), QColor(Qt::black));
      p.fillRect(QRect(0, kFieldHeight, kViewWidth, kViewHeight - kFieldHeight), QColor(Qt::white));
      p.drawImage(QPoint(261, 114), indexes.convertToFormat(QImage::Format_RGB32));
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QPoint(10, 350 + ascent), lines[0]);
      p.drawText(QPoint(10, 375 + ascent), lines[1]);
      p.drawText(QPoint(10, 400 + ascent), lines[2]);
    }
    benchmark::DoNotOptimize(window.constBits());
    benchmark::ClobberMemory();
  }
}
void BM_Floor100X(benchmark::State& state) { Floor(state, "jup100x.bmp"); }
void BM_Floor400X(benchmark::State& state) { Floor(state, "jup400x.bmp"); }

// Two parts of the cycle on their own, through the program's display
// context: the field filled black, and the 100X picture (loaded once)
// drawn through its colour table.
void BM_FillField(benchmark::State& state) {
  platform::DisplayContext dc(*gSession->view);
  for (auto _ : state) {
    dc.FillRect(platform::Rect{0, 0, kFieldWidth, kFieldHeight}, platform::StockBrush::Black);
    benchmark::ClobberMemory();
  }
}
void BM_DrawPicture(benchmark::State& state) {
  bitmaps::DibImage image;
  bitmaps::LoadDibImage("jup100x.bmp", image);
  if (!image.loaded) {
    state.SkipWithError("jup100x.bmp did not load");
    return;
  }
  platform::DisplayContext dc(*gSession->view);
  for (auto _ : state) {
    bitmaps::DrawDibImage(dc, 261, 114, 100, 100, image);
    benchmark::ClobberMemory();
  }
  bitmaps::FreeDibImage(image);
}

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
BENCHMARK(BM_FillField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Measure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextThroughButton)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration, for the ratios: the
// median of the repetitions when the run repeats, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> microseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const double us =
          run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && run.repetitions <= 1) {
        microseconds[run.benchmark_name()] = us;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        microseconds[run.run_name.str()] = us;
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
