/*
 * Turns the text of single sheet cells into values and values back into text. A parser trims the
 * cell, refuses by returning std::nullopt with a reason for the user, and otherwise gives a value
 * within the ranges the header states. The formatters have no failure result: they round to
 * hundredths and write one fixed form, so a cell typed "1.84E" comes back as "-1.84". Dates are
 * checked and converted by the ephemeris calendar. No state is kept between calls, so they may
 * come in any order.
 */
#include "analysis/sheetcells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/csv.h"
#include "ephemeris/calendar.h"
#include "ephemeris/readingtext.h"

namespace analysis {
namespace {

// Both tables are indexed by MoonIndex, so their order must follow enum Moon. The column names
// must stay lower case, because the notes' parser compares them with lowered text.
constexpr std::array<std::string_view, 4> kMoonNames = {"Io", "Europa", "Ganymede", "Callisto"};
constexpr std::array<std::string_view, 4> kMoonColumns = {"io", "europa", "ganymede", "callisto"};

// The largest distance accepted in a moon's cell, Jupiter diameters. The
// field of view spans about 16 diameters either side at the lowest
// magnification; the limit only keeps nonsense out.
constexpr double kMaxCellDiameters = 1000.0;

// A plain comparison does not depend on the locale and takes bytes above 127, which may be
// negative as char and must not go to std::isdigit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, minDigits to maxDigits of them; the value in `value`.
bool ReadDigits(std::string_view text, std::size_t minDigits, std::size_t maxDigits, int& value) {
  // The length test comes first and also bounds the value: the callers ask for at most 5 digits,
  // so 99999 is the largest and the int cannot overflow. After a refusal `value` may hold the
  // digits read so far.
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string_view MoonName(Moon moon) { return kMoonNames[MoonIndex(moon)]; }
std::string_view MoonColumn(Moon moon) { return kMoonColumns[MoonIndex(moon)]; }

// Keeps a message short and on one line whatever the cell holds. Each CR or LF becomes its own
// blank, so a CR LF pair gives two.
std::string ShownText(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 40)) shown += (c == '\n' || c == '\r') ? ' ' : c;
  if (text.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

// The narrowing casts rely on the ranges of Instant: years from -4000 to 8000 fit 16 bits, and the
// other fields fit 8.
long double InstantJdExtended(const Instant& instant) {
  ephemeris::CalendarDateTime date{};
  date.year = static_cast<std::int16_t>(instant.year);
  date.month = static_cast<std::int8_t>(instant.month);
  date.day = static_cast<std::int8_t>(instant.day);
  date.time = {static_cast<std::int8_t>(instant.hour), static_cast<std::int8_t>(instant.minute), 0.0f};
  // The calendar got zero seconds, so they are added here in long double: 30.5 s adds 30.5 /
  // 86400, about 0.000353 day.
  return ephemeris::JulianDay(date) + static_cast<long double>(instant.second) / 86400.0L;
}

// Near Julian Day 2.4 million a double steps by about 40 microseconds, still far finer than the
// sheet's hundredths of a second.
double InstantJd(const Instant& instant) { return static_cast<double>(InstantJdExtended(instant)); }

// Peels off a sign or a letter, rebuilds the digits with a point and converts them. With
// `decimalComma`, "1,84E" gives the sign -1 and the digits "1.84", hence -1.84.
std::optional<MoonCell> ParseMoonCell(std::string_view text, std::string* why, bool decimalComma) {
  const auto refuse = [&](const std::string& reason) -> std::optional<MoonCell> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::string_view cell = Trimmed(text);
  if (cell.empty()) return MoonCell{MoonCell::Kind::Empty, 0.0};
  if (AsciiLower(cell) == "hidden") return MoonCell{MoonCell::Kind::Hidden, 0.0};
  const std::string expected = std::string("expected a distance in Jupiter diameters such as -1.84, 1.84E, 1.84W") +
                               (decimalComma ? " or -1,84" : "") + ", hidden or an empty cell, not " + ShownText(cell);
  std::string_view number = cell;
  int sign = 1;
  bool hasSign = false;
  if (number.front() == '-' || number.front() == '+') {
    sign = number.front() == '-' ? -1 : 1;
    hasSign = true;
    number.remove_prefix(1);
  }
  // A lone "-" leaves nothing after the sign is removed, and back() must not be called on an empty
  // view.
  if (!number.empty() && (number.back() == 'E' || number.back() == 'W' || number.back() == 'e' ||
                          number.back() == 'w')) {
    const char letter = number.back();
    number.remove_suffix(1);
    // Trimming again lets a blank stand before the letter, as in "1.84 E".
    number = Trimmed(number);
    // "-1.84E" would state the direction twice, so it is refused; the message offers "1.84E" or
    // "-1.84" instead.
    if (hasSign)
      return refuse(std::string("a sign together with a letter: write ") + std::string(number) + letter +
                    " or " + (letter == 'E' || letter == 'e' ? "-" : "") + std::string(number) + ", not " +
                    ShownText(cell));
    sign = letter == 'E' || letter == 'e' ? -1 : 1;
  }
  // Digits with one optional decimal point (or comma).
  std::string digits;
  // One separator at most: with `decimalComma`, "1,234.5" is refused at the point because the
  // comma has already set `point`.
  bool point = false, anyDigit = false;
  for (char c : number) {
    if (IsDigit(c)) {
      anyDigit = true;
      digits += c;
    } else if ((c == '.' || (decimalComma && c == ',')) && !point) {
      point = true;
      digits += '.';
    } else {
      return refuse(expected);
    }
  }
  // "." alone has no digit and is refused, while "5." and ".5" pass. The limit of 32 counts the
  // point too.
  if (!anyDigit || digits.size() > 32) return refuse(expected);
  const double value = std::strtod(digits.c_str(), nullptr);
  // The sign is applied only afterwards, so one bound covers both sides: 999.99 passes and 1000
  // does not.
  if (!(value < kMaxCellDiameters))
    return refuse("a distance of less than 1000 Jupiter diameters expected, not " + ShownText(cell));
  return MoonCell{MoonCell::Kind::Number, sign * value};
}

std::string FormatMoonCell(const MoonCell& cell) {
  switch (cell.kind) {
    case MoonCell::Kind::Empty: return "";
    case MoonCell::Kind::Hidden: return "hidden";
    case MoonCell::Kind::Number: break;
  }
  // Rounding comes before the test for zero, so that the test sees what will be printed: -0.004
  // becomes -0.0, which the next line turns into plain 0.
  double value = std::round(cell.diameters * 100.0) / 100.0;
  if (value == 0.0) value = 0.0;  // no "-0.00"
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The date is checked completely before the time, so when both are wrong `why` speaks of the date.
std::optional<Instant> ParseDateTime(std::string_view date, std::string_view time, std::string* why,
                                     bool decimalComma) {
  const auto refuse = [&](const std::string& reason) -> std::optional<Instant> {
    if (why) *why = reason;
    return std::nullopt;
  };
  date = Trimmed(date);
  time = Trimmed(time);
  Instant instant;
  // The date: [-]Y..YYYYY-MM-DD.
  {
    const std::string expected = "expected a date YYYY-MM-DD (a minus sign before years before 1), not " + ShownText(date);
    if (date.empty()) return refuse("expected a date YYYY-MM-DD, found an empty cell");
    std::string_view rest = date;
    // The leading sign is removed before the dashes are sought; otherwise "-50-03-15" would be
    // split at its minus sign.
    const bool negative = rest.front() == '-';
    if (negative || rest.front() == '+') rest.remove_prefix(1);
    const std::size_t firstDash = rest.find('-');
    if (firstDash == std::string_view::npos) return refuse(expected);
    const std::size_t secondDash = rest.find('-', firstDash + 1);
    if (secondDash == std::string_view::npos) return refuse(expected);
    int year = 0, month = 0, day = 0;
    // Month and day may have one digit, so "1993-1-5" reads. A third dash lands in the day's part
    // and is refused there as no digit.
    if (!ReadDigits(rest.substr(0, firstDash), 1, 5, year) ||
        !ReadDigits(rest.substr(firstDash + 1, secondDash - firstDash - 1), 1, 2, month) ||
        !ReadDigits(rest.substr(secondDash + 1), 1, 2, day))
      return refuse(expected);
    if (negative) year = -year;
    // Must come before the cast to 16 bits below, which could not hold a five-digit year such as
    // 99999.
    if (year < -4000 || year > 8000) return refuse("the year must lie within -4000 and 8000, not " + ShownText(date));
    // Must come before MonthNames is indexed with month - 1 in the message below.
    if (month < 1 || month > 12) return refuse("no month " + std::to_string(month) + " in " + ShownText(date));
    ephemeris::CalendarDateTime check{};
    check.year = static_cast<std::int16_t>(year);
    check.month = static_cast<std::int8_t>(month);
    check.day = static_cast<std::int8_t>(day);
    if (!ephemeris::IsValidDate(check))
      return refuse("no such date: " + std::string(ephemeris::MonthNames[static_cast<std::size_t>(month - 1)]) + " " +
                    std::to_string(year) + " has no day " + std::to_string(day));
    instant.year = year;
    instant.month = month;
    instant.day = day;
  }
  // The time: H[H]:MM[:SS[.ss]].
  {
    const std::string expected = std::string("expected a time HH:MM, HH:MM:SS or HH:MM:SS.ss") +
                                 (decimalComma ? " (or HH:MM:SS,ss)" : "") + " in UT, not " + ShownText(time);
    if (time.empty()) return refuse("expected a time HH:MM, HH:MM:SS or HH:MM:SS.ss in UT, found an empty cell");
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos) return refuse(expected);
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    if (!ReadDigits(time.substr(0, colon), 1, 2, hour)) return refuse(expected);
    std::string_view rest = time.substr(colon + 1);
    // substr stops at the end of the text, so "12:5" and "12:" hand over fewer than two characters
    // and are refused.
    if (!ReadDigits(rest.substr(0, 2), 2, 2, minute)) return refuse(expected);
    rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
    if (!rest.empty()) {
      // Without this test "12:345" would pass its minutes and leave a stray digit.
      if (rest.front() != ':') return refuse(expected);
      rest.remove_prefix(1);
      if (!ReadDigits(rest.substr(0, 2), 2, 2, second)) return refuse(expected);
      rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
      if (!rest.empty()) {
        if (!(rest.front() == '.' || (decimalComma && rest.front() == ','))) return refuse(expected);
        rest.remove_prefix(1);
        int fraction = 0;
        if (!ReadDigits(rest, 1, 2, fraction))
          return refuse("expected at most two decimals of a second (HH:MM:SS.ss), not " + ShownText(time));
        // A single decimal means tenths: ".5" is 50 hundredths, ".05" is 5.
        hundredths = rest.size() == 1 ? fraction * 10 : fraction;
      }
    }
    // "24:00" and a leap second "23:59:60" are refused.
    if (hour > 23 || minute > 59 || second > 59)
      return refuse("the time must lie within 00:00 and 23:59:59.99, not " + ShownText(time));
    instant.hour = hour;
    instant.minute = minute;
    instant.second = second + hundredths / 100.0;
  }
  return instant;
}

std::string FormatDate(const Instant& instant) {
  std::string text;
  ephemeris::AppendDateText(text, instant.year, instant.month, instant.day);
  return text;
}

std::string FormatTime(const Instant& instant) {
  // Works in whole hundredths. A second of 59.999 rounds to 6000 and is held at 5999, giving
  // "59.99", since a carry would have to run on into the minute, the hour and perhaps the date.
  long long centi = std::llround(instant.second * 100.0);
  if (centi > 5999) centi = 5999;
  if (centi < 0) centi = 0;
  char text[32];
  if (centi % 100 == 0)
    std::snprintf(text, sizeof text, "%02d:%02d:%02lld", instant.hour, instant.minute, centi / 100);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02lld.%02lld", instant.hour, instant.minute, centi / 100,
                  centi % 100);
  return text;
}

// An empty cell and "clear" give the same value, so FormatSky writes "clear" for both.
std::optional<Sky> ParseSky(std::string_view text, std::string* why) {
  const std::string sky = AsciiLower(Trimmed(text));
  if (sky.empty() || sky == "clear") return Sky::Clear;
  if (sky == "cloudy") return Sky::Cloudy;
  if (why) *why = "expected clear, cloudy or an empty cell (clear), not " + ShownText(Trimmed(text));
  return std::nullopt;
}

std::string_view FormatSky(Sky sky) { return sky == Sky::Cloudy ? "cloudy" : "clear"; }

}  // namespace analysis
