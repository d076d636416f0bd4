// The options file jupopts.ini and its backup: loading, the obsolete-file
// question, saving, and saves that fail or are cut short. Message boxes are
// answered by the scripted driver; disk faults come from the file layer's
// fault hook (the tests run as root, whom permission bits do not stop).
#include "options/optionsfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "options/optionsrecord.h"
#include "platform/constants.h"
#include "platform/file.h"
#include "platform/testseam.h"
#include "tests/support/childprocess.h"
#include "tests/support/filebytes.h"
#include "tests/support/scripteddriver.h"
#include "tests/support/workingfolder.h"

using options::DefaultPassword;
using options::LoadOptions;
using options::OptionsRecord;
using options::RetrievePassword;
using options::SaveOptions;
using options::SetDefaultOptions;
using options::StorePassword;
using options::kDirectoryPathSize;
using options::kFileNameSize;
using options::kPasswordCodeSize;
using options::kTableNumberSize;

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::BytesOf;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using platform::FileOp;
using testsupport::ScriptedDriver;

constexpr char kVersionErrorText[] =
    "Current File jupopts.ini is Obsolete.  \n\rDelete File and Continue?";

// A current record that differs from the defaults, with zeros behind every
// text and behind the password's characters, as a file written by an
// earlier save would hold it.
OptionsRecord CurrentRecord(const char* tableNumber = "12", std::int8_t percentCloudy = 35) {
  OptionsRecord record{};
  SetDefaultOptions(record);
  std::strcpy(record.TableNumber, tableNumber);
  std::strcpy(record.DirectoryPath, "/lab/images");
  record.PercentCloudy = percentCloudy;
  record.ShowDistance = 0;
  StorePassword("Sirius", record.PasswordCode, record.PasswordLength);
  std::memset(record.PasswordCode + record.PasswordLength, 0,
              kPasswordCodeSize - record.PasswordLength);
  return record;
}

// The defaults as a fresh start writes them from a zeroed record.
OptionsRecord DefaultRecord() {
  OptionsRecord record{};
  SetDefaultOptions(record);
  return record;
}
Bytes DefaultImage() { return BytesOf(DefaultRecord()); }

// The record with its meaningless bytes (behind each text's terminator and
// behind the password's characters) set to zero, for comparing what two
// records mean.
Bytes Meaning(OptionsRecord record) {
  auto clear = [](char* field, std::size_t size) {
    const std::size_t length = strnlen(field, size);
    std::memset(field + length, 0, size - length);
  };
  clear(record.DirectoryPath, kDirectoryPathSize);
  char* texts[] = {
      record.Version,       record.LogoBitmap256,   record.LogoBitmap16,   record.TitleBitmap256,
      record.TitleBitmap16, record.Bitmap100X256,   record.Bitmap200X256,  record.Bitmap300X256,
      record.Bitmap400X256, record.CloudsBitmap256, record.Bitmap100X16,   record.Bitmap200X16,
      record.Bitmap300X16,  record.Bitmap400X16,    record.CloudsBitmap16, record.OnHelpFile,
      record.StartHelpFile, record.DataHelpFile,    record.UserHelpFile,   record.ReminderFile};
  for (char* field : texts) clear(field, kFileNameSize);
  clear(record.TableNumber, kTableNumberSize);
  const std::size_t significant = std::min<std::size_t>(record.PasswordLength, kPasswordCodeSize);
  std::memset(record.PasswordCode + significant, 0, kPasswordCodeSize - significant);
  return BytesOf(record);
}

// Runs `body`, which is expected to end the program; gives the exit code.
std::optional<int> ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::test::ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

// The names in the working folder besides jupopts.ini and jupopts.bak: what
// a save left behind (its new file, say) or what lay there before.
std::vector<std::string> StrayFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    const std::string name = entry.path().filename().string();
    if (name != "jupopts.ini" && name != "jupopts.bak") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each case works in a directory of its own, made empty for it and removed
