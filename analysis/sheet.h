// The readings sheet: a group's readings of the Galilean moons as a CSV file
// that any spreadsheet opens and that students could have typed by hand.
//
// One row per instant (UT): each moon's east-west distance from Jupiter's
// centre in Jupiter diameters as the telescope's readout shows it, signed
// (east, left in the view, negative; west positive), `hidden` when the moon
// stood behind the disc, or empty when it was not seen; the sky and a note.
// Lines before the header whose first field begins with `#` are notes.
//
// Two dialects are read: commas between fields with decimal points, and the
// one spreadsheets set to a comma-decimal language write, semicolons between
// fields with decimal commas. The header line decides which. The writer
// always writes the comma dialect with LF line ends; what it writes reads
// back and writes again byte for byte. docs/readings-sheet.md has the grammar.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// One row of the sheet.
struct Reading {
  int line = 0;                          // line of the file the row began on (from 1); 0 for a new row
  Instant instant;                       // UT
  std::array<MoonCell, 4> moons{};       // entry MoonIndex(moon); Empty where the sheet has no column
  Sky sky = Sky::Clear;                  // an empty cell reads as clear
  std::string note;                      // the row's note cell, as written
  std::vector<std::string> extra;        // cells of the columns the library does not know, in their order
};

// A whole sheet.
struct Sheet {
  std::vector<std::string> notes;    // the `#` lines before the header, each as its text (with the `#`),
                                     // unquoted and without trailing separators; may hold line breaks
  std::vector<std::string> columns;  // header names in the order read (written back in that order);
                                     // empty: the standard header is written
  std::vector<Reading> rows;         // in the order read
};

// The standard header's columns, the writer's choice for a sheet without columns.
inline constexpr std::array<std::string_view, 8> kStandardColumns = {
    "date", "time_ut", "io", "europa", "ganymede", "callisto", "sky", "note"};

// Why a sheet was refused: one message for the whole sheet.
struct SheetError {
  std::string file;     // the file name given to the reader
  int line = 0;         // line of the file, from 1
  std::string column;   // the column's header name; empty where none applies
  int field = 0;        // the field's position in its line, from 1; 0 where none applies
  std::string message;  // what was found and what was expected
  // "FILE: line L, column C: MESSAGE" (the column by name, else by position).
  std::string Text() const;
};

// Either a sheet or the error that refused it.
struct SheetReadResult {
  std::optional<Sheet> sheet;  // set when the sheet was read
  SheetError error;            // set when it was refused
};

// The longest line read, in bytes without its line break; a longer line is
// refused as soon as this many bytes of it have been read.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// Reads a sheet from a stream, streaming (the text is never held whole).
// `fileName` names the sheet in error messages.
SheetReadResult ReadSheet(std::istream& in, const std::string& fileName);
// Reads the sheet file at `path`; a file that cannot be opened is an error
// at line 0.
SheetReadResult ReadSheetFile(const std::string& path);

// Writes the sheet in the comma dialect with LF line ends: the notes, the
// header, the rows; numbers with two decimals, years with four digits.
void WriteSheet(const Sheet& sheet, std::ostream& out);
// The text WriteSheet writes.
std::string SheetText(const Sheet& sheet);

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

}  // namespace analysis
