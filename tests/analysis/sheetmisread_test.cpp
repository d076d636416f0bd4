// Sheets the reader once took without a word and read as something else:
// line ends of carriage returns alone (no rows), a header name that is
// nearly a moon's (that moon's readings never reach a fit) and a decimal
// comma in a comma-separated sheet (the rest of the row shifted by a cell).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/sheet.h"

namespace analysis {
namespace {

SheetReadResult Read(const std::string& text, ReadMode mode = ReadMode::Strict) {
  std::istringstream in(text);
  return ReadSheet(in, "group7.csv", mode);
}

constexpr const char* kCrOnly = "the line ends are CR only; save the sheet with LF or CRLF line ends";

// A stray carriage return in a cell of the last line of a sheet whose lines
// end with LF (a row the notebook moved there in time order) refused the
// whole sheet as one whose lines end with CR alone.
TEST(SheetMisread, StrayCrInTheLastLineOfAnLfSheetWasCalledCrOnly) {
  std::istringstream in("date,time_ut,io,europa\n1993-01-05,00:00,1.00,2.00\n1993-01-06,00:00,-1.10,3\r20");
  const SheetReadResult read = ReadSheet(in, "stray.csv", ReadMode::Tolerant);
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(read.sheet->rows.size(), 2u);
  ASSERT_EQ(read.sheet->refused.size(), 1u);
  EXPECT_EQ(read.sheet->refused[0].text, "3\r20");
}

TEST(SheetMisread, CrOnlyLineEndsAreRefusedNotReadAsNoRows) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      // Read as a header only: its last name swallows the rest of the file.
      {"StandardHeader",
       "date,time_ut,io,europa,ganymede,callisto,sky,note\r1993-01-05,00:00,-1.84,4.02,hidden,,clear,\r"
       "1993-01-05,06:00,-2.10,3.95,0.40,-10.02,clear,\r"},
      {"Plain", "date,time_ut,io\r1993-01-05,00:00,1.0\r1993-01-06,00:00,2.0\r"},
      {"WithoutTheLastBreak", "date,time_ut,io\r1993-01-05,00:00,1.0"},
      {"MarkAndNotes", "\xEF\xBB\xBF# names: Ann Lee\r# table: 7\rdate,time_ut,io\r1993-01-05,00:00,1.0\r"},
      {"QuotedNoteFirst", "\"# names: Ann, Bo\"\rdate,time_ut,io\r1993-01-05,00:00,1.0\r"},
      {"LongerThanTheLineLimit", [] {
         std::string text = "date,time_ut,io\r";
         for (int k = 0; text.size() <= kMaxLineBytes + 100; ++k)
           text += "1993-01-05,00:00:" + std::to_string(10 + k % 50) + "," + std::to_string(k % 9) + ".00\r";
         return text;
       }()},
  };
  for (const Case& c : cases)
    for (ReadMode mode : {ReadMode::Strict, ReadMode::Tolerant}) {
      const SheetReadResult read = Read(c.text, mode);
      ASSERT_FALSE(read.sheet) << c.name << ": " << read.sheet->rows.size() << " rows";
      EXPECT_EQ(read.error.line, 1) << c.name;
      EXPECT_EQ(read.error.message, kCrOnly) << c.name << ": " << read.error.Text();
    }
  // A carriage return inside quotes is text, and CRLF sheets read as ever.
  const SheetReadResult quoted = Read("date,time_ut,io,note\n1993-01-05,00:00,1.0,\"a\rb\"\n");
  ASSERT_TRUE(quoted.sheet) << quoted.error.Text();
  EXPECT_EQ(quoted.sheet->rows[0].note, "a\rb");
  const SheetReadResult crlf = Read("date,time_ut,io\r\n1993-01-05,00:00,1.0\r\n");
  ASSERT_TRUE(crlf.sheet) << crlf.error.Text();
  EXPECT_EQ(crlf.sheet->rows.size(), 1u);
}

