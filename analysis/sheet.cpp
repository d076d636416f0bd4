#include "analysis/sheet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/csv.h"

namespace analysis {
namespace {

// What a header column holds.
enum class ColumnKind { Date, Time, Moon, Sky, Note, Other };

struct Column {
  std::string name;  // as read (trimmed)
  ColumnKind kind = ColumnKind::Other;
  Moon moon = Moon::Io;  // for ColumnKind::Moon
};

ColumnKind KindOf(const std::string& lowerName, Moon& moon) {
  if (lowerName == "date") return ColumnKind::Date;
  if (lowerName == "time_ut") return ColumnKind::Time;
  if (lowerName == "sky") return ColumnKind::Sky;
  if (lowerName == "note") return ColumnKind::Note;
  for (Moon m : kAllMoons)
    if (lowerName == MoonColumn(m)) {
      moon = m;
      return ColumnKind::Moon;
    }
  return ColumnKind::Other;
}

// The optimal string alignment distance of two short texts: insertions,
// deletions, substitutions and swaps of neighbours, one each.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The moon whose column a header name nearly names: the same letters with a
// stray character among them ("Io.", "Io" and a non-breaking space), or, for
// the longer names, one letter wrong, missing, added or two swapped
// ("calisto", "Ganimede").
std::optional<Moon> NearlyAMoon(std::string_view name) {
  std::string letters;
  for (char c : name)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += static_cast<char>(c | 0x20);
  if (letters.empty() || letters.size() > 12) return std::nullopt;
  if (letters == "lo") return Moon::Io;  // a small L for the capital I
  for (Moon moon : kAllMoons) {
    const std::string_view column = MoonColumn(moon);
    if (letters == column || (column.size() >= 5 && EditDistance(letters, column) <= 1)) return moon;
  }
  return std::nullopt;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether two neighbouring fields of a comma-separated row are the two
// halves of one number written with a decimal comma: "-1" and "84", "4" and
// "02W" (whole part up to three digits, the decimals right after the comma).
bool DecimalCommaHalves(const CsvField& whole, const CsvField& decimals) {
  if (whole.quoted || decimals.quoted) return false;
  std::string_view a = Trimmed(whole.text);
  if (!a.empty() && (a.front() == '-' || a.front() == '+')) a.remove_prefix(1);
  if (a.size() > 3 || !AllDigits(a)) return false;
  std::string_view b = decimals.text;
  while (!b.empty() && IsBlank(b.back())) b.remove_suffix(1);
  if (!b.empty() && (b.back() == 'E' || b.back() == 'W' || b.back() == 'e' || b.back() == 'w')) {
    b.remove_suffix(1);
    while (!b.empty() && IsBlank(b.back())) b.remove_suffix(1);
  }
  return AllDigits(b);
}

// A header name as a message shows it: as it is when it is plain, quoted otherwise.
std::string ShownName(std::string_view name) {
  for (char c : name)
    if (c <= ' ' || c > '~' || c == '"') return ShownText(name);
  return std::string(name);
}

// The note text of a record: its fields unquoted, trailing empty fields
// dropped, joined by the separator.
std::string NoteText(const std::string& raw, int firstLine, char separator) {
  CsvRecord record = SplitRecord(raw, firstLine, separator);
  std::vector<CsvField>& fields = record.fields;
  while (fields.size() > 1 && fields.back().text.empty()) fields.pop_back();
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += separator;
    text += fields[i].text;
  }
  return text;
}

// The reader's state for one sheet.
class SheetReader {
 public:
  SheetReader(std::istream& in, const std::string& fileName, ReadMode mode)
      : csv_(in), fileName_(fileName), mode_(mode) {}

  SheetReadResult Read() {
    SheetReadResult result;
    if (!ReadHeader() || !ReadRows()) {
      result.error = error_;
      return result;
    }
    result.sheet = std::move(sheet_);
    result.layout = std::move(layout_);
    result.warnings = std::move(warnings_);
    result.layout.separator = separator_;
    return result;
  }

 private:
  bool Fail(int line, const std::string& column, int field, const std::string& message) {
    error_ = SheetError{fileName_, line, column, field, message};
    return false;
  }

  // A cell that does not read: refuses the sheet in the strict mode; in the
  // tolerant one it is kept as written and the read goes on.
  bool Refuse(int line, const Column& column, std::size_t field, const std::string& text, const std::string& why) {
    if (mode_ == ReadMode::Strict) return Fail(line, column.name, static_cast<int>(field + 1), why);
    sheet_.refused.push_back(RefusedCell{static_cast<int>(sheet_.rows.size()), line, column.name, text, why});
    return true;
  }

