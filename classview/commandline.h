// taldris-class's command line: a folder to open in the window, or exports
// written without a window (and without a display), or the help and version.
#pragma once

#include <string>

namespace classview {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string csvPath;     // --csv OUT.csv; empty: none
  std::string reportPath;  // --export-report OUT.pdf; empty: none
  std::string folder;      // the class folder; empty: none given
  std::string error;       // why the arguments do not read; empty when they do
  // True when the program writes its exports and ends without a window.
  bool exportsOnly() const { return !csvPath.empty() || !reportPath.empty(); }
};

CommandLine ParseCommandLine(int argc, char** argv);

// Exit codes: 0 the folder was read and every export written; 2 bad
// arguments, a folder that does not exist or an export that cannot be
// written (as the notebook's --export-report says it).
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 2;

// Writes the exports the command line asks for and returns the exit code.
// Makes its own application object, on Qt's offscreen platform unless one
// was chosen through QT_QPA_PLATFORM.
int RunExports(const CommandLine& command, char* program);

}  // namespace classview
