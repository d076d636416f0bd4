#include "tools/moons/numberwriter.h"

#include <array>
#include <charconv>
#include <cmath>

#include "options/numtext.h"

namespace moons {
namespace {

// Powers of ten up to 10^18, exact in 64 bits and in an 80-bit real.
constexpr std::array<std::uint64_t, 19> kPowersOfTen = [] {
  std::array<std::uint64_t, 19> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// The quick path takes values up to this many units of the last decimal:
// well inside the 18 significant digits RealText rounds from, and exact in
// 64 bits.
constexpr long double kLargestQuickUnits = 1e15L;

// How far, relative to the value in units of the last decimal, the scaled
// value may lie from RealText's 18 significant digits: half a unit of the 18th
// digit (5e-18 of the value) plus the rounding of one multiplication (2^-64).
// Ten times that is the band around a half in which the quick path gives up.
constexpr long double kRelativeDoubt = 1e-16L;

// Writes the decimal digits of n into the end of [first, last) and returns
// where they start.
char* DigitsBackwards(char* last, std::uint64_t n) {
  do {
    *--last = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return last;
}

}  // namespace

void AppendRealText(std::string& out, long double x, std::uint8_t decimals) {
  const int d = decimals;
  if (d > 18 || !std::isfinite(x)) {
    out += options::RealText(x, decimals);
    return;
  }
  const long double units = std::fabs(x) * static_cast<long double>(kPowersOfTen[static_cast<std::size_t>(d)]);
  if (!(units < kLargestQuickUnits)) {
    out += options::RealText(x, decimals);
    return;
  }
  std::uint64_t whole = static_cast<std::uint64_t>(units);
  const long double fraction = units - static_cast<long double>(whole);
  // Near a half the rounding of RealText's 18 digits decides: ask it.
  if (std::fabs(fraction - 0.5L) <= units * kRelativeDoubt + 1e-30L) {
    out += options::RealText(x, decimals);
    return;
  }
  if (fraction > 0.5L) ++whole;
  // Sign, integer digits, point and exactly d decimals.
  char text[48];
  char* const last = text + sizeof text;
  char* first = last;
  if (d > 0) {
    const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(d)];
    std::uint64_t decimalsValue = whole % scale;
    for (int k = 0; k < d; ++k) {
      *--first = static_cast<char>('0' + decimalsValue % 10);
      decimalsValue /= 10;
    }
    *--first = '.';
    whole /= scale;
  }
  first = DigitsBackwards(first, whole);
  if (x < 0) *--first = '-';
  out.append(first, last);
}

void AppendInteger(std::string& out, long long n) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, n);
  out.append(text, result.ptr);
}

void AppendZeroPadded(std::string& out, long long n, int digits) {
  char text[24];
  char* const last = text + sizeof text;
  char* first = DigitsBackwards(last, static_cast<std::uint64_t>(n));
  while (last - first < digits) *--first = '0';
  out.append(first, last);
}

}  // namespace moons
