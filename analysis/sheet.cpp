#include "analysis/sheet.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "ephemeris/calendar.h"
#include "ephemeris/readingtext.h"

namespace analysis {
namespace {

constexpr std::array<std::string_view, 4> kMoonNames = {"Io", "Europa", "Ganymede", "Callisto"};
constexpr std::array<std::string_view, 4> kMoonColumns = {"io", "europa", "ganymede", "callisto"};

// The largest distance accepted in a moon's cell, Jupiter diameters. The
// field of view spans about 16 diameters either side at the lowest
// magnification; the limit only keeps nonsense out.
constexpr double kMaxCellDiameters = 1000.0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text shown in a message: quoted, cut after 40 characters.
std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 40)) shown += (c == '\n' || c == '\r') ? ' ' : c;
  if (text.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

// Digits only, 1 to maxDigits of them; the value in `value`.
bool ReadDigits(std::string_view text, std::size_t minDigits, std::size_t maxDigits, int& value) {
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The byte length of a valid UTF-8 sequence starting at text[i], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  unsigned int code = 0;
  if ((b & 0xE0) == 0xC0) {
    length = 2;
    code = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3;
    code = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4;
    code = b & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
  static constexpr unsigned int kMinCode[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinCode[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The position (from 0) of the first byte that is not UTF-8, or npos.
std::size_t FirstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

// --- physical lines ---

// Reads a stream line by line in chunks, never holding more than one line
// (and one chunk) of it.
class LineSource {
 public:
  enum class Result { Line, End, TooLong };

  explicit LineSource(std::istream& in) : in_(in) {}

  // The next line without its LF or CRLF. `number` is its line number.
  Result Next(std::string& line) {
    line.clear();
    bool any = false;
    while (true) {
      if (pos_ == length_) {
        if (!Fill()) {
          if (!any) return Result::End;
          break;
        }
      }
      any = true;
      const char* start = buffer_ + pos_;
      const void* found = std::memchr(start, '\n', length_ - pos_);
      const std::size_t take = found ? static_cast<std::size_t>(static_cast<const char*>(found) - start)
                                     : length_ - pos_;
      // One byte more than the limit may be the CR of a CRLF.
      if (line.size() + take > kMaxLineBytes + 1) {
        ++number_;
        return Result::TooLong;
      }
      line.append(start, take);
      pos_ += take;
      if (found) {
        ++pos_;
        break;
      }
    }
    ++number_;
    // CRLF or LF; stray CRs before the break go too, so no text read ever
    // holds a CR before a line break (which the writer could not give back).
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineBytes) return Result::TooLong;
    return Result::Line;
  }

  int number() const { return number_; }

 private:
  bool Fill() {
    if (!in_) return false;
    in_.read(buffer_, sizeof buffer_);
    length_ = static_cast<std::size_t>(in_.gcount());
    pos_ = 0;
    return length_ > 0;
  }

  std::istream& in_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  int number_ = 0;
};

// --- records: one or more lines, quoted fields may hold line breaks ---

struct Field {
  std::string text;
  int line = 0;         // line the field begins on
  bool quoted = false;
};

struct Record {
  std::vector<Field> fields;
  int line = 0;               // first line of the record
  std::string raw;            // the record's lines joined by LF (kept for notes)
};

// Splits the lines of a record into fields. `separators` holds the field
// separators (both candidates before the header decides the dialect).
// Returns false while a quoted field is still open at the end of `line`;
// the caller then feeds the next line. A stray character after a closing
// quote is refused through `stray` (its field index) unless `lenient`.
class RecordParser {
 public:
  RecordParser(std::string_view separators, bool lenient) : separators_(separators), lenient_(lenient) {}

  void Start(Record& record, int lineNumber) {
    record_ = &record;
    record.fields.clear();
    record.raw.clear();
    record.line = lineNumber;
    inQuotes_ = false;
    afterQuote_ = false;
    BeginField(lineNumber);
  }

  // Feeds one line; true when the record is complete.
  bool Feed(std::string_view line, int lineNumber) {
    if (lineNumber != record_->line) {
      record_->raw += '\n';
      if (inQuotes_) Current().text += '\n';
    }
    record_->raw.append(line);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      Field& field = Current();
      if (inQuotes_) {
        if (c == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field.text += '"';
            ++i;
          } else {
            inQuotes_ = false;
            afterQuote_ = true;
          }
        } else {
          field.text += c;
        }
        continue;
      }
      if (separators_.find(c) != std::string_view::npos) {
        BeginField(lineNumber);
        continue;
      }
      if (afterQuote_) {
        if (IsBlank(c)) continue;
        if (!lenient_ && strayField_ < 0) strayField_ = static_cast<int>(record_->fields.size());
        field.text += c;
        continue;
      }
      if (c == '"' && fieldEmpty_) {
        inQuotes_ = true;
        field.quoted = true;
        fieldEmpty_ = false;
        quoteLine_ = lineNumber;
        quoteField_ = static_cast<int>(record_->fields.size());
        continue;
      }
      fieldEmpty_ = false;
      field.text += c;
    }
    return !inQuotes_;
  }

  bool InQuotes() const { return inQuotes_; }
  int QuoteLine() const { return quoteLine_; }
  int QuoteField() const { return quoteField_; }
  // The field (from 1) holding a character after its closing quote, or -1.
  int StrayField() const { return strayField_; }

 private:
  Field& Current() { return record_->fields.back(); }
  void BeginField(int lineNumber) {
    record_->fields.push_back(Field{{}, lineNumber, false});
    fieldEmpty_ = true;
    afterQuote_ = false;
  }

  std::string_view separators_;
  bool lenient_;
  Record* record_ = nullptr;
  bool inQuotes_ = false;
  bool afterQuote_ = false;
  bool fieldEmpty_ = true;
  int quoteLine_ = 0;
  int quoteField_ = 0;
  int strayField_ = -1;
};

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
    if (lowerName == kMoonColumns[MoonIndex(m)]) {
      moon = m;
      return ColumnKind::Moon;
    }
  return ColumnKind::Other;
}

bool AllFieldsEmpty(const Record& record) {
  for (const Field& f : record.fields)
    if (!Trimmed(f.text).empty() || f.quoted) return false;
  return true;
}

// A record's raw lines (joined by LF) split again into fields by one
// separator, once the header has told the dialect.
Record SplitRaw(const std::string& raw, int firstLine, char separator) {
  Record record;
  const std::string seps(1, separator);
  RecordParser parser(seps, true);
  parser.Start(record, firstLine);
  std::size_t start = 0;
  int line = firstLine;
  while (true) {
    const std::size_t end = raw.find('\n', start);
    parser.Feed(std::string_view(raw).substr(start, end == std::string::npos ? std::string::npos : end - start),
                line);
    if (end == std::string::npos) break;
    start = end + 1;
    ++line;
  }
  return record;
}

// The note text of a record: its fields unquoted, trailing empty fields
// dropped, joined by the separator.
std::string NoteText(const std::string& raw, int firstLine, char separator) {
  Record record = SplitRaw(raw, firstLine, separator);
  std::vector<Field>& fields = record.fields;
  while (fields.size() > 1 && fields.back().text.empty()) fields.pop_back();
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += separator;
    text += fields[i].text;
  }
  return text;
}

