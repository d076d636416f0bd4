// What editors take from the clipboard: blocks of spreadsheet cells, the
// telescope view's reading lines; and the "# key: value" notes.
#include "analysis/pasted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/sheetnotes.h"

namespace analysis {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows keep the number of cells they were given: "a\tb\r\nc\td\re\n" reads to rows of two, two and
// one cells, with CRLF, a lone CR and a lone LF all ending a row. A final line break adds no empty
// row after it.
TEST(PastedBlock, RowsByLineBreaksCellsByTabsQuotedCellsWhole) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"", {}},
      {"1.5", {{"1.5"}}},
      {"1.5\t2.5\n", {{"1.5", "2.5"}}},
      {"a\tb\r\nc\td\re\n", {{"a", "b"}, {"c", "d"}, {"e"}}},
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},                       // an empty line is a row of one empty cell
      {"\t\n", {{"", ""}}},
      {"\"a\tnote\"\tx\n", {{"a\tnote", "x"}}},                 // a tab inside quotes
      {"\"two\r\nlines\"\t\"say \"\"hi\"\"\"\n", {{"two\nlines", "say \"hi\""}}},
      // A quote inside a cell is a character; a quote left open runs to the end.
      {"x\"y\t\"z", {{"x\"y", "z"}}},
      {"\"open\nstill\n", {{"open\nstill"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPastedBlock(c.text), c.rows) << c.text;
}

// Joins the cells by hand as one row, so the quoting done by PastedBlockCell has to be undone
// exactly by SplitPastedBlock. The empty cell stands last on purpose: the text then ends in a tab
// and a line break, and that tab alone must still yield a fifth cell.
TEST(PastedBlock, CellsCopiedOutReadBackTheSame) {
  const std::vector<std::string> cells = {"-1.84", "a\tb", "two\nlines", "say \"hi\"", ""};
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "\t" : "") + PastedBlockCell(cells[i]);
  text += "\n";
  EXPECT_EQ(SplitPastedBlock(text), Rows{cells});
  // A plain number goes out without quotes.
  EXPECT_EQ(PastedBlockCell("-1.84"), "-1.84");
}

