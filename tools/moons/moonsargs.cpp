/*
 * Turns the words after the program name into a ParseResult, and holds the fixed help and version
 * texts. ParseMoonsArgs walks the arguments from left to right and hands dates to ParseInstant and
 * hours to ParseNumber, while counts, magnifications and formats are checked in place. The readers
 * demand that the whole text match, so trailing characters make a value invalid instead of being
 * dropped. Nothing is printed here: errors travel back as a message, and the caller chooses the
 * stream and exit code.
 */
#include "tools/moons/moonsargs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace moons {
namespace {

// An empty text counts as no digits, so a missing field fails the shape checks that rely on this.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Does not check its input: callers pass only digits, at most five of them, so the largest result
// is 99999 and the int cannot overflow.
int DigitsValue(const std::string& text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// A plain decimal number, the whole text: optional sign, digits with an
// optional point, optional exponent.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  std::size_t start = 0;
  // std::from_chars takes no leading plus, so it is stepped over here.
  if (text[0] == '+') start = 1;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  // The first character is tested because from_chars would also read "inf" and "nan". A minus
  // counts only when no plus was skipped, which keeps "+-5" out.
  if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.' ||
                         (*first == '-' && start == 0)))
    return false;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // "24h" stops at the h, so end differs from last and it fails. "-inf" gets past the
  // first-character test and is turned down by isfinite.
  return error == std::errc() && end == last && std::isfinite(value);
}

using cliargs::Quoted;

}  // namespace

bool ParseInstant(const std::string& text, ephemeris::CalendarDateTime& instant, std::string& why) {
  // Year: optional minus, one to five digits; then -MM-DD.
  std::size_t i = 0;
  bool negative = false;
  // A plus is taken as well as a minus. The sign is kept apart from the digits, so "-0044-03-15"
  // gives the digits "0044" and the year -44.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t yearStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::string yearDigits = text.substr(yearStart, i - yearStart);
  const std::string rest = text.substr(i);
  // The size tests come first because the indexing and substr calls after them need at least six
  // characters in rest, as in "-03-05".
  if (yearDigits.empty() || yearDigits.size() > 5 || rest.size() < 6 || rest[0] != '-' || rest[3] != '-' ||
      !AllDigits(rest.substr(1, 2)) || !AllDigits(rest.substr(4, 2))) {
    why = "expected YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.fff]]";
    return false;
  }
  const int year = (negative ? -1 : 1) * DigitsValue(yearDigits);
  const int month = DigitsValue(rest.substr(1, 2));
  const int day = DigitsValue(rest.substr(4, 2));
  int hour = 0, minute = 0;
  double second = 0.0;
  // What follows the date: "2024-03-05T12:30:15.25" leaves "T12:30:15.25" here, and a date alone
  // leaves nothing and keeps 0 h.
  const std::string time = rest.substr(6);
  if (!time.empty()) {
    // THH:MM, then optionally :SS and .fraction.
    const bool shapeOk = time.size() >= 6 && time[0] == 'T' && AllDigits(time.substr(1, 2)) && time[3] == ':' &&
                         AllDigits(time.substr(4, 2));
    bool secondsOk = true;
    std::string secondsText;
    // Anything beyond "THH:MM" must be a full seconds part. A bare trailing colon gives an empty
    // whole and is refused.
    if (shapeOk && time.size() > 6) {
      secondsText = time.substr(7);
      const std::size_t point = secondsText.find('.');
      const std::string whole = secondsText.substr(0, point);
      // The "x" only fills the place when there is no point; the test below then never looks at
      // fraction.
      const std::string fraction = point == std::string::npos ? "x" : secondsText.substr(point + 1);
      secondsOk = time[6] == ':' && whole.size() == 2 && AllDigits(whole) &&
                  (point == std::string::npos || (!fraction.empty() && fraction.size() <= 9 && AllDigits(fraction)));
    }
    if (!shapeOk || !secondsOk) {
      why = "expected YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.fff]]";
      return false;
    }
    hour = DigitsValue(time.substr(1, 2));
    minute = DigitsValue(time.substr(4, 2));
    // The shape check has left two digits with at most nine decimals, so the result of from_chars
    // is not examined.
    if (!secondsText.empty()) std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), second);
    if (hour > 23 || minute > 59 || second >= 60.0) {
      why = "the time of day must lie within 00:00:00 and 23:59:59.999";
      return false;
    }
  }
  // Must stay ahead of the narrowing below: five digits allow years such as 40000, which an
  // int16_t cannot hold.
  if (year < ephemeris::kFirstYear || year > ephemeris::kLastYear) {
    why = "the year must lie within -4000 and 8000";
    return false;
  }
  // The date checks take a CalendarDateTime, so instant is filled before they run. After a false
  // return it may hold a refused date and must not be used.
  instant = ephemeris::CalendarDateTime{static_cast<std::int16_t>(year), static_cast<std::int8_t>(month),
                                        static_cast<std::int8_t>(day),
                                        {static_cast<std::int8_t>(hour), static_cast<std::int8_t>(minute),
                                         static_cast<float>(second)}};
  if (month < 1 || month > 12 || !ephemeris::IsValidDate(instant) || ephemeris::IsReformGapDay(instant)) {
    why = "no such date in the calendar";
    return false;
  }
  return true;
}

