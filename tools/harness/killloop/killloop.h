// The mechanics the kill-during-save tools share: their command line, and
// one round of starting a child at its work and killing it with SIGKILL.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace killloop {

// The command line "[ROUNDS] [--seed N] [--unsafe-save]".
struct KillOptions {
  long rounds = 0;         // how many children are started and killed
  bool unsafe = false;     // --unsafe-save: the child saves in a way a kill can damage
  std::uint32_t seed = 0;  // seed of the random kill delays
};

// Reads the command line into `options`, which holds the defaults. Returns
// 0 when it reads, else 2, the exit code of a bad command line; a bad count
// has `usage` (one line) printed on standard error.
int ReadKillOptions(int argc, char** argv, const char* usage, KillOptions& options);

// A child started by StartChild.
struct Child {
  pid_t pid;     // its process id
  bool started;  // it said it is at work (else it ended first)
};

// Forks a child that runs `work(readyFd)`, which must not return: it writes
// one byte to readyFd once it is at work. Waits for that byte or for the
// child's end. Empty when no child could be started.
std::optional<Child> StartChild(const std::function<void(int readyFd)>& work);

// Kills the child with SIGKILL and waits for it; its wait status.
int KillChild(pid_t pid);

// Sleeps `us` microseconds, through interrupting signals.
void SleepMicroseconds(long us);

}  // namespace killloop
