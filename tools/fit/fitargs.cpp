/*
 * Turns the arguments into a ParseResult in two passes over the same list. The first looks only
 * for a request for the help or version text. The second reads options and the sheet's name from
 * left to right and returns at the first mistake. Both take "--" as the end of the options, so
 * they agree on what is an option.
 */
#include "tools/fit/fitargs.h"

namespace fit {

using cliargs::Quoted;

ParseResult ParseFitArgs(const std::vector<std::string>& args) {
  ParseResult result;
  // Fills the shared result and returns a copy of it, so a bad argument ends the parse in one
  // statement. Options read before the mistake stay set in that copy.
  auto fail = [&result](std::string message) {
    result.outcome = ParseOutcome::Error;
    result.message = std::move(message);
    return result;
  };
  bool haveSheet = false;
  bool optionsEnded = false;
  // --help and --version win wherever they stand among the options.
  for (const std::string& name : args) {
    // What follows "--" is a name: "-- --help" reads a sheet called "--help" instead of showing
    // the text.
    if (name == "--") break;
    // This pass does not know which arguments are values, so "--format --help" gives the help text
    // too, as does a line with a mistake elsewhere.
    if (const auto asked = cliargs::TextAskedFor(name)) {
      result.outcome = *asked;
      return result;
    }
  }
  for (std::size_t k = 0; k < args.size(); ++k) {
    std::string name = args[k];
    if (!optionsEnded && name == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" counts as the sheet, and so does an empty argument, which then gets its own
    // message. rfind from position 0 tests only the start of the name.
    if (optionsEnded || name == "-" || name.rfind("-", 0) != 0) {
      if (haveSheet) return fail("unexpected argument " + Quoted(name) + ": one readings sheet is fitted at a time");
      if (name.empty()) return fail("the sheet's name is empty");
      result.options.sheet = name;
      haveSheet = true;
      continue;
    }
    if (name == "--check") {
      result.options.check = true;
      continue;
    }
    if (name == "--lenient") {
      result.options.lenient = true;
      continue;
    }
    // "--format=json" leaves "--format" in name and "json" in given. "--format=" gives an empty
    // value, refused below as invalid, not as missing.
    std::optional<std::string> given = cliargs::TakeInlineValue(name);
    // name may have been cut at its '=', so the message quotes the argument as typed, such as
    // '--check=1'.
    if (name != "--format") return fail("unknown option " + Quoted(args[k]));
    if (!given) {
      if (k + 1 >= args.size()) return fail("option --format needs a value");
      // Stepping k past the value keeps it from being read again as an option or as the sheet.
      given = args[++k];
    }
    const std::string& value = *given;
    if (value == "table") result.options.format = ReportFormat::Table;
    else if (value == "json") result.options.format = ReportFormat::Json;
    else return fail("invalid --format " + Quoted(value) + ": expected table or json");
  }
  if (!haveSheet) return fail("no readings sheet named; usage: taldris-fit [--format table|json] [--check] [--lenient] SHEET");
  return result;
}

std::string UsageText() {
  return "Usage: taldris-fit [--format table|json] [--check] [--lenient] SHEET\n"
         "\n"
         "Fits each moon's orbit to a group's readings sheet (the CSV file of the\n"
         "readings taken in the telescope view) and works out Jupiter's mass by\n"
         "Kepler's third law.\n"
         "\n"
         "  SHEET                the readings sheet; - reads standard input\n"
         "  --format F           table (for people, the default) or json\n"
         "  --check              also check every reading against the sky, naming the\n"
         "                       readings that look swapped, misread or mistaken for\n"
         "                       hidden or visible\n"
         "  --lenient            a moon or sky cell that does not read does not refuse\n"
         "                       the sheet: each such cell is named with its line on\n"
         "                       standard error and left out, and the rest is fitted\n"
         "                       (dates, times, quotes and field counts still refuse it)\n"
         "  --help               show this text\n"
         "  --version            show the version\n"
         "\n"
         "For each moon: the period as seen from the Earth and the sidereal period, the\n"
         "orbital radius, the mass from that moon, the rms of the readings about the\n"
         "fitted curve and warnings (few-points, short-span, outliers, alias); then the\n"
         "weighted mean mass over the moons without an alias or few-points warning.\n"
         "Readings named by the sheet's \"# left out:\" notes are left out of the fits\n"
         "and listed apart.\n"
         "docs/readings-sheet.md describes the sheet. A bad sheet or bad arguments give\n"
         "a message on standard error and exit code 2 (without --lenient, the first\n"
         "cell that does not read refuses the sheet). Warnings about the sheet itself\n"
         "(a column name that is nearly a moon's) go to standard error.\n";
}

std::string VersionText() { return std::string("taldris-fit ") + TALDRIS_VERSION + "\n"; }

}  // namespace fit