// The separator of the dialect: the first comma or semicolon of the header
// outside quotes; a comma when there is neither.
char DialectSeparator(std::string_view header) {
  bool inQuotes = false;
  for (char c : header) {
    if (c == '"') inQuotes = !inQuotes;
    else if (!inQuotes && (c == ',' || c == ';')) return c;
  }
  return ',';
}

// A quoted cell when it needs quotes in the comma dialect. Header names are
// quoted for a semicolon too, which would otherwise decide the dialect.
std::string CsvCell(std::string_view text, bool headerName = false) {
  if (text.find_first_of(headerName ? ",;\"\r\n" : ",\"\r\n") == std::string_view::npos &&
      text.compare(0, 3, "\xEF\xBB\xBF") != 0)
    return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The reader's state for one sheet.
class SheetReader {
 public:
  SheetReader(std::istream& in, const std::string& fileName) : lines_(in), fileName_(fileName) {}

  SheetReadResult Read() {
    SheetReadResult result;
    if (!ReadHeader() || !ReadRows()) {
      result.error = error_;
      return result;
    }
    result.sheet = std::move(sheet_);
    return result;
  }

 private:
  bool Fail(int line, const std::string& column, int field, const std::string& message) {
    error_ = SheetError{fileName_, line, column, field, message};
    return false;
  }

  // The next physical line, checked for length and encoding.
  enum class Got { Line, End, Error };
  Got NextLine(std::string& line) {
    switch (lines_.Next(line)) {
      case LineSource::Result::End: return Got::End;
      case LineSource::Result::TooLong:
        Fail(lines_.number(), "", 0,
             "the line is longer than 1 MiB (" + std::to_string(kMaxLineBytes) + " bytes); a sheet's lines are short");
        return Got::Error;
      case LineSource::Result::Line: break;
    }
    if (lines_.number() == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::size_t bad = FirstNonUtf8(line);
    if (bad != std::string::npos) {
      Fail(lines_.number(), "", 0,
           "the text is not UTF-8 (byte " + std::to_string(bad + 1) + " of the line); save the sheet as UTF-8");
      return Got::Error;
    }
    return Got::Line;
  }

  // One record with the given separators; false at the end of the input
  // (`end` set) or on an error.
  bool NextRecord(Record& record, std::string_view separators, bool lenient, bool& end) {
    end = false;
    std::string line;
    const Got got = NextLine(line);
    if (got == Got::End) {
      end = true;
      return false;
    }
    if (got == Got::Error) return false;
    RecordParser parser(separators, lenient);
    parser.Start(record, lines_.number());
    std::size_t recordBytes = line.size();
    while (!parser.Feed(line, lines_.number())) {
      const Got more = NextLine(line);
      if (more == Got::Error) return false;
      recordBytes += line.size() + 1;
      if (more == Got::End || recordBytes > kMaxLineBytes) {
        const std::size_t field = static_cast<std::size_t>(parser.QuoteField());
        return Fail(parser.QuoteLine(), ColumnName(field), static_cast<int>(field),
                    more == Got::End ? "the quotes opened here are never closed"
                                     : "the quotes opened here are not closed within 1 MiB");
      }
    }
    if (parser.StrayField() > 0) strayField_ = parser.StrayField();
    return true;
  }

  std::string ColumnName(std::size_t field) const {
    return field >= 1 && field <= columns_.size() ? columns_[field - 1].name : std::string();
  }

  bool ReadHeader() {
    // Notes until the first other line; their text is split once the header
    // has told the dialect.
    std::vector<std::pair<std::string, int>> rawNotes;
    Record record;
    while (true) {
      bool end = false;
      if (!NextRecord(record, ",;", true, end)) {
        if (!end) return false;
        return Fail(std::max(1, lines_.number()), "", 0,
                    "the sheet has no header line; expected date,time_ut,io,europa,ganymede,callisto,sky,note");
      }
      if (AllFieldsEmpty(record)) continue;
      const std::string first(Trimmed(record.fields.front().text));
      if (!first.empty() && first.front() == '#') {
        rawNotes.emplace_back(record.raw, record.line);
        continue;
      }
      break;
    }
    separator_ = DialectSeparator(record.raw);
    decimalComma_ = separator_ == ';';
    const int headerLine = record.line;
    // The header's fields with the dialect's separator.
    Record header = SplitRaw(record.raw, headerLine, separator_);
    std::vector<Field>& fields = header.fields;
    // A spreadsheet pads the header with empty fields.
    while (!fields.empty() && Trimmed(fields.back().text).empty()) fields.pop_back();
    bool anyKnown = false, hasDate = false, hasTime = false, hasMoon = false;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      Column column;
      column.name = std::string(Trimmed(fields[i].text));
      const std::string lower = Lower(column.name);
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
                  "readings, found " + Shown(record.raw));
    if (!hasDate) return Fail(headerLine, "date", 0, "the header has no date column; date and time_ut are required");
    if (!hasTime)
      return Fail(headerLine, "time_ut", 0, "the header has no time_ut column; date and time_ut are required");
    if (!hasMoon)
      return Fail(headerLine, "", 0,
                  "the header names no moon; expected at least one of io, europa, ganymede, callisto");
    for (const auto& [raw, line] : rawNotes) sheet_.notes.push_back(NoteText(raw, line, separator_));
    for (const Column& c : columns_) sheet_.columns.push_back(c.name);
    return true;
  }

  bool ReadRows() {
    const std::string seps(1, separator_);
    // The instants read so far, by Julian Day at 0 h and second of the day.
    std::map<std::pair<long double, double>, int> instants;
    Record record;
    while (true) {
      bool end = false;
      strayField_ = -1;
      if (!NextRecord(record, seps, false, end)) return end;
      if (AllFieldsEmpty(record)) continue;
      if (strayField_ > 0) {
        const std::size_t f = static_cast<std::size_t>(strayField_);
        return Fail(record.fields[f - 1].line, ColumnName(f), strayField_,
                    "a closing quote must end its field; expected " + seps + " after it");
      }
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
                          Shown(record.fields[first - 1].text));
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
            if (!cell) return Fail(line, column.name, static_cast<int>(i + 1), why);
            reading.moons[MoonIndex(column.moon)] = *cell;
            break;
          }
          case ColumnKind::Sky: {
            const std::optional<Sky> sky = ParseSky(text, &why);
            if (!sky) return Fail(line, column.name, static_cast<int>(i + 1), why);
            reading.sky = *sky;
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

  static int FieldLine(const Record& record, std::size_t field) {
    return field < record.fields.size() ? record.fields[field].line : record.line;
  }

  LineSource lines_;
  std::string fileName_;
  char separator_ = ',';
  bool decimalComma_ = false;
  std::vector<Column> columns_;
  Sheet sheet_;
  SheetError error_;
  int strayField_ = -1;
};

}  // namespace

std::string_view MoonName(Moon moon) { return kMoonNames[MoonIndex(moon)]; }
std::string_view MoonColumn(Moon moon) { return kMoonColumns[MoonIndex(moon)]; }

long double InstantJdExtended(const Instant& instant) {
  ephemeris::CalendarDateTime date{};
  date.year = static_cast<std::int16_t>(instant.year);
  date.month = static_cast<std::int8_t>(instant.month);
  date.day = static_cast<std::int8_t>(instant.day);
  date.time = {static_cast<std::int8_t>(instant.hour), static_cast<std::int8_t>(instant.minute), 0.0f};
  return ephemeris::JulianDay(date) + static_cast<long double>(instant.second) / 86400.0L;
}

double InstantJd(const Instant& instant) { return static_cast<double>(InstantJdExtended(instant)); }

std::string SheetError::Text() const {
  std::string text = file;
  if (line > 0) text += ": line " + std::to_string(line);
  if (!column.empty()) text += ", column " + column;
  else if (field > 0) text += ", field " + std::to_string(field);
  return text + ": " + message;
}

SheetReadResult ReadSheet(std::istream& in, const std::string& fileName) {
  SheetReader reader(in, fileName);
  return reader.Read();
}

SheetReadResult ReadSheetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SheetReadResult result;
    result.error = SheetError{path, 0, "", 0, std::string("cannot open the file: ") + std::strerror(errno)};
    return result;
  }
  SheetReadResult result = ReadSheet(in, path);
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
    out += CsvCell(!start.empty() && start.front() == '#' ? note : "# " + note);
    out += '\n';
  }
  std::vector<std::string> names = sheet.columns;
  if (names.empty()) names.assign(kStandardColumns.begin(), kStandardColumns.end());
  std::vector<Column> columns;
  for (const std::string& name : names) {
    Column column;
    column.name = name;
    column.kind = KindOf(Lower(Trimmed(name)), column.moon);
    columns.push_back(column);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvCell(columns[i].name, true);
  }
  out += '\n';
  for (const Reading& row : sheet.rows) {
    std::size_t extra = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out += ',';
      switch (columns[i].kind) {
        case ColumnKind::Date: out += FormatDate(row.instant); break;
        case ColumnKind::Time: out += FormatTime(row.instant); break;
        case ColumnKind::Moon: out += FormatMoonCell(row.moons[MoonIndex(columns[i].moon)]); break;
        case ColumnKind::Sky: out += FormatSky(row.sky); break;
        case ColumnKind::Note: out += CsvCell(row.note); break;
        case ColumnKind::Other:
          if (extra < row.extra.size()) out += CsvCell(row.extra[extra]);
          ++extra;
          break;
      }
    }
    out += '\n';
  }
  return out;
}

