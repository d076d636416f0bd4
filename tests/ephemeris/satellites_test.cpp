// The Galilean moons: the worked instants, their pixel points and the hit test.
#include "ephemeris/satellites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/mathhelpers.h"
#include "numtext/numtext.h"

namespace {

using ephemeris::CalendarDateTime;
using ephemeris::MoonScreenPoints;
using ephemeris::SatellitePositions;

SatellitePositions MoonsAt(int year, int month, int day, int hour, int minute) {
  const CalendarDateTime ut{static_cast<std::int16_t>(year), static_cast<std::int8_t>(month),
                            static_cast<std::int8_t>(day),
                            {static_cast<std::int8_t>(hour), static_cast<std::int8_t>(minute), 0.0f}};
  SatellitePositions moons{};
  ephemeris::ComputeSatellites(ephemeris::DynamicalJulianDay(ephemeris::JulianDay(ut)), moons);
  return moons;
}

TEST(ComputeSatellites, WorkedInstants) {
  struct Case {
    int year, month, day, hour, minute;
    int moon;  // 1 to 4
    const char* radius;
    const char* x;
    const char* y;
    bool hidden;
  };
  const Case cases[] = {
      {1992, 12, 16, 0, 0, 1, "5.9", "-3.45", "0.21", false},
      {1992, 12, 16, 0, 0, 2, "9.4", "7.44", "0.25", false},
      {1992, 12, 16, 0, 0, 3, "15.0", "1.24", "0.65", false},
      {1992, 12, 16, 0, 0, 4, "26.2", "7.09", "1.10", false},
      {1993, 1, 2, 0, 0, 1, "5.9", "-0.29", "-0.27", true},
      {1993, 1, 2, 0, 0, 2, "9.3", "-4.15", "0.38", false},
      {1993, 1, 2, 0, 0, 3, "15.0", "9.99", "-0.51", false},
      {1993, 1, 2, 0, 0, 4, "26.2", "9.29", "1.12", false},
      {1993, 1, 1, 2, 30, 1, "5.9", "-0.02", "0.27", false},  // in front of the disc
  };
  for (const Case& c : cases) {
    const auto moon = MoonsAt(c.year, c.month, c.day, c.hour, c.minute)[static_cast<std::size_t>(c.moon - 1)];
    const std::string label = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                              std::to_string(c.day) + " moon " + std::to_string(c.moon);
    EXPECT_EQ(numtext::RealText(moon.radius, 1), c.radius) << label;
    EXPECT_EQ(numtext::RealText(moon.x, 2), c.x) << label;
    EXPECT_EQ(numtext::RealText(moon.y, 2), c.y) << label;
    EXPECT_EQ(moon.hidden, c.hidden) << label;
  }
}

TEST(PlaceSatellites, PointsAtEachScale) {
  struct Case {
    int year, month, day, hour, minute;
    int index;  // magnification index
    MoonScreenPoints expected;
  };
  const Case cases[] = {
      {1992, 12, 16, 0, 0, 0, {{{277, 166}, {385, 167}, {323, 171}, {382, 175}}}},
      {1992, 12, 16, 0, 0, 3, {{{173, 172}, {609, 174}, {361, 190}, {594, 208}}}},
  };
  for (const Case& c : cases) {
    MoonScreenPoints points{};
    ephemeris::PlaceSatellites(MoonsAt(c.year, c.month, c.day, c.hour, c.minute),
                               ephemeris::FieldViewAt(static_cast<std::int8_t>(c.index)), points);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(points[i].x, c.expected[i].x) << c.year << "-" << c.day << " index " << c.index << " moon " << i + 1;
      EXPECT_EQ(points[i].y, c.expected[i].y) << c.year << "-" << c.day << " index " << c.index << " moon " << i + 1;
    }
  }
}

TEST(PlaceSatellites, HiddenMoonAtOriginAtEveryScale) {
  const auto moons = MoonsAt(1993, 1, 2, 0, 0);
  for (std::int8_t index = 0; index < 4; ++index) {
    const auto view = ephemeris::FieldViewAt(index);
    MoonScreenPoints points{};
    ephemeris::PlaceSatellites(moons, view, points);
    EXPECT_EQ(points[0].x, 0) << int(index);
    EXPECT_EQ(points[0].y, 0) << int(index);
    // The others: centre plus the rounded scaled coordinates.
    for (std::size_t i = 1; i < 4; ++i) {
      EXPECT_EQ(points[i].x, view.centreX + std::lround(static_cast<double>(moons[i].x) * view.scale));
      EXPECT_EQ(points[i].y, view.centreY + std::lround(static_cast<double>(moons[i].y) * view.scale));
    }
  }
}

TEST(PlaceSatellites, MoonInFrontOfTheDiscAndFarWestAt400X) {
  const auto moons = MoonsAt(1993, 1, 1, 2, 30);
  const auto io = moons[0];
  EXPECT_FALSE(io.hidden);
  EXPECT_LT(std::hypot(static_cast<double>(io.x), static_cast<double>(io.y)), 0.3);
  for (std::int8_t index = 0; index < 4; ++index) {
    const auto view = ephemeris::FieldViewAt(index);
    MoonScreenPoints points{};
    ephemeris::PlaceSatellites(moons, view, points);
    // Io is drawn inside the disc, one scale unit around the centre.
    EXPECT_LE(std::abs(points[0].x - view.centreX), view.scale) << int(index);
    EXPECT_LE(std::abs(points[0].y - view.centreY), view.scale) << int(index);
    EXPECT_NE(points[0].x, 0);
  }
  MoonScreenPoints points{};
  ephemeris::PlaceSatellites(moons, ephemeris::FieldViewAt(3), points);
  EXPECT_EQ(points[1].x, -18);  // Europa, left of the window
}

