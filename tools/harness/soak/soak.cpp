// taldris-soak: drives the program through the test seam for many Next
// presses and checks that it stays sound and that its memory stays flat.
//
//   taldris-soak [STEPS] [--seed N] [--tolerance-kib K]
//
// The program runs on the offscreen display in a fresh working folder that
// holds its pictures. Each start is confirmed at a random UT instant between
// the years -4000 and 8000 with a random interval of -1000 to +1000 hours.
// Each step is a Next press, sometimes preceded by a magnification button or
// a mouse drag over the view. After every Next the instant written back must
// be a valid date with a valid time of day and lie one interval after the one
// before, for as long as its year stays within -4000 to 8000; once it leaves
// that range the view is started again at a new random instant (and, now and
// then, also while it is still within it).
//
// The process's resident memory (VmRSS) and its peak (VmHWM) are read at
// step 1,000 and at the end; the run fails when the resident memory grew by
// more than the tolerance (default 2048 KiB) between the two. Exit code 0
// when every check held, 1 otherwise, 2 for a bad command line.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/exerciseapplication.h"
#include "ephemeris/calendar.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/programresources.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"
#include "tests/support/mainwindowaccess.h"

using app::ExerciseApplication;
using telescope::ObservationWindow;
using shell::MainWindow;

// AddressSanitizer keeps freed blocks in a quarantine of its own, so the
// resident memory of a sanitized build grows whatever the program does; its
// leak check at exit takes the place of the memory comparison there.
#if defined(__SANITIZE_ADDRESS__)
#define TALDRIS_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALDRIS_SOAK_SANITIZED 1
#endif
#endif
#ifndef TALDRIS_SOAK_SANITIZED
#define TALDRIS_SOAK_SANITIZED 0
#endif

namespace {

using namespace resources;

namespace fs = std::filesystem;
namespace seam = platform::test;

// The step at which the memory baseline is taken.
constexpr long kBaselineStep = 1000;
// Range of the random start years and of the interval, hours.
constexpr int kFirstYear = -4000;
constexpr int kLastYear = 8000;
constexpr float kMaxIntervalHours = 1000.0f;
// How far the instant after Next may lie from start + interval: the seconds
// are 32-bit floats and each conversion adds 0.0001 s. In days.
constexpr long double kStepToleranceDays = 0.002L / 86400.0L;
// Chance per step of a magnification press and of a mouse drag, percent.
constexpr int kMagnificationPercent = 20;
constexpr int kDragPercent = 10;
// Chance per step of a new confirmed start (a new instant and interval), per
// thousand, so that one run visits many dates and intervals.
constexpr int kRestartPerThousand = 1;
// Share of starts near an end of the range of valid years, percent, and how
// near, years.
constexpr int kNearEndPercent = 20;
constexpr int kNearEndYears = 3;

// Answers every message box with OK and cancels every dialog, counting them:
// a soak run is expected to show none.
class Answerer : public seam::ModalDriver {
 public:
  int boxes = 0;
  int dialogs = 0;
  std::string lastBox;
  int OnMessageBox(const seam::MessageBoxCall& call) override {
    ++boxes;
    lastBox = call.caption + ": " + call.text;
    return platform::kIdOk;
  }
  void OnDialog(seam::DialogSession& session) override {
    ++dialogs;
    session.Click(platform::kIdCancel);
  }
};

// Resident and peak memory of this process, KiB, from /proc/self/status.
struct Memory {
  long rssKiB = 0;
  long hwmKiB = 0;
};
Memory ReadMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  std::string unit;
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    in >> key >> value >> unit;
    if (key == "VmRSS:") m.rssKiB = value;
    if (key == "VmHWM:") m.hwmKiB = value;
  }
  return m;
}

// A fresh working folder with the program's data files, removed at the end.
class WorkFolder {
 public:
  explicit WorkFolder(const fs::path& dataDir) {
    char pattern[] = "/tmp/taldris-soak-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".hlp" || ext == ".jup")
        fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
    fs::current_path(path_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    fs::remove_all(path_, ignored);
  }
  std::size_t Pictures() const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(path_)) n += entry.path().extension() == ".bmp";
    return n;
  }

 private:
  fs::path path_;
};

bool TimeOfDayValid(const ephemeris::TimeOfDay& t) {
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0.0f &&
         t.second < 60.0f;
}

std::string InstantText(const ephemeris::CalendarDateTime& t) {
  char text[96];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%09.6f", t.year, t.month, t.day, t.time.hour,
                t.time.minute, static_cast<double>(t.time.second));
  return text;
}

struct Settings {
  long steps = 100000;
  std::uint32_t seed = 0;
  long toleranceKiB = 2048;
};

