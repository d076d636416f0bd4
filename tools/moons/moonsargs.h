// The command line of taldris-moons, the instructors' answer key: which
// instants to list, at which magnification, in which format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "tools/cliargs/cliargs.h"

namespace moons {

// How the rows are written: a table for people, CSV or JSON with every
// number, or a readings sheet (one row per instant, each moon's signed
// east-west readout) as the students write theirs.
enum class OutputFormat { Table, Csv, Json, Sheet };

// What to list.
struct MoonsOptions {
  std::optional<ephemeris::CalendarDateTime> start;  // first UT instant; empty: today at 0 h UT
  float intervalHours = 24.0f;                       // step between instants, hours (as Next steps)
  std::int64_t count = 1;                            // number of instants, 1 to kMaxCount
  std::int8_t magnificationIndex = 0;                // 0 to 3 for 100X to 400X
  OutputFormat format = OutputFormat::Table;
};

// The largest --count accepted.
inline constexpr std::int64_t kMaxCount = 10'000'000;

// What the command line asks for.
using cliargs::ParseOutcome;

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::Run;
  MoonsOptions options;  // valid when outcome is Run
  std::string message;   // for Error: what is wrong, naming the bad value
};

// Reads the arguments that follow the program name.
ParseResult ParseMoonsArgs(const std::vector<std::string>& args);

// Reads a UT instant written YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.fff]]
// (astronomical year numbering, -4000 to 8000; 1582 October 5 to 14, which
// the Gregorian reform left out, are no dates). On failure returns false and
// says why in `why`.
bool ParseInstant(const std::string& text, ephemeris::CalendarDateTime& instant, std::string& why);

// The --help text.
std::string UsageText();
// The --version text.
std::string VersionText();

}  // namespace moons
