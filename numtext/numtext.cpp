#include "numtext/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace numtext {
namespace {

std::string Capped(std::string text) {
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Skips the leading blanks and an optional sign of a number's text; returns
// the position after them.
std::size_t SkipBlanksAndSign(const std::string& text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

// The strict reading shared by IntegerValue and IsIntegerText: leading
// blanks, optional sign, decimal digits below 2^31 or '$' and up to 32 bits of
// hexadecimal digits, nothing after. False when the text breaks a rule.
bool ReadInteger(const std::string& text, std::int32_t& value) {
  const std::size_t n = text.size();
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  std::uint64_t magnitude = 0;
  if (i < n && text[i] == '$') {
    ++i;
    const std::size_t first = i;
    for (; i < n && HexDigitValue(text[i]) >= 0; ++i) {
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(HexDigitValue(text[i]));
      if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (i == first || i != n) return false;
    // The digits give a 32-bit pattern; a minus negates it modulo 2^32.
    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    value = static_cast<std::int32_t>(pattern);
    return true;
  }
  const std::size_t first = i;
  for (; i < n && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (magnitude > 2147483647ull) return false;
  }
  if (i == first || i != n) return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}

// Adds one to a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The 18 significant decimal digits of |x| (correctly rounded) and the decimal
// exponent of the first one: |x| ~ d0.d1...d17 x 10^exponent.
void SignificantDigits(long double x, std::string& digits, int& exponent) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(x));
  digits.clear();
  const char* p = buffer;
  // The decimal separator depends on the C locale; only the digits are taken.
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p)
    if (IsDigit(*p)) digits.push_back(*p);
  exponent = (*p != '\0') ? std::atoi(p + 1) : 0;
}

}  // namespace

std::string TrimChar(char mode, char ch, std::string text) {
  const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(mode)));
  auto trimLeft = [&] {
    std::size_t k = 0;
    while (k < text.size() && text[k] == ch) ++k;
    text.erase(0, k);
  };
  auto trimRight = [&] {
    while (!text.empty() && text.back() == ch) text.pop_back();
  };
  switch (m) {
    case 'L': trimLeft(); break;
    case 'R': trimRight(); break;
    case 'B': trimLeft(); trimRight(); break;
    case 'A': text.erase(std::remove(text.begin(), text.end(), ch), text.end()); break;
    default: break;
  }
  return text;
}

bool IsIntegerText(const std::string& text) {
  if (text.empty()) return true;
  std::int32_t value = 0;
  if (!ReadInteger(text, value)) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool signAllowed = k == 0 && (text[k] == '+' || text[k] == '-');
    if (!IsDigit(text[k]) && !signAllowed) return false;
  }
  return true;
}

std::int32_t IntegerValue(const std::string& text) {
  std::int32_t value = 0;
  if (text.empty() || !ReadInteger(text, value)) return 0;
  return value;
}

long double RealValue(const std::string& input) {
  if (input.empty()) return 0.0L;
  std::string text = input;
  // Bare points: ".5" -> "0.5", "-.5" -> "-0.5", "5." -> "5".
  if (text[0] == '.') text.insert(text.begin(), '0');
  if (text.size() >= 2 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
  if (text.back() == '.') text.pop_back();

  // Check the whole text against the grammar before converting it.
  const std::size_t n = text.size();
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  const std::size_t mantissaStart = i;
  bool digitSeen = false;
  while (i < n && IsDigit(text[i])) ++i, digitSeen = true;
  bool pointSeen = false;
  if (i < n && text[i] == '.') {
    pointSeen = true;
    ++i;
    while (i < n && IsDigit(text[i])) ++i, digitSeen = true;
  }
  if (!digitSeen && !pointSeen) return 0.0L;
  const std::size_t mantissaEnd = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    long exponent = 0;
    for (; i < n && IsDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
    if (i == exponentStart) return 0.0L;
    if (exponentNegative) exponent = -exponent;
    if (exponent <= -4999 || exponent >= 4999) return 0.0L;
  }
  if (i != n) return 0.0L;

  // Convert the unsigned part in the C conventions, independent of the locale.
  // A mantissa that is a lone point reads as 0.
  std::string number = digitSeen ? text.substr(mantissaStart, mantissaEnd - mantissaStart) : "0";
  if (number[0] == '.') number.insert(number.begin(), '0');
  number += text.substr(mantissaEnd);
  long double value = 0.0L;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Overflow reads as 0; an underflowing value is as good as zero too.
    return 0.0L;
  }
  if (error != std::errc() || end != number.data() + number.size()) return 0.0L;
  return negative ? -value : value;
}