// afterwards; the file layer's fault hook is cleared again at the end.
class OptionsFileTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileFaultHook({}); }

  // Makes operations `op` on files whose name ends in `name` (any file when
  // empty) fail with `error`.
  static void FailOn(FileOp op, int error, std::string name = {}) {
    platform::SetFileFaultHook([=](FileOp o, const std::string& n) {
      const bool nameMatches =
          name.empty() ||
          (n.size() >= name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0);
      return o == op && nameMatches ? error : 0;
    });
  }

  // The startup sequence of the main window: load, or defaults written out.
  static OptionsRecord StartUp() {
    OptionsRecord record{};
    if (!LoadOptions(record)) {
      SetDefaultOptions(record);
      SaveOptions(record);
    }
    return record;
  }

  testsupport::WorkingFolder folder_;
};

TEST_F(OptionsFileTest, FreshStartWritesTheDefaultsSilently) {
  ScriptedDriver driver;  // no message box is expected
  OptionsRecord record{};
  EXPECT_FALSE(LoadOptions(record));
  SetDefaultOptions(record);
  SaveOptions(record);

  const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
  ASSERT_TRUE(ini);
  ASSERT_EQ(ini->size(), 368u);
  EXPECT_EQ(std::memcmp(ini->data(), "0.75\0", 5), 0);
  EXPECT_EQ(std::memcmp(ini->data() + 94, "ruxalogo.bmp\0", 13), 0);
  if (std::string(DefaultPassword) == "MIRK") {
    const std::uint8_t complementedMirk[] = {0xB2, 0xB6, 0xAD, 0xB4};
    EXPECT_EQ(std::memcmp(ini->data() + 346, complementedMirk, 4), 0);
    EXPECT_EQ((*ini)[362], 4);
  }
  EXPECT_EQ((*ini)[363], 10);
  for (std::size_t flag = 364; flag < 368; ++flag) EXPECT_EQ((*ini)[flag], 1) << flag;
  EXPECT_EQ(*ini, DefaultImage());
  EXPECT_FALSE(fs::exists("jupopts.bak"));
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
  EXPECT_TRUE(driver.boxes.empty());

  // The next start reads the same record back.
  OptionsRecord again{};
  EXPECT_TRUE(LoadOptions(again));
  EXPECT_EQ(BytesOf(again), *ini);
}

TEST_F(OptionsFileTest, CurrentFilesLoadWithoutAQuestion) {
  const Bytes current = BytesOf(CurrentRecord());
  Bytes longer = current;
  longer.resize(400, 0x5C);
  // Bytes behind the version's terminator carry no meaning.
  Bytes noisyVersion = current;
  std::memset(noisyVersion.data() + 5, 'x', 8);
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"368 bytes", current}, {"400 bytes", longer}, {"noise behind version", noisyVersion}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("jupopts.ini", c.file);
    ScriptedDriver driver;
    OptionsRecord record;
    std::memset(&record, 0xAA, sizeof record);
    EXPECT_TRUE(LoadOptions(record));
    EXPECT_EQ(BytesOf(record), Bytes(c.file.begin(), c.file.begin() + 368));
    EXPECT_EQ(ReadBytes("jupopts.ini"), c.file);
  }
}

TEST_F(OptionsFileTest, FourHundredByteFileLoadsAndTheNextSaveWrites368) {
  Bytes longer = BytesOf(CurrentRecord());
  longer.resize(400, 0x5C);
  WriteBytes("jupopts.ini", longer);
  ScriptedDriver driver;
  OptionsRecord record = StartUp();
  EXPECT_EQ(record.PercentCloudy, 35);
  record.PercentCloudy = 60;
  SaveOptions(record);
  EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(record));
  EXPECT_EQ(ReadBytes("jupopts.bak"), longer);
}

