// The CSV layer under the readings sheet: a stream read as bounded lines,
// lines joined into records where a quoted field holds a line break, fields
// split at one or more separators, the dialect told by a header, quoting for
// the writer and the UTF-8 check. It knows nothing of moons or dates.
//
// Each record remembers where its bytes lie in the input and how its last
// line ended, and the reader remembers the byte-order mark and whether the
// input's last line ended with a line break, so that a file can be written
// back with only its changed records changed.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// The longest line read, in bytes without its line break; a longer line is
// refused as soon as this many bytes of it have been read. A quoted field
// spanning lines is held to the same bound for the whole record.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How a line ends in the input.
enum class LineEnd {
  None,  // the input's last line, without a line break
  Lf,    // "\n"
  CrLf,  // "\r\n" (carriage returns before it are part of the break, too)
};

// A range of bytes of the input: [begin, end), from 0 at the input's first
// byte (the byte-order mark, where there is one, lies before the first record).
struct ByteSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
  bool operator==(const ByteSpan&) const = default;
};

// One field of a record.
struct CsvField {
  std::string text;     // unquoted: "" inside quotes read as one quote; line breaks inside quotes as LF
  int line = 0;         // line of the input the field begins on, from 1
  bool quoted = false;  // the field began with a quote
};

// One record: a line, or more where a quoted field holds line breaks.
struct CsvRecord {
  std::vector<CsvField> fields;  // at least one
  int line = 0;                  // the record's first line, from 1
  std::string raw;               // its lines as read, joined by LF, without their line breaks
  ByteSpan bytes;                // its bytes in the input, the last line's break included
  LineEnd lineEnd = LineEnd::None;  // how its last line ends
  int strayField = -1;  // the field (from 1) holding a character after its closing quote, or -1
};

// Why the input was refused.
struct CsvError {
  int line = 0;         // line of the input, from 1
  int field = 0;        // the field (from 1) where a quote opened; 0 where none applies
  std::string message;  // what was found and what was expected
};

// The byte length of a valid UTF-8 sequence starting at text[i], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);
// The position (from 0) of the first byte that is not UTF-8, or npos.
std::size_t FirstNonUtf8(std::string_view text);

// Splits a record's lines into fields. `separators` holds the field
// separators (both candidates before a header has told the dialect). Fed
// line by line: Feed returns false while a quoted field is still open at the
// end of a line, and the next line continues it. A quote opens a quoted field
// only as the field's first character; in a bare field it is an ordinary
// character. A character after a closing quote is kept in the field (blanks
// are dropped) and, unless `lenient`, remembered as the record's stray field.
class FieldSplitter {
 public:
  FieldSplitter(std::string_view separators, bool lenient) : separators_(separators), lenient_(lenient) {}

  // Begins `record` (its fields, raw text and first line).
  void Start(CsvRecord& record, int lineNumber);
  // Feeds one line without its line break; true when the record is complete.
  bool Feed(std::string_view line, int lineNumber);

  bool InQuotes() const { return inQuotes_; }
  int QuoteLine() const { return quoteLine_; }    // the line the open quote is on
  int QuoteField() const { return quoteField_; }  // its field, from 1
  int StrayField() const { return strayField_; }
  // A carriage return stood outside quotes: not part of a line break, as
  // in a file whose lines end with CR alone.
  bool BareCarriageReturn() const { return bareCarriageReturn_; }

 private:
  CsvField& Current() { return record_->fields.back(); }
  void BeginField(int lineNumber);

  std::string_view separators_;
  bool lenient_;
  CsvRecord* record_ = nullptr;
  bool inQuotes_ = false;
  bool afterQuote_ = false;
  bool fieldEmpty_ = true;
  int quoteLine_ = 0;
  int quoteField_ = 0;
  int strayField_ = -1;
  bool bareCarriageReturn_ = false;
};

// A record's raw text (lines joined by LF) split again into fields by one
// separator, leniently, once a header has told the dialect.
CsvRecord SplitRecord(std::string_view raw, int firstLine, char separator);

// True when no field holds anything but blanks and none was quoted.
bool IsBlankRecord(const CsvRecord& record);

// The separator a header line decides: its first comma or semicolon outside
// quotes; a comma when it has neither.
char DialectSeparator(std::string_view header);

// `text` as a field: as it is, or in quotes (a quote doubled) when it holds
// a quote, a line break or one of `specials`, or begins with a byte-order mark.
std::string QuotedField(std::string_view text, std::string_view specials);

// Reads records from a stream, streaming: never more than one record (and a
// 64 KiB chunk) of the input is held.
class CsvReader {
 public:
  enum class Result { Record, End, Error };

  explicit CsvReader(std::istream& in);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record with these separators (see FieldSplitter). A line longer
  // than kMaxLineBytes, text that is not UTF-8, a quote never closed (or
  // not closed within kMaxLineBytes) or line ends of CR alone (a carriage
  // return outside quotes in the input's last line, which then holds the
  // whole rest of the file) is an Error, described by error().
  Result Next(CsvRecord& record, std::string_view separators, bool lenient);

  const CsvError& error() const { return error_; }
  // The number of the last line read, from 1.
  int line() const;
  // The input began with a UTF-8 byte-order mark (taken off the first line).
  bool byteOrderMark() const { return byteOrderMark_; }
  // The input's last line ended with a line break; false for an empty input.
  // Known once Next has returned End.
  bool lastLineEnds() const { return lastLineEnds_; }

 private:
  class LineSource;
  enum class Got { Line, End, Error };
  Got NextLine(std::string& line);
  Result Fail(int line, int field, std::string message);

  std::unique_ptr<LineSource> lines_;
  CsvError error_;
  bool byteOrderMark_ = false;
  bool lastLineEnds_ = false;
};

// Blanks: space and tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// `text` without blanks at either end.
std::string_view Trimmed(std::string_view text);
// `text` with the letters A to Z made lower case (other bytes as they are).
std::string AsciiLower(std::string_view text);

}  // namespace analysis