TEST(SatelliteAtPoint, StrictToleranceFirstMoonWins) {
  const MoonScreenPoints points = {{{277, 166}, {385, 167}, {278, 168}, {0, 0}}};
  struct Case {
    int x, y, tolerance;
    int moon;
  };
  const Case cases[] = {
      {277, 166, 2, 1}, {278, 167, 2, 1}, {279, 166, 2, 0}, {279, 167, 2, 3}, {280, 166, 2, 0}, {276, 165, 2, 1},
      {275, 166, 2, 0}, {385, 167, 2, 2}, {386, 168, 2, 2}, {0, 1, 2, 4},     {-1, -1, 2, 4},
      {383, 167, 3, 2}, {382, 167, 3, 0}, {277, 166, 0, 0}, {278, 167, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ephemeris::SatelliteAtPoint(points, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                                          static_cast<std::int16_t>(c.tolerance)),
              c.moon)
        << c.x << "," << c.y << " tol " << c.tolerance;
  // With Io alone at (277, 166): (278, 167) finds it, (279, 166) does not.
  const MoonScreenPoints alone = {{{277, 166}, {500, 100}, {600, 100}, {700, 100}}};
  EXPECT_EQ(ephemeris::SatelliteAtPoint(alone, 278, 167, 2), 1);
  EXPECT_EQ(ephemeris::SatelliteAtPoint(alone, 279, 166, 2), 0);
}

// The moons' angles are converted to radians unreduced (Io's grows by 203
// degrees a day, to about 5e8 degrees by the year 8000). The extended sine
// and cosine of such arguments must agree with those of the angle reduced
// exactly to 0..360 degrees, to the rounding of the radian conversion.
TEST(SineOfLargeAngles, AgreesWithReducedAngle) {
  long double worst = 0;
  for (long double degrees = 1000.0L; degrees < 6e8L; degrees = degrees * 1.37L + 0.123456789L) {
    const long double radians = ephemeris::DegToRad(degrees);
    const long double reduced = ephemeris::DegToRad(std::fmod(degrees, 360.0L));
    const long double sinError = std::fabs(std::sin(radians) - std::sin(reduced));
    const long double cosError = std::fabs(std::cos(radians) - std::cos(reduced));
    // One unit in the last place of the radian argument, plus the functions' own rounding.
    const long double allowed = 2.0L * radians * 1.0842021724855044e-19L + 1e-18L;
    EXPECT_LE(sinError, allowed) << static_cast<double>(degrees);
    EXPECT_LE(cosError, allowed) << static_cast<double>(degrees);
    worst = std::max({worst, sinError, cosError});
  }
  // Far below what the 6-decimal answer key prints.
  EXPECT_LT(worst, 1e-12L);
  char worstText[32];
  std::snprintf(worstText, sizeof worstText, "%.3Le", worst);
  RecordProperty("worst_difference", worstText);
}

// The method takes the sine and cosine of one angle with one sincosl call;
// its values must be those of the separate sine and cosine to the last bit,
// so that every answer stays what it was. Angles of the sizes the method
// meets: a few degrees to the moons' hundreds of millions of degrees.
TEST(SineAndCosineTogether, GiveTheBitsOfTheSeparateCalls) {
  // Called through pointers, so that the compiler cannot merge the separate
  // calls into one sincosl itself.
  long double (*volatile separateSin)(long double) = ::sinl;
  long double (*volatile separateCos)(long double) = ::cosl;
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<long double> exponent(-3.0L, 8.7L), unit(0.0L, 1.0L);
  int differing = 0;
  for (int k = 0; k < 200000; ++k) {
    const long double sign = unit(random) < 0.5L ? -1.0L : 1.0L;
    const long double radians = ephemeris::DegToRad(sign * std::pow(10.0L, exponent(random)));
    long double sine = 0, cosine = 0;
    ::sincosl(radians, &sine, &cosine);
    const long double separateSine = separateSin(radians), separateCosine = separateCos(radians);
    const bool same = std::memcmp(&sine, &separateSine, 10) == 0 && std::memcmp(&cosine, &separateCosine, 10) == 0;
    if (!same && ++differing <= 5) ADD_FAILURE() << "differs at " << static_cast<double>(radians) << " rad";
  }
  EXPECT_EQ(differing, 0);
}

// The view's light-time instant and turning angle are those the moons'
// places are built from: Callisto's angle from them gives its place.
TEST(ComputeJupiterView, GivesTheMoonsAnglesTheirTimeAndTurn) {
  for (long double jde : {2448972.5L, 2451545.0L, 2415020.0L, 2488070.25L}) {
    const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
    // Light time: Jupiter stands 4 to 6.5 AU away, 173 AU a day.
    const long double lightDays = (jde - 2451545.0L) - view.tau;
    EXPECT_GT(lightDays, 3.9L / 173.0L);
    EXPECT_LT(lightDays, 6.5L / 173.0L);
    // Phase angle within 12 degrees, equation of the centre within 5.8.
    EXPECT_LT(std::fabs(view.turnDeg), 18.0L);
    const long double u = 224.8151L + 21.4879801L * view.tau + view.turnDeg;
    const long double h = 87.4L + 21.569231L * view.tau;
    const long double r = 26.3699L - 0.1935L * std::cos(ephemeris::DegToRad(h));
    const long double x = r * std::sin(ephemeris::DegToRad(u + 0.841L * std::sin(ephemeris::DegToRad(h))));
    ephemeris::SatellitePositions positions{};
    ephemeris::ComputeSatellites(jde, positions);
    EXPECT_NEAR(static_cast<double>(positions[3].x), static_cast<double>(x), 1e-9);
  }
}

}  // namespace