TEST_F(OptionsFileTest, ReadOnlyCurrentFileLoads) {
  const Bytes current = BytesOf(CurrentRecord());
  WriteBytes("jupopts.ini", current);
  fs::permissions("jupopts.ini",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // What root's permission bits cannot refuse: any change to the file.
  platform::SetFileFaultHook([](FileOp op, const std::string& name) {
    const bool changes = op == FileOp::Create || op == FileOp::Write || op == FileOp::Delete ||
                         op == FileOp::Rename || op == FileOp::Replace;
    return changes && name.find("jupopts.ini") != std::string::npos ? EACCES : 0;
  });
  ScriptedDriver driver;
  const OptionsRecord record = StartUp();
  EXPECT_EQ(BytesOf(record), current);
  EXPECT_EQ(ReadBytes("jupopts.ini"), current);
  EXPECT_FALSE(fs::exists("jupopts.bak"));
}

TEST_F(OptionsFileTest, UnterminatedTextsAreCutAtTheirFieldAndLongPasswordLengthReadsEmpty) {
  OptionsRecord written = CurrentRecord();
  std::memset(written.DirectoryPath, 'D', sizeof written.DirectoryPath);
  std::memset(written.ReminderFile, 'R', sizeof written.ReminderFile);
  std::memset(written.TableNumber, '9', sizeof written.TableNumber);
  written.PasswordLength = 40;
  WriteBytes("jupopts.ini", BytesOf(written));

  ScriptedDriver driver;
  OptionsRecord record{};
  ASSERT_TRUE(LoadOptions(record));
  EXPECT_EQ(std::string(record.DirectoryPath), std::string(80, 'D'));
  EXPECT_EQ(std::string(record.ReminderFile), std::string(12, 'R'));
  EXPECT_EQ(std::string(record.TableNumber), "9999");
  // The fields behind them are unchanged.
  EXPECT_STREQ(record.LogoBitmap256, "ruxalogo.bmp");
  EXPECT_EQ(std::memcmp(record.PasswordCode, written.PasswordCode, kPasswordCodeSize), 0);
  EXPECT_EQ(RetrievePassword(record.PasswordCode, record.PasswordLength), "");
}

// Files the program takes as obsolete, each with a former jupopts.bak.
struct ObsoleteCase {
  const char* name;
  Bytes file;
};

std::vector<ObsoleteCase> ObsoleteCases() {
  const Bytes current = BytesOf(CurrentRecord());
  Bytes version074 = current;
  std::memcpy(version074.data(), "0.74", 4);
  Bytes version0750 = current;
  std::memcpy(version0750.data(), "0.750", 6);
  Bytes unterminatedVersion = current;
  std::memset(unterminatedVersion.data(), '7', 13);
  Bytes emptyVersion = current;
  emptyVersion[0] = 0;
  return {
      {"version 0.74", version074},
      {"version 0.750", version0750},
      {"version without terminator", unterminatedVersion},
      {"empty version", emptyVersion},
      {"0 bytes", Bytes{}},
      {"100 bytes", Bytes(current.begin(), current.begin() + 100)},
      {"367 bytes", Bytes(current.begin(), current.begin() + 367)},
  };
}

const Bytes kFormerBackup(368, 0x42);

TEST_F(OptionsFileTest, ObsoleteFileAnsweredYesIsReplacedByDefaultsWithoutBackup) {
  for (const ObsoleteCase& c : ObsoleteCases()) {
    SCOPED_TRACE(c.name);
    WriteBytes("jupopts.ini", c.file);
    WriteBytes("jupopts.bak", kFormerBackup);
    {
      ScriptedDriver driver;
      driver.Box(platform::kIdYes, [](const testsupport::MessageBoxCall& call) {
        EXPECT_EQ(call.owner, nullptr);
        EXPECT_EQ(call.text, kVersionErrorText);
        EXPECT_EQ(call.caption, "Version Error");
        EXPECT_EQ(call.style, platform::kMbYesNo | platform::kMbIconExclamation);
      });
      OptionsRecord record{};
      EXPECT_FALSE(LoadOptions(record));
      EXPECT_FALSE(fs::exists("jupopts.ini"));
      SetDefaultOptions(record);
      SaveOptions(record);
    }
    // The new file holds the defaults (the meaningless bytes are what the
    // obsolete file's read left in the record).
    OptionsRecord reread{};
    EXPECT_TRUE(LoadOptions(reread));
    EXPECT_EQ(fs::file_size("jupopts.ini"), 368u);
    EXPECT_EQ(Meaning(reread), Meaning(DefaultRecord()));
    EXPECT_FALSE(fs::exists("jupopts.bak"));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
  }
}

TEST_F(OptionsFileTest, ObsoleteFileAnsweredNoEndsWithExitCode0AndChangesNothing) {
  for (const ObsoleteCase& c : ObsoleteCases()) {
    SCOPED_TRACE(c.name);
    WriteBytes("jupopts.ini", c.file);
    WriteBytes("jupopts.bak", kFormerBackup);
    ScriptedDriver driver;
    driver.Box(kVersionErrorText, "Version Error", platform::kIdNo);
    EXPECT_EQ(ExitCodeOf([] { StartUp(); }), 0);
    EXPECT_EQ(ReadBytes("jupopts.ini"), c.file);
    EXPECT_EQ(ReadBytes("jupopts.bak"), kFormerBackup);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    EXPECT_TRUE(platform::test::TopLevelWindows().empty());
  }
}

TEST_F(OptionsFileTest, ObsoleteFileThatCannotBeDeletedIsFatal) {
  const Bytes obsolete(100, 0x30);
  WriteBytes("jupopts.ini", obsolete);
  FailOn(FileOp::Delete, EACCES, "jupopts.ini");
  ScriptedDriver driver;
  driver.Box(kVersionErrorText, "Version Error", platform::kIdYes);
  driver.Box(platform::kIdOk, [](const testsupport::MessageBoxCall& call) {
    EXPECT_EQ(call.caption, "Options File Error");
    EXPECT_NE(call.text.find("jupopts.ini"), std::string::npos) << call.text;
    EXPECT_NE(call.text.find("IOResult = 13"), std::string::npos) << call.text;
    EXPECT_EQ(call.style, platform::kMbOk | platform::kMbIconStop);
  });
  const std::optional<int> code = ExitCodeOf([] { StartUp(); });
  ASSERT_TRUE(code);
  EXPECT_NE(*code, 0);
  EXPECT_EQ(ReadBytes("jupopts.ini"), obsolete);
}

TEST_F(OptionsFileTest, SaveAfterCurrentFileKeepsTheFormerBytesAsBackup) {
  const OptionsRecord former = CurrentRecord("12", 35);
  WriteBytes("jupopts.ini", BytesOf(former));
  WriteBytes("jupopts.bak", kFormerBackup);
  ScriptedDriver driver;
  OptionsRecord record = StartUp();
  std::strcpy(record.TableNumber, "7");
  record.IncludeClouds = 0;
  const OptionsRecord before = record;
  SaveOptions(record);
  EXPECT_EQ(BytesOf(record), BytesOf(before));  // the caller's record is not touched
  EXPECT_EQ(ReadBytes("jupopts.bak"), BytesOf(former));
  EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(record));
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});

  // A second save moves the first save's file to the backup.
  const Bytes firstSave = BytesOf(record);
  record.PercentCloudy = 0;
  SaveOptions(record);
  EXPECT_EQ(ReadBytes("jupopts.bak"), firstSave);
  EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(record));
}