// Stops at the first error or at a request for help or version, whichever comes first. An option
// given twice keeps its last value.
ParseResult ParseMoonsArgs(const std::vector<std::string>& args) {
  ParseResult result;
  // Returns a copy of result, so each failure below can be a single return statement.
  auto fail = [&result](std::string message) {
    result.outcome = ParseOutcome::Error;
    result.message = std::move(message);
    return result;
  };
  for (std::size_t k = 0; k < args.size(); ++k) {
    std::string name = args[k];
    if (const auto asked = cliargs::TextAskedFor(name)) {
      result.outcome = *asked;
      return result;
    }
    if (name.rfind("--", 0) != 0) return fail("unexpected argument " + Quoted(name));
    // --name=value or --name value.
    std::optional<std::string> value = cliargs::TakeInlineValue(name);
    const bool known = name == "--start" || name == "--interval" || name == "--count" ||
                       name == "--magnification" || name == "--format";
    // Tested before a value is fetched, so a mistyped last option is reported as unknown and not
    // as lacking a value.
    if (!known) return fail("unknown option " + Quoted(name));
    if (!value) {
      if (k + 1 >= args.size()) return fail("option " + name + " needs a value");
      // The next argument is taken whatever it looks like, which lets "--interval -6" work;
      // "--format --help" therefore fails as a bad format. Advancing k keeps the value from being
      // read as an option.
      value = args[++k];
    }
    const std::string& v = *value;
    if (name == "--start") {
      ephemeris::CalendarDateTime instant{};
      std::string why;
      if (!ParseInstant(v, instant, why)) return fail("invalid --start " + Quoted(v) + ": " + why);
      result.options.start = instant;
    } else if (name == "--interval") {
      double hours = 0;
      // The bound is checked on the double because converting a value beyond float's range is
      // undefined. Zero and negative steps pass.
      if (!ParseNumber(v, hours) || std::fabs(hours) > static_cast<double>(std::numeric_limits<float>::max()))
        return fail("invalid --interval " + Quoted(v) + ": expected a number of hours");
      result.options.intervalHours = static_cast<float>(hours);
    } else if (name == "--count") {
      std::int64_t count = 0;
      const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), count);
      // Comparing end with the end of the text refuses "12x" and "1.5"; an overflowing number
      // shows up in error. The limit in the message is written out and must follow kMaxCount.
      if (v.empty() || error != std::errc() || end != v.data() + v.size() || count < 1 || count > kMaxCount)
        return fail("invalid --count " + Quoted(v) + ": expected a whole number from 1 to 10000000");
      result.options.count = count;
    } else if (name == "--magnification") {
      const std::string choices[] = {"100", "200", "300", "400"};
      int index = -1;
      // The position in choices is the stored index, so "300", "300X" and "300x" all give 2.
      for (int m = 0; m < 4; ++m)
        if (v == choices[m] || v == choices[m] + "X" || v == choices[m] + "x") index = m;
      if (index < 0) return fail("invalid --magnification " + Quoted(v) + ": expected 100, 200, 300 or 400");
      result.options.magnificationIndex = static_cast<std::int8_t>(index);
    } else {
      // Only --format can reach this branch, since unknown names were refused above. A new option
      // needs its own branch as well as an entry in known.
      if (v == "table") result.options.format = OutputFormat::Table;
      else if (v == "csv") result.options.format = OutputFormat::Csv;
      else if (v == "json") result.options.format = OutputFormat::Json;
      else if (v == "sheet") result.options.format = OutputFormat::Sheet;
      else return fail("invalid --format " + Quoted(v) + ": expected table, csv, json or sheet");
    }
  }
  // The outcome is still Run here. options.start stays empty if --start was not given, and the
  // caller must fill it before the rows are written.
  return result;
}

// The defaults and limits are typed into the text, so a change to MoonsOptions, kMaxCount or the
// accepted formats has to be repeated here.
std::string UsageText() {
  return "Usage: taldris-moons [--start DATE] [--interval HOURS] [--count N]\n"
         "                     [--magnification 100|200|300|400]\n"
         "                     [--format table|csv|json|sheet]\n"
         "\n"
         "Lists where Jupiter's four Galilean moons stand, as the telescope view shows\n"
         "them: the answer key for an observation session.\n"
         "\n"
         "  --start DATE         first UT instant, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS[.fff]],\n"
         "                       astronomical year numbering, -4000 to 8000\n"
         "                       (default: today at 0 h UT)\n"
         "  --interval HOURS     observation interval, the step of each Next (default 24)\n"
         "  --count N            number of instants, 1 to 10000000 (default 1)\n"
         "  --magnification M    100, 200, 300 or 400 for the pixel points (default 100)\n"
         "  --format F           table, csv, json or sheet (default table)\n"
         "  --help               show this text\n"
         "  --version            show the version\n"
         "\n"
         "Row k is what the students see after k presses of Next. For each moon: x, y and\n"
         "radius in Jupiter equatorial radii, hidden behind the disc or not, its pixel\n"
         "point in the view ((0, 0) when hidden) and the readout shown with the pointer on\n"
         "it: the east-west distance and the distance R in Jupiter diameters, E or W.\n"
         "\n"
         "--format sheet writes a readings sheet, the CSV file students fill in: a note\n"
         "with these settings, then date,time_ut,io,europa,ganymede,callisto,sky and one\n"
         "row per instant with each moon's east-west readout at its dot, signed (east\n"
         "negative, west positive), 'hidden' behind the disc, empty when the dot lies\n"
         "outside the field at this magnification. Its instants must lie at least\n"
         "0.1 s apart.\n"
         "\n"
         "Invalid arguments give a message on standard error and exit code 2.\n";
}

// Starting from a std::string makes each + a string concatenation.
std::string VersionText() { return std::string("taldris-moons ") + TALDRIS_VERSION + "\n"; }

}  // namespace moons