std::string RealText(long double x, std::uint8_t decimals) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  const int d = std::min<int>(decimals, 18);
  std::string digits;
  int exponent = 0;
  SignificantDigits(x, digits, exponent);
  const std::string sign = x < 0 ? "-" : "";

  if (std::fabs(x) >= 1e36L) {
    // Exponent notation: d0.dddd E+eeee, the mantissa rounded to at most 17
    // decimals. No caller formats values this large.
    const int kept = std::min(d, 17) + 1;
    std::string mantissa = digits.substr(0, static_cast<std::size_t>(kept));
    if (digits[static_cast<std::size_t>(kept)] >= '5') IncrementDigits(mantissa);
    if (mantissa.size() > static_cast<std::size_t>(kept)) {  // 9.99.. rounded up to 10.0..
      mantissa.pop_back();
      ++exponent;
    }
    std::string text = sign + mantissa.substr(0, 1);
    if (kept > 1) text += "." + mantissa.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%+05d", exponent);
    return Capped(text + exponentText);
  }

  // Digit k of the 18 stands for 10^(exponent - k); the decimals keep the
  // digits down to 10^-d, and the next one rounds half away from zero.
  const int count = exponent + d + 1;
  std::string kept;
  char roundDigit = '0';
  if (count <= 0) {
    kept = "0";
    if (count == 0) roundDigit = digits[0];
  } else if (count >= static_cast<int>(digits.size())) {
    kept = digits + std::string(static_cast<std::size_t>(count) - digits.size(), '0');
  } else {
    kept = digits.substr(0, static_cast<std::size_t>(count));
    roundDigit = digits[static_cast<std::size_t>(count)];
  }
  if (roundDigit >= '5') IncrementDigits(kept);
  if (kept.size() < static_cast<std::size_t>(d) + 1)
    kept.insert(0, static_cast<std::size_t>(d) + 1 - kept.size(), '0');
  const std::size_t integerDigits = kept.size() - static_cast<std::size_t>(d);
  std::string text = sign + kept.substr(0, integerDigits);
  if (d > 0) text += "." + kept.substr(integerDigits);

  if (decimals == 255) {
    text = TrimChar('R', '0', text);
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return Capped(text);
}

std::string IntegerText(std::int32_t n) { return std::to_string(n); }

const char* ZeroTerminated(std::string& text) {
  if (!text.empty() && text.back() != '\0' && text.size() < kMaxTextLength) text.push_back('\0');
  return text.c_str();
}

SexagesimalParts SplitSexagesimal(long double x) {
  SexagesimalParts parts{};
  parts.sign = x < 0 ? -1 : 1;
  // A value without a magnitude (infinite, not a number) has no parts.
  if (!std::isfinite(x)) return parts;
  const long double magnitude = std::fabs(x);
  const long double whole = std::trunc(magnitude);
  // Whole units beyond the 16-bit field are taken modulo 360, which is what
  // the texts show of them (the whole units are reduced below 360 there).
  parts.whole = static_cast<std::int16_t>(whole > 32767.0L ? std::fmod(whole, 360.0L) : whole);
  const long double t = (magnitude - whole) * 60.0L;
  const long double minutes = std::trunc(t);
  parts.minutes = static_cast<std::int16_t>(minutes);
  parts.seconds = (t - minutes) * 60.0L;
  return parts;
}

std::string SexagesimalText(long double x, std::uint8_t decimals, const std::string& hourUnit,
                            const std::string& minuteUnit, const std::string& secondUnit) {
  const std::uint8_t places = std::min<std::uint8_t>(decimals, 9);
  SexagesimalParts parts = SplitSexagesimal(x);
  // The seconds in units of the last decimal, rounded to nearest, ties to even.
  std::int64_t p = 1;
  for (int k = 0; k < places; ++k) p *= 10;
  std::int64_t q = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(p) * parts.seconds));
  // Seconds that round up to a whole minute carry into minutes and units.
  // The whole units are counted in a wider integer so that the carry cannot
  // overflow the 16-bit field.
  std::int32_t whole = parts.whole;
  if (q == 60 * p) {
    parts.seconds = 0.0L;
    q = 0;
    ++parts.minutes;
    if (parts.minutes == 60) {
      parts.minutes = 0;
      ++whole;
    }
  }
  while (whole >= 360) whole -= 360;

  std::string w = (parts.sign < 0 ? "-" : " ") + IntegerText(whole);
  if (w.size() < 4) w.insert(0, 4 - w.size(), ' ');
  std::string m = IntegerText(parts.minutes);
  if (m.size() == 1) m.insert(m.begin(), '0');
  std::string s = RealText(parts.seconds, places);
  if (q / p < 10) s.insert(s.begin(), '0');
  return Capped(w + hourUnit + m + minuteUnit + s + secondUnit);
}

}  // namespace numtext