TEST_F(OptionsFileTest, SaveWritesZerosBehindTexts) {
  OptionsRecord record = CurrentRecord();
  std::memset(record.LogoBitmap16, 'z', sizeof record.LogoBitmap16);
  std::strcpy(record.LogoBitmap16, "a.bmp");
  ScriptedDriver driver;
  SaveOptions(record);
  const std::optional<Bytes> ini = ReadBytes("jupopts.ini");
  ASSERT_TRUE(ini);
  EXPECT_EQ(std::memcmp(ini->data() + 107, "a.bmp\0\0\0\0\0\0\0\0", 13), 0);
}

// A failed save shows the error box with its I/O result and ends the program
// with a non-zero code.
void ExpectFatalSave(ScriptedDriver& driver, const OptionsRecord& record, int ioResult) {
  driver.Box(platform::kIdOk, [ioResult](const testsupport::MessageBoxCall& call) {
    EXPECT_EQ(call.owner, nullptr);
    EXPECT_EQ(call.caption, "Options File Error");
    EXPECT_NE(call.text.find("jupopts.ini"), std::string::npos) << call.text;
    EXPECT_NE(call.text.find("IOResult = " + std::to_string(ioResult)), std::string::npos)
        << call.text;
    EXPECT_EQ(call.style, platform::kMbOk | platform::kMbIconStop);
  });
  const std::optional<int> code = ExitCodeOf([&] { SaveOptions(record); });
  ASSERT_TRUE(code) << "the save did not end the program";
  EXPECT_NE(*code, 0);
}

