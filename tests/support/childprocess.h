// Runs a piece of a test in a child process under a time limit, for steps
// that may hang (a read that never ends, an open that blocks) or end the
// program. The child reports what it saw by writing lines to a pipe; the
// parent gets those lines, the exit code, and whether the child finished in
// time at all (it is killed when it does not).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// What a child run gave.
struct ChildOutcome {
  bool finished = false;          // the child ended by itself within the limit
  int exitCode = -1;              // its exit code, when it exited
  std::vector<std::string> lines;  // the lines it reported, in order
};

// Writes one report line (a line break in `text` travels as a blank).
inline void ReportLine(int fd, std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  text.push_back('\n');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(90);
    done += static_cast<std::size_t>(n);
  }
}

// Runs `body` in a forked child with the write end of the report pipe; the
// child exits with 0 when `body` returns. A child still running after
// `limit` is killed and counts as not finished.
inline ChildOutcome RunInChild(const std::function<void(int reportFd)>& body,
                               std::chrono::milliseconds limit) {
  ChildOutcome outcome;
  int fds[2];
  if (::pipe(fds) != 0) return outcome;
  const pid_t child = ::fork();
  if (child < 0) return outcome;
  if (child == 0) {
    ::close(fds[0]);
    body(fds[1]);
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool ended = false;
  while (!ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;  // every write end is closed: the child is gone
    } else {
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.finished = ended && WIFEXITED(status);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    outcome.lines.push_back(text.substr(start, end - start));
  return outcome;
}

}  // namespace testsupport
