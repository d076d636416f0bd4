#include "analysis/check.h"

#include <cmath>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"

namespace analysis {
namespace {

// All four moons in the sky at an instant.
std::array<MoonCell, 4> SkyAt(const Instant& instant) {
  // The telescope view's sequence: Julian Day, dynamical time, the moons.
  const long double jde = ephemeris::DynamicalJulianDay(InstantJdExtended(instant));
  ephemeris::SatellitePositions positions{};
  ephemeris::ComputeSatellites(jde, positions);
  std::array<MoonCell, 4> sky{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (positions[i].hidden)
      sky[i] = MoonCell{MoonCell::Kind::Hidden, 0.0};
    else
      // x is in Jupiter radii, east negative like the sheet's sign.
      sky[i] = MoonCell{MoonCell::Kind::Number, static_cast<double>(positions[i].x / 2.0L)};
  }
  return sky;
}

// The first other visible moon standing within the tolerance of a reading.
std::optional<std::string> MoonStandingAt(const std::array<MoonCell, 4>& sky, Moon self, double diameters) {
  for (Moon other : kAllMoons) {
    if (other == self) continue;
    const MoonCell& cell = sky[MoonIndex(other)];
    if (cell.kind == MoonCell::Kind::Number && std::fabs(cell.diameters - diameters) <= kCheckToleranceDiameters)
      return std::string(MoonName(other));
  }
  return std::nullopt;
}

}  // namespace

MoonCell SkyValue(const Instant& instant, Moon moon) { return SkyAt(instant)[MoonIndex(moon)]; }

std::vector<CheckEntry> CheckSheet(const Sheet& sheet) {
  std::vector<CheckEntry> entries;
  for (const Reading& row : sheet.rows) {
    bool any = false;
    for (const MoonCell& cell : row.moons) any |= cell.kind != MoonCell::Kind::Empty;
    if (!any) continue;
    const std::array<MoonCell, 4> sky = SkyAt(row.instant);
    for (Moon moon : kAllMoons) {
      const MoonCell& reading = row.moons[MoonIndex(moon)];
      if (reading.kind == MoonCell::Kind::Empty) continue;
      CheckEntry entry;
      entry.line = row.line;
      entry.moon = moon;
      entry.reading = reading;
      entry.sky = sky[MoonIndex(moon)];
      const bool readHidden = reading.kind == MoonCell::Kind::Hidden;
      const bool skyHidden = entry.sky.kind == MoonCell::Kind::Hidden;
      if (!readHidden && !skyHidden) {
        entry.difference = reading.diameters - entry.sky.diameters;
        if (std::fabs(*entry.difference) > kCheckToleranceDiameters) {
          entry.suspect = MoonStandingAt(sky, moon, reading.diameters);
          if (!entry.suspect) entry.suspect = "misread";
        }
      } else if (readHidden && !skyHidden) {
        entry.suspect = "visible";
      } else if (!readHidden && skyHidden) {
        // Another moon standing where the number points is the likelier slip.
        entry.suspect = MoonStandingAt(sky, moon, reading.diameters);
        if (!entry.suspect) entry.suspect = "hidden";
      }
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

}  // namespace analysis