TEST_F(OptionsFileTest, SaveIntoUnwritableDirectoryIsFatalAndKeepsTheFormerFiles) {
  const Bytes former = BytesOf(CurrentRecord());
  WriteBytes("jupopts.ini", former);
  WriteBytes("jupopts.bak", kFormerBackup);
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  FailOn(FileOp::Create, EACCES);  // what the directory's bits would do to anyone but root
  ScriptedDriver driver;
  ExpectFatalSave(driver, CurrentRecord("3", 80), EACCES);
  EXPECT_EQ(ReadBytes("jupopts.ini"), former);
  EXPECT_EQ(ReadBytes("jupopts.bak"), kFormerBackup);
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(OptionsFileTest, FreshStartWhereNoFileCanBeCreatedIsFatal) {
  FailOn(FileOp::Create, EROFS);
  ScriptedDriver driver;
  OptionsRecord record{};
  EXPECT_FALSE(LoadOptions(record));
  SetDefaultOptions(record);
  ExpectFatalSave(driver, record, EROFS);
  EXPECT_TRUE(fs::is_empty(folder_.Path()));
}

TEST_F(OptionsFileTest, SaveFailingPartWayKeepsTheFormerFile) {
  struct Case {
    const char* name;
    FileOp op;
    int error;
    // Whether the former file was already kept as the backup when it failed.
    bool formerIsBackup;
  };
  static constexpr Case kCases[] = {
      {"write, disk full", FileOp::Write, ENOSPC, false},
      {"flush, disk full", FileOp::Flush, ENOSPC, false},
      {"close, I/O error", FileOp::Close, EIO, false},
      {"replace, I/O error", FileOp::Replace, EIO, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes former = BytesOf(CurrentRecord());
    WriteBytes("jupopts.ini", former);
    WriteBytes("jupopts.bak", kFormerBackup);
    FailOn(c.op, c.error);
    {
      ScriptedDriver driver;
      ExpectFatalSave(driver, CurrentRecord("5", 90), c.error);
    }
    platform::SetFileFaultHook({});
    EXPECT_EQ(ReadBytes("jupopts.ini"), former);
    EXPECT_EQ(ReadBytes("jupopts.bak"), c.formerIsBackup ? former : kFormerBackup);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
  }
}

TEST_F(OptionsFileTest, SaveKilledPartWayKeepsTheFormerFileAndTheNextSaveSucceeds) {
  // The operation before which the saving process dies.
  static constexpr FileOp kKillPoints[] = {FileOp::Write,  FileOp::Flush, FileOp::Close,
                                           FileOp::Delete, FileOp::Link,  FileOp::Replace};
  constexpr int kKilled = 9;
  for (FileOp killPoint : kKillPoints) {
    SCOPED_TRACE(static_cast<int>(killPoint));
    const Bytes former = BytesOf(CurrentRecord());
    WriteBytes("jupopts.ini", former);
    fs::remove("jupopts.bak");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::SetFileFaultHook([killPoint](FileOp op, const std::string&) {
        if (op == killPoint) ::_exit(kKilled);
        return 0;
      });
      SaveOptions(CurrentRecord("6", 70));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kKilled);
    EXPECT_EQ(ReadBytes("jupopts.ini"), former);
    // What the cut-short save may leave: its own new file, no more.
    const std::vector<std::string> left = StrayFiles();
    EXPECT_LE(left.size(), 1u);
    for (const std::string& name : left) EXPECT_LE(fs::file_size(name), 368u) << name;

    // A later save goes through, whatever the cut-short one left behind, and
    // leaves nothing of its own.
    ScriptedDriver driver;
    const OptionsRecord next = CurrentRecord("8", 20);
    SaveOptions(next);
    EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(next));
    EXPECT_EQ(ReadBytes("jupopts.bak"), former);
    EXPECT_EQ(StrayFiles(), left);
    for (const std::string& name : left) fs::remove(name);
  }
}

