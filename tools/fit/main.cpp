// taldris-fit: a group's readings sheet fitted moon by moon, Jupiter's mass
// by Kepler's third law and, for instructors, the readings checked against
// the sky. Nothing is written to standard output unless the sheet was read;
// output that cannot be written (a full disk, a closed pipe) is named on
// standard error and exits 1.
#include <iostream>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "analysis/sheetnotes.h"
#include "tools/cliargs/tooloutput.h"
#include "tools/fit/fitargs.h"
#include "tools/fit/fitreport.h"

// Exits with 0 when all output was written, 1 when it was not, and 2 for bad arguments or a sheet
// that could not be read. Warnings leave the code as it is.
int main(int argc, char** argv) {
  // Has to come before the first use of the standard streams, as its effect after that is left to
  // the implementation.
  std::ios::sync_with_stdio(false);
  cliargs::ToolOutput output("taldris-fit");
  std::ostream& out = output.Stream();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const fit::ParseResult parsed = fit::ParseFitArgs(args);
  switch (parsed.outcome) {
    // Finish must run before the return: the destructor also writes what is held, but by then a
    // failure could no longer change the exit code.
    case fit::ParseOutcome::Help: out << fit::UsageText(); return output.Finish(std::cerr) ? 0 : 1;
    case fit::ParseOutcome::Version: out << fit::VersionText(); return output.Finish(std::cerr) ? 0 : 1;
    case fit::ParseOutcome::Error: std::cerr << "taldris-fit: " << parsed.message << "\n"; return 2;
    case fit::ParseOutcome::Run: break;
  }
  const fit::FitOptions& options = parsed.options;
  const analysis::ReadMode mode = options.lenient ? analysis::ReadMode::Tolerant : analysis::ReadMode::Strict;
  // Used in the messages and the table's heading. A file that is really called "-" can be given as
  // "./-".
  const std::string name = options.sheet == "-" ? "standard input" : options.sheet;
  const analysis::SheetReadResult read = options.sheet == "-" ? analysis::ReadSheet(std::cin, name, mode)
                                                              : analysis::ReadSheetFile(options.sheet, mode);
  if (!read.sheet) {
    std::cerr << "taldris-fit: " << read.error.Text() << "\n";
    return 2;
  }
  const analysis::Sheet& sheet = *read.sheet;
  // A warning whose line is not above 0 is printed without a line number.
  for (const analysis::SheetWarning& warning : read.warnings)
    std::cerr << "taldris-fit: warning: " << name << (warning.line > 0 ? ": line " + std::to_string(warning.line) : "")
              << ": " << warning.message << "\n";
  for (const analysis::RefusedCell& cell : sheet.refused)
    std::cerr << "taldris-fit: left out: " << analysis::RefusedCellText(name, cell) << "\n";
  for (const analysis::LeftOutNote& note : analysis::LeftOutNotesNamingNoReading(sheet))
    std::cerr << "taldris-fit: warning: the note \"" << analysis::FormatLeftOutNote(note)
              << "\" names no reading of the sheet (no row at that instant holds a number for "
              << analysis::MoonName(note.moon) << "); it is ignored\n";
  const analysis::FitReport report = analysis::FitSheet(sheet);
  std::vector<analysis::CheckEntry> checks;
  // Without --check the list stays empty, and the flag passed along keeps the report from showing
  // an empty check.
  if (options.check) checks = analysis::CheckSheet(sheet);
  // The report is complete in memory before any of it goes to the stream.
  out << (options.format == fit::ReportFormat::Json ? fit::JsonReport(sheet, report, options.check, checks)
                                                    : fit::TableReport(name, sheet, report, options.check, checks));
  return output.Finish(std::cerr) ? 0 : 1;
}
