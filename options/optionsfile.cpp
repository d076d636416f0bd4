#include "options/optionsfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "options/optionsfields.h"
#include "platform/constants.h"
#include "platform/file.h"
#include "platform/messagebox.h"

namespace options {

namespace {

// The options file and its backup, by bare name: in the current directory.
constexpr char kOptionsFile[] = "jupopts.ini";
constexpr char kBackupFile[] = "jupopts.bak";
// A save writes the new record first into a new file of its own beside the
// options file, so that it can take the options file's place in one step
// once it is complete. The file gets a name nothing has yet (the X's become
// random characters) and is made exclusively: whatever someone else put
// under any name here is never opened or written through.
constexpr char kNewFilePattern[] = "jupopts-XXXXXX.tmp";
// The parts of a name made from kNewFilePattern: what stands before and
// after the six letters and digits.
constexpr std::string_view kNewFilePrefix = "jupopts-";
constexpr std::string_view kNewFileSuffix = ".tmp";
constexpr std::size_t kNewFileMarks = 6;
// A new file left for this long is no save in progress.
constexpr std::int64_t kLeftoverAgeSeconds = 60 * 60;

constexpr char kVersionErrorCaption[] = "Version Error";
constexpr char kVersionErrorText[] =
    "Current File jupopts.ini is Obsolete.  \n\rDelete File and Continue?";

constexpr char kFileErrorCaption[] = "Options File Error";
// The exit code after a fatal options file error.
constexpr int kFileErrorExitCode = 1;
// The exit code when the user refuses to delete an obsolete options file.
constexpr int kRefusedExitCode = 0;

// Shows what failed and the I/O result, then ends the program.
[[noreturn]] void FatalFileError(const std::string& what, int ioResult) {
  const std::string text = what + "\r\nIOResult = " + std::to_string(ioResult);
  platform::MessageBox(nullptr, text, kFileErrorCaption, platform::kMbOk | platform::kMbIconStop);
  platform::ExitProgram(kFileErrorExitCode);
}

// A text without a terminator inside its field is cut to what the field can
// hold, so that no reader runs past the field.
void TerminateWithinField(char* field, std::size_t size) {
  if (std::memchr(field, '\0', size) == nullptr) field[size - 1] = '\0';
}

// Sets the meaningless bytes behind a text's terminator to zero, so that a
// record always gives the same file.
void ClearBehindTerminator(char* field, std::size_t size) {
  TerminateWithinField(field, size);
  const std::size_t length = std::strlen(field);
  std::memset(field + length, 0, size - length);
}

// Sets the code bytes behind the password's characters to zero: readers
// take only PasswordLength of them, and what a former, longer password left
// there must not stay in the file. A length the code cannot hold reads as
// no password, so then no byte is kept.
void ClearBehindPassword(OptionsRecord& record) {
  const std::size_t kept = record.PasswordLength <= kMaxPasswordLength ? record.PasswordLength : 0;
  std::memset(record.PasswordCode + kept, 0, kPasswordCodeSize - kept);
}

// Writes the record to a new file and makes sure it is on the disk; gives
// the new file's name. Any failure removes the new file and is fatal; the
// options file is untouched.
std::string WriteNewFile(const OptionsRecord& image) {
  platform::File file;
  std::string name;
  std::string step = "creating";
  int ioResult = file.CreateUnique(kNewFilePattern, name);
  if (ioResult == 0) {
    step = "writing";
    ioResult = file.Write(&image, sizeof image);
  }
  if (ioResult == 0) {
    step = "flushing";
    ioResult = file.Flush();
  }
  if (ioResult == 0) {
    step = "closing";
    ioResult = file.Close();
  }
  if (ioResult != 0) {
    if (file.IsOpen()) file.Close();
    // Only a file this save made is removed.
    if (!name.empty()) platform::File::Delete(name);
    FatalFileError(std::string("The options could not be saved in ") + kOptionsFile + ": " + step +
                       " the new file " + (name.empty() ? std::string("beside it") : name) + " failed.",
                   ioResult);
  }
  return name;
}

// Copies the options file's bytes into a new backup file, for file systems
// that cannot give a file a second name. The backup is made exclusively:
// anything already under its name (a backup that could not be deleted, a
// link, a pipe) stays as it is and no backup is made. A backup that could
// not be made whole is removed again; failures are otherwise ignored.
void CopyToBackup() {
  platform::File from;
  if (from.OpenRead(kOptionsFile) != 0) return;
  platform::File to;
  if (to.CreateNew(kBackupFile) != 0) return;
  bool ok = true;
  char buffer[4096];
  while (ok) {
    std::size_t got = 0;
    const int readResult = from.Read(buffer, sizeof buffer, &got);
    if (got > 0 && to.Write(buffer, got) != 0) ok = false;
    if (readResult == platform::File::kErrShortRead) break;  // the end of the file
    if (readResult != 0) ok = false;
  }
  ok = ok && to.Flush() == 0;
  ok = to.Close() == 0 && ok;
  if (!ok) platform::File::Delete(kBackupFile);
}

// Keeps the options file as it stands under the backup's name; the options
// file itself is never removed or changed here. Failures are ignored: then
// the save goes on without a backup.
void KeepBackup() {
  const int deleted = platform::File::Delete(kBackupFile);
  // An old backup that could not be deleted blocks the new one.
  if (deleted != 0 && deleted != ENOENT) return;
  const int linked = platform::File::Link(kOptionsFile, kBackupFile);
  // Done, no options file to keep, or a backup in the way.
  if (linked == 0 || linked == ENOENT || linked == EEXIST) return;
  CopyToBackup();
}

// Whether `name` is one that kNewFilePattern gives.
bool IsNewFileName(std::string_view name) {
  if (name.size() != kNewFilePrefix.size() + kNewFileMarks + kNewFileSuffix.size()) return false;
  if (!name.starts_with(kNewFilePrefix) || !name.ends_with(kNewFileSuffix)) return false;
  const std::string_view marks = name.substr(kNewFilePrefix.size(), kNewFileMarks);
  return std::all_of(marks.begin(), marks.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

void RemoveLeftoverSaveFiles() {
  std::vector<std::string> names;
  if (platform::File::Names("", names) != 0) return;
  for (const std::string& name : names) {
    if (!IsNewFileName(name)) continue;
    platform::FileStatus status;
    if (platform::File::Status(name, status) != 0) continue;
    if (status.regular && status.ownedByUser && status.size <= sizeof(OptionsRecord) &&
        status.ageSeconds > kLeftoverAgeSeconds) {
      platform::File::Delete(name);
    }
  }
}

bool LoadOptions(OptionsRecord& record) {
  // A file that cannot be opened (usually a missing one) means defaults.
  platform::File file;
  if (file.OpenRead(kOptionsFile) != 0) return false;

  // The first record goes straight into the caller's record; anything behind
  // it in the file is ignored.
  const bool readWhole = file.Read(&record, sizeof record) == 0;
  if (readWhole && std::memcmp(record.Version, OptionsVersion, sizeof OptionsVersion) == 0) {
    // The record is read in full, so a failure to close this read-only file
    // loses nothing.
    file.Close();
    for (const OptionsTextField& field : kOptionsTextFields) {
      TerminateWithinField(field.In(record), field.size);
    }
    return true;
  }

  // Short, empty or of another version: obsolete.
  const int answer = platform::MessageBox(nullptr, kVersionErrorText, kVersionErrorCaption,
                                          platform::kMbYesNo | platform::kMbIconExclamation);
  if (answer != platform::kIdYes) platform::ExitProgram(kRefusedExitCode);
  if (const int ioResult = file.Close()) {
    FatalFileError(
        std::string("The obsolete options file ") + kOptionsFile + " could not be closed.",
        ioResult);
  }
  if (const int ioResult = platform::File::Delete(kOptionsFile)) {
    FatalFileError(
        std::string("The obsolete options file ") + kOptionsFile + " could not be deleted.",
        ioResult);
  }
  return false;
}

void SetDefaultOptions(OptionsRecord& record) {
  // Each default text with its terminator; the bytes behind it stay as they were.
  for (const OptionsTextField& field : kOptionsTextFields) {
    std::memcpy(field.In(record), field.defaultText, std::strlen(field.defaultText) + 1);
  }
  record.PercentCloudy = 10;
  record.IdentifyMoon = 1;
  record.ShowDistance = 1;
  record.IncludeClouds = 1;
  record.AllowRestart = 1;
  StorePassword(DefaultPassword, record.PasswordCode, record.PasswordLength);
}

void SaveOptions(const OptionsRecord& record) {
  // A private copy; the caller's record is not touched.
  OptionsRecord image = record;
  for (const OptionsTextField& field : kOptionsTextFields) {
    ClearBehindTerminator(field.In(image), field.size);
  }
  ClearBehindPassword(image);

  // The new record is complete on the disk before anything else changes.
  const std::string newFile = WriteNewFile(image);
  KeepBackup();
  // The new file takes the options file's place in one step: jupopts.ini is
  // never missing or partly written, whatever happens during a save.
  if (const int ioResult = platform::File::Replace(newFile, kOptionsFile)) {
    platform::File::Delete(newFile);
    FatalFileError(std::string("The options could not be saved in ") + kOptionsFile +
                       ": replacing it by the new file " + newFile + " failed.",
                   ioResult);
  }
}

void StorePassword(std::string_view password, std::uint8_t (&code)[kPasswordCodeSize],
                   std::uint8_t& length) {
  // The text ends at its terminator; characters past the 16 that fit are dropped.
  const std::size_t n = std::min({password.find('\0'), password.size(), kMaxPasswordLength});
  length = static_cast<std::uint8_t>(n);
  // Whole groups of four bytes; a short last group holds the terminator and
  // zeros after the text.
  const std::size_t groups = (n + 3) / 4;
  for (std::size_t i = 0; i < 4 * groups; ++i) {
    const auto b = i < n ? static_cast<unsigned char>(password[i]) : static_cast<unsigned char>(0);
    code[i] = static_cast<std::uint8_t>(255 - b);
  }
}

std::string RetrievePassword(const std::uint8_t (&code)[kPasswordCodeSize], std::uint8_t length) {
  // A length the code cannot hold means no password.
  if (length > kMaxPasswordLength) return {};
  // Complementing the first n bytes gives the text; a byte 255 decodes to a
  // zero and ends it early.
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(255 - code[i]);
    if (c == '\0') break;
    text.push_back(c);
  }
  return text;
}

}  // namespace options