TEST_F(OptionsFileTest, BackupIsCopiedWhereNoSecondNameCanBeGiven) {
  const Bytes former = BytesOf(CurrentRecord());
  WriteBytes("jupopts.ini", former);
  WriteBytes("jupopts.bak", kFormerBackup);
  FailOn(FileOp::Link, EPERM);
  ScriptedDriver driver;
  const OptionsRecord next = CurrentRecord("4", 15);
  SaveOptions(next);
  EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(next));
  EXPECT_EQ(ReadBytes("jupopts.bak"), former);
  // Two files, not two names of one.
  struct stat ini {
  }, bak{};
  ASSERT_EQ(::stat("jupopts.ini", &ini), 0);
  ASSERT_EQ(::stat("jupopts.bak", &bak), 0);
  EXPECT_NE(ini.st_ino, bak.st_ino);
}

TEST_F(OptionsFileTest, BackupThatCannotBeMadeIsSkipped) {
  struct Case {
    const char* name;
    platform::FileFaultHook hook;
    // What jupopts.bak holds afterwards: the old backup, or none.
    bool oldBackupStays;
  };
  const Case cases[] = {
      {"old backup cannot be deleted",
       [](FileOp op, const std::string& n) {
         return op == FileOp::Delete && n.ends_with("jupopts.bak") ? EACCES : 0;
       },
       true},
      {"no link and no copy",
       [](FileOp op, const std::string& n) {
         if (op == FileOp::Link) return EPERM;
         return op == FileOp::Create && n.ends_with("jupopts.bak") ? EACCES : 0;
       },
       false},
      {"copy cut short by a full disk",
       [](FileOp op, const std::string&) {
         if (op == FileOp::Link) return EPERM;
         // The new file's record is written first; the copy's write fails.
         static int writes = 0;
         return op == FileOp::Write && ++writes > 1 ? ENOSPC : 0;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("jupopts.ini", BytesOf(CurrentRecord()));
    WriteBytes("jupopts.bak", kFormerBackup);
    platform::SetFileFaultHook(c.hook);
    ScriptedDriver driver;  // failures of the backup are not shown
    const OptionsRecord next = CurrentRecord("2", 45);
    SaveOptions(next);
    platform::SetFileFaultHook({});
    EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(next));
    if (c.oldBackupStays) {
      EXPECT_EQ(ReadBytes("jupopts.bak"), kFormerBackup);
    } else {
      EXPECT_FALSE(fs::exists("jupopts.bak"));
    }
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
  }
}

TEST_F(OptionsFileTest, SaveWithoutFormerFileDeletesTheOldBackupAndMakesNone) {
  WriteBytes("jupopts.bak", kFormerBackup);
  ScriptedDriver driver;
  const OptionsRecord record = StartUp();
  EXPECT_EQ(ReadBytes("jupopts.ini"), BytesOf(record));
  EXPECT_FALSE(fs::exists("jupopts.bak"));
}

// What someone else may have put under a name the save uses.
enum class Planted { LinkToOutsideFile, DanglingLink, Directory, ReadOnlyFile, NamedPipe };

struct PlantedCase {
  const char* name;
  Planted kind;
};
constexpr PlantedCase kPlantedCases[] = {
    {"a link to an outside file", Planted::LinkToOutsideFile},
    {"a dangling link", Planted::DanglingLink},
    {"a directory", Planted::Directory},
    {"a read-only file", Planted::ReadOnlyFile},
    {"a named pipe", Planted::NamedPipe},
};

const std::string kOutsideBytes = "an outside file that no save may change\n";
const std::string kReadOnlyBytes = "a read-only file\n";

void Plant(const std::string& name, Planted kind, const testsupport::TempFolder& outside) {
  switch (kind) {
    case Planted::LinkToOutsideFile:
      ASSERT_EQ(::symlink(outside.PathOf("outside.txt").c_str(), name.c_str()), 0);
      break;
    case Planted::DanglingLink:
      ASSERT_EQ(::symlink(outside.PathOf("missing.txt").c_str(), name.c_str()), 0);
      break;
    case Planted::Directory:
      ASSERT_TRUE(fs::create_directory(name));
      break;
    case Planted::ReadOnlyFile:
      WriteBytes(name, kReadOnlyBytes);
      ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
      break;
    case Planted::NamedPipe:
      ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
      break;
  }
}

// The planted entry is still there, as it was put there.
void ExpectStillPlanted(const std::string& name, Planted kind, const testsupport::TempFolder& outside) {
  struct stat info {};
  ASSERT_EQ(::lstat(name.c_str(), &info), 0) << name << " is gone";
  switch (kind) {
    case Planted::LinkToOutsideFile:
    case Planted::DanglingLink:
      ASSERT_TRUE(S_ISLNK(info.st_mode));
      EXPECT_EQ(fs::read_symlink(name),
                outside.PathOf(kind == Planted::DanglingLink ? "missing.txt" : "outside.txt"));
      break;
    case Planted::Directory:
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      EXPECT_TRUE(fs::is_empty(name));
      break;
    case Planted::ReadOnlyFile:
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 07777, 0444u);
      EXPECT_EQ(testsupport::ReadText(name), kReadOnlyBytes);
      break;
    case Planted::NamedPipe:
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
      break;
  }
}