std::optional<MoonCell> ParseMoonCell(std::string_view text, std::string* why, bool decimalComma) {
  const auto refuse = [&](const std::string& reason) -> std::optional<MoonCell> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::string_view cell = Trimmed(text);
  if (cell.empty()) return MoonCell{MoonCell::Kind::Empty, 0.0};
  if (Lower(cell) == "hidden") return MoonCell{MoonCell::Kind::Hidden, 0.0};
  const std::string expected = std::string("expected a distance in Jupiter diameters such as -1.84, 1.84E, 1.84W") +
                               (decimalComma ? " or -1,84" : "") + ", hidden or an empty cell, not " + Shown(cell);
  std::string_view number = cell;
  int sign = 1;
  bool hasSign = false;
  if (number.front() == '-' || number.front() == '+') {
    sign = number.front() == '-' ? -1 : 1;
    hasSign = true;
    number.remove_prefix(1);
  }
  if (!number.empty() && (number.back() == 'E' || number.back() == 'W' || number.back() == 'e' ||
                          number.back() == 'w')) {
    const char letter = number.back();
    number.remove_suffix(1);
    number = Trimmed(number);
    if (hasSign)
      return refuse(std::string("a sign together with a letter: write ") + std::string(number) + letter +
                    " or " + (letter == 'E' || letter == 'e' ? "-" : "") + std::string(number) + ", not " +
                    Shown(cell));
    sign = letter == 'E' || letter == 'e' ? -1 : 1;
  }
  // Digits with one optional decimal point (or comma).
  std::string digits;
  bool point = false, anyDigit = false;
  for (char c : number) {
    if (IsDigit(c)) {
      anyDigit = true;
      digits += c;
    } else if ((c == '.' || (decimalComma && c == ',')) && !point) {
      point = true;
      digits += '.';
    } else {
      return refuse(expected);
    }
  }
  if (!anyDigit || digits.size() > 32) return refuse(expected);
  const double value = std::strtod(digits.c_str(), nullptr);
  if (!(value < kMaxCellDiameters))
    return refuse("a distance of less than 1000 Jupiter diameters expected, not " + Shown(cell));
  return MoonCell{MoonCell::Kind::Number, sign * value};
}

