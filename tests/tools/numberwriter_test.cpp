// The answer key's quick number texts against options::RealText, whose texts
// they must match character for character.
#include "tools/moons/numberwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "options/numtext.h"

namespace {

std::string Quick(long double x, std::uint8_t decimals) {
  std::string text = "prefix ";
  moons::AppendRealText(text, x, decimals);
  EXPECT_EQ(text.substr(0, 7), "prefix ") << "appends, keeps what was there";
  return text.substr(7);
}

TEST(AppendRealText, EdgeCasesMatchRealText) {
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double x;
    std::uint8_t decimals;
  };
  const Case cases[] = {
      {0.0L, 2},         {-0.0L, 2},         {0.004L, 2},          {-0.004L, 2},  // "-0.00"
      {0.005L, 2},       {-0.005L, 2},       {0.015L, 2},          {2.675L, 2},   // binary values near a half
      {1.125L, 2},       {-1.125L, 2},       {2.5L, 0},            {-2.5L, 0},    // exact halves
      {0.5L, 0},         {0.4999999L, 0},    {9.995L, 2},          {99.9999995L, 6},
      {1.7L, 2},         {2448972.5L, 6},    {2448972.500673L, 6}, {5.894635L, 6},
      {-0.0000005L, 6},  {0.0000004999L, 6}, {1e-30L, 6},          {-1e-30L, 6},
      {123456789.0L, 6}, {999999999.9999995L, 6},                  {1e15L, 0},    // past the quick range
      {1e17L, 2},        {1e40L, 6},         {-1e300L, 2},         {inf, 2},
      {-inf, 2},         {std::nanl(""), 2}, {3.14159L, 18},       {3.14159L, 255},
      {2.0L / 3.0L, 17}, {1.0L / 3.0L, 0},   {7.0L, 3},            {-12.0625L, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Quick(c.x, c.decimals), options::RealText(c.x, c.decimals)) << static_cast<double>(c.x) << " "
                                                                          << int(c.decimals);
}

// Random values over the magnitudes the answer key writes and beyond, and
// values a few units of the last place from a half of the last decimal,
// where the rounding is decided by the 18th digit.
TEST(AppendRealText, RandomAndNearHalfValuesMatchRealText) {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> exponent(-12.0, 16.0);
  std::uniform_int_distribution<int> decimals(0, 8);
  std::uniform_int_distribution<int> ulps(-40, 40);
  int mismatches = 0;
  for (int k = 0; k < 300000 && mismatches < 10; ++k) {
    const int d = decimals(random);
    long double x = std::pow(10.0L, static_cast<long double>(exponent(random)));
    if (k % 2 == 1) {
      // (n + 1/2) / 10^d, moved by a few units of the last place.
      const long double scale = std::pow(10.0L, static_cast<long double>(d));
      x = (std::floor(x * scale) + 0.5L) / scale;
      for (int u = ulps(random); u != 0; u += u > 0 ? -1 : 1)
        x = std::nextafter(x, u > 0 ? std::numeric_limits<long double>::infinity() : 0.0L);
    }
    if (random() % 2 == 0) x = -x;
    const std::string quick = Quick(x, static_cast<std::uint8_t>(d));
    const std::string exact = options::RealText(x, static_cast<std::uint8_t>(d));
    if (quick != exact) {
      ++mismatches;
      ADD_FAILURE() << "x = " << static_cast<double>(x) << ", " << d << " decimals: " << quick << " vs " << exact;
    }
  }
}

TEST(AppendInteger, SignedAndZeroPadded) {
  std::string text;
  moons::AppendInteger(text, -489);
  text += ' ';
  moons::AppendInteger(text, 0);
  text += ' ';
  moons::AppendInteger(text, std::numeric_limits<long long>::min());
  text += ' ';
  moons::AppendZeroPadded(text, 50, 4);
  text += ' ';
  moons::AppendZeroPadded(text, 0, 2);
  text += ' ';
  moons::AppendZeroPadded(text, 12345, 3);
  EXPECT_EQ(text, "-489 0 -9223372036854775808 0050 00 12345");
}

}  // namespace