// Reports each message box the child is shown and answers it with OK.
class ReportingDriver : public platform::test::ModalDriver {
 public:
  explicit ReportingDriver(int fd) : fd_(fd) {}
  int OnMessageBox(const platform::test::MessageBoxCall& call) override {
    testsupport::ReportLine(fd_, call.caption + "|" + call.text);
    return platform::kIdOk;
  }
  void OnDialog(platform::test::DialogSession&) override { testsupport::ReportLine(fd_, "dialog"); }

 private:
  int fd_;
};

// Runs a save in a child under a time limit (a save that opens a named pipe
// would wait for ever); exit code 0 when it went through, the fatal box's
// code when it ended the program.
testsupport::ChildOutcome SaveInChild(const std::function<void()>& save) {
  return testsupport::RunInChild(
      [&save](int fd) {
        ReportingDriver driver(fd);
        platform::test::InstallModalDriver(&driver);
        if (const std::optional<int> code = ExitCodeOf(save)) std::_Exit(*code == 0 ? 99 : *code);
      },
      std::chrono::seconds(20));
}

TEST_F(OptionsFileTest, SaveNeverWritesThroughWhatLiesUnderTheTemporaryOrTheBackupName) {
  for (const bool backupName : {false, true}) {
    for (const PlantedCase& c : kPlantedCases) {
      SCOPED_TRACE(std::string(backupName ? "jupopts.bak" : "jupopts.tmp") + " is " + c.name);
      for (const auto& entry : fs::directory_iterator(fs::current_path())) fs::remove_all(entry.path());
      testsupport::TempFolder outside;
      WriteBytes(outside.PathOf("outside.txt"), kOutsideBytes);
      const std::string planted = backupName ? "jupopts.bak" : "jupopts.tmp";

      testsupport::ChildOutcome outcome;
      Bytes expected;
      if (!backupName) {
        // A fresh start: no options file, and the save's former new-file
        // name already taken.
        Plant(planted, c.kind, outside);
        expected = DefaultImage();
        outcome = SaveInChild([] { StartUp(); });
      } else {
        // A save over a current file where no second name can be given, so
        // the backup is copied; the name is taken just after the old backup
        // was deleted.
        WriteBytes("jupopts.ini", BytesOf(CurrentRecord()));
        const OptionsRecord next = CurrentRecord("3", 25);
        expected = BytesOf(next);
        outcome = SaveInChild([&] {
          platform::SetFileFaultHook([&](FileOp op, const std::string&) {
            if (op != FileOp::Link) return 0;
            Plant(planted, c.kind, outside);
            return EPERM;
          });
          SaveOptions(next);
        });
      }

      EXPECT_TRUE(outcome.finished) << "the save did not end within its time";
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.lines, std::vector<std::string>{});
      EXPECT_EQ(testsupport::ReadText(outside.PathOf("outside.txt")), kOutsideBytes);
      EXPECT_FALSE(fs::exists(outside.PathOf("missing.txt")));
      struct stat ini {};
      EXPECT_TRUE(::lstat("jupopts.ini", &ini) == 0 && S_ISREG(ini.st_mode))
          << "jupopts.ini is not a regular file";
      EXPECT_EQ(ReadBytes("jupopts.ini"), expected);
      ExpectStillPlanted(planted, c.kind, outside);
      std::vector<std::string> strays = StrayFiles();
      std::erase(strays, planted);
      EXPECT_EQ(strays, std::vector<std::string>{});
    }
  }
}

