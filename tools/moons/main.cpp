// taldris-moons: the instructors' answer key. Lists the Galilean moons'
// positions and readouts for a series of instants, computed by the same code
// as the telescope view.
#include <iostream>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "tools/moons/moonsargs.h"
#include "tools/moons/moonswriter.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  moons::ParseResult parsed = moons::ParseMoonsArgs(args);
  switch (parsed.outcome) {
    case moons::ParseOutcome::Help: std::cout << moons::UsageText(); return 0;
    case moons::ParseOutcome::Version: std::cout << moons::VersionText(); return 0;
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
  if (!moons::WriteMoons(parsed.options, std::cout, error)) {
    std::cout.flush();
    std::cerr << "taldris-moons: " << error << "\n";
    return 2;
  }
  return std::cout.good() ? 0 : 1;
}
