/*
 * Turns a byte stream into checked CSV records, and quotes text for writing back. Bytes pass from
 * LineSource, which cuts bounded lines and counts offsets, through CsvReader::NextLine, which
 * takes off the byte-order mark and checks UTF-8, to a FieldSplitter that CsvReader::Next feeds
 * until no quote is open. The splitter fills the caller's record through a pointer set by Start,
 * so Start must come before Feed and the record must outlive the feeding. SplitRecord runs the
 * same splitter over a record's raw text once the separator is known.
 */
#include "analysis/csv.h"

#include <cstring>
#include <utility>

namespace analysis {

// The result is a view into the caller's bytes and lives no longer than they do. Text of blanks
// alone shrinks to an empty view, which is why emptiness is tested before front() and back().
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The caller keeps i below text.size(). The lead byte's high bits give the length and the first
// payload bits, and each continuation byte adds six more: E2 82 AC goes 0x2, 0x82, 0x20AC and
// returns 3.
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
  // A sequence cut off by the end of the text is refused here, before the loop reads bytes past
  // the view.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
  static constexpr unsigned int kMinCode[] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum is looked up by length: C0 80 is well formed bit by bit but decodes to 0, below
  // the 0x80 that two bytes must reach.
  if (code < kMinCode[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::size_t FirstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    // A length of 0 must leave the loop at once, since adding it to i would never advance.
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

// --- fields ---

void FieldSplitter::Start(CsvRecord& record, int lineNumber) {
  // The record's bytes and lineEnd are not reset here; CsvReader::Next sets them once the last
  // line has been fed.
  record_ = &record;
  record.fields.clear();
  record.raw.clear();
  record.line = lineNumber;
  record.strayField = -1;
  inQuotes_ = false;
  afterQuote_ = false;
  strayField_ = -1;
  bareCarriageReturn_ = false;
  // From here on the record has at least one field, which Current() relies on when it takes the
  // last one.
  BeginField(lineNumber);
}

bool FieldSplitter::Feed(std::string_view line, int lineNumber) {
  // A number other than the record's first line marks a continuation, so callers must raise it for
  // every further line. The break that was taken off returns as LF, in raw and in the open field.
  if (lineNumber != record_->line) {
    record_->raw += '\n';
    if (inQuotes_) Current().text += '\n';
  }
  record_->raw.append(line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // The reference is taken anew for each character because BeginField may move the fields in
    // memory.
    CsvField& field = Current();
    if (inQuotes_) {
      if (c == '"') {
        // Two quotes in a row stand for one, so "a""b" reads as a"b. A quote at the very end of a
        // line has no partner and closes the field.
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
    // The character still goes into the field; CsvReader::Next decides later whether it means CR
    // line ends.
    if (c == '\r') bareCarriageReturn_ = true;
    if (afterQuote_) {
      if (IsBlank(c)) continue;
      // The first stray field is the one remembered. The current field is the last, so the count
      // of fields is its number from 1.
      if (!lenient_ && strayField_ < 0) strayField_ = static_cast<int>(record_->fields.size());
      field.text += c;
      continue;
    }
    // Even a blank before the quote clears fieldEmpty_, and the quote is then an ordinary
    // character.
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
  record_->strayField = strayField_;
  return !inQuotes_;
}

void FieldSplitter::BeginField(int lineNumber) {
  record_->fields.push_back(CsvField{{}, lineNumber, false});
  fieldEmpty_ = true;
  afterQuote_ = false;
}

CsvRecord SplitRecord(std::string_view raw, int firstLine, char separator) {
  CsvRecord record;
  // The splitter keeps a view of this array, so the array has to live as long as the splitter
  // does.
  const char separators[2] = {separator, '\0'};
  FieldSplitter splitter(std::string_view(separators, 1), true);
  splitter.Start(record, firstLine);
  std::size_t start = 0;
  int line = firstLine;
  while (true) {
    const std::size_t end = raw.find('\n', start);
    // Feed's result is not needed: the end of raw ends the record, whether or not a quote is still
    // open.
    splitter.Feed(raw.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), line);
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++line;
  }
  record.raw = std::string(raw);
  return record;
}

bool IsBlankRecord(const CsvRecord& record) {
  for (const CsvField& f : record.fields)
    if (!Trimmed(f.text).empty() || f.quoted) return false;
  return true;
}

char DialectSeparator(std::string_view header) {
  bool inQuotes = false;
  for (char c : header) {
    // A doubled quote flips the state twice and so leaves it unchanged. The header "a,b";c gives a
    // semicolon, as its comma stands inside quotes.
    if (c == '"') inQuotes = !inQuotes;
    else if (!inQuotes && (c == ',' || c == ';')) return c;
  }
  return ',';
}

std::string QuotedField(std::string_view text, std::string_view specials) {
  // A leading byte-order mark forces quotes because NextLine would take it off the start of the
  // first line; behind a quote it stays part of the cell.
  bool needs = text.find_first_of("\"\r\n") != std::string_view::npos ||
               text.find_first_of(specials) != std::string_view::npos || text.substr(0, 3) == kByteOrderMark;
  if (!needs) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// --- lines ---

constexpr std::string_view kCrOnlyMessage = "the line ends are CR only; save the sheet with LF or CRLF line ends";

// Reads a stream line by line in chunks, never holding more than one line
// (and one chunk) of it, counting the bytes it has taken.
class CsvReader::LineSource {
 public:
  enum class Result { Line, End, TooLong };

  explicit LineSource(std::istream& in) : in_(in) {}

  // The next line without its LF or CRLF.
  Result Next(std::string& line) {
    line.clear();
    begin_ = offset_;
    bool any = false;
    bool found = false;
    while (true) {
      if (pos_ == length_) {
        // At the end of the input, bytes already taken make a last line without a break, while no
        // bytes at all mean End. An empty line still counts, as its LF sets any.
        if (!Fill()) {
          if (!any) return Result::End;
          break;
        }
      }
      any = true;
      const char* start = buffer_ + pos_;
      const void* at = std::memchr(start, '\n', length_ - pos_);
      const std::size_t take =
          at ? static_cast<std::size_t>(static_cast<const char*>(at) - start) : length_ - pos_;
      // One byte more than the limit may be the CR of a CRLF.
      if (line.size() + take > kMaxLineBytes + 1) {
        ++number_;
        // The carriage return may lie in the part already held or in the piece just refused, so
        // both are searched.
        carriageReturns_ = line.find('\r') != std::string::npos || std::memchr(start, '\r', take) != nullptr;
        return Result::TooLong;
      }
      line.append(start, take);
      pos_ += take;
      offset_ += take;
      if (at) {
        ++pos_;
        ++offset_;
        found = true;
        break;
      }
    }
    ++number_;
    // CRLF or LF; stray CRs before the break go too, so no text read ever
    // holds a CR before a line break (which the writer could not give back).
    bool carriageReturn = false;
    // "a\r\r\n" becomes "a" with the ending CrLf. The bytes dropped here stay counted in span(),
    // because offset_ has already passed them.
    while (!line.empty() && line.back() == '\r') {
      line.pop_back();
      carriageReturn = true;
    }
    lineEnd_ = !found ? LineEnd::None : carriageReturn ? LineEnd::CrLf : LineEnd::Lf;
    // The extra byte allowed above was meant for a CR; a line still over the limit after the CRs
    // are gone is refused here.
    if (line.size() > kMaxLineBytes) {
      carriageReturns_ = line.find('\r') != std::string::npos;
      return Result::TooLong;
    }
    return Result::Line;
  }

  // The line refused as too long holds carriage returns before its end.
  bool carriageReturns() const { return carriageReturns_; }

  int number() const { return number_; }
  // The last line's bytes, its line break included, and how it ended.
  ByteSpan span() const { return {begin_, offset_}; }
  LineEnd lineEnd() const { return lineEnd_; }

 private:
  bool Fill() {
    // A short last read puts the stream in a failed state although gcount still gives its bytes;
    // the call after it stops here.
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
  std::size_t offset_ = 0;  // bytes of the input taken so far
  std::size_t begin_ = 0;   // where the last line began
  LineEnd lineEnd_ = LineEnd::None;
  int number_ = 0;
  bool carriageReturns_ = false;
};

// --- records ---

CsvReader::CsvReader(std::istream& in) : lines_(std::make_unique<LineSource>(in)) {}
// Defined here because unique_ptr needs the complete LineSource to delete it.
CsvReader::~CsvReader() = default;

int CsvReader::line() const { return lines_->number(); }

CsvReader::Result CsvReader::Fail(int line, int field, std::string message) {
  error_ = CsvError{line, field, std::move(message)};
  return Result::Error;
}

CsvReader::Got CsvReader::NextLine(std::string& line) {
  switch (lines_->Next(line)) {
    case LineSource::Result::End: return Got::End;
    case LineSource::Result::TooLong:
      // A file whose lines end with CR alone is one long line.
      Fail(lines_->number(), 0,
           lines_->carriageReturns() ? std::string(kCrOnlyMessage)
                                     : "the line is longer than 1 MiB (" + std::to_string(kMaxLineBytes) +
                                           " bytes); a sheet's lines are short");
      return Got::Error;
    case LineSource::Result::Line: break;
  }
  // Overwritten for each line, so that at the end of the input it describes the last one.
  lastLineEnds_ = lines_->lineEnd() != LineEnd::None;
  // The mark comes off before the UTF-8 check, so the byte number in that message counts from
  // after the mark.
  if (lines_->number() == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
    line.erase(0, kByteOrderMark.size());
    byteOrderMark_ = true;
  }
  const std::size_t bad = FirstNonUtf8(line);
  if (bad != std::string::npos) {
    Fail(lines_->number(), 0,
         "the text is not UTF-8 (byte " + std::to_string(bad + 1) + " of the line); save the sheet as UTF-8");
    return Got::Error;
  }
  return Got::Line;
}

CsvReader::Result CsvReader::Next(CsvRecord& record, std::string_view separators, bool lenient) {
  std::string line;
  const Got got = NextLine(line);
  if (got == Got::End) return Result::End;
  if (got == Got::Error) return Result::Error;
  FieldSplitter splitter(separators, lenient);
  splitter.Start(record, lines_->number());
  // The record's bytes begin after the byte-order mark.
  std::size_t begin = lines_->span().begin;
  if (lines_->number() == 1 && byteOrderMark_) begin += kByteOrderMark.size();
  std::size_t recordBytes = line.size();
  while (!splitter.Feed(line, lines_->number())) {
    const Got more = NextLine(line);
    if (more == Got::Error) return Result::Error;
    // The extra 1 is the LF that joins the lines in raw, so the bound applies to the whole record.
    recordBytes += line.size() + 1;
    // The error names the place where the quote opened, not the last line read, which may be far
    // below it.
    if (more == Got::End || recordBytes > kMaxLineBytes)
      return Fail(splitter.QuoteLine(), splitter.QuoteField(),
                  more == Got::End ? "the quotes opened here are never closed"
                                   : "the quotes opened here are not closed within 1 MiB");
  }
  // A carriage return outside quotes in a file's only line ended lines: the
  // file's lines end with CR alone (old spreadsheets save so). A stray one in
  // the last line of a file with line breaks is only a cell's character.
  if (splitter.BareCarriageReturn() && lines_->lineEnd() == LineEnd::None && record.line == 1)
    return Fail(record.line, 0, std::string(kCrOnlyMessage));
  // begin was taken from the first line and end comes from the last line fed, so a record of
  // several lines spans them all.
  record.bytes = ByteSpan{begin, lines_->span().end};
  record.lineEnd = lines_->lineEnd();
  return Result::Record;
}

}  // namespace analysis
