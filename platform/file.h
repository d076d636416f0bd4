// Files by name, with an I/O result for every operation.
//
// Every operation returns the operating system's error number (0 for
// success, 2 for a missing file, 13 for access denied, 21 for a directory
// opened as a file, 28 for a full disk),
// the value the callers show as "IOResult". Names may be written DOS-style:
// a backslash separates directories like a slash, and when a name does not
// exist exactly, a case-insensitive match in the same directory is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace platform {

// What the system tells of a name, the name itself when it is a link.
struct FileStatus {
  bool regular = false;         // a regular file: no link, directory, device, pipe or socket
  bool ownedByUser = false;     // owned by the user the program runs as
  std::uint64_t size = 0;       // length in bytes
  std::int64_t ageSeconds = 0;  // seconds since it was last written (negative: in the future)
};

class File {
 public:
  File() = default;
  ~File();  // closes the file if it is still open
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // Opens an existing file for reading. Only a regular file (or a link to
  // one) is read: the open never waits, and a directory gives 21 (EISDIR),
  // a device, a named pipe or a socket kErrNotAFile, as a file that cannot
  // be read.
  int OpenRead(std::string_view name);
  // Creates a file anew for writing (an existing one is truncated).
  int Create(std::string_view name);
  // Creates a file for writing that did not exist before, as mkstemp does:
  // `pattern` with its last "XXXXXX" replaced by random letters and digits,
  // made exclusively, so that nothing already under a name (a file, a link,
  // a directory, a pipe) is ever opened. `name` gets the name made.
  int CreateUnique(std::string_view pattern, std::string& name);
  // Creates the file `name` exclusively: whatever lies under that name
  // already, a link included (even one that leads nowhere), is left as it
  // is and the result is 17 (EEXIST).
  int CreateNew(std::string_view name);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads exactly `count` bytes; a file that ends first gives kErrShortRead
  // and `*got` (when given) tells how many bytes were read.
  int Read(void* buffer, std::size_t count, std::size_t* got = nullptr);
  // Reads one text line without its line ending ("\n", "\r\n" or a lone
  // "\r"). At most `maxChars` characters are kept; the rest of a longer line
  // is skipped. `*endOfFile` is set when no line was left to read.
  int ReadLine(std::string& line, std::size_t maxChars, bool* endOfFile);
  // Bounds line reading: ReadLine reads no byte beyond the first `bytes` of
  // the file, and a line that would need one gives kErrReadLimit instead (a
  // file that ends exactly there ends normally). It holds for the file open
  // now; each open starts without one.
  void SetReadLimit(std::uint64_t bytes) { readLimit_ = bytes; }
  // Moves to an absolute byte position.
  int Seek(std::uint64_t position);
  int Write(const void* buffer, std::size_t count);
  // Forces what was written onto the disk.
  int Flush();
  int Close();

  // Deletes a file by name.
  static int Delete(std::string_view name);
  // Renames a file; an existing target is not replaced (the result is then 17).
  static int Rename(std::string_view from, std::string_view to);
  // Makes `link` a second name of the existing file `target`.
  static int Link(std::string_view target, std::string_view link);
  // Replaces `to` by `from` in one step, so `to` is never missing.
  static int Replace(std::string_view from, std::string_view to);

  // The status of `name` as it stands (a link is not followed).
  static int Status(std::string_view name, FileStatus& status);
  // The names in a directory (empty: the current one), "." and ".." left out.
  static int Names(std::string_view directory, std::vector<std::string>& names);

  // The name a DOS-style name resolves to on this system.
  static std::string Resolve(std::string_view name);

  // Returned by Read when the file ends before the requested count.
  static constexpr int kErrShortRead = 100;
  // Returned by ReadLine past the bound SetReadLimit set: EFBIG, "file too
  // large".
  static constexpr int kErrReadLimit = 27;
  // Returned by OpenRead for a device, a named pipe or a socket: ENXIO, "no
  // such device or address", the number the system's open itself gives for
  // special files that cannot be opened as files.
  static constexpr int kErrNotAFile = 6;

 private:
  // Takes `fd` as the open file, with nothing read ahead.
  void Adopt(int fd);
  // Create and CreateNew: opens `name` for writing, made if missing, with
  // the extra open flags `flags`.
  int CreateWith(std::string_view name, int flags);

  int fd_ = -1;
  // Reads ahead of the next byte the file gives: bytes of the file up to
  // this position have been read from the system.
  int ReadAhead(char* into, std::size_t count, ssize_t& got);
  // Read-ahead buffer for ReadLine.
  std::string buffer_;
  std::size_t bufferPos_ = 0;
  // The file position up to which bytes have been read from the system.
  std::uint64_t systemPos_ = 0;
  // No byte at or beyond this position is read by ReadLine.
  std::uint64_t readLimit_ = UINT64_MAX;
};

// Operations the file layer can be asked to fail, for tests of disk faults.
enum class FileOp { OpenRead, Create, Read, Write, Flush, Close, Delete, Rename, Link, Replace };

// A hook that decides, before each operation, whether it fails: it returns 0
// to let the operation run, or the error number to report instead.
using FileFaultHook = std::function<int(FileOp op, const std::string& name)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace platform
