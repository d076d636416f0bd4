#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

int InjectedFault(FileOp op, const std::string& name) {
  return FaultHook() ? FaultHook()(op, name) : 0;
}

// A DOS-style name with its backslashes turned into slashes.
std::string WithSlashes(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool Exists(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

// Finds a directory entry matching `leaf` without regard to letter case.
std::string CaseInsensitiveMatch(const std::string& directory, const std::string& leaf) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, leaf.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

constexpr std::size_t kReadAhead = 16384;

static_assert(File::kErrNotAFile == ENXIO);
static_assert(File::kErrReadLimit == EFBIG);

// The permissions asked for a new file; the system takes the user's umask
// off them, so a new file gets what any new file of the user gets.
constexpr mode_t kNewFileMode = 0666;
// How a file that must be new is opened: the name must not exist yet, and a
// link under it (even one that leads nowhere) is not followed.
constexpr int kExclusive = O_EXCL | O_NOFOLLOW;

// The characters a unique name is made of, and how many names are tried
// before CreateUnique gives up.
constexpr char kUniqueChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kUniqueAttempts = 100;

// 0 for a regular file; otherwise the error number under which it is
// refused as a file that cannot be read.
int RefusalOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : File::kErrNotAFile;
}

// Random bits for a unique name: from the system, or, should it have none to
// give, from the clock and the process id.
std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
         (static_cast<std::uint64_t>(::getpid()) << 40);
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

std::string File::Resolve(std::string_view name) {
  std::string path = WithSlashes(name);
  if (path.empty() || Exists(path)) return path;
  // Resolve each component in turn, so that a directory written in other
  // letter case is found as well as the file.
  std::string resolved;
  std::size_t start = 0;
  if (path.front() == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      std::string candidate = resolved + part;
      if (!Exists(candidate) && part != "." && part != "..") {
        std::string directory = resolved.empty() ? "." : resolved;
        std::string match = CaseInsensitiveMatch(directory, part);
        if (!match.empty()) candidate = resolved + match;
      }
      resolved = candidate;
      if (end < path.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      bufferPos_(std::exchange(other.bufferPos_, 0)),
      systemPos_(std::exchange(other.systemPos_, 0)),
      readLimit_(std::exchange(other.readLimit_, UINT64_MAX)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    bufferPos_ = std::exchange(other.bufferPos_, 0);
    systemPos_ = std::exchange(other.systemPos_, 0);
    readLimit_ = std::exchange(other.readLimit_, UINT64_MAX);
  }
  return *this;
}

int File::OpenRead(std::string_view name) {
  if (fd_ >= 0) Close();
  const std::string path = Resolve(name);
  if (int fault = InjectedFault(FileOp::OpenRead, path)) return fault;
  if (path.empty()) return ENOENT;
  // A name that is no regular file is refused before it is opened: opening
  // a device can act on it, and opening a named pipe waits for a writer.
  struct stat info{};
  if (::stat(path.c_str(), &info) == 0) {
    if (const int refused = RefusalOf(info)) return refused;
  }
  // Should the name have become something else since, the open still does
  // not wait, and what was opened is checked, not the name.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int refused = ::fstat(fd, &info) == 0 ? RefusalOf(info) : errno;
  // Reads of the regular file wait for the disk as reads always do.
  const int flags = refused == 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (refused == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) refused = errno;
  if (refused != 0) {
    ::close(fd);
    return refused;
  }
  Adopt(fd);
  return 0;
}

void File::Adopt(int fd) {
  fd_ = fd;
  buffer_.clear();
  bufferPos_ = 0;
  systemPos_ = 0;
  readLimit_ = UINT64_MAX;
}

int File::ReadAhead(char* into, std::size_t count, ssize_t& got) {
  do {
    got = ::read(fd_, into, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return errno;
  systemPos_ += static_cast<std::uint64_t>(got);
  return 0;
}

int File::CreateWith(std::string_view name, int flags) {
  if (fd_ >= 0) Close();
  const std::string path = Resolve(name);
  if (int fault = InjectedFault(FileOp::Create, path)) return fault;
  if (path.empty()) return ENOENT;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, kNewFileMode);
  if (fd < 0) return errno;
  Adopt(fd);
  return 0;
}

int File::Create(std::string_view name) { return CreateWith(name, O_TRUNC); }

int File::CreateUnique(std::string_view pattern, std::string& name) {
  name.clear();
  if (fd_ >= 0) Close();
  std::string path = WithSlashes(pattern);
  // The folder is found as every name's folder is; the new name is made as
  // it stands.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) path = Resolve(path.substr(0, slash)) + path.substr(slash);
  const std::size_t marks = path.rfind("XXXXXX");
  const std::size_t leaf = path.rfind('/');
  if (marks == std::string::npos || (leaf != std::string::npos && marks < leaf)) return EINVAL;
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::uint64_t bits = RandomBits();
    for (std::size_t k = 0; k < 6; ++k) {
      path[marks + k] = kUniqueChars[bits % (sizeof kUniqueChars - 1)];
      bits /= sizeof kUniqueChars - 1;
    }
    if (attempt == 0) {
      if (int fault = InjectedFault(FileOp::Create, path)) return fault;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | kExclusive, kNewFileMode);
    if (fd >= 0) {
      Adopt(fd);
      name = path;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int File::CreateNew(std::string_view name) { return CreateWith(name, kExclusive); }

int File::Read(void* buffer, std::size_t count, std::size_t* got) {
  if (got) *got = 0;
  if (fd_ < 0) return EBADF;
  if (int fault = InjectedFault(FileOp::Read, {})) return fault;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Bytes already read ahead by ReadLine come first.
  while (done < count && bufferPos_ < buffer_.size()) out[done++] = buffer_[bufferPos_++];
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (got) *got = done;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    systemPos_ += static_cast<std::uint64_t>(n);
  }
  if (got) *got = done;
  return done == count ? 0 : kErrShortRead;
}

int File::ReadLine(std::string& line, std::size_t maxChars, bool* endOfFile) {
  line.clear();
  *endOfFile = false;
  if (fd_ < 0) return EBADF;
  if (int fault = InjectedFault(FileOp::Read, {})) return fault;
  bool sawAny = false;
  while (true) {
    if (bufferPos_ >= buffer_.size()) {
      const std::uint64_t room = readLimit_ > systemPos_ ? readLimit_ - systemPos_ : 0;
      // At the bound one byte tells a file that ends there from one that goes on.
      const std::size_t want = room == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(room, kReadAhead));
      buffer_.resize(want);
      ssize_t n;
      if (const int error = ReadAhead(buffer_.data(), want, n)) {
        buffer_.clear();
        bufferPos_ = 0;
        return error;
      }
      buffer_.resize(static_cast<std::size_t>(n));
      bufferPos_ = 0;
      if (n == 0) {
        *endOfFile = !sawAny;
        return 0;
      }
      if (room == 0) {
        buffer_.clear();
        line.clear();
        return kErrReadLimit;
      }
    }
    const char c = buffer_[bufferPos_++];
    sawAny = true;
    if (c == '\n') return 0;
    if (c == '\r') {
      // A "\r\n" pair ends the line as one break; so does a lone "\r".
      if (bufferPos_ >= buffer_.size()) {
        char next;
        ssize_t n = 0;
        if (systemPos_ < readLimit_) ReadAhead(&next, 1, n);
        if (n == 1 && next != '\n') {
          buffer_.assign(1, next);
          bufferPos_ = 0;
        }
      } else if (buffer_[bufferPos_] == '\n') {
        ++bufferPos_;
      }
      return 0;
    }
    if (line.size() < maxChars) line.push_back(c);
  }
}

int File::Seek(std::uint64_t position) {
  if (fd_ < 0) return EBADF;
  buffer_.clear();
  bufferPos_ = 0;
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return errno;
  systemPos_ = position;
  return 0;
}

int File::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return EBADF;
  if (int fault = InjectedFault(FileOp::Write, {})) return fault;
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::Flush() {
  if (fd_ < 0) return EBADF;
  if (int fault = InjectedFault(FileOp::Flush, {})) return fault;
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

int File::Close() {
  if (fd_ < 0) return EBADF;
  const int fd = std::exchange(fd_, -1);
  buffer_.clear();
  bufferPos_ = 0;
  if (int fault = InjectedFault(FileOp::Close, {})) {
    ::close(fd);
    return fault;
  }
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int File::Status(std::string_view name, FileStatus& status) {
  status = {};
  const std::string path = WithSlashes(name);
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0) return errno;
  status.regular = S_ISREG(info.st_mode);
  status.ownedByUser = info.st_uid == ::geteuid();
  status.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  status.ageSeconds = static_cast<std::int64_t>(::time(nullptr)) - static_cast<std::int64_t>(info.st_mtime);
  return 0;
}

int File::Names(std::string_view directory, std::vector<std::string>& names) {
  names.clear();
  const std::string path = directory.empty() ? std::string(".") : WithSlashes(directory);
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view leaf = entry->d_name;
    if (leaf != "." && leaf != "..") names.emplace_back(leaf);
  }
  ::closedir(dir);
  return 0;
}

int File::Delete(std::string_view name) {
  const std::string path = Resolve(name);
  if (int fault = InjectedFault(FileOp::Delete, path)) return fault;
  if (::unlink(path.c_str()) != 0) return errno;
  return 0;
}

int File::Rename(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  if (int fault = InjectedFault(FileOp::Rename, source)) return fault;
  if (Exists(target)) return EEXIST;
  if (::rename(source.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

int File::Link(std::string_view target, std::string_view link) {
  const std::string source = Resolve(target);
  const std::string name = Resolve(link);
  if (int fault = InjectedFault(FileOp::Link, source)) return fault;
  if (::link(source.c_str(), name.c_str()) != 0) return errno;
  return 0;
}

int File::Replace(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  if (int fault = InjectedFault(FileOp::Replace, target)) return fault;
  if (::rename(source.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace platform
