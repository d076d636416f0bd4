// libFuzzer target: any bytes as jupopts.ini, read by the start-up sequence.
// Each input is loaded twice from a fresh file in a private working folder:
// once with the "Version Error" question answered No, once with Yes. Checks:
//   - a file whose first 368 bytes are a current record loads without a
//     question, gives those bytes back (texts cut to their fields) and is
//     left as it was;
//   - any other file asks the one question; No ends the program with exit
//     code 0 and changes no file; Yes deletes it, and the defaults written
//     afterwards load again as a current record of 368 bytes;
//   - a loaded record never makes a text run past its field, and saving it
//     writes a file that loads back to the same meaning;
//   - nothing outside the record is written (guard bytes around it) and no
//     file but jupopts.ini, jupopts.bak and the save's own new files
//     (jupopts-XXXXXX.tmp) is touched, and none of those new files is left.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "options/optionsfile.h"
#include "options/optionsrecord.h"
#include "platform/constants.h"
#include "platform/file.h"
#include "platform/testseam.h"

using options::LoadOptions;
using options::OptionsRecord;
using options::OptionsVersion;
using options::RetrievePassword;
using options::SaveOptions;
using options::SetDefaultOptions;
using options::kDirectoryPathSize;
using options::kFileNameSize;
using options::kOptionsRecordSize;
using options::kTableNumberSize;
using options::kVersionSize;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "options loader property broken: %s\n", what);
  std::abort();
}
#define CHECK(cond)            \
  do {                         \
    if (!(cond)) Fail(#cond);  \
  } while (0)

// Answers every message box with a fixed button and counts the questions.
class Answerer : public platform::test::ModalDriver {
 public:
  int answer = platform::kIdNo;
  int versionQuestions = 0;
  int otherBoxes = 0;
  int OnMessageBox(const platform::test::MessageBoxCall& call) override {
    if (call.caption == "Version Error" && call.owner == nullptr &&
        call.style == (platform::kMbYesNo | platform::kMbIconExclamation)) {
      ++versionQuestions;
    } else {
      ++otherBoxes;
    }
    return answer;
  }
  void OnDialog(platform::test::DialogSession&) override { Fail("a dialog was shown"); }
};

std::optional<Bytes> ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) Fail("cannot write the input file");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The record between two guard blocks, to see writes outside it.
struct Guarded {
  std::uint8_t before[64];
  OptionsRecord record;
  std::uint8_t after[64];
};
constexpr std::uint8_t kGuard = 0xA5;

void Arm(Guarded& g) {
  std::memset(&g, kGuard, sizeof g);
}
bool GuardsIntact(const Guarded& g) {
  for (std::uint8_t b : g.before)
    if (b != kGuard) return false;
  for (std::uint8_t b : g.after)
    if (b != kGuard) return false;
  return true;
}

bool TextsWithinFields(const OptionsRecord& r) {
  auto within = [](const char* field, std::size_t size) { return ::strnlen(field, size) < size; };
  const char* names[] = {r.LogoBitmap256, r.LogoBitmap16,   r.TitleBitmap256, r.TitleBitmap16,
                         r.Bitmap100X256, r.Bitmap200X256,  r.Bitmap300X256,  r.Bitmap400X256,
                         r.CloudsBitmap256, r.Bitmap100X16, r.Bitmap200X16,   r.Bitmap300X16,
                         r.Bitmap400X16,  r.CloudsBitmap16, r.OnHelpFile,     r.StartHelpFile,
                         r.DataHelpFile,  r.UserHelpFile,   r.ReminderFile};
  for (const char* n : names)
    if (!within(n, kFileNameSize)) return false;
  return within(r.Version, kVersionSize) && within(r.DirectoryPath, kDirectoryPathSize) &&
         within(r.TableNumber, kTableNumberSize);
}

// What a record means: its texts up to their terminators, the password, the
// single-byte fields.
std::string Meaning(const OptionsRecord& r) {
  std::string m;
  auto text = [&](const char* field, std::size_t size) {
    m.append(field, ::strnlen(field, size));
    m.push_back('|');
  };
  text(r.Version, kVersionSize);
  text(r.DirectoryPath, kDirectoryPathSize);
  for (const char* f = r.LogoBitmap256; f <= r.ReminderFile; f += kFileNameSize) text(f, kFileNameSize);
  text(r.TableNumber, kTableNumberSize);
  m += RetrievePassword(r.PasswordCode, r.PasswordLength) + "|";
  m.push_back(static_cast<char>(r.PercentCloudy));
  m.push_back(static_cast<char>(r.IdentifyMoon));
  m.push_back(static_cast<char>(r.ShowDistance));
  m.push_back(static_cast<char>(r.IncludeClouds));
  m.push_back(static_cast<char>(r.AllowRestart));
  return m;
}

