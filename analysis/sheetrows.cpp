/*
 * Compares, creates, edits and numbers sheet rows for editing code that owns the data. No state is
 * kept between calls: functions work on the rows, notes and column names passed in. Typed text
 * goes through the sheet's parsers before it reaches a row, while header lookups share one
 * trimmed, lower-case comparison. Line numbers are derived from the notes and rows as they stand,
 * so they go stale after an edit until NumberWrittenLines runs again.
 */
#include "analysis/sheetrows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/instants.h"

namespace analysis {

bool SameReading(const Reading& a, const Reading& b) {
  if (InstantKey(a.instant) != InstantKey(b.instant) || a.sky != b.sky || a.note != b.note || a.extra != b.extra)
    return false;
  for (std::size_t m = 0; m < a.moons.size(); ++m) {
    const MoonCell& x = a.moons[m];
    const MoonCell& y = b.moons[m];
    // Distances count only between two Number cells; a value left in a cell of another kind makes
    // no difference.
    if (x.kind != y.kind || (x.kind == MoonCell::Kind::Number && x.diameters != y.diameters)) return false;
  }
  return true;
}

Reading EmptyReading(const Instant& instant) {
  Reading r{};
  r.line = 0;
  r.instant = instant;
  r.sky = Sky::Clear;
  return r;
}

// `rows` must not be empty, since back() is read unchecked.
Instant InstantAfter(const std::vector<Reading>& rows) {
  std::int64_t spacingMs = std::llround(kDefaultRowSpacingSeconds * 1000.0);
  const std::int64_t last = InstantKey(rows.back().instant);
  if (rows.size() >= 2) {
    const std::int64_t step = last - InstantKey(rows[rows.size() - 2].instant);
    // Two last rows at the same instant, or out of order, keep the one-day default, so the result
    // is later than the last row. Rows at 21:00 and 22:00 give a step of 3600000 ms and a new row
    // at 23:00.
    if (step > 0) spacingMs = step;
  }
  return InstantOfKey(last + spacingMs);
}

bool TypeIntoCell(Reading& reading, CellKind kind, Moon moon, std::string_view text, std::string* why) {
  const auto refuse = [&](std::string because) {
    if (why) *why = std::move(because);
    return false;
  };
  std::string reason;
  switch (kind) {
    case CellKind::Date:
    case CellKind::Time: {
      if (Trimmed(text).empty())
        return refuse(kind == CellKind::Date ? "a reading needs its date" : "a reading needs its time");
      // The half not being edited is written out as text and parsed again with the typed half, so
      // the pair is checked together.
      const std::string date = kind == CellKind::Date ? std::string(text) : FormatDate(reading.instant);
      const std::string time = kind == CellKind::Time ? std::string(text) : FormatTime(reading.instant);
      const std::optional<Instant> instant = ParseDateTime(date, time, &reason);
      if (!instant) return refuse(reason);
      reading.instant = *instant;
      return true;
    }
    case CellKind::Sky: {
      const std::optional<Sky> sky = ParseSky(text, &reason);
      if (!sky) return refuse(reason);
      reading.sky = *sky;
      return true;
    }
    case CellKind::Note: reading.note = std::string(text); return true;
    case CellKind::Moon: {
      const std::optional<MoonCell> cell = ParseMoonCell(text, &reason);
      if (!cell) return refuse(reason);
      reading.moons[MoonIndex(moon)] = *cell;
      return true;
    }
  }
  return false;
}

bool HasColumn(const std::vector<std::string>& columns, std::string_view name) {
  if (columns.empty()) return true;
  const std::string wanted = AsciiLower(Trimmed(name));
  for (const std::string& c : columns)
    if (AsciiLower(Trimmed(c)) == wanted) return true;
  return false;
}

bool IsKnownColumn(std::string_view name) {
  const std::string lower = AsciiLower(Trimmed(name));
  return std::find(kStandardColumns.begin(), kStandardColumns.end(), lower) != kStandardColumns.end();
}

std::size_t ExtraColumnCount(const std::vector<std::string>& columns) {
  return static_cast<std::size_t>(
      std::count_if(columns.begin(), columns.end(), [](const std::string& c) { return !IsKnownColumn(c); }));
}

std::vector<std::string> ColumnsFor(std::vector<std::string> columns, const std::vector<Reading>& rows, bool* added) {
  bool any = false;
  // Looks in the growing `columns`, so a name needed by several rows is added once; an empty
  // header gains nothing because HasColumn accepts every name.
  auto need = [&](std::string_view name) {
    if (!HasColumn(columns, name)) {
      columns.emplace_back(name);
      any = true;
    }
  };
  for (const Reading& r : rows) {
    for (Moon moon : kAllMoons)
      if (r.moons[MoonIndex(moon)].kind != MoonCell::Kind::Empty) need(MoonColumn(moon));
    if (r.sky != Sky::Clear) need("sky");
    if (!r.note.empty()) need("note");
  }
  if (added) *added = any;
  return columns;
}

void NumberWrittenLines(const std::vector<std::string>& notes, std::vector<Reading>& rows) {
  auto breaks = [](const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); };
  // With two one-line notes, `line` goes from 1 to 3, the header's line, and the first row gets 4.
  int line = 1;
  for (const std::string& note : notes) line += 1 + breaks(note);
  ++line;  // the header
  for (Reading& r : rows) {
    r.line = line;
    // Added after the row has its number, so breaks inside its cells move only the rows below.
    line += 1 + breaks(r.note);
    for (const std::string& e : r.extra) line += breaks(e);
  }
}

}  // namespace analysis
