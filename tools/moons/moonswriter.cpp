#include "tools/moons/moonswriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/measure.h"
#include "ephemeris/satellites.h"
#include "options/numtext.h"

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
  rows.jd = options::RealText(jd, 6);
  rows.jde = options::RealText(jde, 6);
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
    out += options::RealText(m.state.x, 6);
    out += ',';
    out += options::RealText(m.state.y, 6);
    out += ',';
    out += options::RealText(m.state.radius, 6);
    out += m.state.hidden ? ",1," : ",0,";
    out += std::to_string(m.point.x);
    out += ',';
    out += std::to_string(m.point.y);
    if (m.state.hidden) {
      out += ",,,\n";
    } else {
      out += ',';
      out += options::RealText(m.readout.xd, 2);
      out += ',';
      out += m.readout.direction;
      out += ',';
      out += options::RealText(m.readout.r, 2);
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
    out += "\",\"x\":" + options::RealText(m.state.x, 6) + ",\"y\":" + options::RealText(m.state.y, 6) +
           ",\"radius\":" + options::RealText(m.state.radius, 6) +
           ",\"hidden\":" + (m.state.hidden ? "true" : "false") + ",\"px\":" + std::to_string(m.point.x) +
           ",\"py\":" + std::to_string(m.point.y);
    if (m.state.hidden)
      out += ",\"xd\":null,\"dir\":null,\"r\":null}";
    else
      out += ",\"xd\":" + options::RealText(m.readout.xd, 2) + ",\"dir\":\"" + m.readout.direction +
             "\",\"r\":" + options::RealText(m.readout.r, 2) + "}";
  }
  out += "]}";
}

// The smallest step between a sheet's instants, seconds: the times are
// written to hundredths of a second, and a sheet holds each instant once.
constexpr long double kSheetMinimumStepSeconds = 0.1L;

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
           PadLeft(options::RealText(m.state.x, 6), kCoordinateWidth) +
           PadLeft(options::RealText(m.state.y, 6), kCoordinateWidth) +
           PadLeft(options::RealText(m.state.radius, 6), kCoordinateWidth) +
           PadLeft(m.state.hidden ? "yes" : "no", kHiddenWidth) + PadLeft(std::to_string(m.point.x), kPixelWidth) +
           PadLeft(std::to_string(m.point.y), kPixelWidth);
    if (!m.state.hidden)
      out += PadLeft(options::RealText(m.readout.xd, 2), kReadoutWidth) +
             PadLeft(std::string(1, m.readout.direction), kDirWidth) +
             PadLeft(options::RealText(m.readout.r, 2), kReadoutWidth);
    out += '\n';
  }
}

// The instant with its seconds rounded to whole 1/unitsPerSecond, the carry
// taken into the minutes, hours and the date.
struct RoundedInstant {
  int year, month, day;    // the calendar date after the carry
  int hour, minute;        // the time of day after the carry
  long long secondUnits;   // seconds in units of 1/unitsPerSecond, below 60 s
};

