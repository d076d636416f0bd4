/*
 * Puts bytes on disk so that a failed write leaves the old contents standing where it can, and
 * notices when a file differs from what was last read or written. A write through SheetFile first
 * compares the disk with the remembered stamp and bytes, then goes to WriteSheetBytes, which picks
 * a rename or an in-place write; on success the new bytes become the remembered ones. Writing
 * follows symbolic links first, while SheetFile keeps the path as given. An existing file must be
 * adopted before its first write, or it counts as changed.
 */
#include "notebook/sheetfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace notebook {
namespace {

QString ErrnoText(const char* what, const QString& path) {
  // Reads errno, so it must run before another call can change it. The three-argument arg() fills
  // all places at once, so a "%3" inside a path stays as it is.
  return QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), path,
                                         QString::fromLocal8Bit(std::strerror(errno)));
}

// The file a path names after following symbolic links; a path whose file
// does not exist yet names itself (its folder's links followed).
std::filesystem::path ResolvedTarget(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path p = path;
  // The limit of 40 hops ends a circle of links.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    // A relative link counts from the folder that holds the link, not from the working directory.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  std::filesystem::path folder = std::filesystem::weakly_canonical(p.parent_path().empty() ? "." : p.parent_path(), ec);
  return ec ? p : folder / p.filename();
}

// write() may take only part of the data, so this goes on from where it stopped; on failure errno
// still holds the reason for the caller.
bool WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

namespace {

// The mode a new file gets: 0666 less the umask.
mode_t UsualMode() {
  // The umask can only be read by setting it, so it is put back at once. A umask of 022 gives
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

enum class Atomic { Written, Failed, OwnershipNotKept };

// The atomic write: a temporary beside `target`, flushed and renamed over it.
// With `keepOwnership` a temporary that cannot take the old file's owner and
// group is removed again and OwnershipNotKept returned.
Atomic WriteAtomic(const std::filesystem::path& target, const QString& path, const QByteArray& bytes,
                   QString* error, bool keepOwnership) {
  const std::filesystem::path folder = target.parent_path();
  // The same folder keeps the rename within one file system. RemoveLeftoverTemporaries looks for
  // this name pattern, so the two must change together.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = ErrnoText("Cannot create a file in", QString::fromStdString(folder.string()));
    return Atomic::Failed;
  }
  // The new file takes the old one's owner, group and permissions, or those
  // a new file gets. The owner is given first: a change of owner clears the
  // set-id bits the mode then sets again.
  struct stat old {};
  mode_t mode = UsualMode();
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
    const bool owned = ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (!owned && keepOwnership) {
      ::close(fd);
      ::unlink(pattern.c_str());
      return Atomic::OwnershipNotKept;
    }
  }
  errno = 0;
  // The data is flushed before the rename, so that after a crash the real name does not lead to a
  // half-written file.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  // close() stands first so that it runs even after a failed step.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(pattern.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    errno = errno ? errno : savedErrno;
    if (error) *error = ErrnoText("Cannot write", path);
    ::unlink(pattern.c_str());
    return Atomic::Failed;
  }
  // The rename itself reaches the disk with the folder.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return Atomic::Written;
}

// Writes `bytes` into the file itself, flushed to the disk; when that fails
// part way, `previous` is written back where given.
bool WriteInPlace(const std::filesystem::path& target, const QString& path, const QByteArray& bytes,
                  const QByteArray* previous, QString* error) {
  // Opened without O_TRUNC, so the old contents are not lost at once, and without O_CREAT, so a
  // missing file is an error.
  const int fd = ::open(target.c_str(), O_WRONLY);
  if (fd < 0) {
    if (error) *error = ErrnoText("Cannot write", path);
    return false;
  }
  auto put = [fd](const QByteArray& data) {
    // The length is cut only after the write: 120 bytes put over 200 leave 80 old ones at the end
    // until ftruncate drops them. Going back to the start lets the same steps put `previous` back.
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, data.constData(), data.size()) &&
           ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  };
  errno = 0;
  const bool ok = put(bytes);
  // Putting the former bytes back may change errno; the first failure is the one to report. The
  // result stays false even when they went back.
  const int savedErrno = errno;
  if (!ok && previous) put(*previous);
  const bool closed = ::close(fd) == 0;
  if (!ok || !closed) {
    errno = ok ? errno : savedErrno;
    if (error) *error = ErrnoText("Cannot write", path);
    return false;
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  const std::filesystem::path target = ResolvedTarget(std::filesystem::path(path.toStdString()));
  return WriteAtomic(target, path, bytes, error, false) == Atomic::Written;
}