bool ParseArgs(int argc, char** argv, Settings& s) {
  s.seed = static_cast<std::uint32_t>(std::random_device{}());
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    char* end = nullptr;
    if ((a == "--seed" || a == "--tolerance-kib") && k + 1 < argc) {
      const long v = std::strtol(argv[++k], &end, 10);
      if (*end != '\0' || v < 0) return false;
      if (a == "--seed") s.seed = static_cast<std::uint32_t>(v);
      else s.toleranceKiB = v;
    } else {
      s.steps = std::strtol(a.c_str(), &end, 10);
      if (a.empty() || *end != '\0' || s.steps < 1) return false;
    }
  }
  return true;
}

class Soak {
 public:
  Soak(const Settings& settings) : settings_(settings), random_(settings.seed) {}

  // The main window's state, through the tests' accessor.
  MainWindowTestAccess State() const { return MainWindowTestAccess(*main_); }

  int Run() {
    ExerciseApplication app("Menu");
    app.Start();
    seam::ProcessEvents();
    main_ = static_cast<MainWindow*>(app.MainWindow());
    if (!main_) return Fail("the main window was not made");
    StartAtRandomInstant();
    if (!State().observationWindow) return Fail("the first start opened no view");

    Memory baseline{};
    for (long step = 1; step <= settings_.steps; ++step) {
      if (std::uniform_int_distribution<int>(0, 999)(random_) < kRestartPerThousand) StartAtRandomInstant();
      if (Percent() < kMagnificationPercent) PressMagnification();
      if (Percent() < kDragPercent) Drag();
      if (!NextAndCheck(step)) return 1;
      if (step == kBaselineStep || (step < kBaselineStep && step == settings_.steps)) baseline = ReadMemory();
      if (step % 10000 == 0) {
        const Memory m = ReadMemory();
        std::printf("step %ld: VmRSS %ld KiB, VmHWM %ld KiB, restarts %ld\n", step, m.rssKiB, m.hwmKiB, restarts_);
        std::fflush(stdout);
      }
    }
    const Memory end = ReadMemory();
    std::printf("steps %ld, seed %u, starts %ld (%ld after leaving -4000..8000), valid dates checked %ld, "
                "magnification presses %ld (beeps %d), drags %ld\n",
                settings_.steps, settings_.seed, restarts_, leftRange_, checked_, presses_, seam::BeepCount(),
                drags_);
    std::printf("memory at step %ld: VmRSS %ld KiB, VmHWM %ld KiB\n", std::min(kBaselineStep, settings_.steps),
                baseline.rssKiB, baseline.hwmKiB);
    std::printf("memory at the end:   VmRSS %ld KiB, VmHWM %ld KiB\n", end.rssKiB, end.hwmKiB);
    const long growth = end.rssKiB - baseline.rssKiB;
    std::printf("resident growth after step %ld: %ld KiB (tolerance %ld KiB)\n", kBaselineStep, growth,
                settings_.toleranceKiB);
    if (driver_.boxes || driver_.dialogs)
      return Fail(std::to_string(driver_.boxes) + " message boxes and " + std::to_string(driver_.dialogs) +
                  " dialogs were shown; last box: " + driver_.lastBox);
    if (TALDRIS_SOAK_SANITIZED) {
      std::printf("memory comparison skipped: AddressSanitizer's quarantine holds freed blocks\n");
    } else if (settings_.steps > kBaselineStep && growth > settings_.toleranceKiB) {
      return Fail("the memory grew");
    }
    std::printf("soak passed\n");
    return 0;
  }

 private:
  int Percent() { return std::uniform_int_distribution<int>(0, 99)(random_); }

  int Fail(const std::string& what) {
    std::fprintf(stderr, "taldris-soak: %s (seed %u)\n", what.c_str(), settings_.seed);
    return 1;
  }

  ephemeris::ObsDateTime RandomInstant() {
    ephemeris::ObsDateTime t{};
    // One start in five lies near an end of the range, so that runs also
    // step out of it.
    const bool nearEnd = Percent() < kNearEndPercent;
    const bool low = Percent() < 50;
    do {
      t.year = static_cast<std::int16_t>(
          nearEnd ? (low ? std::uniform_int_distribution<int>(kFirstYear, kFirstYear + kNearEndYears)(random_)
                         : std::uniform_int_distribution<int>(kLastYear - kNearEndYears, kLastYear)(random_))
                  : std::uniform_int_distribution<int>(kFirstYear, kLastYear)(random_));
      t.month = static_cast<std::int8_t>(std::uniform_int_distribution<int>(1, 12)(random_));
      t.day = static_cast<std::int8_t>(std::uniform_int_distribution<int>(1, 31)(random_));
    } while (!ephemeris::IsValidDate(t));
    t.time.hour = static_cast<std::int8_t>(std::uniform_int_distribution<int>(0, 23)(random_));
    t.time.minute = static_cast<std::int8_t>(std::uniform_int_distribution<int>(0, 59)(random_));
    t.time.second = std::uniform_real_distribution<float>(0.0f, 59.99f)(random_);
    t.interval = std::uniform_real_distribution<float>(-kMaxIntervalHours, kMaxIntervalHours)(random_);
    return t;
  }