RoundedInstant RoundInstant(const CalendarDateTime& instant, long long unitsPerSecond) {
  CalendarDateTime d = instant;
  long long units = std::llround(static_cast<double>(d.time.second) * static_cast<double>(unitsPerSecond));
  int minute = d.time.minute, hour = d.time.hour;
  if (units >= 60 * unitsPerSecond) {
    units -= 60 * unitsPerSecond;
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
  return RoundedInstant{d.year, d.month, d.day, hour, minute, units};
}

// The telescope field in client pixels (the observation window's field
// rectangle, right and bottom exclusive). A dot is drawn when its point lies
// right of and below the window's top-left pixel.
constexpr int kFieldWidth = 635;
constexpr int kFieldHeight = 330;

// Whether a moon's dot is drawn with its point inside the field, so the
// students can put the pointer on it.
bool InField(const ephemeris::ScreenPoint& point) {
  return point.x > 0 && point.y > 0 && point.x < kFieldWidth && point.y < kFieldHeight;
}

// The shortest text that reads back as the same float: "24", "6.5", "0.1".
std::string ShortestText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The sheet's note line: the settings that made it, as a command line.
std::string SheetNoteLine(const MoonsOptions& options) {
  return "# taldris-moons --format sheet --start " + InstantText(*options.start) + " --interval " +
         ShortestText(options.intervalHours) + " --count " + std::to_string(options.count) +
         " --magnification " + std::to_string(100 * (options.magnificationIndex + 1)) + "\n";
}

void AppendSheet(std::string& out, const CalendarDateTime& instant, const InstantRows& rows,
                 const ephemeris::FieldView& view) {
  out += SheetInstantText(instant);
  for (const MoonRow& m : rows.moons) {
    out += ',';
    out += SheetCellText(view, m.point, m.state.hidden);
  }
  out += ",clear\n";
}

bool InRange(long double jd) {
  CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(jd, date);
  return ephemeris::IsValidDate(date);
}

}  // namespace

std::string InstantText(const CalendarDateTime& instant) {
  const RoundedInstant r = RoundInstant(instant, 1000);
  char text[64];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02dT%02d:%02d:%02d.%03d", r.year < 0 ? "-" : "", std::abs(r.year),
                r.month, r.day, r.hour, r.minute, static_cast<int>(r.secondUnits / 1000),
                static_cast<int>(r.secondUnits % 1000));
  return text;
}

std::string SheetInstantText(const CalendarDateTime& instant) {
  const RoundedInstant r = RoundInstant(instant, 100);
  char text[64];
  const int hundredths = static_cast<int>(r.secondUnits % 100);
  if (hundredths == 0)
    std::snprintf(text, sizeof text, "%s%04d-%02d-%02d,%02d:%02d:%02d", r.year < 0 ? "-" : "", std::abs(r.year),
                  r.month, r.day, r.hour, r.minute, static_cast<int>(r.secondUnits / 100));
  else
    std::snprintf(text, sizeof text, "%s%04d-%02d-%02d,%02d:%02d:%02d.%02d", r.year < 0 ? "-" : "",
                  std::abs(r.year), r.month, r.day, r.hour, r.minute, static_cast<int>(r.secondUnits / 100),
                  hundredths);
  return text;
}

std::string SheetCellText(const ephemeris::FieldView& view, const ephemeris::ScreenPoint& point, bool hidden) {
  if (hidden) return "hidden";
  if (!InField(point)) return "";
  const ephemeris::DistanceReadout readout = ephemeris::MeasureDistance(view, point.x, point.y);
  return (readout.direction == 'E' ? "-" : "") + options::RealText(readout.xd, 2);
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
            ", every " + options::RealText(options.intervalHours, 255) + " h) lies outside the years -4000 to 8000";
    return false;
  }
  if (options.format == OutputFormat::Sheet && options.count > 1 &&
      std::fabs(static_cast<long double>(options.intervalHours)) * 3600.0L < kSheetMinimumStepSeconds) {
    error = "invalid --interval " + ShortestText(options.intervalHours) +
            " for a readings sheet: its instants must lie at least 0.1 s apart, each once";
    return false;
  }
  const ephemeris::FieldView view = ephemeris::FieldViewAt(options.magnificationIndex);
  std::string buffer;
  buffer.reserve(1 << 16);
  switch (options.format) {
    case OutputFormat::Csv: buffer += std::string(kCsvHeader) + "\n"; break;
    case OutputFormat::Json: buffer += "[\n"; break;
    case OutputFormat::Table: buffer += TableHeader(); break;
    case OutputFormat::Sheet: buffer += SheetNoteLine(options) + kSheetHeader + "\n"; break;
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
      case OutputFormat::Sheet: AppendSheet(buffer, instant, rows, view); break;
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
