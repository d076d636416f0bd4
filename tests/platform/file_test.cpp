// Files by name: reading records and lines, writing, renaming, DOS names,
// error numbers and the fault hook.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace {

using platform::File;
using platform::FileOp;
namespace fs = std::filesystem;

// Each case works in a scratch folder of its own.
class FileTest : public ::testing::Test {
 protected:
  // The fault hook is set through a free function and outlives any one File, so it is cleared even
  // when a case stops at a failed ASSERT. Left in place it would fail operations in the next case,
  // or write to a local vector that no longer exists.
  void TearDown() override { platform::SetFileFaultHook({}); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    testsupport::WriteBytes(Path(name), bytes);
  }
  std::string Contents(const std::string& name) const { return testsupport::ReadText(Path(name)); }
  // Every line of a file as ReadLine gives it.
  std::vector<std::string> Lines(const std::string& name, std::size_t maxChars = 255) const {
    // A fresh File on each call, so reading starts at the first byte whatever the case did with
    // its own File objects.
    File f;
    EXPECT_EQ(f.OpenRead(Path(name)), 0);
    std::vector<std::string> lines;
    std::string line;
    bool end = false;
    // Bounds the loop so that a ReadLine that never reports the end makes the comparison fail
    // instead of hanging the run. A case that uses this helper must stay below 1000 lines; the
    // largest here has a little over 800.
    for (int guard = 0; guard < 1000; ++guard) {
      EXPECT_EQ(f.ReadLine(line, maxChars, &end), 0);
      // The end is tested before the line is kept: the call that reports it carries no line. An
      // empty line in the file comes as "" with end still false, which is how the two are told
      // apart.
      if (end) break;
      lines.push_back(line);
    }
    return lines;
  }
  testsupport::TempFolder folder_;
  // Must stay declared after folder_: members are initialised in the order of declaration, and
  // this one reads the folder's path.
  const std::string dir = folder_.Path().string();
};

// A break closes a line and does not open another, so "one\ntwo\n" is two lines, not three. "\r\n"
// counts once: in "x\r\n\ry" it closes "x", the next "\r" closes an empty line, and "y" is closed
// by the end of the file.
TEST_F(FileTest, ReadLineEndsLinesAtEachKindOfBreak) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"CRLF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"last line without a break", "first\nlast", {"first", "last"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"empty file", "", {}},
      {"CR LF CR", "x\r\n\ry", {"x", "", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("lines.txt", c.bytes);
    EXPECT_EQ(Lines("lines.txt"), c.lines);
  }
}

// Characters past maxChars are consumed up to the break and dropped, not handed out as a further
// line. With the default of 255, the last 45 of the 300 letters vanish and "next" follows; with 4,
// the ten b's at the end of the file give "bbbb" once.
TEST_F(FileTest, ReadLineKeepsMaxCharsAndSkipsTheRest) {
  const std::string longLine(300, 'a');
  Write("long.txt", longLine + "\r\nnext\n" + std::string(10, 'b'));
  EXPECT_EQ(Lines("long.txt"), (std::vector<std::string>{std::string(255, 'a'), "next",
                                                         std::string(10, 'b')}));
  EXPECT_EQ(Lines("long.txt", 4), (std::vector<std::string>{"aaaa", "next", "bbbb"}));
}

TEST_F(FileTest, ReadLineAcrossTheReadAheadBuffer) {
  // Breaks land on and around the 16384-byte read-ahead boundary.
  std::string bytes;
  std::vector<std::string> expected;
  // Lengths run from 1 to 97 and the breaks repeat every three lines. As 97 and 3 share no factor,
  // each length meets each kind of break within 291 lines. Just over 40000 bytes carries the text
  // past two buffer boundaries, at 16384 and 32768.
  for (int i = 0; bytes.size() < 40000; ++i) {
    const std::string line(static_cast<std::size_t>(i % 97 + 1), static_cast<char>('a' + i % 26));
    // No line is empty, so a lone "\r" is followed by a letter and cannot join a later "\n" into
    // one break, which would upset the expected list.
    bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    expected.push_back(line);
  }
  Write("big.txt", bytes);
  EXPECT_EQ(Lines("big.txt"), expected);
}

