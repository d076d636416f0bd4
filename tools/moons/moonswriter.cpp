#include "tools/moons/moonswriter.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/measure.h"
#include "ephemeris/satellites.h"
#include "numtext/numtext.h"

namespace moons {
namespace {

using ephemeris::CalendarDateTime;

// One moon at one instant, with the readout of its pixel point.
struct MoonRow {
  int moon;                          // 1 to 4
  ephemeris::SatelliteState state;   // place in Jupiter equatorial radii
  ephemeris::ScreenPoint point;      // pixel point, (0, 0) when hidden
  ephemeris::DistanceReadout readout;  // distance readout of the point
};

// The numbers of one instant.
struct InstantRows {
  std::string ut;
  std::string jd;
  std::string jde;
  std::array<MoonRow, 4> moons;
};

InstantRows ComputeInstant(const CalendarDateTime& instant, const ephemeris::FieldView& view) {
  // The same sequence as the observation window's redraw.
  const long double jd = ephemeris::JulianDay(instant);
  const long double jde = ephemeris::DynamicalJulianDay(jd);
  ephemeris::SatellitePositions positions{};
  ephemeris::ComputeSatellites(jde, positions);
  ephemeris::MoonScreenPoints points{};
  ephemeris::PlaceSatellites(positions, view, points);
  InstantRows rows;
  rows.ut = InstantText(instant);
  rows.jd = numtext::RealText(jd, 6);
  rows.jde = numtext::RealText(jde, 6);
  for (std::size_t i = 0; i < 4; ++i)
    rows.moons[i] = MoonRow{static_cast<int>(i + 1), positions[i], points[i],
                            ephemeris::MeasureDistance(view, points[i].x, points[i].y)};
  return rows;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void AppendCsv(std::string& out, const InstantRows& rows) {
  for (const MoonRow& m : rows.moons) {
    out += rows.ut;
    out += ',';
    out += rows.jd;
    out += ',';
    out += rows.jde;
    out += ',';
    out += std::to_string(m.moon);
    out += ',';
    out += ephemeris::MoonNames[static_cast<std::size_t>(m.moon - 1)];
    out += ',';
    out += numtext::RealText(m.state.x, 6);
    out += ',';
    out += numtext::RealText(m.state.y, 6);
    out += ',';
    out += numtext::RealText(m.state.radius, 6);
    out += m.state.hidden ? ",1," : ",0,";
    out += std::to_string(m.point.x);
    out += ',';
    out += std::to_string(m.point.y);
    if (m.state.hidden) {
      out += ",,,\n";
    } else {
      out += ',';
      out += numtext::RealText(m.readout.xd, 2);
      out += ',';
      out += m.readout.direction;
      out += ',';
      out += numtext::RealText(m.readout.r, 2);
      out += '\n';
    }
  }
}

void AppendJson(std::string& out, const InstantRows& rows, bool first) {
  out += first ? "  {" : ",\n  {";
  out += "\"ut\":\"" + rows.ut + "\",\"jd\":" + rows.jd + ",\"jde\":" + rows.jde + ",\"moons\":[";
  for (const MoonRow& m : rows.moons) {
    if (m.moon > 1) out += ',';
    out += "{\"moon\":" + std::to_string(m.moon) + ",\"name\":\"";
    out += ephemeris::MoonNames[static_cast<std::size_t>(m.moon - 1)];
    out += "\",\"x\":" + numtext::RealText(m.state.x, 6) + ",\"y\":" + numtext::RealText(m.state.y, 6) +
           ",\"radius\":" + numtext::RealText(m.state.radius, 6) +
           ",\"hidden\":" + (m.state.hidden ? "true" : "false") + ",\"px\":" + std::to_string(m.point.x) +
           ",\"py\":" + std::to_string(m.point.y);
    if (m.state.hidden)
      out += ",\"xd\":null,\"dir\":null,\"r\":null}";
    else
      out += ",\"xd\":" + numtext::RealText(m.readout.xd, 2) + ",\"dir\":\"" + m.readout.direction +
             "\",\"r\":" + numtext::RealText(m.readout.r, 2) + "}";
  }
  out += "]}";
}

// Column widths of the table.
constexpr std::size_t kUtWidth = 24, kJdWidth = 16, kNameWidth = 11, kCoordinateWidth = 11, kHiddenWidth = 7,
                      kPixelWidth = 6, kReadoutWidth = 7, kDirWidth = 4;

std::string TableHeader() {
  return PadRight("UT", kUtWidth) + PadLeft("JD", kJdWidth) + PadLeft("JDE", kJdWidth) + "  " +
         PadRight("Moon", kNameWidth) + PadLeft("x", kCoordinateWidth) + PadLeft("y", kCoordinateWidth) +
         PadLeft("radius", kCoordinateWidth) + PadLeft("hidden", kHiddenWidth) + PadLeft("px", kPixelWidth) +
         PadLeft("py", kPixelWidth) + PadLeft("Xd", kReadoutWidth) + PadLeft("dir", kDirWidth) +
         PadLeft("R", kReadoutWidth) + "\n";
}

void AppendTable(std::string& out, const InstantRows& rows) {
  for (const MoonRow& m : rows.moons) {
    out += PadRight(rows.ut, kUtWidth) + PadLeft(rows.jd, kJdWidth) + PadLeft(rows.jde, kJdWidth) + "  " +
           PadRight(std::to_string(m.moon) + " " +
                        std::string(ephemeris::MoonNames[static_cast<std::size_t>(m.moon - 1)]),
                    kNameWidth) +
           PadLeft(numtext::RealText(m.state.x, 6), kCoordinateWidth) +
           PadLeft(numtext::RealText(m.state.y, 6), kCoordinateWidth) +
           PadLeft(numtext::RealText(m.state.radius, 6), kCoordinateWidth) +
           PadLeft(m.state.hidden ? "yes" : "no", kHiddenWidth) + PadLeft(std::to_string(m.point.x), kPixelWidth) +
           PadLeft(std::to_string(m.point.y), kPixelWidth);
    if (!m.state.hidden)
      out += PadLeft(numtext::RealText(m.readout.xd, 2), kReadoutWidth) +
             PadLeft(std::string(1, m.readout.direction), kDirWidth) +
             PadLeft(numtext::RealText(m.readout.r, 2), kReadoutWidth);
    out += '\n';
  }
}

bool InRange(long double jd) {
  CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(jd, date);
  return ephemeris::IsValidDate(date);
}

}  // namespace

std::string InstantText(const CalendarDateTime& instant) {
  CalendarDateTime d = instant;
  long long millis = std::llround(static_cast<double>(d.time.second) * 1000.0);
  int minute = d.time.minute, hour = d.time.hour;
  if (millis >= 60000) {
    millis -= 60000;
    ++minute;
  }
  if (minute >= 60) {
    minute -= 60;
    ++hour;
  }
  if (hour >= 24) {
    // The next calendar day.
    hour -= 24;
    CalendarDateTime midnight = d;
    midnight.time = {0, 0, 0.0f};
    ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(midnight) + 1.0L, d);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year < 0 ? "-" : "",
                std::abs(static_cast<int>(d.year)), d.month, d.day, hour, minute, static_cast<int>(millis / 1000),
                static_cast<int>(millis % 1000));
  return text;
}

bool WriteMoons(const MoonsOptions& options, std::ostream& out, std::string& error) {
  CalendarDateTime instant = *options.start;
  const long double step = options.intervalHours / 24.0L;
  // The instants run from the first to the last in one direction: both ends
  // must be dates the calendar accepts.
  const long double first = ephemeris::JulianDay(instant);
  const long double last = first + step * static_cast<long double>(options.count - 1);
  if (!InRange(last)) {
    error = "the last instant (" + std::to_string(options.count) + " instants from " + InstantText(instant) +
            ", every " + numtext::RealText(options.intervalHours, 255) + " h) lies outside the years -4000 to 8000";
    return false;
  }
  const ephemeris::FieldView view = ephemeris::FieldViewAt(options.magnificationIndex);
  std::string buffer;
  buffer.reserve(1 << 16);
  switch (options.format) {
    case OutputFormat::Csv: buffer += std::string(kCsvHeader) + "\n"; break;
    case OutputFormat::Json: buffer += "[\n"; break;
    case OutputFormat::Table: buffer += TableHeader(); break;
  }
  for (std::int64_t k = 0; k < options.count; ++k) {
    if (k > 0) {
      // As Next does: the Julian Day plus the interval, back to a date.
      ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(instant) + step, instant);
      if (!ephemeris::IsValidDate(instant)) {
        out << buffer;
        error = "instant " + std::to_string(k + 1) + " lies outside the years -4000 to 8000";
        return false;
      }
    }
    const InstantRows rows = ComputeInstant(instant, view);
    switch (options.format) {
      case OutputFormat::Csv: AppendCsv(buffer, rows); break;
      case OutputFormat::Json: AppendJson(buffer, rows, k == 0); break;
      case OutputFormat::Table: AppendTable(buffer, rows); break;
    }
    if (buffer.size() >= (1 << 15)) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  if (options.format == OutputFormat::Json) buffer += "\n]\n";
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.flush();
  return true;
}

}  // namespace moons
