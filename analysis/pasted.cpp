/*
 * Recognises and reads text taken from the clipboard, either as a tab-separated block of cells or
 * as view lines of date, time, name and value. Both paths cut the text with SplitLines first. For
 * view lines, MatchViewLine walks a Scanner once from left to right and checks the shape alone;
 * ParseViewLine then hands the matched fields to the parsers that judge their values. The line and
 * field views point into the caller's text, which must outlive them, whereas the block's cells are
 * strings of their own.
 */
#include "analysis/pasted.h"

#include "analysis/csv.h"

namespace analysis {
namespace {

// Blanks as the view's lines may hold them around their fields.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Spaceless(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A view line's four fields, each trimmed; false when it has not the shape.
// The fields are matched from the left, greedily: a time's decimal comma
// ("00:00:30,5") is read as part of the time.
struct ViewFields {
  std::string_view date, time, name, value;
};

// A cursor over one line that only moves forward. A failed Digits keeps what it consumed, so a
// caller that wants to try something and go back must work on a copy.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  std::size_t at() const { return i_; }
  bool AtEnd() const { return i_ == text_.size(); }
  void SkipSpaces() {
    while (i_ < text_.size() && IsSpace(text_[i_])) ++i_;
  }
  bool Take(char c) {
    if (i_ < text_.size() && text_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // From minCount to maxCount digits (maxCount 0: any number).
  bool Digits(std::size_t minCount, std::size_t maxCount) {
    // Stopping at maxCount is not itself a failure: in "19921-1-1" four digits are taken, and the
    // following Take('-') then fails on the fifth.
    std::size_t n = 0;
    while (i_ < text_.size() && IsDigit(text_[i_]) && (maxCount == 0 || n < maxCount)) ++i_, ++n;
    return n >= minCount;
  }
  std::size_t Letters() {
    std::size_t n = 0;
    while (i_ < text_.size() && IsLetter(text_[i_])) ++i_, ++n;
    return n;
  }
  std::size_t Value() {
    std::size_t n = 0;
    while (i_ < text_.size() && text_[i_] != ',' && !IsSpace(text_[i_])) ++i_, ++n;
    return n;
  }
  // A digit follows.
  bool DigitNext() const { return i_ < text_.size() && IsDigit(text_[i_]); }
  std::string_view From(std::size_t start) const { return text_.substr(start, i_ - start); }

 private:
  std::string_view text_;
  std::size_t i_ = 0;
};

bool MatchViewLine(std::string_view line, ViewFields& fields) {
  Scanner s(line);
  s.SkipSpaces();
  std::size_t start = s.at();
  // The result is ignored because the minus sign before the year is optional.
  s.Take('-');
  if (!s.Digits(1, 4) || !s.Take('-') || !s.Digits(1, 2) || !s.Take('-') || !s.Digits(1, 2)) return false;
  fields.date = s.From(start);
  s.SkipSpaces();
  if (!s.Take(',')) return false;
  s.SkipSpaces();
  start = s.at();
  if (!s.Digits(1, 2) || !s.Take(':') || !s.Digits(2, 2)) return false;
  if (s.Take(':')) {
    if (!s.Digits(2, 2)) return false;
    // A fraction of a second, after a point or a comma followed by digits.
    Scanner ahead = s;
    // The copy looks past the separator before anything is committed. In "00:00:30,5,Io,1" the
    // comma is followed by a digit and joins the time; in "00:00:30,Io,1" it is not, so s stays in
    // front of the comma and the next Take(',') finds it.
    if ((ahead.Take('.') || ahead.Take(',')) && ahead.DigitNext()) {
      ahead.Digits(1, 0);
      s = ahead;
    }
  }
  fields.time = s.From(start);
  s.SkipSpaces();
  if (!s.Take(',')) return false;
  s.SkipSpaces();
  start = s.at();
  // The count is ignored since a line may name no moon; the field is then empty.
  s.Letters();
  fields.name = s.From(start);
  s.SkipSpaces();
  if (!s.Take(',')) return false;
  s.SkipSpaces();
  start = s.at();
  if (s.Value() == 0) return false;
  fields.value = s.From(start);
  s.SkipSpaces();
  // Anything left over, such as a fifth field, refuses the line.
  return s.AtEnd();
}

bool SameLetters(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

}  // namespace

// For "a\r\n\nb" this gives "a", "" and "b": blank lines inside the text are kept, and CRLF counts
// as one break.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::vector<std::string>> SplitPastedBlock(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string_view> lines = SplitLines(text);
  FieldSplitter splitter("\t", true);
  CsvRecord record;
  for (std::size_t i = 0; i < lines.size();) {
    const int first = static_cast<int>(i) + 1;
    // Lines are numbered from 1 here, while i counts from 0.
    splitter.Start(record, first);
    // A quoted cell left open takes the following lines, to the end.
    while (!splitter.Feed(lines[i], static_cast<int>(i) + 1) && i + 1 < lines.size()) ++i;
    ++i;
    std::vector<std::string> cells;
    for (CsvField& field : record.fields) cells.push_back(std::move(field.text));
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::string PastedBlockCell(std::string_view text) { return QuotedField(text, "\t"); }

bool IsViewLine(std::string_view line) {
  ViewFields fields;
  return MatchViewLine(line, fields);
}

std::vector<std::string_view> ViewLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitLines(text))
    if (!Spaceless(line).empty()) lines.push_back(line);
  return lines;
}

bool IsViewText(std::string_view text) {
  const std::vector<std::string_view> lines = ViewLines(text);
  // Without this, text with no lines but blank ones would pass the loop below and count as view
  // text.
  if (lines.empty()) return false;
  for (std::string_view line : lines)
    if (!IsViewLine(line)) return false;
  return true;
}

std::optional<ViewReading> ParseViewLine(std::string_view line, std::string* why) {
  const auto refuse = [&](std::string reason) -> std::optional<ViewReading> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  ViewFields fields;
  // The shape alone lets "1992-99-99" through; such a date is left to ParseDateTime below.
  if (!MatchViewLine(line, fields))
    return refuse("expected a reading as the telescope view copies it, such as 1992-12-16,00:00:00,Io,-1.73, not " +
                  ShownText(line));
  ViewReading reading;
  std::string reason;
  const std::optional<Instant> instant = ParseDateTime(fields.date, fields.time, &reason);
  if (!instant) return refuse(reason);
  reading.instant = *instant;
  // An empty name is no error: reading.moon stays unset and the caller sees that none was given.
  if (!fields.name.empty()) {
    for (Moon moon : kAllMoons)
      if (SameLetters(fields.name, MoonName(moon))) reading.moon = moon;
    if (!reading.moon) return refuse("\u201C" + std::string(fields.name) + "\u201D is not one of the four moons");
  }
  const std::optional<MoonCell> cell = ParseMoonCell(fields.value, &reason);
  if (!cell) return refuse(reason);
  reading.cell = *cell;
  return reading;
}

}  // namespace analysis
