// taldris-moons: the instructors' answer key. Lists the Galilean moons'
// positions and readouts for a series of instants, computed by the same code
// as the telescope view. Output that cannot be written (a full disk, a
// closed pipe) is named on standard error and exits 1.
#include <iostream>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "tools/cliargs/tooloutput.h"
#include "tools/moons/moonsargs.h"
#include "tools/moons/moonswriter.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  cliargs::ToolOutput output("taldris-moons");
  std::ostream& out = output.Stream();
  const std::vector<std::string> args(argv + 1, argv + argc);
  moons::ParseResult parsed = moons::ParseMoonsArgs(args);
  switch (parsed.outcome) {
    case moons::ParseOutcome::Help: out << moons::UsageText(); return output.Finish(std::cerr) ? 0 : 1;
    case moons::ParseOutcome::Version: out << moons::VersionText(); return output.Finish(std::cerr) ? 0 : 1;
    case moons::ParseOutcome::Error: std::cerr << "taldris-moons: " << parsed.message << "\n"; return 2;
    case moons::ParseOutcome::Run: break;
  }
  if (!parsed.options.start) {
    // Today at 0 h UT, as the program proposes.
    ephemeris::CalendarDateTime today{};
    ephemeris::CurrentDateTime(today);
    today.time = {0, 0, 0.0f};
    parsed.options.start = today;
  }
  std::string error;
  if (!moons::WriteMoons(parsed.options, out, error)) {
    output.Finish(std::cerr);
    std::cerr << "taldris-moons: " << error << "\n";
    return 2;
  }
  return output.Finish(std::cerr) ? 0 : 1;
}
