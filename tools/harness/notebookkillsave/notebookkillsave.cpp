// taldris-notebook-killsave: kills the notebook while it saves, many times
// over, and checks after each kill that the sheet on disk is complete.
//
//   taldris-notebook-killsave [ROUNDS] [--seed N] [--unsafe-save]
//
// Each round forks a child that opens the sheet in the notebook's own main
// window (offscreen) and types readings into it without end, as a student
// would: a reading into the last row, then a new row, each change saved at
// once by the window. When the child says it is typing, the parent waits a
// random moment (up to several saves' length) and kills it with SIGKILL.
// Then the sheet must read without error, write back byte for byte, and
// hold exactly the rows typed so far: every row but perhaps the last with
// its reading, in order. The next round goes on from that file. Temporary
// files a kill left beside the sheet are counted (they show the kill fell
// inside a save) and removed. Exit code 0 when every round held, 1
// otherwise, 2 for a bad command line.
//
// --unsafe-save makes the child write the sheet in place instead (truncate,
// then the text in two halves), a save that a kill can cut short: it shows
// that the checks see such damage, and the run is expected to fail.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QSettings>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "analysis/instants.h"
#include "analysis/sheet.h"
#include "notebook/mainwindow.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tools/harness/killloop/killloop.h"

namespace {

namespace fs = std::filesystem;
using killloop::SleepMicroseconds;

// The kill falls up to this long after the child starts typing.
constexpr long kDelaySpanUs = 300000;
constexpr const char* kSheetName = "group.csv";
// A sheet that has grown this long starts over, so that each round's saves
// stay as quick as a real month's.
constexpr int kRestartRows = 2000;

// The reading typed into row `row`: diameters, two decimals, -3.00 to 2.99.
double ReadingOfRow(int row) { return double((row * 37) % 600 - 300) / 100.0; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sheet every round starts from when there is none yet: two rows six
// hours apart, so each new row comes six hours after the last.
void WriteFirstSheet(const fs::path& path) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Kill Save", "# table: 1"};
  for (int i = 0; i < 2; ++i) {
    analysis::Reading r;
    r.instant = analysis::Instant{1993, 1, 5, 6 * i, 0, 0.0};
    r.moons[0] = {analysis::MoonCell::Kind::Number, ReadingOfRow(i)};
    sheet.rows.push_back(r);
  }
  std::ofstream(path, std::ios::binary) << analysis::SheetText(sheet);
}

// The child: the notebook's window on the sheet, typing without end.
[[noreturn]] void TypeForever(int argc, char** argv, const fs::path& folder, int ready, bool unsafe) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QSettings settings(QString::fromStdString((folder / "notebook.ini").string()), QSettings::IniFormat);
  notebook::MainWindow window(&settings);
  const QString path = QString::fromStdString((folder / kSheetName).string());
  if (!window.document()->open(path)) ::_exit(3);
  notebook::SheetModel* model = window.document()->model();
  const char byte = 1;
  if (::write(ready, &byte, 1) != 1) ::_exit(4);
  for (;;) {
    const int last = model->rowCount() - 1;
    if (model->index(last, notebook::kIoColumn).data(Qt::EditRole).toString().isEmpty()) {
      model->editCell(last, notebook::kIoColumn, QString::number(ReadingOfRow(last), 'f', 2));
    } else {
      model->addRow();
    }
    if (unsafe) {
      // In place: the file is empty or half written for a moment.
      const QByteArray text = QByteArray::fromStdString(analysis::SheetText(model->sheet()));
      QFile file(path + ".unsafe");
      file.open(QIODevice::WriteOnly | QIODevice::Truncate);
      file.write(text.left(text.size() / 2));
      file.flush();
      file.write(text.mid(text.size() / 2));
      file.close();
    }
    QCoreApplication::processEvents();
  }
}