  // A confirmed start, as the start dialog's OK gives it.
  void StartAtRandomInstant() {
    State().obsDateTime = RandomInstant();
    State().StartConfirmed();
    seam::ProcessEvents();
    ++restarts_;
  }

  void PressMagnification() {
    const int id = std::uniform_int_distribution<int>(ObservationWindow::kId100X, ObservationWindow::kId400X)(random_);
    seam::ClickChild(*State().observationWindow, id);
    seam::ProcessEvents();
    ++presses_;
  }

  // A press in the field, a few moves (some leaving the window), a release.
  void Drag() {
    ObservationWindow& view = *State().observationWindow;
    std::uniform_int_distribution<int> x(0, ObservationWindow::kWidth - 1), y(0, 329), off(-50, 700);
    seam::MouseDown(view, x(random_), y(random_));
    const int moves = std::uniform_int_distribution<int>(1, 5)(random_);
    for (int k = 0; k < moves; ++k) seam::MouseMove(view, k == moves - 1 ? off(random_) : x(random_), y(random_));
    seam::MouseUp(view, x(random_), y(random_));
    seam::ProcessEvents();
    ++drags_;
  }

  bool NextAndCheck(long step) {
    ObservationWindow* view = State().observationWindow;
    if (!view) return Fail("the view is gone at step " + std::to_string(step)) == 0;
    const ephemeris::ObsDateTime before = view->CurrentInstant();
    const long double expected = ephemeris::JulianDay(before) + static_cast<long double>(before.interval) / 24.0L;
    if (!seam::ClickChild(*view, ObservationWindow::kIdNext)) return Fail("Next could not be pressed") == 0;
    seam::ProcessEvents();
    const ephemeris::ObsDateTime after = view->CurrentInstant();
    if (after.year < kFirstYear || after.year > kLastYear ||
        expected < ephemeris::JulianDay(ephemeris::CalendarDateTime{kFirstYear, 1, 1, {0, 0, 0.0f}}) ||
        expected > ephemeris::JulianDay(ephemeris::CalendarDateTime{kLastYear, 12, 31, {23, 59, 59.0f}})) {
      // Out of the range of valid dates: start again elsewhere.
      ++leftRange_;
      StartAtRandomInstant();
      return true;
    }
    ++checked_;
    const long double got = ephemeris::JulianDay(after);
    if (!ephemeris::IsValidDate(after) || !TimeOfDayValid(after.time) || after.interval != before.interval ||
        std::fabs(got - expected) > kStepToleranceDays) {
      char why[160];
      std::snprintf(why, sizeof why, "JD %.9Lf expected %.9Lf", got, expected);
      return Fail("step " + std::to_string(step) + ": " + InstantText(before) + " + " +
                  std::to_string(before.interval) + " h gave " + InstantText(after) + " (" + why + ")") == 0;
    }
    return true;
  }

  Settings settings_;
  std::mt19937 random_;
  Answerer driver_;
  MainWindow* main_ = nullptr;
  long restarts_ = 0;
  long leftRange_ = 0;
  long checked_ = 0;
  long presses_ = 0;
  long drags_ = 0;

 public:
  Answerer& Driver() { return driver_; }
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArgs(argc, argv, settings)) {
    std::fprintf(stderr, "usage: taldris-soak [STEPS] [--seed N] [--tolerance-kib K]\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The program's pictures and texts lie beside this executable.
  const fs::path dataDir = fs::canonical("/proc/self/exe").parent_path();
  WorkFolder folder(dataDir);
  if (folder.Pictures() == 0) {
    std::fprintf(stderr, "taldris-soak: no pictures beside %s\n", dataDir.c_str());
    return 1;
  }
  platform::Runtime runtime(argc, argv);
  platform::UseResources(ProgramResources());
  seam::SetExitHook([](int code) { throw seam::ProgramExit{code}; });
  platform::SeedRandom(settings.seed);
  int code = 1;
  try {
    Soak soak(settings);
    seam::InstallModalDriver(&soak.Driver());
    code = soak.Run();
    seam::InstallModalDriver(nullptr);
  } catch (const seam::ProgramExit& exit) {
    std::fprintf(stderr, "taldris-soak: the program ended with code %d\n", exit.code);
    code = 1;
  }
  seam::ProcessEvents();
  return code;
}
