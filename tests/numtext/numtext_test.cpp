// Numeric text conversion: the documented examples as tables of cases, and
// RealText checked against the C library's own decimal conversion.
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using numtext::IntegerText;
using numtext::IntegerValue;
using numtext::IsIntegerText;
using numtext::RealText;
using numtext::RealValue;
using numtext::SexagesimalText;
using numtext::SplitSexagesimal;
using numtext::TrimChar;
using numtext::ZeroTerminated;

// The mode's letter works in either case: A removes the character everywhere, L at the start, R at
// the end, B at both ends. An unknown mode such as X returns the text unchanged.
TEST(TrimChar, ModesAsDocumented) {
  struct Case {
    char mode;
    char ch;
    std::string text;
    std::string expected;
  };
  // L with '0' leaves "100" alone, since its zeros are not leading ones, while R with '0' empties
  // "000" altogether.
  const Case cases[] = {
      {'a', ' ', " 1 0 ", "10"},      {'A', ' ', " 1 0 ", "10"},   {'L', '0', "0050", "50"},
      {'l', '0', "0050", "50"},       {'R', '0', "1.500", "1.5"},  {'B', ' ', "  x y  ", "x y"},
      {'b', ' ', "   ", ""},          {'X', ' ', " 1 0 ", " 1 0 "}, {'L', ' ', "", ""},
      {'R', ' ', "", ""},             {'B', ' ', "", ""},          {'A', ' ', "", ""},
      {'X', ' ', "", ""},             {'R', '0', "000", ""},       {'L', '0', "100", "100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrimChar(c.mode, c.ch, c.text), c.expected) << "mode " << c.mode << " text '" << c.text << "'";
}

// The empty text counts as an integer, but a sign alone does not. The limit is on the magnitude,
// 2147483647 for both signs, so "-2147483648" is refused although 32 bits could hold it. Blanks
// and the $ form are refused here, unlike in IntegerValue.
TEST(IsIntegerText, AcceptsOnlySignedDecimalDigitsInRange) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"", true},          {"+12", true},         {"-0", true},          {"007", true},
      {"2147483647", true}, {"-2147483647", true}, {"12a", false},        {" 12", false},
      {"+", false},        {"-", false},          {"2147483648", false}, {"-2147483648", false},
      {"$1F", false},      {"12 ", false},        {"1-2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIntegerText(c.text), c.expected) << "'" << c.text << "'";
}

// Zero is also the answer for text that does not read, so a caller cannot tell "0" from "12a" by
// the result. Leading blanks are skipped, but a trailing one spoils the whole text.
TEST(IntegerValue, ReadsWholeTextOrGivesZero) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  // A $ starts hexadecimal digits, which fill the 32 bits as a pattern: $80000000 gives INT32_MIN,
  // while the same number in decimal, "-2147483648", is out of range and gives 0. A minus goes
  // before the $, so "-$10" is -16.
  const Case cases[] = {
      {"", 0},
      {" 42", 42},
      {"   42", 42},
      {"42 ", 0},
      {"-17", -17},
      {"+17", 17},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},          // the 32-bit pattern
      {"$80000000", INT32_MIN},
      {"$100000000", 0},          // more than 32 bits
      {"$", 0},
      {"12345678901", 0},         // eleven digits
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"2147483648", 0},
      {"-2147483648", 0},
      {"+", 0},
      {"1.0", 0},
      {"0x1F", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IntegerValue(c.text), c.expected) << "'" << c.text << "'";
}

