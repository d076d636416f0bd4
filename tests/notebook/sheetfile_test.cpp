// Writing the sheet's file: atomic replacement beside the file, links kept,
// and telling another program's change from the notebook's own writes.
#include "notebook/sheetfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <filesystem>

#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebook {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromStdString(s); }

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.PathOf("group.csv");
  testsupport::WriteBytes(path, std::string("old\n"));
  ::chmod(path.c_str(), 0640);
  QString error;
  ASSERT_TRUE(WriteFileAtomically(Q(path), "new text\n", &error)) << error.toStdString();
  EXPECT_EQ(testsupport::ReadText(path), "new text\n");
  // The replacement is a new file, which would get default permissions of its own, so the old
  // file's 0640 has to be carried over. The mask leaves out bits beyond the permissions.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
  // The sheet is the one entry the folder may hold; a temporary file left beside it would make the
  // count 2.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(WriteFileAtomically, ASheetReachedThroughALinkStaysLinked) {
  testsupport::TempFolder folder;
  fs::create_directory(folder.Path() / "real");
  const std::string target = folder.PathOf("real/group.csv");
  const std::string link = folder.PathOf("link.csv");
  testsupport::WriteBytes(target, std::string("old\n"));
  fs::create_symlink("real/group.csv", link);
  QString error;
  ASSERT_TRUE(WriteFileAtomically(Q(link), "new\n", &error)) << error.toStdString();
  // Renaming a new file onto the link's own path would put a plain file in the link's place and
  // leave the target old, so both are checked.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testsupport::ReadText(target), "new\n");
}

TEST(WriteFileAtomically, AFolderThatCannotBeWrittenLeavesTheFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  testsupport::TempFolder folder;
  const std::string path = folder.PathOf("group.csv");
  testsupport::WriteBytes(path, std::string("old\n"));
  ::chmod(folder.Path().c_str(), 0500);
  // Mode 0500 forbids new entries in the folder, while the file itself could still be written. The
  // failure thus shows that the sheet is not overwritten in place when no temporary file can be
  // made.
  QString error;
  // These are EXPECTs and not ASSERTs so that a failure still reaches the chmod below; without it
  // the folder's contents could not be removed.
  EXPECT_FALSE(WriteFileAtomically(Q(path), "new\n", &error));
  EXPECT_FALSE(error.isEmpty());
  ::chmod(folder.Path().c_str(), 0700);
  EXPECT_EQ(testsupport::ReadText(path), "old\n");
}

TEST(RemoveLeftoverTemporaries, RemovesOnlyOldTemporariesOfThatSheet) {
  testsupport::TempFolder folder;
  const std::string sheet = folder.PathOf("group.csv");
  testsupport::WriteBytes(sheet, std::string("kept\n"));
  // A temporary's name is a dot, the sheet's name, a dot and six characters. Each kept name misses
  // this in one way: five characters, another sheet, no leading dot, seven characters.
  const char* old[] = {".group.csv.a1B2c3", ".group.csv.XyZ789"};
  const char* kept[] = {".group.csv.short", ".other.csv.a1B2c3", "group.csv.a1B2c3", ".group.csv.a1B2c3d"};
  for (const char* name : old) testsupport::WriteBytes(folder.PathOf(name), std::string("half"));
  for (const char* name : kept) testsupport::WriteBytes(folder.PathOf(name), std::string("other"));
  testsupport::WriteBytes(folder.PathOf(".group.csv.new123"), std::string("being written"));
  // The kept names are aged like the old ones, so it is their form that saves them. The file
  // ending in new123 has the right form but keeps its fresh time, so there it is the age that
  // counts.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : old) fs::last_write_time(folder.PathOf(name), hourAgo);
  for (const char* name : kept) fs::last_write_time(folder.PathOf(name), hourAgo);
  EXPECT_EQ(RemoveLeftoverTemporaries(Q(sheet)), 2);
  for (const char* name : old) EXPECT_FALSE(fs::exists(folder.PathOf(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(folder.PathOf(name))) << name;
  EXPECT_TRUE(fs::exists(folder.PathOf(".group.csv.new123"))) << "a recent one may be another save's";
  EXPECT_EQ(testsupport::ReadText(sheet), "kept\n");
}

TEST(WriteFileAtomically, APathThroughAFileFailsWithItsReason) {
  testsupport::TempFolder folder;
  testsupport::WriteBytes(folder.PathOf("plain"), std::string("a file, not a folder\n"));
  QString error;
  // The parent of this path is a plain file, so no temporary file can be made there, not even by
  // root. The error must name the path.
  EXPECT_FALSE(WriteFileAtomically(Q(folder.PathOf("plain/group.csv")), "new\n", &error));
  EXPECT_TRUE(error.contains("plain")) << error.toStdString();
  EXPECT_EQ(testsupport::ReadText(folder.PathOf("plain")), "a file, not a folder\n");
}

TEST(SheetFile, SeesEveryKindOfChangeByAnotherProgram) {
  testsupport::TempFolder folder;
  const std::string path = folder.PathOf("group.csv");
  SheetFile file(Q(path));
  QString error;
  ASSERT_EQ(file.write("first\n", &error), SheetFile::WriteResult::Written);
  EXPECT_FALSE(file.changedOnDisk());
  // A second write over the first must pass, which needs the file to remember its own last write
  // as the known content.
  ASSERT_EQ(file.write("second\n", &error), SheetFile::WriteResult::Written);
  EXPECT_FALSE(file.changedOnDisk());

  // Same size and the old modification time put back: only the bytes tell.
  struct stat before {};
  ::stat(path.c_str(), &before);
  // "SECOND" and "second" have the same length, so the size gives nothing away either.
  testsupport::WriteBytes(path, std::string("SECOND\n"));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  EXPECT_TRUE(file.changedOnDisk());
  // The write makes the check itself and refuses, leaving the other program's bytes in place.
  EXPECT_EQ(file.write("third\n", &error), SheetFile::WriteResult::ChangedOnDisk);
  EXPECT_EQ(testsupport::ReadText(path), "SECOND\n");

  SheetFile other(Q(path));
  // Adopting takes the text as the known content, so a file that this object never wrote counts as
  // unchanged while its bytes match.
  other.adopt("SECOND\n");
  EXPECT_FALSE(other.changedOnDisk());
  fs::remove(path);
  EXPECT_TRUE(other.changedOnDisk()) << "a file removed meanwhile";
  // A missing file counts as a change too, so the write is refused and does not bring the file
  // back.
  EXPECT_EQ(other.write("again\n", &error), SheetFile::WriteResult::ChangedOnDisk);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace notebook
