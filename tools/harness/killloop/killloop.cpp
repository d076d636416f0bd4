/*
 * Parses the tools' shared options and runs the two halves of a round: StartChild forks and waits
 * on a pipe for the ready byte, then KillChild kills and reaps that pid.
 */
#include "tools/harness/killloop/killloop.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace killloop {

int ReadKillOptions(int argc, char** argv, const char* usage, KillOptions& options) {
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    char* end = nullptr;
    if (a == "--unsafe-save") {
      options.unsafe = true;
    } else if (a == "--seed" && k + 1 < argc) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++k], &end, 10));
      if (*end != '\0') return 2;
    } else {
      // A final --seed without a value also lands here and is refused as a count.
      options.rounds = std::strtol(a.c_str(), &end, 10);
      if (a.empty() || *end != '\0' || options.rounds < 1) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
      }
    }
  }
  return 0;
}

std::optional<Child> StartChild(const std::function<void(int readyFd)>& work) {
  int ready[2];
  if (::pipe(ready) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(ready[0]);
    work(ready[1]);
    ::_exit(4);
  }
  ::close(ready[1]);
  char byte = 0;
  // With the parent's write end closed, a child that ends early gives end of file here, so started
  // becomes false.
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  return Child{child, started};
}

int KillChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void SleepMicroseconds(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  // An interrupted nanosleep stores the time left in t, so the retry sleeps only the remainder.
  while (::nanosleep(&t, &t) != 0) {
  }
}

}  // namespace killloop