// As with integers, text that does not read as a whole gives zero, and so does an exponent too
// large for the type. The point may stand first or last, but needs a digit on one side.
TEST(RealValue, ReadsWholeTextOrGivesZero) {
  struct Case {
    std::string text;
    long double expected;
  };
  const Case cases[] = {
      {"", 0.0L},        {"1.5e2", 150.0L},  {"  2.25", 2.25L},   {"2.25 ", 0.0L},  {"1,5", 0.0L},
      {".5", 0.5L},      {"-.5", -0.5L},     {"5.", 5.0L},        {".", 0.0L},      {"-3", -3.0L},
      {"+4.5", 4.5L},    {"1E3", 1000.0L},   {"2.5e-1", 0.25L},   {"1e+2", 100.0L}, {"e5", 0.0L},
      {"1e", 0.0L},      {"1e4999", 0.0L},   {"1e-4999", 0.0L},   {"1e4998", 0.0L},  // overflow
      {"1e4931", 1e4931L}, {"abc", 0.0L},    {"1.2.3", 0.0L},     {"+", 0.0L},      {"- 1", 0.0L},
  };
  // The comparison is exact, with no tolerance, so even 1e4931 must come out as the very value the
  // compiler gives the literal. That case needs a long double with a wider range than double.
  for (const Case& c : cases) EXPECT_EQ(RealValue(c.text), c.expected) << "'" << c.text << "'";
}

// With 255 decimals the text is as long as the value needs: 0.25 stays "0.25" and 3 has no point.
// Any other count is filled with zeros, up to the limit of 18.
TEST(RealText, FixedPointExamples) {
  struct Case {
    long double x;
    int decimals;
    std::string expected;
  };
  // Rounding may carry through every digit and lengthen the text: 9.99 with one decimal gives
  // "10.0", and 99.995 with two gives "100.00".
  const Case cases[] = {
      {2.5L, 2, "2.50"},
      {9.99L, 1, "10.0"},
      {12.5L, 0, "13"},
      {3.0L, 255, "3"},
      {0.25L, 255, "0.25"},
      {0.0L, 255, "0"},
      {-0.25L, 1, "-0.3"},
      {-0.04L, 1, "-0.0"},         // a negative value that rounds to zero keeps its sign
      {0.0L, 0, "0"},
      {-12.5L, 0, "-13"},          // half away from zero
      {10.0L, 255, "10"},
      {2451545.0L, 5, "2451545.00000"},
      {-1.0L, 5, "-1.00000"},
      {1.0L / 3.0L, 20, "0.333333333333333333"},   // at most 18 decimals
      {1.0L / 3.0L, 255, "0.333333333333333333"},
      {123456789.125L, 2, "123456789.13"},
      {0.001L, 2, "0.00"},
      {0.005L, 2, "0.01"},
      {99.995L, 2, "100.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RealText(c.x, static_cast<std::uint8_t>(c.decimals)), c.expected)
        << static_cast<double>(c.x) << " with " << c.decimals;
}

// Away from exact halves the fixed-point text must agree with the C
// library's correctly rounded conversion.
TEST(RealText, AgreesWithCLibraryOnRandomValues) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // A scale of zero or less leaves x as drawn; only 1 to 4 multiply it by ten that many times. So
  // x stays within 10000, four digits before the point, and with at most 9 places after it that
  // makes the 13.
  std::uniform_int_distribution<int> scale(-6, 4);  // at most 13 significant digits written
  std::uniform_int_distribution<int> places(0, 9);
  int compared = 0;
  for (int k = 0; k < 20000; ++k) {
    long double x = static_cast<long double>(mantissa(random));
    for (int s = scale(random); s > 0; --s) x *= 10;
    const int d = places(random);
    char exact[128];
    // Thirty decimals leave enough digits behind the last one written, since the filter reads up
    // to the 14th: 9 places and the 5 after them.
    std::snprintf(exact, sizeof exact, "%.30Lf", x);
    // With at most 13 digits written, the 18-digit rounding can only change
    // the result when the next exact digits start with 49999 or 50000.
    const std::string e = exact;
    // Picks the five digits just after the last one written. With "0.1234567" and d = 2 the point
    // is at 1, so the text from index 4 is taken: "34567".
    const std::size_t point = e.find('.');
    const std::string next = e.substr(point + 1 + static_cast<std::size_t>(d), 5);
    // Exact halves fall out here as well. The two conversions differ on them: 12.5 without
    // decimals is "13" from RealText, which rounds away from zero, but "12" from a C library that
    // rounds halves to even.
    if (next == "49999" || next == "50000") continue;
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.*Lf", d, x);
    ASSERT_EQ(RealText(x, static_cast<std::uint8_t>(d)), expected) << exact << " with " << d;
    ++compared;
  }
  // Makes sure the filter has not skipped so much that the loop proves little. Two of the 100000
  // possible five-digit groups are skipped, so nearly all of the 20000 values should be compared.
  EXPECT_GT(compared, 19000);
}

TEST(IntegerText, PlainDecimal) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(1993), "1993");
  EXPECT_EQ(IntegerText(-4000), "-4000");
  // The lowest value has no positive counterpart in 32 bits, so its digits cannot be had by
  // negating it as an int32. IntegerValue does not read this text back; it gives 0.
  EXPECT_EQ(IntegerText(INT32_MIN), "-2147483648");
}