bool IsCurrent(const std::uint8_t* data, std::size_t size) {
  return size >= kOptionsRecordSize && std::memcmp(data, OptionsVersion, sizeof OptionsVersion) == 0;
}

// A name of the save's new files: jupopts-XXXXXX.tmp with random characters.
bool IsNewFileName(const std::string& name) {
  return name.size() == 18 && name.starts_with("jupopts-") && name.ends_with(".tmp");
}

// The save's new files in the working folder.
std::vector<std::string> NewFilesLeft() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("."))
    if (IsNewFileName(entry.path().filename().string())) names.push_back(entry.path().filename().string());
  return names;
}

// One private working folder for the whole fuzzing process.
void EnterWorkFolder() {
  static bool entered = false;
  if (entered) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/optionsfile_fuzz_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) Fail("no work folder");
  platform::test::SetExitHook([](int code) { throw platform::test::ProgramExit{code}; });
  // Only the options file, its backup and the save's new file may be named
  // (operations on an open file come without a name).
  platform::SetFileFaultHook([](platform::FileOp, const std::string& name) {
    if (name.empty()) return 0;
    const std::string base = fs::path(name).filename().string();
    if (base != "jupopts.ini" && base != "jupopts.bak" && !IsNewFileName(base)) Fail("a foreign file was used");
    return 0;
  });
  entered = true;
}

void ClearFolder() {
  for (const char* name : {"jupopts.ini", "jupopts.bak"}) std::remove(name);
  for (const std::string& name : NewFilesLeft()) std::remove(name.c_str());
}

// Runs the start-up sequence; gives the exit code when it ended the program.
std::optional<int> StartUp(Guarded& g, bool& loaded) {
  try {
    loaded = LoadOptions(g.record);
    if (!loaded) {
      SetDefaultOptions(g.record);
      SaveOptions(g.record);
    }
  } catch (const platform::test::ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterWorkFolder();
  const bool current = IsCurrent(data, size);
  const Bytes input(data, data + size);
  const Bytes formerBackup(kOptionsRecordSize, 0x42);

  for (const int answer : {platform::kIdNo, platform::kIdYes}) {
    ClearFolder();
    WriteBytes("jupopts.ini", data, size);
    WriteBytes("jupopts.bak", formerBackup.data(), formerBackup.size());
    Answerer driver;
    driver.answer = answer;
    platform::test::InstallModalDriver(&driver);
    Guarded g;
    Arm(g);
    bool loaded = false;
    const std::optional<int> exitCode = StartUp(g, loaded);
    platform::test::InstallModalDriver(nullptr);

    CHECK(GuardsIntact(g));
    CHECK(driver.otherBoxes == 0);
    CHECK(NewFilesLeft().empty());
    if (current) {
      CHECK(loaded && !exitCode && driver.versionQuestions == 0);
      CHECK(ReadBytes("jupopts.ini") == input);
      CHECK(ReadBytes("jupopts.bak") == formerBackup);
      CHECK(TextsWithinFields(g.record));
      // Every byte the file gave is in the record, unless a text had to be cut.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&g.record);
      for (std::size_t k = 0; k < kOptionsRecordSize; ++k)
        if (bytes[k] != data[k]) CHECK(bytes[k] == 0);
      // A save of what was loaded reads back to the same meaning.
      try {
        SaveOptions(g.record);
      } catch (const platform::test::ProgramExit&) {
        Fail("saving a loaded record failed");
      }
      CHECK(ReadBytes("jupopts.bak") == input);
      OptionsRecord again{};
      CHECK(LoadOptions(again));
      CHECK(Meaning(again) == Meaning(g.record));
      CHECK(ReadBytes("jupopts.ini")->size() == kOptionsRecordSize);
    } else if (answer == platform::kIdNo) {
      CHECK(exitCode == 0 && driver.versionQuestions == 1);
      CHECK(ReadBytes("jupopts.ini") == input);
      CHECK(ReadBytes("jupopts.bak") == formerBackup);
    } else {
      CHECK(!loaded && !exitCode && driver.versionQuestions == 1);
      // The defaults were written; the obsolete file is gone and, as it was
      // deleted before the save, so is the former backup.
      CHECK(ReadBytes("jupopts.bak") == std::nullopt);
      const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
      CHECK(ini && ini->size() == kOptionsRecordSize);
      OptionsRecord defaults;
      std::memset(&defaults, 0, sizeof defaults);
      SetDefaultOptions(defaults);
      OptionsRecord reread{};
      CHECK(LoadOptions(reread));
      CHECK(Meaning(reread) == Meaning(defaults));
    }
  }
  ClearFolder();
  return 0;
}
