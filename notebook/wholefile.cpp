/*
 * Replaces a file by a single rename, once the caller's writer has filled a temporary file and the
 * caller's check has accepted the bytes read back from it. Up to the rename the target is not
 * touched, and a failure removes the temporary. The IsWhole functions fit as that check; they look
 * only at marks at the ends of the bytes, not at what lies between.
 */
#include "notebook/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace notebook {
namespace {

// Reads errno, so it must run before another call changes it; callers build this text before fail
// unlinks the temporary.
QString ErrnoText(const char* what, const QString& path) {
  return QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The mode a new file gets: 0666 less the umask.
mode_t UsualMode() {
  // The umask can be read only by setting it, so the next call puts it back. A mask of 022 gives
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a path names: a symbolic link is followed, so that it stays a
// link to the new file.
std::filesystem::path Target(const QString& path) {
  std::error_code ec;
  const std::filesystem::path given(QFile::encodeName(path).toStdString());
  std::filesystem::path resolved = std::filesystem::is_symlink(given, ec) ? std::filesystem::canonical(given, ec) : given;
  // A link that leads nowhere cannot be resolved, so the path is then used as given.
  if (ec) resolved = given;
  // A bare name has no parent; "plot.png" becomes "./plot.png", which gives a folder that can be
  // opened and flushed later.
  if (resolved.parent_path().empty()) resolved = std::filesystem::path(".") / resolved;
  return resolved;
}

QByteArray TrimmedEnd(const QByteArray& bytes) {
  qsizetype end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r' || bytes[end - 1] == ' ')) --end;
  return bytes.left(end);
}

}  // namespace

bool WriteThroughTemporary(const QString& path, const std::function<bool(const QString&, QString*)>& write,
                           const std::function<bool(const QByteArray&)>& whole, QString* error) {
  const std::filesystem::path target = Target(path);
  const std::filesystem::path folder = target.parent_path();
  // The temporary lies in the target's own folder because rename cannot cross file systems.
  // mkstemp needs the X's last and writes the chosen name back into `pattern`.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (error)
      *error = QStringLiteral("Cannot write %1: no file can be made in %2: %3")
                   .arg(path, QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  ::close(fd);
  const QString temporary = QFile::decodeName(QByteArray::fromStdString(pattern));
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    ::unlink(pattern.c_str());
    return false;
  };
  QString why;
  if (!write(temporary, &why))
    return fail(why.isEmpty() ? QStringLiteral("%1 could not be written.").arg(path) : why);
  QFile written(temporary);
  if (!written.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("%1 could not be read back: %2").arg(temporary, written.errorString()));
  const QByteArray bytes = written.readAll();
  written.close();
  if (!whole(bytes))
    return fail(QStringLiteral("%1 was not written whole (%2 bytes reached the disk; is the disk full?). "
                               "The former file stays.")
                    .arg(path)
                    .arg(bytes.size()));
  struct stat old {};
  // mkstemp makes its file private to the user, so the mode has to be set explicitly; 07777 drops
  // the file type bits from st_mode.
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : UsualMode();
  // Opened by name again, so that mode and flush reach the file the writer left there, even if it
  // replaced the first one.
  const int check = ::open(pattern.c_str(), O_RDWR);
  errno = 0;
  // The data must be on the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  const bool flushed = check >= 0 && ::fchmod(check, mode) == 0 && ::fsync(check) == 0;
  if (check >= 0) ::close(check);
  if (!flushed) return fail(ErrnoText("Cannot write", path));
  if (::rename(pattern.c_str(), target.c_str()) != 0) return fail(ErrnoText("Cannot write", path));
  // Flushing the folder makes the rename itself last; a failure here is ignored, since the new
  // file is already in place.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool IsWholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF-") && TrimmedEnd(bytes).endsWith("%%EOF"); }

bool IsWholePng(const QByteArray& bytes) {
  static const char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', '\xAE', '\x42', '\x60', '\x82'};
  // The length is passed explicitly because the array begins with zero bytes and has no
  // terminator.
  return bytes.startsWith("\x89PNG") && bytes.endsWith(QByteArray(kEnd, sizeof kEnd));
}

bool IsWholeSvg(const QByteArray& bytes) { return TrimmedEnd(bytes).endsWith("</svg>"); }

}  // namespace notebook