// What is wrong with the sheet at `path`, or empty when it is complete.
std::string CheckSheet(const fs::path& path, int* rows) {
  const std::string text = ReadText(path);
  std::istringstream in(text);
  // Read as the notebook opens a sheet: a cell cut by a kill would open as
  // a refused cell rather than refuse the file, and is named as such.
  const analysis::SheetReadResult read = analysis::ReadSheet(in, path.string(), analysis::ReadMode::Tolerant);
  if (!read.sheet) return "does not read: " + read.error.Text();
  if (!read.sheet->refused.empty())
    return std::to_string(read.sheet->refused.size()) + " cells do not read, the first: " +
           analysis::RefusedCellText(path.string(), read.sheet->refused.front());
  if (analysis::SheetText(*read.sheet) != text) return "does not write back byte for byte";
  const auto& all = read.sheet->rows;
  if (all.size() < 2) return "lost rows: " + std::to_string(all.size()) + " left";
  for (size_t i = 0; i < all.size(); ++i) {
    const analysis::MoonCell& io = all[i].moons[0];
    const bool lastEmpty = i + 1 == all.size() && io.kind == analysis::MoonCell::Kind::Empty;
    if (!lastEmpty && (io.kind != analysis::MoonCell::Kind::Number ||
                       std::abs(io.diameters - ReadingOfRow(int(i))) > 1e-9))
      return "row " + std::to_string(i + 1) + " does not hold its reading";
    const analysis::Instant want = analysis::AddSeconds(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, qint64(i) * 6 * 3600);
    if (!(all[i].instant == want)) return "row " + std::to_string(i + 1) + " has another instant";
  }
  *rows = int(all.size());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  killloop::KillOptions options;
  options.rounds = 300;
  options.seed = static_cast<std::uint32_t>(std::random_device{}());
  if (const int bad = killloop::ReadKillOptions(
          argc, argv, "usage: taldris-notebook-killsave [ROUNDS] [--seed N] [--unsafe-save]", options))
    return bad;
  const long rounds = options.rounds;
  const bool unsafe = options.unsafe;
  const std::uint32_t seed = options.seed;
  char pattern[] = "/tmp/taldris-notebook-killsave-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  const fs::path sheet = folder / (unsafe ? std::string(kSheetName) + ".unsafe" : std::string(kSheetName));
  WriteFirstSheet(folder / kSheetName);

  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, kDelaySpanUs);
  int failures = 0, leftovers = 0, rows = 0;
  long typed = 0;
  for (long round = 1; round <= rounds; ++round) {
    const std::optional<killloop::Child> child = killloop::StartChild([&](int ready) {
      if (std::FILE* quiet = std::freopen("/dev/null", "w", stderr); quiet == nullptr) ::_exit(5);
      TypeForever(argc, argv, folder, ready, unsafe);
    });
    if (!child) return 1;
    const bool started = child->started;
    if (started) SleepMicroseconds(delay(random));
    const int status = killloop::KillChild(child->pid);
    if (!started) {
      std::fprintf(stderr, "round %ld: the notebook did not open the sheet (status %d)\n", round, status);
      ++failures;
      break;
    }
    const int before = rows;
    std::string problem = CheckSheet(sheet, &rows);
    if (problem.empty()) typed += std::max(0, rows - (before >= kRestartRows ? 2 : before));
    if (!problem.empty()) {
      ++failures;
      std::fprintf(stderr, "round %ld: the sheet %s\n", round, problem.c_str());
      if (unsafe) break;
      WriteFirstSheet(folder / kSheetName);
    }
    if (problem.empty() && rows >= kRestartRows) WriteFirstSheet(folder / kSheetName);
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(std::string(".") + kSheetName + ".", 0) == 0) {
        ++leftovers;
        fs::remove(entry.path());
      }
    }
  }
  std::printf("taldris-notebook-killsave: %ld rounds, seed %u, %d failed, %d kills inside a save "
              "(temporary file left), %ld rows typed\n",
              rounds, seed, failures, leftovers, typed);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}
