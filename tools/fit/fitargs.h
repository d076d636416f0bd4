// The command line of taldris-fit: which sheet, which format, whether the
// readings are checked against the sky.
#pragma once

#include <string>
#include <vector>

#include "tools/cliargs/cliargs.h"

namespace fit {

// How the report is written.
enum class ReportFormat { Table, Json };

struct FitOptions {
  std::string sheet;                         // path of the readings sheet; "-" for standard input
  ReportFormat format = ReportFormat::Table;
  bool check = false;                        // add the check of every reading against the sky
  bool lenient = false;                      // read tolerantly: cells that do not read are named and left out
};

using cliargs::ParseOutcome;

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::Run;
  FitOptions options;   // valid when outcome is Run
  std::string message;  // for Error: what is wrong
};

// Reads the arguments that follow the program name.
ParseResult ParseFitArgs(const std::vector<std::string>& args);

// The --help text.
std::string UsageText();
// The --version text.
std::string VersionText();

}  // namespace fit