// The terminator becomes part of the string: 14 characters grow to 15. A second call finds it
// there and adds none, and an empty string stays empty while still giving a valid empty C text.
TEST(ZeroTerminated, AppendsOneTerminatorOnly) {
  std::string text = "Wrong password";
  const char* first = ZeroTerminated(text);
  EXPECT_STREQ(first, "Wrong password");
  EXPECT_EQ(text.size(), 15u);
  EXPECT_EQ(text.back(), '\0');
  ZeroTerminated(text);
  EXPECT_EQ(text.size(), 15u);
  std::string empty;
  EXPECT_STREQ(ZeroTerminated(empty), "");
  EXPECT_TRUE(empty.empty());
}

// The parts hold the magnitude and the sign stands apart, so -1.5 is 1 whole, 30 minutes and sign
// -1. Zero has sign 1, which means sign is never a zero to be tested for.
TEST(SplitSexagesimal, PartsAndSign) {
  const auto parts = SplitSexagesimal(-1.5L);
  EXPECT_EQ(parts.whole, 1);
  EXPECT_EQ(parts.minutes, 30);
  EXPECT_NEAR(static_cast<double>(parts.seconds), 0.0, 1e-12);
  EXPECT_EQ(parts.sign, -1);
  EXPECT_EQ(SplitSexagesimal(0.0L).sign, 1);
  // Sixtieths have no exact binary form, so the seconds are compared with a tolerance. The whole
  // units and minutes must still be exact.
  const auto hms = SplitSexagesimal(5.0L + 7.0L / 60 + 30.25L / 3600);
  EXPECT_EQ(hms.whole, 5);
  EXPECT_EQ(hms.minutes, 7);
  EXPECT_NEAR(static_cast<double>(hms.seconds), 30.25, 1e-9);
}

// The whole units are reduced modulo 360, so 400.25 shows 40, and fill four places together with
// the sign. Minutes and seconds keep two digits before the point.
TEST(SexagesimalText, ExamplesWithCarries) {
  struct Case {
    long double x;
    int decimals;
    std::string expected;
  };
  // Seconds are rounded before the parts are written, so 60 must never show: 5 h 59 min 59.7 s
  // without decimals becomes 60 s, then 60 min, then 6 h. With 59.4 s nothing carries and 59
  // stays.
  const Case cases[] = {
      {5.5L, 0, "   5 Hrs, 30 Min, 00 Sec "},
      {1.0L + 2.0L / 60 + 3.5L / 3600, 1, "   1 Hrs, 02 Min, 03.5 Sec "},
      {5.0L + 59.0L / 60 + 59.7L / 3600, 0, "   6 Hrs, 00 Min, 00 Sec "},  // carries twice
      {-1.5L, 0, "  -1 Hrs, 30 Min, 00 Sec "},
      {400.25L, 0, "  40 Hrs, 15 Min, 00 Sec "},
      {0.0L, 2, "   0 Hrs, 00 Min, 00.00 Sec "},
      {12.0L + 34.0L / 60 + 9.96L / 3600, 1, "  12 Hrs, 34 Min, 10.0 Sec "},
      {23.0L + 59.0L / 60 + 59.4L / 3600, 0, "  23 Hrs, 59 Min, 59 Sec "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SexagesimalText(c.x, static_cast<std::uint8_t>(c.decimals), " Hrs, ", " Min, ", " Sec "),
              c.expected)
        << static_cast<double>(c.x);
}

}  // namespace