bool WriteSheetBytes(const QString& path, const QByteArray& bytes, QString* error, WriteWay* way,
                     const QByteArray* previous) {
  const std::filesystem::path target = ResolvedTarget(std::filesystem::path(path.toStdString()));
  WriteWay chosen = WriteWay::Atomic;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // A rename would give only this name the new contents and leave the other names on the old file.
  if (exists && st.st_nlink > 1) {
    chosen = WriteWay::InPlaceHardLinks;
  } else if (exists && ::access(target.parent_path().c_str(), W_OK | X_OK) != 0 && ::access(target.c_str(), W_OK) == 0) {
    chosen = WriteWay::InPlaceFolderNotWritable;
  }
  if (chosen == WriteWay::Atomic) {
    // Only an existing file has an owner to keep. A plain failure ends here and is not tried again
    // in place, so the old file stays untouched.
    switch (WriteAtomic(target, path, bytes, error, exists)) {
      case Atomic::Written:
        if (way) *way = WriteWay::Atomic;
        return true;
      case Atomic::Failed: return false;
      case Atomic::OwnershipNotKept: chosen = WriteWay::InPlaceOwnership; break;
    }
  }
  if (!WriteInPlace(target, path, bytes, previous, error)) return false;
  if (way) *way = chosen;
  return true;
}

int RemoveLeftoverTemporaries(const QString& path, int minimumAgeSeconds) {
  const std::filesystem::path target = ResolvedTarget(std::filesystem::path(path.toStdString()));
  const std::string prefix = "." + target.filename().string() + ".";
  constexpr size_t kUniquePart = 6;  // mkstemp's XXXXXX
  int removed = 0;
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // For readings.csv the prefix ".readings.csv." has 14 characters, so only names of exactly 20
    // match.
    if (name.size() != prefix.size() + kUniquePart || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const auto age = now - entry.last_write_time(ec);
    // A young temporary may belong to a write still going on; one whose age cannot be read is left
    // too.
    if (ec || age < std::chrono::seconds(minimumAgeSeconds)) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

SheetFile::SheetFile(QString path) : path_(std::move(path)) {}

void SheetFile::stampNow() {
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) == 0) {
    stamped_ = true;
    size_ = st.st_size;
    mtimeNs_ = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  } else {
    stamped_ = false;
    size_ = -1;
    mtimeNs_ = 0;
  }
}

// The stamp is taken now, not when the bytes were read. A change in between is still found,
// because changedOnDisk also compares the bytes.
void SheetFile::adopt(const QByteArray& bytes) {
  known_ = bytes;
  stampNow();
}

bool SheetFile::changedOnDisk() const {
  struct stat st {};
  // A file that was not there when adopted and is still missing counts as unchanged, which lets
  // the first write create it.
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return stamped_;  // gone since
  if (!stamped_) return true;  // made by someone else meanwhile
  const qint64 mtime = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // Size and time settle most changes without reading; equal ones prove nothing, so the contents
  // are compared next. A file that cannot be read counts as changed.
  if (st.st_size != size_ || mtime != mtimeNs_) return true;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return true;
  return file.readAll() != known_;
}

SheetFile::WriteResult SheetFile::write(const QByteArray& bytes, QString* error) {
  if (changedOnDisk()) {
    if (error) *error = QStringLiteral("%1 was changed by another program.").arg(path_);
    return WriteResult::ChangedOnDisk;
  }
  WriteWay way = WriteWay::Atomic;
  // Former bytes are handed on only if the file existed when stamped; otherwise there is nothing
  // to put back.
  if (!WriteSheetBytes(path_, bytes, error, &way, stamped_ ? &known_ : nullptr)) return WriteResult::Failed;
  lastWay_ = way;
  adopt(bytes);
  return WriteResult::Written;
}

bool SheetFile::readOnly() const {
  const QByteArray name = QFile::encodeName(path_);
  // A missing file is not read-only, so a new sheet's path passes.
  return ::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0;
}

bool SheetFile::deleted() const {
  struct stat st {};
  return stamped_ && ::stat(QFile::encodeName(path_).constData(), &st) != 0;
}

}  // namespace notebook
