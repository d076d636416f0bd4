// taldris-killsave: kills a process in the middle of saving the options,
// many times over, and checks that the next start would find a current
// jupopts.ini each time.
//
//   taldris-killsave [ROUNDS] [--seed N] [--unsafe-save]
//
// Each round forks a child that saves two different records into a private
// working folder in an endless loop; after a random delay (spread over
// several saves' length) the parent kills it with SIGKILL. Then jupopts.ini
// must be exactly 368 bytes, one of the records that were saved, and load as
// current (LoadOptions returns true without the "Version Error" question);
// a jupopts.bak, when there is one, must be a whole record too. Exit code 0
// when every round held, 1 otherwise, 2 for a bad command line.
//
// --unsafe-save makes the child write jupopts.ini in place instead (truncate,
// then the record in two halves), a save that a kill can cut short: it shows
// that the checks see such damage, and the run is expected to fail.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "options/optionsrecord.h"
#include "platform/file.h"
#include "platform/testseam.h"
#include "tools/harness/killloop/killloop.h"

using options::LoadOptions;
using options::OptionsRecord;
using options::SaveOptions;
using options::SetDefaultOptions;
using options::StorePassword;

namespace {

namespace fs = std::filesystem;
using killloop::SleepMicroseconds;
using Bytes = std::vector<std::uint8_t>;

// The delay before the kill is drawn from 0 to this many saves' length.
constexpr int kDelaySpanSaves = 4;
// Saves timed to learn how long one takes.
constexpr int kTimedSaves = 50;

Bytes ImageOf(const OptionsRecord& r) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return Bytes(p, p + sizeof r);
}

std::optional<Bytes> ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two records that differ in several fields, each as a save writes it (the
// save clears the bytes behind each text, so the defaults of a zeroed
// record are what the file holds).
OptionsRecord Record(int which) {
  OptionsRecord r{};
  SetDefaultOptions(r);
  if (which == 1) {
    std::strcpy(r.TableNumber, "17");
    std::strcpy(r.DirectoryPath, "C:\\LAB\\");
    r.PercentCloudy = 55;
    r.AllowRestart = 0;
    StorePassword("Ganymede", r.PasswordCode, r.PasswordLength);
  }
  return r;
}

// Answers no box: any question during a load means the file was not current.
class NoBoxes : public platform::test::ModalDriver {
 public:
  int boxes = 0;
  int OnMessageBox(const platform::test::MessageBoxCall&) override {
    ++boxes;
    return 7;  // No
  }
  void OnDialog(platform::test::DialogSession&) override { ++boxes; }
};

// A save straight into jupopts.ini, for the self-check.
void UnsafeSave(const OptionsRecord& r) {
  platform::File file;
  if (file.Create("jupopts.ini") != 0) return;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  file.Write(p, sizeof r / 2);
  file.Flush();
  file.Write(p + sizeof r / 2, sizeof r - sizeof r / 2);
  file.Flush();
  file.Close();
}

[[noreturn]] void SaveForever(bool unsafe) {
  const OptionsRecord records[2] = {Record(0), Record(1)};
  for (unsigned k = 0;; ++k) {
    if (unsafe) {
      UnsafeSave(records[k % 2]);
    } else {
      SaveOptions(records[k % 2]);
    }
  }
}

// How long one save takes here, in microseconds.
long SaveMicroseconds() {
  const OptionsRecord r = Record(0);
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < kTimedSaves; ++k) SaveOptions(r);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  return std::max<long>(1, static_cast<long>(us.count()) / kTimedSaves);
}

}  // namespace

int main(int argc, char** argv) {
  killloop::KillOptions options;
  options.rounds = 2000;
  options.seed = static_cast<std::uint32_t>(std::random_device{}());
  if (const int bad = killloop::ReadKillOptions(argc, argv, "usage: taldris-killsave [ROUNDS] [--seed N]", options))
    return bad;
  const long rounds = options.rounds;
  const bool unsafe = options.unsafe;
  const std::uint32_t seed = options.seed;

  char pattern[] = "/tmp/taldris-killsave-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path folder = pattern;
  fs::current_path(folder);
  platform::test::SetExitHook([](int code) { throw platform::test::ProgramExit{code}; });
  NoBoxes driver;
  platform::test::InstallModalDriver(&driver);

  const Bytes images[2] = {ImageOf(Record(0)), ImageOf(Record(1))};
  const long saveUs = SaveMicroseconds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, kDelaySpanSaves * saveUs);

  long failures = 0;
  long killedWithNewFileLeft = 0;  // the kill came while the save's new file existed
  long iniHeld[2] = {0, 0};
  for (long round = 1; round <= rounds; ++round) {
    const std::optional<killloop::Child> child = killloop::StartChild([unsafe](int ready) {
      const char go = 1;
      if (::write(ready, &go, 1) != 1) ::_exit(3);
      SaveForever(unsafe);
    });
    if (!child) return 1;
    const bool started = child->started;
    SleepMicroseconds(delay(random));
    const int status = killloop::KillChild(child->pid);
    if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      std::fprintf(stderr, "round %ld: the saving child did not run until killed\n", round);
      ++failures;
      continue;
    }

    // A save killed between making its new file and putting it in place
    // leaves that file (jupopts-XXXXXX.tmp); it is counted and cleared, so
    // that each round starts with only the options file and its backup.
    bool newFileLeft = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("jupopts-") && name.ends_with(".tmp")) {
        newFileLeft = true;
        fs::remove(entry.path());
      }
    }
    killedWithNewFileLeft += newFileLeft;
    const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
    const std::optional<Bytes> bak = ReadBytes("jupopts.bak");
    int held = -1;
    for (int k = 0; k < 2; ++k)
      if (ini == images[k]) held = k;
    OptionsRecord loaded{};
    driver.boxes = 0;
    bool current = false;
    try {
      current = LoadOptions(loaded);
    } catch (const platform::test::ProgramExit&) {
      current = false;
    }
    const bool bakWhole = !bak || *bak == images[0] || *bak == images[1];
    if (held < 0 || !current || driver.boxes != 0 || !bakWhole) {
      std::fprintf(stderr, "round %ld: jupopts.ini %s, %s; jupopts.bak %s\n", round,
                   ini ? (std::to_string(ini->size()) + " bytes").c_str() : "missing",
                   current ? "loads as current" : "would be called obsolete",
                   bak ? (bakWhole ? "whole" : "damaged") : "missing");
      ++failures;
    } else {
      ++iniHeld[held];
    }
  }

  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(folder, ignored);
  std::printf("rounds %ld, seed %u,%s one save %ld us, kill delays 0 to %ld us\n", rounds, seed,
              unsafe ? " unsafe in-place saves," : "", saveUs,
              kDelaySpanSaves * saveUs);
  std::printf("killed between creating the new file and putting it in place: %ld\n", killedWithNewFileLeft);
  std::printf("jupopts.ini held the first record %ld times, the second %ld times; failures %ld\n", iniHeld[0],
              iniHeld[1], failures);
  return failures == 0 ? 0 : 1;
}
