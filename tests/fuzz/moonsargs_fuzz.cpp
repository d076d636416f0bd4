// libFuzzer target: the command line of taldris-moons. The input is split at
// zero bytes into arguments. Checks:
//   - the parse ends in one outcome; an error names what is wrong;
//   - a run's options lie within their documented ranges (a valid start
//     date, a finite interval, 1 to kMaxCount instants, magnification 0 to 3);
//   - ParseInstant accepts only valid dates with a time of day in range;
//   - the writer, given a run's options (cut to a few instants), either
//     writes the rows or refuses before writing anything.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "tools/moons/moonsargs.h"
#include "tools/moons/moonswriter.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "taldris-moons argument property broken: %s\n", what);
  std::abort();
}
#define CHECK(cond)            \
  do {                         \
    if (!(cond)) Fail(#cond);  \
  } while (0)

// The most instants the writer is asked for per input, to keep runs fast.
constexpr std::int64_t kMaxFuzzRows = 8;

bool InstantInRange(const ephemeris::CalendarDateTime& t) {
  return ephemeris::IsValidDate(t) && t.time.hour >= 0 && t.time.hour <= 23 && t.time.minute >= 0 &&
         t.time.minute <= 59 && t.time.second >= 0.0f && t.time.second < 60.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[k]));
    }
  }

  for (const std::string& a : args) {
    ephemeris::CalendarDateTime instant{};
    std::string why;
    if (moons::ParseInstant(a, instant, why)) {
      CHECK(InstantInRange(instant));
    } else {
      CHECK(!why.empty());
    }
  }

  moons::ParseResult parsed = moons::ParseMoonsArgs(args);
  switch (parsed.outcome) {
    case moons::ParseOutcome::Help:
    case moons::ParseOutcome::Version:
      return 0;
    case moons::ParseOutcome::Error:
      CHECK(!parsed.message.empty());
      return 0;
    case moons::ParseOutcome::Run:
      break;
  }
  moons::MoonsOptions& o = parsed.options;
  CHECK(o.count >= 1 && o.count <= moons::kMaxCount);
  CHECK(o.magnificationIndex >= 0 && o.magnificationIndex <= 3);
  CHECK(std::isfinite(o.intervalHours));
  if (o.start) CHECK(InstantInRange(*o.start));
  if (!o.start) o.start = ephemeris::CalendarDateTime{2000, 1, 1, {0, 0, 0.0f}};

  o.count = std::min(o.count, kMaxFuzzRows);
  std::ostringstream out;
  std::string error;
  if (moons::WriteMoons(o, out, error)) {
    CHECK(!out.str().empty());
  } else {
    CHECK(!error.empty() && out.str().empty());
  }
  return 0;
}
