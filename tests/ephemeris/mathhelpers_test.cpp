// The mathematical helpers.
#include "ephemeris/mathhelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ephemeris::kPi;

// Checks the small numeric helpers, chiefly where they differ from the standard library. ArcSin
// must answer a quarter turn with the right sign for arguments slightly beyond 1 or -1, where
// std::asin gives NaN, and must keep tiny arguments such as 1e-30. Power, Sign and the angle
// conversions are tested apart from it, each on literal values.
TEST(ArcSin, RangeEndsAndBeyond) {
  struct Case {
    long double x;
    long double expected;
  };
  const Case cases[] = {
      {1.0L, kPi / 2},           {-1.0L, -kPi / 2},          {0.0L, 0.0L},
      {1.0000001L, kPi / 2},     {-1.0000001L, -kPi / 2},    {0.5L, kPi / 6},
      {-0.5L, -kPi / 6},         {1e-30L, 1e-30L},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(static_cast<double>(ephemeris::ArcSin(c.x)), static_cast<double>(c.expected), 1e-15)
        << static_cast<double>(c.x);
  // Agrees with the library's arcsine inside the range.
  for (long double x = -0.999L; x < 1.0L; x += 0.0137L)
    EXPECT_NEAR(static_cast<double>(ephemeris::ArcSin(x)), static_cast<double>(std::asin(x)), 1e-15);
}

TEST(Power, ZeroBaseAndDroppedSign) {
  EXPECT_EQ(ephemeris::Power(0.0L, 0.0L), 1.0L);
  EXPECT_EQ(ephemeris::Power(0.0L, 3.0L), 0.0L);
  // std::pow would return infinity for a zero base with a negative exponent; here the result is 0,
  // and only exponent 0 gives 1.
  EXPECT_EQ(ephemeris::Power(0.0L, -2.0L), 0.0L);
  EXPECT_NEAR(static_cast<double>(ephemeris::Power(10.0L, 2.0L)), 100.0, 1e-13);
  EXPECT_NEAR(static_cast<double>(ephemeris::Power(-2.0L, 2.0L)), 4.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(ephemeris::Power(-2.0L, 3.0L)), 8.0, 1e-15);  // the sign is dropped
  EXPECT_NEAR(static_cast<double>(ephemeris::Power(2.0L, 0.5L)), std::sqrt(2.0), 1e-15);
}

TEST(Sign, ZeroCountsAsPositive) {
  EXPECT_EQ(ephemeris::Sign(-3.5L), -1);
  // The result is never 0 in these cases, so a product with it keeps its size.
  EXPECT_EQ(ephemeris::Sign(0.0L), 1);
  EXPECT_EQ(ephemeris::Sign(2.0L), 1);
}

TEST(DegreesAndRadians, Conversions) {
  // Half a turn must convert exactly both ways, hence equality; other angles are allowed rounding.
  EXPECT_EQ(ephemeris::DegToRad(180.0L), kPi);
  EXPECT_EQ(ephemeris::RadToDeg(kPi), 180.0L);
  EXPECT_NEAR(static_cast<double>(ephemeris::DegToRad(90.0L)), M_PI / 2, 1e-16);
  EXPECT_NEAR(static_cast<double>(ephemeris::RadToDeg(ephemeris::DegToRad(-123.456L))), -123.456, 1e-13);
}

}  // namespace