  // One record with the given separators; false at the end of the input
  // (`end` set) or on an error. Each record read is entered in the layout.
  bool NextRecord(CsvRecord& record, std::string_view separators, bool lenient, bool& end) {
    end = false;
    switch (csv_.Next(record, separators, lenient)) {
      case CsvReader::Result::End:
        end = true;
        layout_.byteOrderMark = csv_.byteOrderMark();
        layout_.lastLineEnds = csv_.lastLineEnds();
        return false;
      case CsvReader::Result::Error: {
        const CsvError& e = csv_.error();
        const std::size_t field = static_cast<std::size_t>(e.field);
        return Fail(e.line, ColumnName(field), e.field, e.message);
      }
      case CsvReader::Result::Record: break;
    }
    layout_.records.push_back(SheetRecord{SheetRecord::Role::Blank, -1, record.line, record.bytes, record.lineEnd});
    return true;
  }

  // The role of the record last entered in the layout.
  void Enter(SheetRecord::Role role, int index = -1) {
    layout_.records.back().role = role;
    layout_.records.back().index = index;
  }

  std::string ColumnName(std::size_t field) const {
    return field >= 1 && field <= columns_.size() ? columns_[field - 1].name : std::string();
  }

  bool ReadHeader() {
    // Notes until the first other line; their text is split once the header
    // has told the dialect.
    std::vector<std::pair<std::string, int>> rawNotes;
    CsvRecord record;
    while (true) {
      bool end = false;
      if (!NextRecord(record, ",;", true, end)) {
        if (!end) return false;
        return Fail(std::max(1, csv_.line()), "", 0,
                    "the sheet has no header line; expected date,time_ut,io,europa,ganymede,callisto,sky,note");
      }
      if (IsBlankRecord(record)) continue;
      const std::string first(Trimmed(record.fields.front().text));
      if (!first.empty() && first.front() == '#') {
        Enter(SheetRecord::Role::Note, static_cast<int>(rawNotes.size()));
        rawNotes.emplace_back(record.raw, record.line);
        continue;
      }
      Enter(SheetRecord::Role::Header);
      break;
    }
    separator_ = DialectSeparator(record.raw);
    decimalComma_ = separator_ == ';';
    const int headerLine = record.line;
    // The header's fields with the dialect's separator.
    CsvRecord header = SplitRecord(record.raw, headerLine, separator_);
    std::vector<CsvField>& fields = header.fields;
    headerFields_ = fields.size();
    // A spreadsheet pads the header with empty fields.
    while (!fields.empty() && Trimmed(fields.back().text).empty()) fields.pop_back();
    bool anyKnown = false, hasDate = false, hasTime = false, hasMoon = false;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      Column column;
      column.name = std::string(Trimmed(fields[i].text));
      const std::string lower = AsciiLower(column.name);
      column.kind = KindOf(lower, column.moon);
      if (column.kind != ColumnKind::Other) {
        anyKnown = true;
        const auto [it, inserted] = seen.emplace(lower, i);
        if (!inserted)
          return Fail(headerLine, column.name, static_cast<int>(i + 1),
                      "the header names the column " + column.name + " twice (also field " +
                          std::to_string(it->second + 1) + ")");
      }
      hasDate |= column.kind == ColumnKind::Date;
      hasTime |= column.kind == ColumnKind::Time;
      hasMoon |= column.kind == ColumnKind::Moon;
      columns_.push_back(column);
    }
    if (!anyKnown)
      return Fail(headerLine, "", 1,
                  "expected the header line date,time_ut,io,europa,ganymede,callisto,sky,note before the "
                  "readings, found " + ShownText(record.raw));
    if (!hasDate) return Fail(headerLine, "date", 0, "the header has no date column; date and time_ut are required");
    if (!hasTime)
      return Fail(headerLine, "time_ut", 0, "the header has no time_ut column; date and time_ut are required");
    // A name nearly a moon's keeps that moon's readings from every fit
    // without a word; it is read as another column, with a warning.
    for (const Column& column : columns_) {
      if (column.kind != ColumnKind::Other) continue;
      const std::optional<Moon> moon = NearlyAMoon(column.name);
      if (!moon || seen.count(std::string(MoonColumn(*moon)))) continue;
      warnings_.push_back(SheetWarning{headerLine, column.name,
                                       "column " + ShownName(column.name) + ": did you mean " +
                                           std::string(MoonColumn(*moon)) + "?"});
    }
    if (!hasMoon)
      return Fail(headerLine, "", 0,
                  "the header names no moon; expected at least one of io, europa, ganymede, callisto" +
                      (warnings_.empty() ? std::string() : " (" + warnings_.front().message + ")"));
    for (const auto& [raw, line] : rawNotes) sheet_.notes.push_back(NoteText(raw, line, separator_));
    for (const Column& c : columns_) sheet_.columns.push_back(c.name);
    return true;
  }

