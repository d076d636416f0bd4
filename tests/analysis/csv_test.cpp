// The CSV layer: records with their bytes and line ends, the byte-order mark
// and the last line's break, the field splitter and quoting; and the layout
// the sheet reader gives from them.
#include "analysis/csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/sheet.h"

namespace analysis {
namespace {

// What one pass over an input leaves behind. The two flags describe the whole input, so they are
// taken from the reader only after the last record.
struct ReadRecords {
  std::vector<CsvRecord> records;
  bool byteOrderMark = false;
  bool lastLineEnds = false;
};

// Drains a reader over `text` until Next gives something other than a record. An early refusal is
// reported with the reader's message, and the records read up to then still come back. The check
// is an EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
ReadRecords ReadAll(const std::string& text, std::string_view separators = ",") {
  std::istringstream in(text);
  CsvReader reader(in);
  ReadRecords read;
  CsvRecord record;
  CsvReader::Result result;
  while ((result = reader.Next(record, separators, false)) == CsvReader::Result::Record)
    read.records.push_back(record);
  EXPECT_EQ(result, CsvReader::Result::End) << reader.error().message;
  read.byteOrderMark = reader.byteOrderMark();
  read.lastLineEnds = reader.lastLineEnds();
  return read;
}

// Drops the byte range, quoting and stray mark, so that a record can be compared with a plain list
// of strings.
std::vector<std::string> Texts(const CsvRecord& record) {
  std::vector<std::string> texts;
  for (const CsvField& f : record.fields) texts.push_back(f.text);
  return texts;
}

TEST(CsvRecords, KeepTheirBytesAndLineEnds) {
  // Mixed line ends, a quoted field over two lines, a stray CR before a
  // break, and a last line without a break.
  const std::string text =
      "\xEF\xBB\xBF"
      "a,b\r\n"
      "\"one\r\ntwo\",c\n"
      "\n"
      "d\r\r\n"
      "e,\"f\"";
  const ReadRecords read = ReadAll(text);
  ASSERT_EQ(read.records.size(), 5u);
  EXPECT_TRUE(read.byteOrderMark);
  EXPECT_FALSE(read.lastLineEnds);
  struct Expected {
    std::string bytes;
    LineEnd end;
    int line;
    std::vector<std::string> fields;
  };
  // `bytes` is the raw input and `fields` the decoded text: the break inside the quotes stays CR
  // LF in the bytes but reads as "\n", and the stray CR after "d" is only in the bytes. A record's
  // line is the one it starts on, so the one after the two-line record is at 4.
  const Expected expected[] = {
      {"a,b\r\n", LineEnd::CrLf, 1, {"a", "b"}},
      {"\"one\r\ntwo\",c\n", LineEnd::Lf, 2, {"one\ntwo", "c"}},
      {"\n", LineEnd::Lf, 4, {""}},
      {"d\r\r\n", LineEnd::CrLf, 5, {"d"}},
      {"e,\"f\"", LineEnd::None, 6, {"e", "f"}},
  };
  // Each record must begin where the one before ended: the first covers bytes 3 to 8, the second 8
  // to 21. A gap or an overlap fails at the record where it starts.
  std::size_t at = 3;  // after the byte-order mark
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    SCOPED_TRACE(i);
    const CsvRecord& r = read.records[i];
    EXPECT_EQ(r.bytes.begin, at) << "the records tile the input";
    EXPECT_EQ(text.substr(r.bytes.begin, r.bytes.size()), expected[i].bytes);
    EXPECT_EQ(r.lineEnd, expected[i].end);
    EXPECT_EQ(r.line, expected[i].line);
    EXPECT_EQ(Texts(r), expected[i].fields);
    at = r.bytes.end;
  }
  EXPECT_EQ(at, text.size());
}

TEST(CsvRecords, LastLineBreakAndByteOrderMarkAreToldApart) {
  struct Case {
    std::string text;
    bool mark, lastEnds;
    std::size_t records;
  };
  // Empty input holds no record, but a mark alone holds one. The mark is a separate literal before
  // "a" because a hex escape would take the "a" as a further digit.
  const Case cases[] = {
      {"", false, false, 0},
      {"a\n", false, true, 1},
      {"a", false, false, 1},
      {"a\r\nb\r\n", false, true, 2},
      {"\xEF\xBB\xBF", true, false, 1},
      {"\xEF\xBB\xBF" "a\n", true, true, 1},
      {"a\n\xEF\xBB\xBF\n", false, true, 2},  // only at the start is it a mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadRecords read = ReadAll(c.text);
    EXPECT_EQ(read.byteOrderMark, c.mark);
    EXPECT_EQ(read.lastLineEnds, c.lastEnds);
    EXPECT_EQ(read.records.size(), c.records);
  }
}

TEST(CsvRecords, RefusalsNameTheirLineAndField) {
  struct Case {
    std::string text;
    int line, field;
    std::string says;
  };
  const Case cases[] = {
      {"a,b\nc,\"open\nstill open\n", 2, 2, "never closed"},
      {"a\n\xFF\n", 2, 0, "not UTF-8"},
      {"a\n" + std::string(kMaxLineBytes + 1, 'x') + "\n", 2, 0, "longer than 1 MiB"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    CsvReader reader(in);
    CsvRecord record;
    CsvReader::Result result;
    // Good records ahead of the fault are read and dropped; the loop also stops at End, so a
    // missed refusal fails below.
    while ((result = reader.Next(record, ",", false)) == CsvReader::Result::Record) {
    }
    ASSERT_EQ(result, CsvReader::Result::Error) << c.says;
    EXPECT_EQ(reader.error().line, c.line) << c.says;
    EXPECT_EQ(reader.error().field, c.field) << c.says;
    EXPECT_NE(reader.error().message.find(c.says), std::string::npos) << reader.error().message;
  }
}

TEST(CsvFields, QuotesOnlyOpenAFieldAndStrayCharactersAreMarked) {
  CsvRecord record;
  // With `false`, text after a closing quote is marked: `"e" x` reads as "ex" and sets strayField
  // to 3, counted from 1, while `fields` is indexed from 0. A quote inside a bare field, as in
  // `a"b`, is plain text.
  FieldSplitter strict(";", false);
  strict.Start(record, 1);
  EXPECT_TRUE(strict.Feed(R"(a"b;"c""d";"e" x; "f")", 1));
  EXPECT_EQ(Texts(record), (std::vector<std::string>{"a\"b", "c\"d", "ex", " \"f\""}));
  EXPECT_TRUE(record.fields[1].quoted);
  EXPECT_FALSE(record.fields[3].quoted) << "a blank before the quote makes the field bare";
  EXPECT_EQ(record.strayField, 3);
  FieldSplitter lenient(";", true);
  // The record still holds 3 from the strict pass, so the -1 below also shows that the old mark is
  // cleared.
  lenient.Start(record, 1);
  EXPECT_TRUE(lenient.Feed(R"("e" x)", 1));
  EXPECT_EQ(record.strayField, -1);
}

TEST(CsvFields, QuotedAsNeededAndReadBack) {
  const std::string texts[] = {"plain", "a,b", "say \"hi\"", "two\nlines", "\xEF\xBB\xBF" "mark", "semi;colon", ""};
  for (const std::string& text : texts) {
    const std::string field = QuotedField(text, ",");
    // Quotes appear exactly when the text holds a comma, a quote or a line feed, or starts with
    // the byte-order mark; rfind from 0 matches only at the start. The empty text stays bare.
    EXPECT_EQ(field == text, text.find_first_of(",\"\n") == std::string::npos && text.rfind("\xEF\xBB\xBF", 0) != 0)
        << text;
    const CsvRecord back = SplitRecord(field, 1, ',');
    ASSERT_EQ(back.fields.size(), 1u) << field;
    EXPECT_EQ(back.fields[0].text, text);
  }
  // The same text stayed bare above, where only the comma separated.
  EXPECT_EQ(QuotedField("semi;colon", ",;"), "\"semi;colon\"");
}

// In the third header the comma is inside quotes, so the semicolon wins; a header with no
// separator gives the comma.
TEST(CsvDialect, TheHeadersFirstSeparatorOutsideQuotesDecides) {
  EXPECT_EQ(DialectSeparator("date,time_ut;io"), ',');
  EXPECT_EQ(DialectSeparator("date;time_ut,io"), ';');
  EXPECT_EQ(DialectSeparator("\"a,b\";c"), ';');
  EXPECT_EQ(DialectSeparator("date"), ',');
}

TEST(SheetLayout, EveryRecordOfTheFileHasItsRoleAndBytes) {
  const std::string text =
      "\xEF\xBB\xBF# names: Ann;;\r\n"
      "\r\n"
      "date;time_ut;io\r\n"
      "1993-01-05;00:00;1,5\r\n"
      ";;\r\n"
      "1993-01-04;00:00;-2\n"
      "1993-01-06;00:00;\"0,5\"";
  std::istringstream in(text);
  const SheetReadResult read = ReadSheet(in, "layout.csv");
  ASSERT_TRUE(read.sheet) << read.error.Text();
  const SheetLayout& layout = read.layout;
  EXPECT_EQ(layout.separator, ';');
  EXPECT_TRUE(layout.byteOrderMark);
  EXPECT_FALSE(layout.lastLineEnds);
  using Role = SheetRecord::Role;
  struct Expected {
    Role role;
    int index;
    int line;
    LineEnd end;
  };
  // `index` counts within the role's own list, and is -1 for blanks and the header. The line of
  // bare separators counts as blank, so the row after it is row 1.
  const Expected expected[] = {
      {Role::Note, 0, 1, LineEnd::CrLf}, {Role::Blank, -1, 2, LineEnd::CrLf}, {Role::Header, -1, 3, LineEnd::CrLf},
      {Role::Row, 0, 4, LineEnd::CrLf},  {Role::Blank, -1, 5, LineEnd::CrLf}, {Role::Row, 1, 6, LineEnd::Lf},
      {Role::Row, 2, 7, LineEnd::None},
  };
  // Stops here on a wrong count, since the loop indexes `expected` and the last check reads record
  // 5.
  ASSERT_EQ(layout.records.size(), std::size(expected));
  std::size_t at = 3;
  for (std::size_t i = 0; i < layout.records.size(); ++i) {
    SCOPED_TRACE(i);
    const SheetRecord& r = layout.records[i];
    EXPECT_EQ(r.role, expected[i].role);
    EXPECT_EQ(r.index, expected[i].index);
    EXPECT_EQ(r.line, expected[i].line);
    EXPECT_EQ(r.lineEnd, expected[i].end);
    EXPECT_EQ(r.bytes.begin, at);
    at = r.bytes.end;
    if (r.role == Role::Row) {
      // A row record's index must lead to the sheet row read from the same line. The dates run 5,
      // 4, 6 January, so this also shows that rows keep the file's order.
      EXPECT_EQ(read.sheet->rows[std::size_t(r.index)].line, r.line);
    }
  }
  EXPECT_EQ(at, text.size());
  EXPECT_EQ(text.substr(layout.records[5].bytes.begin, layout.records[5].bytes.size()), "1993-01-04;00:00;-2\n");
}

}  // namespace
}  // namespace analysis
