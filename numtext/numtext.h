// Conversions between numbers and the texts of dialogs, readouts and
// messages. Reading is lenient: malformed input never fails, it reads as 0.
// Texts are counted strings of at most kMaxTextLength characters; a longer
// result is cut to that length. Reals are 80-bit extended values.
#pragma once

#include <cstdint>
#include <string>

namespace numtext {

// The longest counted string the program works with.
inline constexpr std::size_t kMaxTextLength = 255;

// Removes ch from text as mode says (case-insensitive): 'L' leading, 'R'
// trailing, 'B' both ends, 'A' every occurrence; any other mode leaves the
// text unchanged.
std::string TrimChar(char mode, char ch, std::string text);

// True for the empty text and for an optional sign followed by decimal digits
// whose value lies within +-2147483647.
bool IsIntegerText(const std::string& text);

// The text read as a whole as a 32-bit integer: leading blanks, an optional
// sign, decimal digits or '$' and hexadecimal digits; 0 for anything else.
std::int32_t IntegerValue(const std::string& text);

// The text read as a whole as a real (".5", "-.5" and "5." accepted);
// 0.0 for a malformed text or one whose value overflows.
long double RealValue(const std::string& text);

// x in fixed-point notation with `decimals` decimals (at most 18), rounded
// half away from zero from its 18 significant digits, without padding.
// decimals = 255 writes 18 decimals and then trims trailing zeros and point.
std::string RealText(long double x, std::uint8_t decimals);

// n in decimal, with a leading '-' when negative.
std::string IntegerText(std::int32_t n);

// Appends a zero character to a non-empty text that does not yet end in one
// and returns its characters as a zero-terminated string (valid while the
// text lives unchanged).
const char* ZeroTerminated(std::string& text);

// A value split into whole units, sixtieths and 3600ths.
struct SexagesimalParts {
  std::int16_t whole;    // whole units (hours or degrees) of the absolute value
  std::int16_t minutes;  // whole sixtieths, 0 to 59
  long double seconds;   // remaining 3600ths, 0 to below 60
  std::int8_t sign;      // -1 for a negative value, +1 otherwise (zero included)
};

SexagesimalParts SplitSexagesimal(long double x);

// x as whole units right-aligned in four columns (sign column included), the
// hour unit, two-digit minutes, the minute unit, seconds with two integer
// digits and `decimals` decimals (0 to 9; more are treated as 9), and the
// second unit. Rounding of the seconds carries into minutes and whole units.
std::string SexagesimalText(long double x, std::uint8_t decimals, const std::string& hourUnit,
                            const std::string& minuteUnit, const std::string& secondUnit);

}  // namespace numtext
