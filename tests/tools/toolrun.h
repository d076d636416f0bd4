// Runs a built command-line tool through the shell and keeps what it wrote.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"

namespace testsupport {

// What one run of a tool gave: its exit code (-1 when it did not exit
// normally) and the text of its standard output and standard error.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// `arg` as one word for the shell, whatever it holds.
inline std::string ShellQuoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `exe` with the arguments, its standard error in `dir`/err and its
// standard output in `dir`/`outName`; `input` names a file for its standard
// input, `pipe` a shell filter its output goes through.
inline ToolRun RunTool(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const std::string& outName = "out", const std::string& input = "",
                       const std::string& pipe = "") {
  std::string command = ShellQuoted(exe);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  if (!input.empty()) command += " <" + ShellQuoted(input);
  command += " 2>" + ShellQuoted((dir / "err").string());
  if (!pipe.empty()) command += " | " + pipe;
  command += " >" + ShellQuoted((dir / outName).string());
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / outName), ReadText(dir / "err")};
}

// Runs `exe` with its standard output going to `target` (a file name such as
// /dev/full, a disk with no room left) and its standard error in `dir`/err.
inline ToolRun RunToolInto(const std::string& exe, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, const std::string& target) {
  std::string command = ShellQuoted(exe);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " 2>" + ShellQuoted((dir / "err").string()) + " >" + ShellQuoted(target);
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadText(dir / "err")};
}

// Runs `exe` with its standard output a pipe whose reading end was closed
// before the tool started (a reader that went away), SIGPIPE at its default
// action, and its standard error in `dir`/err. The exit code is -1 when the
// tool was ended by a signal.
inline ToolRun RunToolIntoClosedPipe(const std::string& exe, const std::vector<std::string>& args,
                                     const std::filesystem::path& dir) {
  int ends[2];
  if (::pipe(ends) != 0) return ToolRun{-2, "", "no pipe"};
  ::close(ends[0]);
  const std::string errName = (dir / "err").string();
  std::vector<std::string> words{exe};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::signal(SIGPIPE, SIG_DFL);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return ToolRun{-2, "", "no child"};
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadText(dir / "err")};
}

}  // namespace testsupport
