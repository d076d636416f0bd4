// Runs a built command-line tool through the shell and keeps what it wrote.
#pragma once

#include <sys/wait.h>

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

}  // namespace testsupport
