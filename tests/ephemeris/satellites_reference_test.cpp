// The moons against a reference table worked out independently at 60 digits
// (tools/gen/satref/galilean-reference, whose output is satellites_reference.csv):
// UT instants across every dynamical-time era and at both ends of the years,
// followed through the Julian Day, ΔT and the satellite method. The table
// changes by at least 2e-6 when any constant of the method moves by one unit
// in its last digit; the program must agree with it to 1e-9.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"
#include "tests/support/instants.h"

namespace {

// One row: a UT instant, its Julian Day and Julian Ephemeris Day, and one
// moon's radius, x and y (Jupiter equatorial radii) and hidden flag.
struct ReferenceRow {
  int year, month, day, hour, minute;
  long double jd, jde;
  int moon;
  long double radius, x, y;
  bool hidden;
};

std::vector<ReferenceRow> ReadReference() {
  std::ifstream in(TALDRIS_SOURCE_DIR "/tests/ephemeris/satellites_reference.csv");
  std::vector<ReferenceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceRow r{};
    char comma = 0;
    int hidden = 0;
    fields >> r.year >> comma >> r.month >> comma >> r.day >> comma >> r.hour >> comma >> r.minute >>
        comma >> r.jd >> comma >> r.jde >> comma >> r.moon >> comma >> r.radius >> comma >> r.x >>
        comma >> r.y >> comma >> hidden;
    EXPECT_FALSE(fields.fail()) << line;
    r.hidden = hidden != 0;
    rows.push_back(r);
  }
  return rows;
}

// Agreement in days for the Julian Days (about 0.1 ms) and in Jupiter radii
// for the places: far below the 2e-6 of a last-digit change, far above the
// rounding of 80-bit arithmetic on angles of some hundred million degrees.
constexpr long double kDayTolerance = 1e-9L;
constexpr long double kPlaceTolerance = 1e-9L;

TEST(SatellitesReference, EveryInstantOfTheTableAgreesAtFullPrecision) {
  const std::vector<ReferenceRow> rows = ReadReference();
  ASSERT_EQ(rows.size(), 33u * 4u) << "the reference table could not be read whole";
  for (const ReferenceRow& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day) +
                 " " + std::to_string(r.hour) + ":" + std::to_string(r.minute) + " moon " +
                 std::to_string(r.moon));
    const long double jd =
        ephemeris::JulianDay(testsupport::Date(r.year, r.month, r.day, r.hour, r.minute));
    EXPECT_NEAR(static_cast<double>(jd - r.jd), 0.0, static_cast<double>(kDayTolerance));
    const long double jde = ephemeris::DynamicalJulianDay(jd);
    EXPECT_NEAR(static_cast<double>(jde - r.jde), 0.0, static_cast<double>(kDayTolerance));

    ephemeris::SatellitePositions positions{};
    ephemeris::ComputeSatellites(jde, positions);
    const ephemeris::SatelliteState& moon = positions[static_cast<std::size_t>(r.moon - 1)];
    EXPECT_NEAR(static_cast<double>(moon.radius - r.radius), 0.0, static_cast<double>(kPlaceTolerance));
    EXPECT_NEAR(static_cast<double>(moon.x - r.x), 0.0, static_cast<double>(kPlaceTolerance));
    EXPECT_NEAR(static_cast<double>(moon.y - r.y), 0.0, static_cast<double>(kPlaceTolerance));
    EXPECT_EQ(moon.hidden, r.hidden);
  }
}

}  // namespace