  bool ReadRows() {
    const std::string seps(1, separator_);
    // The instants read so far, by Julian Day at 0 h and second of the day.
    std::map<std::pair<long double, double>, int> instants;
    CsvRecord record;
    while (true) {
      bool end = false;
      if (!NextRecord(record, seps, false, end)) return end;
      if (IsBlankRecord(record)) continue;
      Enter(SheetRecord::Role::Row, static_cast<int>(sheet_.rows.size()));
      if (record.strayField > 0) {
        const std::size_t f = static_cast<std::size_t>(record.strayField);
        return Fail(record.fields[f - 1].line, ColumnName(f), record.strayField,
                    "a closing quote must end its field; expected " + seps + " after it");
      }
      if (separator_ == ',' && !CheckDecimalComma(record)) return false;
      Reading reading;
      reading.line = record.line;
      std::string_view dateText, timeText;
      std::size_t dateField = 0, timeField = 0;
      for (std::size_t i = record.fields.size(); i > columns_.size(); --i) {
        if (!Trimmed(record.fields[i - 1].text).empty()) {
          // Report the first extra field that holds something.
          std::size_t first = columns_.size() + 1;
          while (Trimmed(record.fields[first - 1].text).empty()) ++first;
          return Fail(record.fields[first - 1].line, "", static_cast<int>(first),
                      "the row has more fields than the header's " + std::to_string(columns_.size()) +
                          " columns; field " + std::to_string(first) + " holds " +
                          ShownText(record.fields[first - 1].text));
        }
      }
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        const bool present = i < record.fields.size();
        const std::string empty;
        const std::string& text = present ? record.fields[i].text : empty;
        const int line = present ? record.fields[i].line : record.line;
        std::string why;
        switch (column.kind) {
          case ColumnKind::Date:
            dateText = Trimmed(text);
            dateField = i;
            break;
          case ColumnKind::Time:
            timeText = Trimmed(text);
            timeField = i;
            break;
          case ColumnKind::Moon: {
            const std::optional<MoonCell> cell = ParseMoonCell(text, &why, decimalComma_);
            if (cell) reading.moons[MoonIndex(column.moon)] = *cell;
            else if (!Refuse(line, column, i, text, why)) return false;
            break;
          }
          case ColumnKind::Sky: {
            const std::optional<Sky> sky = ParseSky(text, &why);
            if (sky) reading.sky = *sky;
            else if (!Refuse(line, column, i, text, why)) return false;
            break;
          }
          case ColumnKind::Note: reading.note = text; break;
          case ColumnKind::Other: reading.extra.push_back(text); break;
        }
      }
      std::string why;
      const std::optional<Instant> date = ParseDateTime(dateText, "00:00", &why, decimalComma_);
      if (!date)
        return Fail(FieldLine(record, dateField), columns_[dateField].name, static_cast<int>(dateField + 1), why);
      const std::optional<Instant> instant = ParseDateTime(dateText, timeText, &why, decimalComma_);
      if (!instant)
        return Fail(FieldLine(record, timeField), columns_[timeField].name, static_cast<int>(timeField + 1), why);
      reading.instant = *instant;
      Instant midnight = *instant;
      midnight.hour = midnight.minute = 0;
      midnight.second = 0.0;
      const std::pair<long double, double> key{InstantJdExtended(midnight),
                                               instant->hour * 3600.0 + instant->minute * 60.0 + instant->second};
      const auto [it, inserted] = instants.emplace(key, record.line);
      if (!inserted)
        return Fail(FieldLine(record, timeField), columns_[timeField].name, static_cast<int>(timeField + 1),
                    "the same instant as line " + std::to_string(it->second) + " (" + FormatDate(*instant) + " " +
                        FormatTime(*instant) + " UT); each instant may have one row");
      sheet_.rows.push_back(std::move(reading));
    }
  }

  // A decimal comma in a comma-separated row splits a reading into two
  // cells and shifts the rest of the row by one, which a spare last field
  // may take without a word. A row with such halves in a moon's column is
  // refused when it only reads that way: it has more fields than the header
  // line (a spreadsheet pads every row to the header's width, so whole
  // numbers side by side in a padded sheet are still readings), an extra
  // field holds something, or a moon or sky cell from there on does not read.
  bool CheckDecimalComma(const CsvRecord& record) {
    const std::vector<CsvField>& fields = record.fields;
    for (std::size_t i = 0; i + 1 < fields.size() && i < columns_.size(); ++i) {
      if (columns_[i].kind != ColumnKind::Moon || !DecimalCommaHalves(fields[i], fields[i + 1])) continue;
      bool shifted = fields.size() > headerFields_;
      for (std::size_t j = columns_.size(); j < fields.size() && !shifted; ++j)
        shifted = !Trimmed(fields[j].text).empty();
      for (std::size_t j = i; j < columns_.size() && j < fields.size() && !shifted; ++j) {
        if (columns_[j].kind == ColumnKind::Moon) shifted = !ParseMoonCell(fields[j].text);
        else if (columns_[j].kind == ColumnKind::Sky) shifted = !ParseSky(fields[j].text);
      }
      if (!shifted) return true;
      const std::string whole(Trimmed(fields[i].text)), decimals(Trimmed(fields[i + 1].text));
      return Fail(fields[i].line, columns_[i].name, static_cast<int>(i + 1),
                  "a decimal comma: " + ShownText(whole + "," + decimals) +
                      " splits into two cells in a sheet with commas between its fields, and the rest of the "
                      "row moves one column on; write it with a decimal point (" + whole + "." + decimals +
                      "), or save the sheet with semicolons between the fields");
    }
    return true;
  }