// The shape is looser than what ParseViewLine accepts: the decimal comma in the seconds passes
// here, while the same form is refused there with a reason.
TEST(ViewLines, TheShapeOfALineCopiedFromTheView) {
  struct Case {
    std::string line;
    bool shape;
  };
  const Case cases[] = {
      {"1992-12-16,00:00:00,Io,-1.73", true},
      {"  1992-12-16 , 0:00 , io , 1.73E  ", true},
      {"1992-12-16,18:30:00,,2.05", true},
      {"-50-3-5,12:00:30.25,Callisto,hidden", true},
      {"1992-12-16,00:00:30,5,Io,-1.73", true},   // a decimal comma in the seconds
      {"1992-12-16,00:00,Io 2,-1.73", false},     // a name of letters only
      {"1992-12-16,00:00,Io,-1.73,x", false},
      {"1992-12-16,00:00,Io,", false},
      {"1992-12-16,00:00,Io,- 1.73", false},
      {"12345-12-16,00:00,Io,1", false},
      {"1992-12-16,000:00,Io,1", false},
      {"1992-12-16\t00:00\tIo\t1", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsViewLine(c.line), c.shape) << c.line;
  // Blank lines are passed over, but one line of another shape makes the whole text no view text,
  // and so does a text of blank lines alone.
  EXPECT_TRUE(IsViewText("\n1992-12-16,00:00,Io,1\r\n  \n1992-12-17,00:00,,2\n"));
  EXPECT_FALSE(IsViewText("1992-12-16,00:00,Io,1\n1.5\t2.5\n"));
  EXPECT_FALSE(IsViewText(" \n"));
  EXPECT_EQ(ViewLines("a\n \nb").size(), 2u);
}

TEST(ViewLines, ReadToTheirInstantMoonAndCellOrRefusedWithTheReason) {
  std::string why;
  // The letter E means east, which is the negative side, so 1.73E is read as -1.73.
  const std::optional<ViewReading> io = ParseViewLine("1992-12-16,06:30:00,IO,1.73E", &why);
  ASSERT_TRUE(io) << why;
  EXPECT_EQ(io->instant, (Instant{1992, 12, 16, 6, 30, 0.0}));
  EXPECT_EQ(io->moon, Moon::Io);
  EXPECT_EQ(io->cell, (MoonCell{MoonCell::Kind::Number, -1.73}));
  // An empty name is no error: the reading comes back with its moon unset.
  const std::optional<ViewReading> unnamed = ParseViewLine("1992-12-16,06:30,,hidden", &why);
  ASSERT_TRUE(unnamed) << why;
  EXPECT_FALSE(unnamed->moon);
  EXPECT_EQ(unnamed->cell.kind, MoonCell::Kind::Hidden);
  struct Refused {
    std::string line, says;
  };
  const Refused refused[] = {
      {"1992-02-30,00:00,Io,1", "no day 30"},
      {"1992-12-16,24:00,Io,1", "within 00:00 and 23:59"},
      {"1992-12-16,00:00:30,5,Io,1", "HH:MM:SS.ss"},
      {"1992-12-16,00:00,Titan,1", "\u201CTitan\u201D is not one of the four moons"},
      {"1992-12-16,00:00,Io,1.2.3", "expected a distance"},
      {"not a reading", "as the telescope view copies it"},
  };
  for (const Refused& r : refused) {
    // Cleared so that the reason left by the case before cannot satisfy this one.
    why.clear();
    EXPECT_FALSE(ParseViewLine(r.line, &why)) << r.line;
    EXPECT_NE(why.find(r.says), std::string::npos) << r.line << ": " << why;
  }
}

TEST(SheetNotes, KeyAndValueReadAndSet) {
  EXPECT_EQ(NoteKeyValue("# names: Ann Lee; Bo Chan ", "names"), "Ann Lee; Bo Chan");
  EXPECT_EQ(NoteKeyValue("  #Names :x", "names"), "x");
  EXPECT_EQ(NoteKeyValue("table: 7", "table"), "7");
  // A key with nothing after it gives an empty value, which differs from the missing value
  // expected for another key below. NoteValue gives an empty string for an absent key, so it does
  // not tell the two apart.
  EXPECT_EQ(NoteKeyValue("# table:", "table"), "");
  EXPECT_FALSE(NoteKeyValue("# tables: 7", "table"));
  EXPECT_FALSE(NoteKeyValue("# weather: clear", "table"));
  EXPECT_FALSE(NoteKeyValue("# names: Ann\nBo", "names"));
  const std::vector<std::string> notes = {"# weather: clear", "# names: Ann"};
  EXPECT_EQ(NoteValue(notes, "names"), "Ann");
  EXPECT_EQ(NoteValue(notes, "table"), "");
  // The value is trimmed and the note replaced where it stands.
  EXPECT_EQ(WithNoteValue(notes, "names", " Ann; Bo "),
            (std::vector<std::string>{"# weather: clear", "# names: Ann; Bo"}));
  // A new note goes after the leading names and table notes.
  EXPECT_EQ(WithNoteValue({"# names: Ann", "# weather: clear"}, "table", "7"),
            (std::vector<std::string>{"# names: Ann", "# table: 7", "# weather: clear"}));
  EXPECT_EQ(WithNoteValue({}, "names", "Ann"), (std::vector<std::string>{"# names: Ann"}));
  // The new note goes without the # mark, like the note already there; with no notes at all, as in
  // the check above, it gets the mark.
  EXPECT_EQ(WithNoteValue({"weather: clear"}, "names", "Ann"),
            (std::vector<std::string>{"names: Ann", "weather: clear"}));
}

}  // namespace
}  // namespace analysis
