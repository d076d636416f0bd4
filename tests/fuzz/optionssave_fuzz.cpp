// libFuzzer target: saving any record into any state of the folder, with one
// file operation of the fuzzer's choice failing. Input: the operation to fail
// (or none), which occurrence of it, the error, which of jupopts.ini,
// jupopts.bak and a stale jupopts.tmp exist beforehand, then the record's
// bytes (texts need not be terminated). Checks:
//   - the caller's record is not touched, and nothing outside it is read;
//   - a save that goes through shows no box; jupopts.ini then holds the
//     record (every text cut at its field, as a load reads it back), and
//     jupopts.bak holds the former jupopts.ini, or, when the backup could not
//     be made, the old backup or none;
//   - a save that fails shows the one error box and ends the program;
//     jupopts.ini keeps its former bytes (or stays missing), and jupopts.bak
//     is the old backup, none, or the former jupopts.ini;
//   - the save's own new file is not left behind unless deleting it was
//     what failed, and a jupopts.tmp that lay there (the name a save once
//     used) is never touched.
#include <unistd.h>

#include <cerrno>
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
#include "platform/file.h"
#include "platform/testseam.h"

using options::OptionsRecord;
using options::SaveOptions;
using options::SetDefaultOptions;
using options::kDirectoryPathSize;
using options::kFileNameSize;
using options::kMaxPasswordLength;
using options::kOptionsRecordSize;
using options::kPasswordCodeSize;
using options::kTableNumberSize;
using options::kVersionSize;

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "options save property broken: %s\n", what);
  std::abort();
}
#define CHECK(cond)            \
  do {                         \
    if (!(cond)) Fail(#cond);  \
  } while (0)

constexpr platform::FileOp kOps[] = {
    platform::FileOp::OpenRead, platform::FileOp::Create, platform::FileOp::Read,
    platform::FileOp::Write,    platform::FileOp::Flush,  platform::FileOp::Close,
    platform::FileOp::Delete,   platform::FileOp::Rename, platform::FileOp::Link,
    platform::FileOp::Replace};
constexpr int kErrors[] = {ENOSPC, EACCES, EIO, EROFS, EPERM, EXDEV};

std::optional<Bytes> ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const char* name, const Bytes& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) Fail("cannot prepare the folder");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The save's new files: jupopts-XXXXXX.tmp with random characters.
std::vector<std::string> NewFilesLeft() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 18 && name.starts_with("jupopts-") && name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

// What a save writes for a record: each text cut at its field and its
// terminator, the bytes behind it zero, the password's code zero behind its
// characters; other bytes as they are.
Bytes Expected(const OptionsRecord& record) {
  OptionsRecord r = record;
  auto cut = [](char* field, std::size_t size) {
    const std::size_t n = ::strnlen(field, size - 1);
    std::memset(field + n, 0, size - n);
  };
  cut(r.Version, kVersionSize);
  cut(r.DirectoryPath, kDirectoryPathSize);
  for (char* f = r.LogoBitmap256; f <= r.ReminderFile; f += kFileNameSize) cut(f, kFileNameSize);
  cut(r.TableNumber, kTableNumberSize);
  const std::size_t kept = r.PasswordLength <= kMaxPasswordLength ? r.PasswordLength : 0;
  std::memset(r.PasswordCode + kept, 0, kPasswordCodeSize - kept);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return Bytes(p, p + sizeof r);
}

class Boxes : public platform::test::ModalDriver {
 public:
  std::vector<std::string> captions;
  int OnMessageBox(const platform::test::MessageBoxCall& call) override {
    captions.push_back(call.caption);
    return 1;
  }
  void OnDialog(platform::test::DialogSession&) override { Fail("a dialog was shown"); }
};

void EnterWorkFolder() {
  static bool entered = false;
  if (entered) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/optionssave_fuzz_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) Fail("no work folder");
  platform::test::SetExitHook([](int code) { throw platform::test::ProgramExit{code}; });
  entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  EnterWorkFolder();
  const int opChoice = data[0] % (std::size(kOps) + 1);  // the last value: nothing fails
  const int occurrence = data[1] % 4 + 1;
  const int error = kErrors[data[2] % std::size(kErrors)];
  const bool iniBefore = data[3] & 1, bakBefore = data[3] & 2, tmpBefore = data[3] & 4;

  // The record: the input's bytes over a current default record.
  struct Guarded {
    std::uint8_t before[32];
    OptionsRecord record;
    std::uint8_t after[32];
  } g;
  std::memset(&g, 0x5A, sizeof g);
  SetDefaultOptions(g.record);
  std::memcpy(&g.record, data + 4, std::min(size - 4, sizeof g.record));
  const Guarded original = g;

  for (const char* name : {"jupopts.ini", "jupopts.bak", "jupopts.tmp"}) std::remove(name);
  for (const std::string& name : NewFilesLeft()) std::remove(name.c_str());
  const Bytes formerIni(kOptionsRecordSize, 0x31), formerBak(kOptionsRecordSize, 0x42), staleTmp(100, 0x77);
  if (iniBefore) WriteBytes("jupopts.ini", formerIni);
  if (bakBefore) WriteBytes("jupopts.bak", formerBak);
  if (tmpBefore) WriteBytes("jupopts.tmp", staleTmp);

  int seen = 0;
  bool faultStruck = false;
  if (opChoice < static_cast<int>(std::size(kOps))) {
    const platform::FileOp failing = kOps[opChoice];
    platform::SetFileFaultHook([failing, occurrence, error, &seen, &faultStruck](platform::FileOp op,
                                                                                 const std::string&) {
      if (op != failing || ++seen != occurrence) return 0;
      faultStruck = true;
      return error;
    });
  }
  Boxes boxes;
  platform::test::InstallModalDriver(&boxes);
  bool ended = false;
  try {
    SaveOptions(g.record);
  } catch (const platform::test::ProgramExit& exit) {
    ended = true;
    CHECK(exit.code != 0);
  }
  platform::test::InstallModalDriver(nullptr);
  platform::SetFileFaultHook({});

  CHECK(std::memcmp(&g, &original, sizeof g) == 0);
  const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
  const std::optional<Bytes> bak = ReadBytes("jupopts.bak");
  const std::optional<Bytes> former = iniBefore ? std::optional<Bytes>(formerIni) : std::nullopt;
  const std::optional<Bytes> oldBak = bakBefore ? std::optional<Bytes>(formerBak) : std::nullopt;
  const bool deleteFailed = faultStruck && kOps[opChoice] == platform::FileOp::Delete;
  if (ended) {
    CHECK(faultStruck);
    CHECK(boxes.captions.size() == 1 && boxes.captions[0] == "Options File Error");
    CHECK(ini == former);
    CHECK(bak == oldBak || bak == std::nullopt || (former && bak == former));
    if (!deleteFailed) CHECK(NewFilesLeft().empty());
  } else {
    CHECK(boxes.captions.empty());
    CHECK(ini == Expected(g.record));
    if (former) {
      CHECK(bak == former || bak == oldBak || bak == std::nullopt);
      if (!faultStruck) CHECK(bak == former);
    } else {
      CHECK(bak == std::nullopt || (deleteFailed && bak == oldBak));
    }
    CHECK(NewFilesLeft().empty());
  }
  CHECK(ReadBytes("jupopts.tmp") == (tmpBefore ? std::optional<Bytes>(staleTmp) : std::nullopt));
  for (const char* name : {"jupopts.ini", "jupopts.bak", "jupopts.tmp"}) std::remove(name);
  for (const std::string& name : NewFilesLeft()) std::remove(name.c_str());
  return 0;
}
