#include "tools/moons/moonswriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "ephemeris/dynamicaltime.h"
#include "ephemeris/measure.h"
#include "ephemeris/readingtext.h"
#include "ephemeris/satellites.h"
#include "numtext/numtext.h"
#include "resources/viewsize.h"
#include "tools/moons/numberwriter.h"

namespace moons {

using namespace resources;

namespace {

using ephemeris::CalendarDateTime;

// What one instant gives, computed as the observation window's redraw
// computes it.
struct InstantValues {
  long double jd;                          // Julian Day of the UT instant
  long double jde;                         // Julian Ephemeris Day: jd plus Delta T
  ephemeris::SatellitePositions positions;  // the moons' places, Jupiter equatorial radii
  ephemeris::MoonScreenPoints points;      // their pixel points, (0, 0) when hidden
};

void ComputeInstant(const CalendarDateTime& instant, const ephemeris::FieldView& view, InstantValues& values) {
  values.jd = ephemeris::JulianDay(instant);
  values.jde = ephemeris::DynamicalJulianDay(values.jd);
  ephemeris::ComputeSatellites(values.jde, values.positions);
  ephemeris::PlaceSatellites(values.positions, view, values.points);
}

// "YYYY-MM-DDTHH:MM:SS.sss", a minus before a negative year.
void AppendInstantText(std::string& out, const CalendarDateTime& instant) {
  const ephemeris::RoundedInstant r = ephemeris::RoundInstant(instant, 1000);
  ephemeris::AppendDateText(out, r.year, r.month, r.day);
  out += 'T';
  AppendZeroPadded(out, r.hour, 2);
  out += ':';
  AppendZeroPadded(out, r.minute, 2);
  out += ':';
  AppendZeroPadded(out, r.secondUnits / 1000, 2);
  out += '.';
  AppendZeroPadded(out, r.secondUnits % 1000, 3);
}

// Whether a moon's dot is drawn with its point inside the field, so the
// students can put the pointer on it.
bool InField(const ephemeris::ScreenPoint& point) {
  return point.x > 0 && point.y > 0 && point.x < kFieldWidth && point.y < kFieldHeight;
}

void AppendSheetCell(std::string& out, const ephemeris::FieldView& view, const ephemeris::ScreenPoint& point,
                     bool hidden) {
  if (hidden) {
    out += "hidden";
    return;
  }
  if (!InField(point)) return;
  AppendRealText(out, ephemeris::SignedEastWest(ephemeris::MeasureDistance(view, point.x, point.y)), 2);
}

// Decimals of the Julian Days, of the places in radii and of the readouts.
constexpr std::uint8_t kDayDecimals = 6;
constexpr std::uint8_t kPlaceDecimals = 6;
constexpr std::uint8_t kReadoutDecimals = 2;

// The texts shared by the four moons' rows of one instant.
struct InstantTexts {
  std::string ut;   // InstantText of the instant
  std::string jd;   // the Julian Day, 6 decimals
  std::string jde;  // the Julian Ephemeris Day, 6 decimals
};

void MakeInstantTexts(const CalendarDateTime& instant, const InstantValues& values, InstantTexts& texts) {
  texts.ut.clear();
  AppendInstantText(texts.ut, instant);
  texts.jd.clear();
  AppendRealText(texts.jd, values.jd, kDayDecimals);
  texts.jde.clear();
  AppendRealText(texts.jde, values.jde, kDayDecimals);
}

std::string_view MoonName(std::size_t i) { return ephemeris::MoonNames[i]; }

// What one moon's row of an instant is written from.
struct MoonRow {
  const InstantTexts& instant;              // the texts of the instant the row belongs to
  std::size_t index;                        // the moon, 0 (Io) to 3 (Callisto)
  const ephemeris::SatelliteState& state;   // its place, Jupiter equatorial radii
  const ephemeris::ScreenPoint& point;      // its pixel point, (0, 0) when hidden
  ephemeris::DistanceReadout readout;       // the readout at its point; only when not hidden
};

// How a field's value is written: a number bare in both; a text bare in the
// CSV and in quotes in the JSON; a flag as 1/0 in the CSV and true/false in
// the JSON.
enum class FieldKind { Number, Text, Flag };

// One column of the CSV and one key of the JSON, in the order both write
// them.
struct Field {
  std::string_view name;    // the CSV column and the JSON key
  FieldKind kind = FieldKind::Number;
  bool perInstant = false;  // shared by the instant's four rows: the JSON writes it once, before "moons"
  bool readout = false;     // the readout at the moon's point: empty in the CSV and null in the JSON when hidden
  void (*append)(std::string& out, const MoonRow& row) = nullptr;  // a number's or a text's value
  bool (*is)(const MoonRow& row) = nullptr;                        // a flag's value
};

constexpr Field kFields[] = {
    {.name = "ut", .kind = FieldKind::Text, .perInstant = true,
     .append = [](std::string& out, const MoonRow& row) { out += row.instant.ut; }},
    {.name = "jd", .perInstant = true, .append = [](std::string& out, const MoonRow& row) { out += row.instant.jd; }},
    {.name = "jde", .perInstant = true,
     .append = [](std::string& out, const MoonRow& row) { out += row.instant.jde; }},
    {.name = "moon", .append = [](std::string& out, const MoonRow& row) { out += static_cast<char>('1' + row.index); }},
    {.name = "name", .kind = FieldKind::Text,
     .append = [](std::string& out, const MoonRow& row) { out += MoonName(row.index); }},
    {.name = "x", .append = [](std::string& out, const MoonRow& row) { AppendRealText(out, row.state.x, kPlaceDecimals); }},
    {.name = "y", .append = [](std::string& out, const MoonRow& row) { AppendRealText(out, row.state.y, kPlaceDecimals); }},
    {.name = "radius",
     .append = [](std::string& out, const MoonRow& row) { AppendRealText(out, row.state.radius, kPlaceDecimals); }},
    {.name = "hidden", .kind = FieldKind::Flag, .is = [](const MoonRow& row) { return row.state.hidden; }},
    {.name = "px", .append = [](std::string& out, const MoonRow& row) { AppendInteger(out, row.point.x); }},
    {.name = "py", .append = [](std::string& out, const MoonRow& row) { AppendInteger(out, row.point.y); }},
    {.name = "xd", .readout = true,
     .append = [](std::string& out, const MoonRow& row) { AppendRealText(out, row.readout.xd, kReadoutDecimals); }},
    {.name = "dir", .kind = FieldKind::Text, .readout = true,
     .append = [](std::string& out, const MoonRow& row) { out += row.readout.direction; }},
    {.name = "r", .readout = true,
     .append = [](std::string& out, const MoonRow& row) { AppendRealText(out, row.readout.r, kReadoutDecimals); }},
};

// The CSV's header line names the fields of the table, in its order.
constexpr bool HeaderNamesTheFields() {
  std::string_view header = kCsvHeader;
  for (const Field& field : kFields) {
    if (header.substr(0, field.name.size()) != field.name) return false;
    header.remove_prefix(field.name.size());
    if (!header.empty()) {
      if (header.front() != ',') return false;
      header.remove_prefix(1);
    }
  }
  return header.empty();
}
static_assert(HeaderNamesTheFields(), "kCsvHeader and kFields name the same columns in the same order");

MoonRow MakeMoonRow(const InstantTexts& texts, const InstantValues& values, const ephemeris::FieldView& view,
                    std::size_t i) {
  MoonRow row{texts, i, values.positions[i], values.points[i], {}};
  if (!row.state.hidden) row.readout = ephemeris::MeasureDistance(view, row.point.x, row.point.y);
  return row;
}

void AppendCsv(std::string& out, const InstantTexts& texts, const InstantValues& values,
               const ephemeris::FieldView& view) {
  for (std::size_t i = 0; i < 4; ++i) {
    const MoonRow row = MakeMoonRow(texts, values, view, i);
    bool first = true;
    for (const Field& field : kFields) {
      if (!first) out += ',';
      first = false;
      if (field.readout && row.state.hidden) continue;
      if (field.kind == FieldKind::Flag) {
        out += field.is(row) ? '1' : '0';
      } else {
        field.append(out, row);
      }
    }
    out += '\n';
  }
}

// `"name":value`, the value as the field's kind writes it in JSON.
void AppendJsonMember(std::string& out, const Field& field, const MoonRow& row) {
  out += '"';
  out += field.name;
  out += "\":";
  if (field.readout && row.state.hidden) {
    out += "null";
    return;
  }
  switch (field.kind) {
    case FieldKind::Number: field.append(out, row); break;
    case FieldKind::Text:
      out += '"';
      field.append(out, row);
      out += '"';
      break;
    case FieldKind::Flag: out += field.is(row) ? "true" : "false"; break;
  }
}

void AppendJson(std::string& out, const InstantTexts& texts, const InstantValues& values,
                const ephemeris::FieldView& view, bool first) {
  out += first ? "  {" : ",\n  {";
  const MoonRow firstRow = MakeMoonRow(texts, values, view, 0);
  for (const Field& field : kFields) {
    if (!field.perInstant) continue;
    AppendJsonMember(out, field, firstRow);
    out += ',';
  }
  out += "\"moons\":[";
  for (std::size_t i = 0; i < 4; ++i) {
    const MoonRow row = MakeMoonRow(texts, values, view, i);
    if (i > 0) out += ',';
    out += '{';
    bool firstMember = true;
    for (const Field& field : kFields) {
      if (field.perInstant) continue;
      if (!firstMember) out += ',';
      firstMember = false;
      AppendJsonMember(out, field, row);
    }
    out += '}';
  }
  out += "]}";
}

// Column widths of the table.
constexpr std::size_t kUtWidth = 24, kJdWidth = 16, kNameWidth = 11, kCoordinateWidth = 11, kHiddenWidth = 7,
                      kPixelWidth = 6, kReadoutWidth = 7, kDirWidth = 4;

// Appends text padded with blanks to `width` columns, on the left (the text
// right-aligned) or on the right; longer texts are appended whole.
void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}
void AppendLeftAligned(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// Pads the text appended to `out` since `start` with blanks in front to
// `width` columns, so that it stands right-aligned.
void AlignRightSince(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t size = out.size() - start;
  if (size < width) out.insert(start, width - size, ' ');
}

// Appends a real as RealText writes it, right-aligned in `width` columns.
void AppendRealRightAligned(std::string& out, long double x, std::uint8_t decimals, std::size_t width) {
  const std::size_t start = out.size();
  AppendRealText(out, x, decimals);
  AlignRightSince(out, start, width);
}
void AppendIntegerRightAligned(std::string& out, long long n, std::size_t width) {
  const std::size_t start = out.size();
  AppendInteger(out, n);
  AlignRightSince(out, start, width);
}

std::string TableHeader() {
  std::string header;
  AppendLeftAligned(header, "UT", kUtWidth);
  AppendRightAligned(header, "JD", kJdWidth);
  AppendRightAligned(header, "JDE", kJdWidth);
  header += "  ";
  AppendLeftAligned(header, "Moon", kNameWidth);
  AppendRightAligned(header, "x", kCoordinateWidth);
  AppendRightAligned(header, "y", kCoordinateWidth);
  AppendRightAligned(header, "radius", kCoordinateWidth);
  AppendRightAligned(header, "hidden", kHiddenWidth);
  AppendRightAligned(header, "px", kPixelWidth);
  AppendRightAligned(header, "py", kPixelWidth);
  AppendRightAligned(header, "Xd", kReadoutWidth);
  AppendRightAligned(header, "dir", kDirWidth);
  AppendRightAligned(header, "R", kReadoutWidth);
  header += '\n';
  return header;
}

void AppendTable(std::string& out, const InstantTexts& texts, const InstantValues& values,
                 const ephemeris::FieldView& view) {
  for (std::size_t i = 0; i < 4; ++i) {
    const ephemeris::SatelliteState& m = values.positions[i];
    const ephemeris::ScreenPoint& p = values.points[i];
    AppendLeftAligned(out, texts.ut, kUtWidth);
    AppendRightAligned(out, texts.jd, kJdWidth);
    AppendRightAligned(out, texts.jde, kJdWidth);
    out += "  ";
    const std::size_t nameStart = out.size();
    out += static_cast<char>('1' + i);
    out += ' ';
    out += MoonName(i);
    if (out.size() - nameStart < kNameWidth) out.append(kNameWidth - (out.size() - nameStart), ' ');
    AppendRealRightAligned(out, m.x, kPlaceDecimals, kCoordinateWidth);
    AppendRealRightAligned(out, m.y, kPlaceDecimals, kCoordinateWidth);
    AppendRealRightAligned(out, m.radius, kPlaceDecimals, kCoordinateWidth);
    AppendRightAligned(out, m.hidden ? "yes" : "no", kHiddenWidth);
    AppendIntegerRightAligned(out, p.x, kPixelWidth);
    AppendIntegerRightAligned(out, p.y, kPixelWidth);
    if (!m.hidden) {
      const ephemeris::DistanceReadout readout = ephemeris::MeasureDistance(view, p.x, p.y);
      AppendRealRightAligned(out, readout.xd, kReadoutDecimals, kReadoutWidth);
      AppendRightAligned(out, std::string_view(&readout.direction, 1), kDirWidth);
      AppendRealRightAligned(out, readout.r, kReadoutDecimals, kReadoutWidth);
    }
    out += '\n';
  }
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

void AppendSheet(std::string& out, const CalendarDateTime& instant, const InstantValues& values,
                 const ephemeris::FieldView& view, ephemeris::SheetSeconds seconds) {
  ephemeris::AppendSheetDateTime(out, instant, seconds);
  for (std::size_t i = 0; i < 4; ++i) {
    out += ',';
    AppendSheetCell(out, view, values.points[i], values.positions[i].hidden);
  }
  out += ",clear\n";
}

// The smallest step between a sheet's instants, seconds: the times are
// written to hundredths of a second at the finest, and a sheet holds each
// instant once.
constexpr long double kSheetMinimumStepSeconds = 0.1L;

// Whole seconds of a time, within what a float's seconds and a JD round trip
// leave over.
bool IsWholeSeconds(long double seconds) {
  return std::fabs(seconds - std::round(seconds)) < 1e-3L;
}

// The sheet's times in whole seconds, as the view shows them, unless the
// start or the step truly hold fractions of a second.
ephemeris::SheetSeconds SheetSecondsFor(const MoonsOptions& options) {
  const bool whole = IsWholeSeconds(static_cast<long double>(options.start->time.second)) &&
                     IsWholeSeconds(static_cast<long double>(options.intervalHours) * 3600.0L);
  return whole ? ephemeris::SheetSeconds::Whole : ephemeris::SheetSeconds::Hundredths;
}

// The output is handed to the stream in pieces of about this many bytes, so
// the first rows arrive at once and memory stays small.
constexpr std::size_t kFlushBytes = 1 << 15;

bool InRange(long double jd) {
  CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(jd, date);
  return ephemeris::IsValidDate(date);
}

}  // namespace

std::string InstantText(const CalendarDateTime& instant) {
  std::string text;
  AppendInstantText(text, instant);
  return text;
}

std::string SheetCellText(const ephemeris::FieldView& view, const ephemeris::ScreenPoint& point, bool hidden) {
  std::string text;
  AppendSheetCell(text, view, point, hidden);
  return text;
}

bool WriteMoons(const MoonsOptions& options, std::ostream& out, std::string& error) {
  CalendarDateTime instant = *options.start;
  const long double step = static_cast<long double>(options.intervalHours) / 24.0L;
  // The instants run from the first to the last in one direction: both ends
  // must be dates the calendar accepts.
  const long double first = ephemeris::JulianDay(instant);
  const long double last = first + step * static_cast<long double>(options.count - 1);
  if (!InRange(last)) {
    error = "the last instant (" + std::to_string(options.count) + " instants from " + InstantText(instant) +
            ", every " + numtext::RealText(static_cast<long double>(options.intervalHours), 255) +
            " h) lies outside the years -4000 to 8000";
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
  buffer.reserve(kFlushBytes + (1 << 12));
  switch (options.format) {
    case OutputFormat::Csv: buffer += std::string(kCsvHeader) + "\n"; break;
    case OutputFormat::Json: buffer += "[\n"; break;
    case OutputFormat::Table: buffer += TableHeader(); break;
    case OutputFormat::Sheet: buffer += SheetNoteLine(options) + kSheetHeader + "\n"; break;
  }
  InstantValues values{};
  InstantTexts texts;
  const ephemeris::SheetSeconds sheetSeconds = SheetSecondsFor(options);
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
    ComputeInstant(instant, view, values);
    switch (options.format) {
      case OutputFormat::Csv:
        MakeInstantTexts(instant, values, texts);
        AppendCsv(buffer, texts, values, view);
        break;
      case OutputFormat::Json:
        MakeInstantTexts(instant, values, texts);
        AppendJson(buffer, texts, values, view, k == 0);
        break;
      case OutputFormat::Table:
        MakeInstantTexts(instant, values, texts);
        AppendTable(buffer, texts, values, view);
        break;
      case OutputFormat::Sheet: AppendSheet(buffer, instant, values, view, sheetSeconds); break;
    }
    if (buffer.size() >= kFlushBytes) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
      // Output that can no longer be written (a full disk, a closed pipe):
      // the rest is not computed; the caller tells why.
      if (!out) return true;
    }
  }
  if (options.format == OutputFormat::Json) buffer += "\n]\n";
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.flush();
  return true;
}

}  // namespace moons