std::string FormatMoonCell(const MoonCell& cell) {
  switch (cell.kind) {
    case MoonCell::Kind::Empty: return "";
    case MoonCell::Kind::Hidden: return "hidden";
    case MoonCell::Kind::Number: break;
  }
  double value = std::round(cell.diameters * 100.0) / 100.0;
  if (value == 0.0) value = 0.0;  // no "-0.00"
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::optional<Instant> ParseDateTime(std::string_view date, std::string_view time, std::string* why,
                                     bool decimalComma) {
  const auto refuse = [&](const std::string& reason) -> std::optional<Instant> {
    if (why) *why = reason;
    return std::nullopt;
  };
  date = Trimmed(date);
  time = Trimmed(time);
  Instant instant;
  // The date: [-]Y..YYYYY-MM-DD.
  {
    const std::string expected = "expected a date YYYY-MM-DD (a minus sign before years before 1), not " + Shown(date);
    if (date.empty()) return refuse("expected a date YYYY-MM-DD, found an empty cell");
    std::string_view rest = date;
    const bool negative = rest.front() == '-';
    if (negative || rest.front() == '+') rest.remove_prefix(1);
    const std::size_t firstDash = rest.find('-');
    if (firstDash == std::string_view::npos) return refuse(expected);
    const std::size_t secondDash = rest.find('-', firstDash + 1);
    if (secondDash == std::string_view::npos) return refuse(expected);
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(rest.substr(0, firstDash), 1, 5, year) ||
        !ReadDigits(rest.substr(firstDash + 1, secondDash - firstDash - 1), 1, 2, month) ||
        !ReadDigits(rest.substr(secondDash + 1), 1, 2, day))
      return refuse(expected);
    if (negative) year = -year;
    if (year < -4000 || year > 8000) return refuse("the year must lie within -4000 and 8000, not " + Shown(date));
    if (month < 1 || month > 12) return refuse("no month " + std::to_string(month) + " in " + Shown(date));
    ephemeris::CalendarDateTime check{};
    check.year = static_cast<std::int16_t>(year);
    check.month = static_cast<std::int8_t>(month);
    check.day = static_cast<std::int8_t>(day);
    if (!ephemeris::IsValidDate(check))
      return refuse("no such date: " + std::string(ephemeris::MonthNames[static_cast<std::size_t>(month - 1)]) + " " +
                    std::to_string(year) + " has no day " + std::to_string(day));
    instant.year = year;
    instant.month = month;
    instant.day = day;
  }
  // The time: H[H]:MM[:SS[.ss]].
  {
    const std::string expected = std::string("expected a time HH:MM, HH:MM:SS or HH:MM:SS.ss") +
                                 (decimalComma ? " (or HH:MM:SS,ss)" : "") + " in UT, not " + Shown(time);
    if (time.empty()) return refuse("expected a time HH:MM, HH:MM:SS or HH:MM:SS.ss in UT, found an empty cell");
    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos) return refuse(expected);
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    if (!ReadDigits(time.substr(0, colon), 1, 2, hour)) return refuse(expected);
    std::string_view rest = time.substr(colon + 1);
    if (!ReadDigits(rest.substr(0, 2), 2, 2, minute)) return refuse(expected);
    rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
    if (!rest.empty()) {
      if (rest.front() != ':') return refuse(expected);
      rest.remove_prefix(1);
      if (!ReadDigits(rest.substr(0, 2), 2, 2, second)) return refuse(expected);
      rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
      if (!rest.empty()) {
        if (!(rest.front() == '.' || (decimalComma && rest.front() == ','))) return refuse(expected);
        rest.remove_prefix(1);
        int fraction = 0;
        if (!ReadDigits(rest, 1, 2, fraction))
          return refuse("expected at most two decimals of a second (HH:MM:SS.ss), not " + Shown(time));
        hundredths = rest.size() == 1 ? fraction * 10 : fraction;
      }
    }
    if (hour > 23 || minute > 59 || second > 59)
      return refuse("the time must lie within 00:00 and 23:59:59.99, not " + Shown(time));
    instant.hour = hour;
    instant.minute = minute;
    instant.second = second + hundredths / 100.0;
  }
  return instant;
}

std::string FormatDate(const Instant& instant) {
  std::string text;
  ephemeris::AppendDateText(text, instant.year, instant.month, instant.day);
  return text;
}

std::string FormatTime(const Instant& instant) {
  long long centi = std::llround(instant.second * 100.0);
  if (centi > 5999) centi = 5999;
  if (centi < 0) centi = 0;
  char text[32];
  if (centi % 100 == 0)
    std::snprintf(text, sizeof text, "%02d:%02d:%02lld", instant.hour, instant.minute, centi / 100);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02lld.%02lld", instant.hour, instant.minute, centi / 100,
                  centi % 100);
  return text;
}

std::optional<Sky> ParseSky(std::string_view text, std::string* why) {
  const std::string sky = Lower(Trimmed(text));
  if (sky.empty() || sky == "clear") return Sky::Clear;
  if (sky == "cloudy") return Sky::Cloudy;
  if (why) *why = "expected clear, cloudy or an empty cell (clear), not " + Shown(Trimmed(text));
  return std::nullopt;
}

std::string_view FormatSky(Sky sky) { return sky == Sky::Cloudy ? "cloudy" : "clear"; }

}  // namespace analysis