TEST(SheetMisread, HeaderNameNearlyAMoonsWarnsAndStillReads) {
  struct Case {
    const char* header;
    const char* warning;  // "" for none
  };
  const Case cases[] = {
      {"date,time_ut,io,europa,ganymede,calisto", "column calisto: did you mean callisto?"},
      {"date,time_ut,Io.,europa", "column Io.: did you mean io?"},
      {"date,time_ut,io,Europe", "column Europe: did you mean europa?"},
      {"date,time_ut,io,Ganimede", "column Ganimede: did you mean ganymede?"},
      {"date,time_ut,io,europa,callsito", "column callsito: did you mean callisto?"},
      {"date,time_ut,Io\xC2\xA0,europa", "column \"Io\xC2\xA0\": did you mean io?"},
      // Letter case and blanks are no mistake; nor a name far from any moon's,
      // nor one near a moon the sheet already has a column for.
      {"date,time_ut,IO,GANYMEDE, Callisto ", ""},
      {"date,time_ut,io,ratio,observer", ""},
      {"date,time_ut,io,io_old", ""},
  };
  for (const Case& c : cases) {
    const SheetReadResult read = Read(std::string(c.header) + "\n1993-01-05,00:00,1.0\n");
    ASSERT_TRUE(read.sheet) << c.header << ": " << read.error.Text();
    if (*c.warning == '\0') {
      EXPECT_TRUE(read.warnings.empty()) << c.header << ": " << read.warnings.front().message;
      continue;
    }
    ASSERT_EQ(read.warnings.size(), 1u) << c.header;
    EXPECT_EQ(read.warnings[0].message, c.warning);
    EXPECT_EQ(read.warnings[0].line, 1);
    const SheetReadResult tolerant = Read(std::string(c.header) + "\n1993-01-05,00:00,1.0\n", ReadMode::Tolerant);
    ASSERT_TRUE(tolerant.sheet);
    EXPECT_EQ(tolerant.warnings.size(), 1u);
  }
  // Where no other name is a moon's, the sheet is refused, and the refusal says which name was meant.
  const SheetReadResult none = Read("date,time_ut,calisto\n1993-01-05,00:00,1.0\n");
  ASSERT_FALSE(none.sheet);
  EXPECT_NE(none.error.message.find("the header names no moon"), std::string::npos) << none.error.Text();
  EXPECT_NE(none.error.message.find("(column calisto: did you mean callisto?)"), std::string::npos)
      << none.error.Text();
}

TEST(SheetMisread, DecimalCommaInACommaSheetIsRefusedNotShifted) {
  const std::string header = "date,time_ut,io,europa,ganymede,callisto,sky,note\n";
  struct Case {
    const char* name;
    std::string text;
    const char* column;  // of the cell with the decimal comma
    const char* cell;    // as the message shows it
  };
  const Case cases[] = {
      // A spare last field took the overflow: read as io 1, europa 5, ganymede 4.02.
      {"SpareLastField", header + "1993-01-05,00:00,1,5,4.02,hidden,,clear,\n", "io", "\"1,5\""},
      // The shift puts a reading into the sky.
      {"ReadingInTheSky", header + "1993-01-05,00:00,-1,84,4.02,hidden,0.5,,\n", "io", "\"-1,84\""},
      // Two of them, the second with a letter.
      {"TwoWithALetter", header + "1993-01-05,00:00,2.10,1,84,4,02W,,,,\n", "europa", "\"1,84\""},
      // No spare field: the overflow holds a reading.
      {"NoSpareField", "date,time_ut,io,europa\n1993-01-05,00:00,1,5,4.02\n", "io", "\"1,5\""},
      {"SecondRow", header + "1993-01-05,00:00,1.00,,,,,\n1993-01-06,00:00,0,75,,,,,,\n", "io", "\"0,75\""},
  };
  for (const Case& c : cases)
    for (ReadMode mode : {ReadMode::Strict, ReadMode::Tolerant}) {
      const SheetReadResult read = Read(c.text, mode);
      ASSERT_FALSE(read.sheet) << c.name << " was read";
      EXPECT_EQ(read.error.column, c.column) << c.name << ": " << read.error.Text();
      EXPECT_NE(read.error.message.find("decimal comma"), std::string::npos) << c.name << ": " << read.error.Text();
      EXPECT_NE(read.error.message.find(c.cell), std::string::npos) << c.name << ": " << read.error.Text();
      // And how to mend it.
      EXPECT_NE(read.error.message.find("decimal point"), std::string::npos) << read.error.Text();
    }
  // Whole numbers side by side in a sheet a spreadsheet padded to its header's width are readings.
  const SheetReadResult padded = Read("date,time_ut,io,europa,,,\n1993-01-05,00:00,1,5,,,\n1993-01-06,00:00,2,3,,,\n");
  ASSERT_TRUE(padded.sheet) << padded.error.Text();
  EXPECT_EQ(padded.sheet->rows[0].moons[0], (MoonCell{MoonCell::Kind::Number, 1.0}));
  EXPECT_EQ(padded.sheet->rows[0].moons[1], (MoonCell{MoonCell::Kind::Number, 5.0}));
  // The semicolon sheet's decimal commas read as ever.
  const SheetReadResult semicolons = Read("date;time_ut;io;europa\n1993-01-05;00:00;1,5;4,02W\n");
  ASSERT_TRUE(semicolons.sheet) << semicolons.error.Text();
  EXPECT_EQ(semicolons.sheet->rows[0].moons[0], (MoonCell{MoonCell::Kind::Number, 1.5}));
}

}  // namespace
}  // namespace analysis
