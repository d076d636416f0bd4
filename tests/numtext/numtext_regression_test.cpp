// Faults the numtext fuzz target found, each pinned by the input that showed it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/numtext.h"

namespace {

using numtext::SexagesimalText;
using numtext::SplitSexagesimal;

// Whole units that do not fit the 16-bit field of the parts (the fuzzer's
// seed 2147483647) were narrowed out of range. They are now taken modulo 360,
// which is what the text shows of any whole units; the expected texts are
// worked out with integer arithmetic.
TEST(NumtextRegression, SexagesimalWholeUnitsBeyond16BitsAreTakenModulo360) {
  struct Case {
    long double x;
    int decimals;
    long long wholeUnits;  // the truncated magnitude, reduced below as the text does
    const char* rest;      // minutes and seconds as shown
  };
  const Case cases[] = {
      {2147483647.0L, 0, 2147483647LL, " Hrs, 00 Min, 00 Sec "},
      {-2147483648.0L, 0, 2147483648LL, " Hrs, 00 Min, 00 Sec "},
      {128849018880.5L, 1, 128849018880LL, " Hrs, 30 Min, 00.0 Sec "},
      {1e18L, 0, 1000000000000000000LL, " Hrs, 00 Min, 00 Sec "},
      // Carried into the whole units at the top of the 16-bit range.
      {32767.0L + 59.0L / 60 + 59.9L / 3600, 0, 32768LL, " Hrs, 00 Min, 00 Sec "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    std::string w = (c.x < 0 ? "-" : " ") + std::to_string(c.wholeUnits % 360);
    w.insert(0, 4 - w.size(), ' ');
    EXPECT_EQ(SexagesimalText(c.x, static_cast<std::uint8_t>(c.decimals), " Hrs, ", " Min, ", " Sec "),
              w + c.rest);
  }
  const auto parts = SplitSexagesimal(2147483647.0L);
  EXPECT_EQ(parts.whole, 2147483647LL % 360);
  EXPECT_EQ(parts.minutes, 0);
  EXPECT_EQ(parts.sign, 1);
}

// A value with no magnitude (the fuzzer's raw bits give NaN and infinities)
// was narrowed to integers as well; it now splits into zero parts.
TEST(NumtextRegression, SexagesimalOfNonFiniteValueHasZeroParts) {
  const long double values[] = {std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity()};
  for (const long double x : values) {
    SCOPED_TRACE(static_cast<double>(x));
    const auto parts = SplitSexagesimal(x);
    EXPECT_EQ(parts.whole, 0);
    EXPECT_EQ(parts.minutes, 0);
    EXPECT_EQ(parts.seconds, 0.0L);
    EXPECT_EQ(SexagesimalText(x, 0, "h", "m", "s"), std::string(x < 0 ? "  -0" : "   0") + "h00m00s");
  }
}

}  // namespace
