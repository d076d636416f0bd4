// A command-line tool's standard output that remembers why writing failed
// (a full disk, a reader that closed the pipe), so the tool can give the
// reason on standard error and exit 1 instead of ending silently.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace cliargs {

class ToolOutput : private std::streambuf {
 public:
  // Output to the file descriptor `fd` for the tool named `tool`. A closed
  // pipe is made an error with its reason (EPIPE) rather than the end of the
  // process: SIGPIPE is ignored from here on.
  explicit ToolOutput(std::string tool, int fd = STDOUT_FILENO)
      : tool_(std::move(tool)), fd_(fd), buffer_(kBufferBytes) {
    std::signal(SIGPIPE, SIG_IGN);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~ToolOutput() override { Drain(); }
  ToolOutput(const ToolOutput&) = delete;
  ToolOutput& operator=(const ToolOutput&) = delete;

  // The stream to write the output to. Once a write has failed it is bad
  // and takes nothing more.
  std::ostream& Stream() { return stream_; }

  // Writes out what is held. True when all the output was written; else
  // "<tool>: cannot write to standard output: <reason>" goes to `errors`.
  bool Finish(std::ostream& errors) {
    stream_.flush();
    if (error_ == 0 && stream_.good()) return true;
    errors << tool_ << ": cannot write to standard output: " << std::strerror(error_ ? error_ : EIO) << "\n";
    errors.flush();
    return false;
  }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;

  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

  // Writes the buffer's contents to the descriptor; false (the reason in
  // error_) when a write failed, now or before.
  bool Drain() {
    const char* next = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
      const ssize_t written = ::write(fd_, next, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        break;
      }
      next += written;
      left -= static_cast<std::size_t>(written);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }

  std::string tool_;
  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;  // errno of the first failed write, 0 while none failed
  std::ostream stream_{this};
};

}  // namespace cliargs
