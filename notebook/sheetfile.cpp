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
  return QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), path,
                                         QString::fromLocal8Bit(std::strerror(errno)));
}

// The file a path names after following symbolic links; a path whose file
// does not exist yet names itself (its folder's links followed).
std::filesystem::path ResolvedTarget(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  std::filesystem::path folder = std::filesystem::weakly_canonical(p.parent_path().empty() ? "." : p.parent_path(), ec);
  return ec ? p : folder / p.filename();
}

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

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  const std::filesystem::path target = ResolvedTarget(std::filesystem::path(path.toStdString()));
  const std::filesystem::path folder = target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = ErrnoText("Cannot create a file in", QString::fromStdString(folder.string()));
    return false;
  }
  // The new file takes the old one's permissions, or those a new file gets.
  struct stat old {};
  mode_t mode;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(pattern.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    errno = errno ? errno : savedErrno;
    if (error) *error = ErrnoText("Cannot write", path);
    ::unlink(pattern.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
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
    if (name.size() != prefix.size() + kUniquePart || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const auto age = now - entry.last_write_time(ec);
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

void SheetFile::adopt(const QByteArray& bytes) {
  known_ = bytes;
  stampNow();
}

bool SheetFile::changedOnDisk() const {
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return stamped_;  // gone since
  if (!stamped_) return true;  // made by someone else meanwhile
  const qint64 mtime = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
  if (!WriteFileAtomically(path_, bytes, error)) return WriteResult::Failed;
  adopt(bytes);
  return WriteResult::Written;
}

}  // namespace notebook