  static int FieldLine(const CsvRecord& record, std::size_t field) {
    return field < record.fields.size() ? record.fields[field].line : record.line;
  }

  CsvReader csv_;
  SheetLayout layout_;
  std::string fileName_;
  ReadMode mode_ = ReadMode::Strict;
  std::vector<SheetWarning> warnings_;
  char separator_ = ',';
  std::size_t headerFields_ = 0;  // the header line's fields, the padding included
  bool decimalComma_ = false;
  std::vector<Column> columns_;
  Sheet sheet_;
  SheetError error_;
};

}  // namespace

std::string SheetError::Text() const {
  std::string text = file;
  if (line > 0) text += ": line " + std::to_string(line);
  if (!column.empty()) text += ", column " + column;
  else if (field > 0) text += ", field " + std::to_string(field);
  return text + ": " + message;
}

std::string RefusedCellText(const std::string& fileName, const RefusedCell& cell) {
  return SheetError{fileName, cell.line, cell.column, 0, cell.message}.Text();
}

SheetReadResult ReadSheet(std::istream& in, const std::string& fileName, ReadMode mode) {
  SheetReader reader(in, fileName, mode);
  return reader.Read();
}

SheetReadResult ReadSheetFile(const std::string& path, ReadMode mode) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SheetReadResult result;
    result.error = SheetError{path, 0, "", 0, std::string("cannot open the file: ") + std::strerror(errno)};
    return result;
  }
  SheetReadResult result = ReadSheet(in, path, mode);
  if (result.sheet && in.bad()) {
    result.sheet.reset();
    result.error = SheetError{path, 0, "", 0, "the file could not be read to its end"};
  }
  return result;
}

void WriteSheet(const Sheet& sheet, std::ostream& out) {
  const std::string text = SheetText(sheet);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string SheetText(const Sheet& sheet) {
  std::string out;
  for (const std::string& note : sheet.notes) {
    // A note must begin with # to be read back as one.
    const std::string_view start = Trimmed(note);
    out += QuotedField(!start.empty() && start.front() == '#' ? note : "# " + note, ",");
    out += '\n';
  }
  std::vector<std::string> names = sheet.columns;
  if (names.empty()) names.assign(kStandardColumns.begin(), kStandardColumns.end());
  std::vector<Column> columns;
  for (const std::string& name : names) {
    Column column;
    column.name = name;
    column.kind = KindOf(AsciiLower(Trimmed(name)), column.moon);
    columns.push_back(column);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    // Header names are quoted for a semicolon too, which would otherwise
    // decide the dialect.
    out += QuotedField(columns[i].name, ",;");
  }
  out += '\n';
  // The refused cells by row and column, written back as they were.
  std::map<std::pair<int, std::string>, const std::string*> refused;
  for (const RefusedCell& cell : sheet.refused)
    refused.emplace(std::pair{cell.row, AsciiLower(Trimmed(cell.column))}, &cell.text);
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const Reading& row = sheet.rows[r];
    std::size_t extra = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += ',';
      if (!refused.empty() && columns[i].kind != ColumnKind::Other) {
        const auto it = refused.find({static_cast<int>(r), AsciiLower(Trimmed(columns[i].name))});
        if (it != refused.end()) {
          out += QuotedField(*it->second, ",");
          continue;
        }
      }
      switch (columns[i].kind) {
        case ColumnKind::Date: out += FormatDate(row.instant); break;
        case ColumnKind::Time: out += FormatTime(row.instant); break;
        case ColumnKind::Moon: out += FormatMoonCell(row.moons[MoonIndex(columns[i].moon)]); break;
        case ColumnKind::Sky: out += FormatSky(row.sky); break;
        case ColumnKind::Note: out += QuotedField(row.note, ","); break;
        case ColumnKind::Other:
          if (extra < row.extra.size()) out += QuotedField(row.extra[extra], ",");
          ++extra;
          break;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace analysis