TEST_F(FileTest, SeekBackToTheStartReadsAgain) {
  Write("seek.txt", "alpha\nbeta\n");
  File f;
  ASSERT_EQ(f.OpenRead(Path("seek.txt")), 0);
  std::string line;
  bool end = false;
  ASSERT_EQ(f.ReadLine(line, 255, &end), 0);
  ASSERT_EQ(f.ReadLine(line, 255, &end), 0);
  EXPECT_EQ(line, "beta");
  // The third call finds nothing left and still returns 0: for ReadLine the end of the file is a
  // flag, not an error.
  ASSERT_EQ(f.ReadLine(line, 255, &end), 0);
  EXPECT_TRUE(end);
  EXPECT_EQ(f.Seek(0), 0);
  ASSERT_EQ(f.ReadLine(line, 255, &end), 0);
  EXPECT_FALSE(end);
  EXPECT_EQ(line, "alpha");
  // Records after lines: the read-ahead is not lost.
  char rest[5] = {};
  // Read has to continue right after "alpha\n", where the last line stopped. The whole file is 11
  // bytes and may already sit in the read-ahead, so a read straight from the system's file
  // position could find nothing.
  EXPECT_EQ(f.Read(rest, 4), 0);
  EXPECT_EQ(std::string(rest, 4), "beta");
}