TEST_F(OptionsFileTest, SavedFilesGetTheModeOfANewFileOfTheUser) {
  for (const mode_t mask : std::initializer_list<mode_t>{022, 002, 077}) {
    SCOPED_TRACE(mask);
    for (const auto& entry : fs::directory_iterator(fs::current_path())) fs::remove_all(entry.path());
    WriteBytes("jupopts.ini", BytesOf(CurrentRecord()));
    FailOn(FileOp::Link, EPERM);  // the backup is copied into a file of its own
    ScriptedDriver driver;
    const mode_t previous = ::umask(mask);
    SaveOptions(CurrentRecord("9", 5));
    ::umask(previous);
    for (const char* name : {"jupopts.ini", "jupopts.bak"}) {
      struct stat info {};
      ASSERT_EQ(::stat(name, &info), 0) << name;
      EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << name;
    }
  }
}

TEST_F(OptionsFileTest, FormerPasswordDoesNotStayInTheOptionsFile) {
  ScriptedDriver driver;
  OptionsRecord record = DefaultRecord();
  StorePassword("Orion&Sirius2024", record.PasswordCode, record.PasswordLength);
  StorePassword("MIRK", record.PasswordCode, record.PasswordLength);
  const OptionsRecord before = record;
  // The second save keeps the first one's file as the backup.
  SaveOptions(record);
  SaveOptions(record);
  // The record itself keeps what StorePassword left in it.
  EXPECT_EQ(BytesOf(record), BytesOf(before));
  EXPECT_EQ(record.PasswordCode[4], 255 - 'n');

  const std::uint8_t complementedMirk[] = {0xB2, 0xB6, 0xAD, 0xB4};
  for (const char* name : {"jupopts.ini", "jupopts.bak"}) {
    SCOPED_TRACE(name);
    const std::optional<Bytes> file = ReadBytes(name);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 368u);
    EXPECT_EQ(Bytes(file->begin() + 346, file->begin() + 350),
              Bytes(std::begin(complementedMirk), std::end(complementedMirk)));
    EXPECT_EQ(Bytes(file->begin() + 350, file->begin() + 362), Bytes(12, 0));
    EXPECT_EQ((*file)[362], 4);
  }
  OptionsRecord loaded{};
  ASSERT_TRUE(LoadOptions(loaded));
  EXPECT_EQ(RetrievePassword(loaded.PasswordCode, loaded.PasswordLength), "MIRK");
}

}  // namespace
