// The readings sheet: the grammar, both dialects, notes, the errors with
// their line and column, the line limit and the writer's round trip.
#include "analysis/sheet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace analysis {
namespace {

// Reads from memory under a fixed file name, which the malformed sheets below expect to find again
// in their errors.
SheetReadResult Read(const std::string& text) {
  std::istringstream in(text);
  return ReadSheet(in, "group7.csv");
}

// A sheet as the writer writes it: notes (one quoted with a comma and a
// line break), every kind of cell, an old date, a note cell with a line break.
const std::string kWrittenSheet =
    "# names: Ann Lee; Bo Chan\n"
    "# table: 7\n"
    "\"# weather: clear, then haze\n"
    "later clouds\"\n"
    "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
    "1993-01-05,00:00:00,-1.84,4.02,hidden,,clear,\n"
    "1993-01-05,06:00:30.50,-2.10,3.95,0.40,-10.02,clear,\"Io faint, near the edge\"\n"
    "-0050-03-15,12:00:00,,,,,cloudy,\"two\n"
    "lines\"\n";

// The same readings saved by a spreadsheet set to a comma-decimal language:
// byte-order mark, CRLF, semicolons, decimal commas, a quoted and padded
// note, letters for east and west, names in capitals, short forms.
const std::string kSpreadsheetSheet =
    "\xEF\xBB\xBF\"# names: Ann Lee; Bo Chan\";;;;;;;\r\n"
    "# table: 7;;;;;;;\r\n"
    "\"# weather: clear, then haze\r\n"
    "later clouds\";;;;;;;\r\n"
    "Date;Time_UT;Io;Europa;Ganymede;Callisto;Sky;Note\r\n"
    "1993-01-05;00:00;1,84E;4,02W;Hidden;;;\r\n"
    "1993-01-05;06:00:30,5;-2,1;3,95;0,4;-10,02;clear;\"Io faint, near the edge\"\r\n"
    ";;;;;;;\r\n"
    "-50-03-15;12:00;;;;;Cloudy;\"two\r\n"
    "lines\";;\r\n";

// The text is compared first as a whole, then the parsed values, since a reader and a writer wrong
// in the same way could still give the text back.
TEST(SheetRoundTrip, WrittenSheetReadsAndWritesBackByteForByte) {
  const SheetReadResult read = Read(kWrittenSheet);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(SheetText(*read.sheet), kWrittenSheet);
  const Sheet& sheet = *read.sheet;
  ASSERT_EQ(sheet.notes.size(), 3u);
  EXPECT_EQ(sheet.notes[2], "# weather: clear, then haze\nlater clouds");
  ASSERT_EQ(sheet.rows.size(), 3u);
  EXPECT_EQ(sheet.rows[0].line, 6);
  EXPECT_EQ(sheet.rows[2].line, 8);
  EXPECT_EQ(sheet.rows[0].moons[0], (MoonCell{MoonCell::Kind::Number, -1.84}));
  EXPECT_EQ(sheet.rows[0].moons[2].kind, MoonCell::Kind::Hidden);
  EXPECT_EQ(sheet.rows[0].moons[3].kind, MoonCell::Kind::Empty);
  EXPECT_EQ(sheet.rows[1].instant, (Instant{1993, 1, 5, 6, 0, 30.5}));
  EXPECT_EQ(sheet.rows[2].instant, (Instant{-50, 3, 15, 12, 0, 0.0}));
  EXPECT_EQ(sheet.rows[2].sky, Sky::Cloudy);
  EXPECT_EQ(sheet.rows[2].note, "two\nlines");
}

TEST(SheetDialects, SpreadsheetSavedSheetReadsToTheSameValuesAsItsCommaForm) {
  const SheetReadResult comma = Read(kWrittenSheet);
  const SheetReadResult saved = Read(kSpreadsheetSheet);
  ASSERT_TRUE(comma.sheet) << comma.error.Text();
  ASSERT_TRUE(saved.sheet) << saved.error.Text();
  EXPECT_EQ(saved.sheet->notes, comma.sheet->notes);
  ASSERT_EQ(saved.sheet->rows.size(), comma.sheet->rows.size());
  for (std::size_t i = 0; i < comma.sheet->rows.size(); ++i) {
    const Reading& a = comma.sheet->rows[i];
    const Reading& b = saved.sheet->rows[i];
    EXPECT_EQ(b.instant, a.instant) << i;
    // East and west letters become signs: 1,84E equals -1.84 and 4,02W equals 4.02.
    EXPECT_EQ(b.moons, a.moons) << i;
    // The first row leaves its sky cell empty in the spreadsheet form and says clear in the comma
    // form, so an empty sky must read as clear.
    EXPECT_EQ(b.sky, a.sky) << i;
    EXPECT_EQ(b.note, a.note) << i;
  }
  // Written in the comma dialect it is the comma form, but for the names'
  // letter case, kept as read.
  std::string expected = kWrittenSheet;
  // 49 is the length of the header line without its line break; the replacement has the same
  // length, so the rows after it stay in place.
  expected.replace(expected.find("date,time_ut"), 49, "Date,Time_UT,Io,Europa,Ganymede,Callisto,Sky,Note");
  EXPECT_EQ(SheetText(*saved.sheet), expected);
}

// The columns keep the order and spelling of the header, and the cells of unknown columns are held
// in each row's extra list in header order.
TEST(SheetColumns, AnyOrderAndUnknownColumnsAreKeptAndWrittenBack) {
  const std::string text =
      "time_ut,observer,CALLISTO,date,seeing\n"
      "21:30,Ann,\"12.5\",2024-11-02,good\n"
      "22:30,\"Bo, Chan\",-3.00,2024-11-02,\n";
  const SheetReadResult read = Read(text);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(read.sheet->columns, (std::vector<std::string>{"time_ut", "observer", "CALLISTO", "date", "seeing"}));
  EXPECT_EQ(read.sheet->rows[0].extra, (std::vector<std::string>{"Ann", "good"}));
  EXPECT_EQ(read.sheet->rows[1].extra, (std::vector<std::string>{"Bo, Chan", ""}));
  // The moons have fixed places whatever the column order: Callisto is the third column here, yet
  // its value lands at index 3, after Io, Europa and Ganymede.
  EXPECT_DOUBLE_EQ(read.sheet->rows[0].moons[3].diameters, 12.5);
  // The values are written in standard form instead of as typed: 21:30 gains its seconds, and the
  // quoted 12.5 becomes 12.50 without quotes. No column is added for the moons the header lacks.
  EXPECT_EQ(SheetText(*read.sheet),
            "time_ut,observer,CALLISTO,date,seeing\n"
            "21:30:00,Ann,12.50,2024-11-02,good\n"
            "22:30:00,\"Bo, Chan\",-3.00,2024-11-02,\n");
}

// With no columns set, the writer falls back on the standard header. The values probe the
// rounding: 59.994 seconds gives 59.99 and must not reach 60, and -0.004 gives 0.00 without a
// minus sign. The note lacking a # mark is given one, so that it reads back as a note.
TEST(SheetWriter, NewSheetGetsTheStandardHeaderAndTwoDecimals) {
  Sheet sheet;
  sheet.notes = {"# names: Ann", "table 7"};
  Reading row;
  row.instant = Instant{-4000, 3, 1, 23, 59, 59.994};
  row.moons = {MoonCell{MoonCell::Kind::Number, 2.0}, MoonCell{MoonCell::Kind::Number, -0.004},
               MoonCell{MoonCell::Kind::Hidden, 0.0}, MoonCell{}};
  sheet.rows.push_back(row);
  EXPECT_EQ(SheetText(sheet),
            "# names: Ann\n# table 7\n"
            "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
            "-4000-03-01,23:59:59.99,2.00,0.00,hidden,,clear,\n");
}

// The flag selects the comma dialect: 1,84W is a number with it, while 1,84 is refused without it.
// A sign and a letter together are refused even where they agree, as in -1.84W, so that a cell
// states its side once.
TEST(SheetCells, GrammarOfTheCells) {
  struct Case {
    const char* text;
    bool comma;
    std::optional<MoonCell> cell;
  };
  const MoonCell::Kind number = MoonCell::Kind::Number;
  const Case cases[] = {
      {"-1.84", false, MoonCell{number, -1.84}},   {"+1.84", false, MoonCell{number, 1.84}},
      {"1.84E", false, MoonCell{number, -1.84}},   {"1.84 w", false, MoonCell{number, 1.84}},
      {" 0.5 ", false, MoonCell{number, 0.5}},     {"HIDDEN", false, MoonCell{MoonCell::Kind::Hidden, 0}},
      {"", false, MoonCell{}},                      {"1,84W", true, MoonCell{number, 1.84}},
      {"1,84", false, std::nullopt},               {"-1.84W", false, std::nullopt},
      {"+1.84E", false, std::nullopt},             {"abc", false, std::nullopt},
      {"1.2.3", false, std::nullopt},              {"1e3", false, std::nullopt},
      {"nan", false, std::nullopt},                {"E", false, std::nullopt},
      {"1000", false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<MoonCell> cell = ParseMoonCell(c.text, &why, c.comma);
    EXPECT_EQ(cell.has_value(), c.cell.has_value()) << c.text;
    // The kinds and values can be compared only where both sides hold a cell; a mismatch in that
    // has already been reported above.
    if (cell && c.cell) {
      EXPECT_EQ(cell->kind, c.cell->kind) << c.text;
      EXPECT_DOUBLE_EQ(cell->diameters, c.cell->diameters) << c.text;
    }
    // A refusal has to come with its reason.
    if (!cell) {
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
  // Cells are written with two decimals by rounding, not by cutting: 4.0199 gives 4.02.
  EXPECT_EQ(FormatMoonCell(MoonCell{number, 4.0199}), "4.02");
  EXPECT_EQ(FormatMoonCell(MoonCell{number, -1.835}), "-1.84");
}

// The years run from -4000 to 8000, both included, and seconds take at most two decimals.
// 1900-02-29 is refused under the Gregorian rule. 1582-10-10 is accepted although it lies among
// the days dropped by the reform.
TEST(SheetCells, DatesAndTimesOfTheCalendar) {
  struct Case {
    const char* date;
    const char* time;
    bool ok;
  };
  const Case cases[] = {
      {"1993-01-05", "00:00", true},     {"-0050-03-15", "12:00:30", true}, {"-50-03-15", "12:00:30.5", true},
      {"1992-02-29", "23:59:59.99", true}, {"1582-10-10", "00:00", true},    {"-4000-01-01", "0:00", true},
      {"8000-12-31", "23:59", true},     {"1993-02-29", "00:00", false},     {"1900-02-29", "00:00", false},
      {"8001-01-01", "00:00", false},    {"-4001-12-31", "00:00", false},    {"1993-13-01", "00:00", false},
      {"1993-01-05", "24:00", false},    {"1993-01-05", "12:60", false},     {"1993-01-05", "12:00:60", false},
      {"1993-01-05", "12:00:00.001", false}, {"1993/01/05", "00:00", false}, {"1993-01-05", "", false},
      {"", "00:00", false},              {"1993-01-05", "noon", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(ParseDateTime(c.date, c.time, &why).has_value(), c.ok) << c.date << " " << c.time << ": " << why;
  }
  // The year is padded to four digits after its sign, so -50 is written -0050.
  EXPECT_EQ(FormatDate(Instant{-50, 3, 15, 0, 0, 0}), "-0050-03-15");
  EXPECT_EQ(FormatTime(Instant{2000, 1, 1, 7, 5, 30.5}), "07:05:30.50");
  // Noon of 2000 January 1 is the epoch J2000.0.
  EXPECT_DOUBLE_EQ(InstantJd(Instant{2000, 1, 1, 12, 0, 0}), 2451545.0);
}

// A malformed sheet: what it holds and where the error is reported.
struct BadSheet {
  // Also used as the suffix of the generated test's name, so it must be unique in the list and
  // made of letters, digits or underscores, as gtest requires.
  const char* name;
  std::string text;
  int line;
  std::string column;  // the header name, or "" with the field's position
  // Counted from 1. It is compared only where the column is empty; beside a named column the
  // number is not checked.
  int field;
};
// Named by its case: gtest would otherwise print the struct's bytes,
// padding included, which memcheck reports as uninitialised.
void PrintTo(const BadSheet& sheet, std::ostream* out) { *out << sheet.name; }

// Adds nothing to the gtest base; it exists to tie the BadSheet parameter to the tests.
class MalformedSheet : public testing::TestWithParam<BadSheet> {};

// Each case must be refused as a whole: even where earlier rows are good, no partial sheet comes
// back.
TEST_P(MalformedSheet, IsRefusedWithItsLineAndColumn) {
  const BadSheet& bad = GetParam();
  const SheetReadResult read = Read(bad.text);
  ASSERT_FALSE(read.sheet) << bad.name;
  EXPECT_EQ(read.error.file, "group7.csv");
  EXPECT_EQ(read.error.line, bad.line) << read.error.Text();
  EXPECT_EQ(read.error.column, bad.column) << read.error.Text();
  // An error that belongs to no named column, such as a surplus cell, can be placed only by its
  // position in the line.
  if (bad.column.empty()) {
    EXPECT_EQ(read.error.field, bad.field) << read.error.Text();
  }
  EXPECT_FALSE(read.error.message.empty());
  EXPECT_NE(read.error.Text().find("group7.csv: line " + std::to_string(bad.line)), std::string::npos);
}

const std::string kHeader = "# table: 3\ndate,time_ut,io,europa,note\n";

INSTANTIATE_TEST_SUITE_P(
    Sheets, MalformedSheet,
    testing::Values(
        BadSheet{"NoSuchDate", kHeader + "1993-02-28,00:00,1.0,,\n1993-02-30,00:00,1.0,,\n", 4, "date", 1},
        BadSheet{"HourOutOfRange", kHeader + "1993-02-28,25:00,1.0,,\n", 3, "time_ut", 2},
        BadSheet{"WordInAMoonCell", kHeader + "1993-02-28,00:00,1.0,abc,\n", 3, "europa", 4},
        BadSheet{"SignAndLetter", kHeader + "1993-02-28,00:00,-1.84W,,\n", 3, "io", 3},
        BadSheet{"MissingHeader", "# table: 3\n1993-02-28,00:00,1.0\n", 2, "", 1},
        BadSheet{"HeaderWithoutDate", "time_ut,io\n00:00,1.0\n", 1, "date", 0},
        BadSheet{"HeaderWithoutMoon", "date,time_ut,note\n", 1, "", 0},
        BadSheet{"RaggedRow", kHeader + "1993-02-28,00:00,1.0,,,,\n1993-03-01,00:00,1.0,2.0,ok,extra\n", 4, "", 6},
        BadSheet{"QuotesLeftOpen", kHeader + "1993-02-28,00:00,1.0,2.0,\"cloud\n1993-03-01,00:00,1.0,,\n", 3,
                 "note", 5},
        BadSheet{"TextAfterClosingQuote", kHeader + "1993-02-28,00:00,\"1.0\"x,2.0,\n", 3, "io", 3},
        BadSheet{"SameInstantTwice",
                 kHeader + "1993-02-28,00:00,1.0,,\n1993-03-01,00:00,1.0,,\n1993-02-28,00:00:00,2.0,,\n", 5,
                 "time_ut", 2},
        BadSheet{"SameInstantAcrossTheCalendarReform", kHeader + "1582-10-05,00:00,1.0,,\n1582-10-15,00:00,2.0,,\n",
                 4, "time_ut", 2},
        BadSheet{"NotUtf8", kHeader + "1993-02-28,00:00,1.0,,caf\xE9\n", 3, "", 0},
        BadSheet{"ColumnNamedTwice", "date,time_ut,io,IO\n", 1, "IO", 4},
        BadSheet{"LineNumbersCountQuotedLineBreaks",
                 "\"# two\nlines\"\ndate,time_ut,io,note\n1993-02-28,00:00,1.0,\"a\nb\"\n1993-02-28,01:00,x,\n", 6,
                 "io", 3},
        BadSheet{"Empty", "", 1, "", 0}),
    [](const testing::TestParamInfo<BadSheet>& param) { return std::string(param.param.name); });

// Hands out `total` bytes of 'x' without a line break, made as they are
// read, and counts how many were taken.
class EndlessLine : public std::streambuf {
 public:
  // One chunk of 65,536 bytes is filled once and handed out again and again, so a huge line costs
  // little memory.
  explicit EndlessLine(std::size_t total) : left_(total) { chunk_.assign(1 << 16, 'x'); }
  std::size_t taken() const { return taken_; }

 protected:
  // The stream calls this when its buffer is used up. The count therefore grows by whole chunks
  // handed over, which can exceed what the reader has consumed; the last chunk may be shorter.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, chunk_.size());
    left_ -= n;
    taken_ += n;
    setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    // The conversion keeps a character value from being mistaken for the end-of-file value.
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::string chunk_;
  std::size_t left_;
  std::size_t taken_ = 0;
};

TEST(SheetLineLimit, LineLongerThanOneMebibyteIsRefusedWithoutReadingTheRest) {
  // Far more than the limit, so a reader that took in the whole line before refusing it would
  // clearly fail the last check.
  const std::size_t total = 200u * 1000u * 1000u;
  EndlessLine source(total);
  std::istream in(&source);
  const SheetReadResult read = ReadSheet(in, "long.csv");
  ASSERT_FALSE(read.sheet);
  EXPECT_EQ(read.error.line, 1);
  EXPECT_NE(read.error.message.find("1 MiB"), std::string::npos) << read.error.Text();
  // At most the limit and one chunk beyond it were read.
  EXPECT_LE(source.taken(), kMaxLineBytes + 2 * (std::size_t{1} << 16));
}

TEST(SheetLineLimit, LineOfExactlyOneMebibyteIsRead) {
  // The two characters of the mark and space plus the filler make exactly the limit. The CRLF
  // after the note is not counted towards it.
  std::string note = "# " + std::string(kMaxLineBytes - 2, 'n');
  const SheetReadResult read = Read(note + "\r\ndate,time_ut,io\n2000-01-01,00:00,1\n");
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(read.sheet->notes[0].size(), kMaxLineBytes);
  const SheetReadResult longer = Read(note + "nn\ndate,time_ut,io\n");
  ASSERT_FALSE(longer.sheet);
  EXPECT_EQ(longer.error.line, 1);
}

// A file that cannot be opened gives an error result like a malformed sheet does, with the full
// path in its text.
TEST(SheetFile, MissingFileIsAnErrorNamingIt) {
  const SheetReadResult read = ReadSheetFile("/nonexistent/folder/sheet.csv");
  ASSERT_FALSE(read.sheet);
  EXPECT_NE(read.error.Text().find("/nonexistent/folder/sheet.csv"), std::string::npos);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// Texts whose written form the reader once read differently: each written,
// read and written again.
TEST(SheetRoundTrip, RegressionTextsTheWriterCouldNotGiveBack) {
  const std::string cases[] = {
      // Two CRs before a line break inside a quoted note.
      "\"# a\r\r\nb\"\ndate,time_ut,io\n2000-01-01,00:00,1\n",
      // A header name with a semicolon would turn the dialect.
      "\"a;b\",date,time_ut,io\n,2000-01-01,00:00,1\n",
      // A second byte-order mark opening the header's first name.
      "\xEF\xBB\xBF\xEF\xBB\xBFx,date,time_ut,io\n,2000-01-01,00:00,1\n",
  };
  // The first reading only supplies the values; what is tested is that the writer's text reads
  // back to them.
  for (const std::string& text : cases) {
    const SheetReadResult read = Read(text);
    ASSERT_TRUE(read.sheet) << read.error.Text();
    const std::string written = SheetText(*read.sheet);
    const SheetReadResult again = Read(written);
    ASSERT_TRUE(again.sheet) << again.error.Text() << "\n" << written;
    EXPECT_EQ(again.sheet->columns, read.sheet->columns);
    EXPECT_EQ(again.sheet->notes, read.sheet->notes);
    // Compared with the first written text, not with the case itself: the writer turns 00:00 into
    // 00:00:00 and 1 into 1.00, so the input is not expected back byte for byte. From the first
    // writing on, the text must no longer change.
    EXPECT_EQ(SheetText(*again.sheet), written);
  }
}

}  // namespace
}  // namespace analysis