// The bound of SetReadLimit: lines wholly within it are read, the one that
// crosses it fails, and a file that ends on it ends normally; a seek back to
// the start reads again.
TEST_F(FileTest, ReadLimitEndsLineReadingAtTheBound) {
  Write("bound.txt", "alpha\nbeta\r\ngamma\n");  // lines end at bytes 6, 12 and 18
  struct Case {
    std::uint64_t limit;
    std::vector<std::string> lines;
    bool fails;
  };
  // With limit 9 only "bet" of the second line lies within the bound, so just "alpha" comes back.
  // Limit 12 falls exactly on a line's end, but bytes remain, so the next call fails; limit 18 is
  // the file's size, and there the end is reported instead.
  const Case cases[] = {
      {0, {}, true},
      {6, {"alpha"}, true},
      {9, {"alpha"}, true},
      {11, {"alpha", "beta"}, true},  // the "\r" ends "beta" within, its "\n" lies beyond
      {12, {"alpha", "beta"}, true},
      {18, {"alpha", "beta", "gamma"}, false},
      {19, {"alpha", "beta", "gamma"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    File f;
    ASSERT_EQ(f.OpenRead(Path("bound.txt")), 0);
    f.SetReadLimit(c.limit);
    // The second pass runs after a Seek on the same open file and expects the same lines and
    // result: rewinding clears an earlier failure but leaves the bound in force.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::string> lines;
      std::string line;
      bool end = false;
      int result = 0;
      while ((result = f.ReadLine(line, 255, &end)) == 0 && !end) lines.push_back(line);
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(result, c.fails ? File::kErrReadLimit : 0);
      // A line that crosses the bound is not handed out in part; the caller's string comes back
      // empty.
      if (c.fails) {
        EXPECT_TRUE(line.empty());
      }
      ASSERT_EQ(f.Seek(0), 0);
    }
    // The next open reads without the bound.
    ASSERT_EQ(f.OpenRead(Path("bound.txt")), 0);
    EXPECT_EQ(Lines("bound.txt").size(), 3u);
  }
}

// A line far longer than the bound (a sparse file of 4 GiB, nearly all
// zeros) is given up at the bound, not skipped to its end.
TEST_F(FileTest, ReadLimitStopsWithinAHugeLine) {
  const std::string path = Path("sparse.txt");
  Write("sparse.txt", "first\n");
  // Extending the file fills it with zeros, which hold no line break, so the second line runs from
  // byte 6 to the end of the 4 GiB.
  fs::resize_file(path, std::uint64_t{4} << 30);
  File f;
  ASSERT_EQ(f.OpenRead(path), 0);
  // The bound is 1 MiB, far more than the 255 characters ReadLine keeps. It is therefore reached
  // while the rest of the line is being skipped, and has to be counted there too.
  f.SetReadLimit(std::uint64_t{1} << 20);
  std::string line;
  bool end = false;
  ASSERT_EQ(f.ReadLine(line, 255, &end), 0);
  EXPECT_EQ(line, "first");
  EXPECT_EQ(f.ReadLine(line, 255, &end), File::kErrReadLimit);
  // Stopping at the bound must not look like the end of the file, or a caller would take a cut-off
  // file for a complete one.
  EXPECT_FALSE(end);
}

// Status tells of the name itself (a link is not followed); Names lists a
// folder without "." and "..".
TEST_F(FileTest, StatusOfANameAndTheNamesOfAFolder) {
  Write("file.txt", "12345");
  // Set after the writing, which would make the time current again. The age of two hours also
  // tells the file from the link made next: a link reported as under a minute old was examined
  // itself, not its target.
  fs::last_write_time(Path("file.txt"), fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::create_symlink(Path("file.txt"), Path("link.txt"));
  fs::create_directory(Path("sub"));
  platform::FileStatus status;
  ASSERT_EQ(File::Status(Path("file.txt"), status), 0);
  EXPECT_TRUE(status.regular);
  EXPECT_TRUE(status.ownedByUser);
  EXPECT_EQ(status.size, 5u);
  // The expected age is 7200 seconds. Five seconds below allow for rounding, sixty above for a
  // slow run.
  EXPECT_GE(status.ageSeconds, 2 * 3600 - 5);
  EXPECT_LE(status.ageSeconds, 2 * 3600 + 60);
  ASSERT_EQ(File::Status(Path("link.txt"), status), 0);
  EXPECT_FALSE(status.regular);
  EXPECT_LT(status.ageSeconds, 60);
  ASSERT_EQ(File::Status(Path("sub"), status), 0);
  EXPECT_FALSE(status.regular);
  EXPECT_EQ(File::Status(Path("missing"), status), ENOENT);
  std::vector<std::string> names;
  ASSERT_EQ(File::Names(dir, names), 0);
  // A folder is listed in no promised order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"file.txt", "link.txt", "sub"}));
  EXPECT_EQ(File::Names(Path("missing"), names), ENOENT);
  // The vector still held three names from the call before; a failed listing empties it rather
  // than leaving old entries.
  EXPECT_TRUE(names.empty());
}

// Seven bytes in records of four give 4, then 3, then 0. A short read still delivers the bytes it
// found and counts them in got, and reading at the very end is a short read of 0, unlike ReadLine,
// which returns 0 there.
TEST_F(FileTest, ReadRecordsAndAShortRead) {
  Write("rec.bin", std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  File f;
  ASSERT_EQ(f.OpenRead(Path("rec.bin")), 0);
  unsigned char record[4];
  // A value no read here can give, so a count left unset would show.
  std::size_t got = 99;
  EXPECT_EQ(f.Read(record, 4, &got), 0);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(record[3], 4);
  EXPECT_EQ(f.Read(record, 4, &got), File::kErrShortRead);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(record[2], 7);
  EXPECT_EQ(f.Read(record, 4, &got), File::kErrShortRead);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_FALSE(f.IsOpen());
  // After Close both a read and a second Close answer EBADF, so closing twice is reported, not
  // ignored.
  EXPECT_EQ(f.Read(record, 1), EBADF);
  EXPECT_EQ(f.Close(), EBADF);
}

TEST_F(FileTest, CreateWriteFlushCloseAndTruncate) {
  File f;
  ASSERT_EQ(f.Create(Path("out.bin")), 0);
  EXPECT_EQ(f.Write("hello", 5), 0);
  EXPECT_EQ(f.Write(" world", 6), 0);
  EXPECT_EQ(f.Flush(), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Contents("out.bin"), "hello world");
  ASSERT_EQ(f.Create(Path("out.bin")), 0);  // an existing file starts empty
  EXPECT_EQ(f.Write("x", 1), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Contents("out.bin"), "x");
}

TEST_F(FileTest, ErrorNumbersAreTheSystemsOwn) {
  File f;
  EXPECT_EQ(f.OpenRead(Path("missing.txt")), 2);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.OpenRead(""), 2);
  // The system lets a folder be opened for reading and only refuses the read that follows, so
  // OpenRead has to find this out itself to report it at once.
  EXPECT_EQ(f.OpenRead(dir), EISDIR);
  EXPECT_EQ(f.Create(Path("nodir/x.txt")), 2);
  EXPECT_EQ(File::Delete(Path("missing.txt")), 2);
  EXPECT_EQ(File::Rename(Path("missing.txt"), Path("b.txt")), 2);
  // The superuser may read a file whatever its permission bits, so this check means something only
  // for other users.
  if (::geteuid() != 0) {
    Write("locked.txt", "x");
    ::chmod(Path("locked.txt").c_str(), 0);
    EXPECT_EQ(f.OpenRead(Path("locked.txt")), 13);
  }
}

TEST_F(FileTest, DeleteRenameLinkAndReplace) {
  Write("a.txt", "A");
  Write("b.txt", "B");
  // The system's plain rename would silently replace b.txt. Rename refuses with 17, the number for
  // a name that exists, and leaves both files alone; Replace, further down, is the call that
  // overwrites.
  EXPECT_EQ(File::Rename(Path("a.txt"), Path("b.txt")), 17);  // no overwrite
  EXPECT_EQ(Contents("b.txt"), "B");
  EXPECT_EQ(File::Rename(Path("a.txt"), Path("c.txt")), 0);
  EXPECT_FALSE(fs::exists(Path("a.txt")));
  EXPECT_EQ(Contents("c.txt"), "A");
  EXPECT_EQ(File::Link(Path("c.txt"), Path("d.txt")), 0);
  EXPECT_EQ(Contents("d.txt"), "A");
  EXPECT_EQ(File::Link(Path("c.txt"), Path("b.txt")), 17);
  EXPECT_EQ(File::Replace(Path("c.txt"), Path("b.txt")), 0);
  EXPECT_EQ(Contents("b.txt"), "A");
  EXPECT_FALSE(fs::exists(Path("c.txt")));
  EXPECT_EQ(File::Delete(Path("d.txt")), 0);
  EXPECT_FALSE(fs::exists(Path("d.txt")));
}

TEST_F(FileTest, DosNamesResolveWithBackslashesAndAnyLetterCase) {
  fs::create_directories(Path("Data/Help"));
  Write("Data/Help/RUXAHelp.hlp", "help text\n");
  Write("jupopts.ini", "opts");
  struct Case {
    std::string name;
    std::string contents;
  };
  const Case cases[] = {
      {dir + "/Data/Help/RUXAHelp.hlp", "help text\n"},
      {dir + "\\Data\\Help\\RUXAHelp.hlp", "help text\n"},
      {dir + "/Data/Help/ruxahelp.HLP", "help text\n"},
      {dir + "\\DATA\\help\\RUXAHELP.HLP", "help text\n"},
      {dir + "/JUPOPTS.INI", "opts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File f;
    ASSERT_EQ(f.OpenRead(c.name), 0);
    std::string got(c.contents.size(), '\0');
    EXPECT_EQ(f.Read(got.data(), got.size()), 0);
    EXPECT_EQ(got, c.contents);
  }
  // Resolve gives back the spelling found on disk, with forward slashes, not the spelling asked
  // for.
  EXPECT_EQ(File::Resolve(dir + "\\data\\HELP\\ruxahelp.hlp"), dir + "/Data/Help/RUXAHelp.hlp");
  // A name that matches nothing in any case is still missing.
  File f;
  EXPECT_EQ(f.OpenRead(dir + "/Data/Help/other.hlp"), 2);
  // Creating under a DOS name writes into the directory that exists.
  ASSERT_EQ(f.Create(dir + "\\DATA\\new.txt"), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_TRUE(fs::exists(Path("Data/new.txt")));
}

TEST_F(FileTest, AnExactNameIsPreferredToACaseInsensitiveOne) {
  // Both names can exist side by side only on a file system that tells letter case apart. The
  // contents are equally long, so a wrong choice shows in the text and not as a short read.
  Write("Name.txt", "mixed");
  Write("name.txt", "lower");
  File f;
  ASSERT_EQ(f.OpenRead(Path("name.txt")), 0);
  char buffer[5];
  ASSERT_EQ(f.Read(buffer, 5), 0);
  EXPECT_EQ(std::string(buffer, 5), "lower");
}

TEST_F(FileTest, FaultHookFailsTheChosenOperation) {
  Write("x.txt", "data");
  std::vector<FileOp> asked;
  // A nonzero answer becomes the operation's result and the operation is not carried out; 0 lets
  // it go ahead. Here writing alone fails, so y.txt is created and closed but stays empty.
  platform::SetFileFaultHook([&asked](FileOp op, const std::string&) {
    asked.push_back(op);
    return op == FileOp::Write ? 28 : 0;
  });
  File f;
  ASSERT_EQ(f.Create(Path("y.txt")), 0);
  EXPECT_EQ(f.Write("abc", 3), 28);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Contents("y.txt"), "");
  EXPECT_EQ(asked, (std::vector<FileOp>{FileOp::Create, FileOp::Write, FileOp::Close}));
  // Setting a hook replaces the one before. This one chooses by name as well, searching within it
  // because the hook is given a whole path.
  platform::SetFileFaultHook([](FileOp op, const std::string& name) {
    return op == FileOp::OpenRead && name.find("x.txt") != std::string::npos ? 5 : 0;
  });
  EXPECT_EQ(f.OpenRead(Path("x.txt")), 5);
  EXPECT_EQ(f.OpenRead(Path("y.txt")), 0);
  platform::SetFileFaultHook({});
  EXPECT_EQ(f.OpenRead(Path("x.txt")), 0);
}

TEST_F(FileTest, MovedFileKeepsItsOpenState) {
  Write("m.txt", "line\n");
  File a;
  ASSERT_EQ(a.OpenRead(Path("m.txt")), 0);
  File b(std::move(a));
  // Looking at the moved-from object is intended: it must count as closed, so that just one File
  // holds the open file.
  EXPECT_FALSE(a.IsOpen());
  EXPECT_TRUE(b.IsOpen());
  std::string line;
  bool end = false;
  EXPECT_EQ(b.ReadLine(line, 255, &end), 0);
  EXPECT_EQ(line, "line");
}

TEST_F(FileTest, OnlyRegularFilesAndLinksToThemAreOpenedForReading) {
  Write("plain.txt", "text\n");
  ASSERT_EQ(::symlink(Path("plain.txt").c_str(), Path("link.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
  ASSERT_TRUE(fs::create_directory(Path("folder")));
  ASSERT_EQ(::symlink(Path("fifo").c_str(), Path("link-to-fifo").c_str()), 0);
  struct Case {
    std::string name;
    int result;
  };
  // Links are followed and judged by what they lead to, so the link to the fifo is refused like
  // the fifo. A folder keeps the system's own number, while fifos and devices share kErrNotAFile.
  const Case cases[] = {
      {Path("plain.txt"), 0},
      {Path("link.txt"), 0},
      {Path("folder"), EISDIR},
      {Path("fifo"), File::kErrNotAFile},  // nobody writes it: a blocking open would wait
      {Path("link-to-fifo"), File::kErrNotAFile},
      {"/dev/zero", File::kErrNotAFile},
      {"/dev/null", File::kErrNotAFile},
  };
  for (const Case& c : cases) {
    File f;
    EXPECT_EQ(f.OpenRead(c.name), c.result) << c.name;
    EXPECT_EQ(f.IsOpen(), c.result == 0) << c.name;
  }
  // An opened file reads as before, waiting for its data as usual.
  File f;
  ASSERT_EQ(f.OpenRead(Path("link.txt")), 0);
  std::string line;
  bool end = false;
  EXPECT_EQ(f.ReadLine(line, 255, &end), 0);
  EXPECT_EQ(line, "text");
}

TEST_F(FileTest, NewFilesAreMadeExclusivelyAndNeverThroughWhatLiesThere) {
  Write("taken", "keep");
  // The link's target does not exist. An ordinary create would follow the link and make
  // elsewhere.txt; CreateNew must see the link itself as a taken name.
  ASSERT_EQ(::symlink(Path("elsewhere.txt").c_str(), Path("dangling").c_str()), 0);
  File f;
  // CreateNew: anything under the name stays as it is.
  EXPECT_EQ(f.CreateNew(Path("taken")), EEXIST);
  EXPECT_EQ(f.CreateNew(Path("dangling")), EEXIST);
  EXPECT_FALSE(fs::exists(Path("elsewhere.txt")));
  EXPECT_EQ(Contents("taken"), "keep");
  ASSERT_EQ(f.CreateNew(Path("fresh")), 0);
  EXPECT_EQ(f.Write("new", 3), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Contents("fresh"), "new");

  // CreateUnique: a new name each time, in the pattern's folder.
  std::vector<std::string> names;
  for (int k = 0; k < 20; ++k) {
    std::string name;
    // The run of X marks is replaced by as many other characters, the text around it stays, and
    // the finished name comes back in the second argument. The files are left in place, so later
    // rounds meet names already taken.
    ASSERT_EQ(f.CreateUnique(Path("save-XXXXXX.tmp"), name), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(fs::path(name).parent_path(), folder_.Path());
    const std::string leaf = fs::path(name).filename().string();
    EXPECT_EQ(leaf.size(), std::string("save-XXXXXX.tmp").size());
    EXPECT_TRUE(leaf.starts_with("save-") && leaf.ends_with(".tmp")) << leaf;
    EXPECT_EQ(leaf.find("XXXXXX"), std::string::npos) << leaf;
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    names.push_back(name);
  }
  std::string name = "old";
  EXPECT_EQ(f.CreateUnique(Path("no-marks.tmp"), name), EINVAL);
  // The old value is cleared on failure, so a caller cannot go on to use a name that was never
  // made.
  EXPECT_EQ(name, "");

  // The fault hook is asked before either is made, with the name.
  std::vector<std::string> asked;
  platform::SetFileFaultHook([&asked](FileOp op, const std::string& n) {
    if (op == FileOp::Create) asked.push_back(n);
    return op == FileOp::Create ? ENOSPC : 0;
  });
  EXPECT_EQ(f.CreateNew(Path("other")), ENOSPC);
  EXPECT_EQ(f.CreateUnique(Path("save-XXXXXX.tmp"), name), ENOSPC);
  // An ASSERT, because the next lines index both entries.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], Path("other"));
  EXPECT_TRUE(fs::path(asked[1]).filename().string().starts_with("save-"));
  EXPECT_FALSE(fs::exists(Path("other")));
}

}  // namespace
