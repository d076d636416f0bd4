// The cells of the readings sheet: what a moon's cell, a date and time and
// the sky hold, their grammar and their text as the writer gives it, and the
// instant's Julian Day by the program's calendar. Shared by the sheet's
// reader and writer and by editors (the notebook's table), which check
// every cell typed by the same grammar.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace analysis {

// The four Galilean moons, in the order of their distance from Jupiter.
enum class Moon { Io, Europa, Ganymede, Callisto };
inline constexpr int kMoonCount = 4;
inline constexpr std::array<Moon, 4> kAllMoons = {Moon::Io, Moon::Europa, Moon::Ganymede, Moon::Callisto};

// "Io", "Europa", "Ganymede", "Callisto".
std::string_view MoonName(Moon moon);
// The moon's column name in the header: "io", "europa", "ganymede", "callisto".
std::string_view MoonColumn(Moon moon);
// 0 to 3 in the order above.
inline constexpr std::size_t MoonIndex(Moon moon) { return static_cast<std::size_t>(moon); }

// One moon's cell of a row.
struct MoonCell {
  enum class Kind { Empty, Number, Hidden };
  Kind kind = Kind::Empty;  // Empty: not seen or not measured; Hidden: behind Jupiter's disc
  double diameters = 0.0;   // for Number: east-west distance from Jupiter's centre, Jupiter
                            // diameters, east (left in the view) negative, west positive
  bool operator==(const MoonCell&) const = default;
};

// The sky at a reading.
enum class Sky { Clear, Cloudy };

// A UT instant, astronomical year numbering (year 0 is 1 BC), a valid date
// and time of the program's calendar (Julian up to 1582 October 4, Gregorian
// from October 15).
struct Instant {
  int year = 2000;      // -4000 to 8000
  int month = 1;        // 1 to 12
  int day = 1;          // 1 to the month's last day
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  double second = 0.0;  // 0 to below 60
  bool operator==(const Instant&) const = default;
};

// The Julian Day (UT) of an instant, by the program's calendar.
double InstantJd(const Instant& instant);
// The Julian Day (UT) in extended precision, as the telescope view computes it.
long double InstantJdExtended(const Instant& instant);

// --- the grammar of single cells, for editors ---
// Each parser returns std::nullopt and a reason in `*why` when it refuses.

// A moon's cell: "-1.84", "1.84", "+1.84", "1.84E", "1.84W", "hidden", or
// empty (also blanks only). `decimalComma` accepts "1,84" as well.
std::optional<MoonCell> ParseMoonCell(std::string_view text, std::string* why = nullptr,
                                      bool decimalComma = false);
// "-1.84", "4.02", "hidden", "".
std::string FormatMoonCell(const MoonCell& cell);

// A date "YYYY-MM-DD" (also "-50-03-15") and a time "HH:MM", "HH:MM:SS" or
// "HH:MM:SS.ss" (`decimalComma` also "HH:MM:SS,ss"), checked by the calendar.
std::optional<Instant> ParseDateTime(std::string_view date, std::string_view time, std::string* why = nullptr,
                                     bool decimalComma = false);
// "1993-01-05", "-0050-03-15".
std::string FormatDate(const Instant& instant);
// "00:00:30", or "00:00:30.50" when the seconds have hundredths.
std::string FormatTime(const Instant& instant);

// "clear", "cloudy" (any letter case) or empty (clear).
std::optional<Sky> ParseSky(std::string_view text, std::string* why = nullptr);
// "clear" or "cloudy".
std::string_view FormatSky(Sky sky);

// A text shown in a message: quoted, line breaks as blanks, cut after 40
// characters.
std::string ShownText(std::string_view text);

}  // namespace analysis
