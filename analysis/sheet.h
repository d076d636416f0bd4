// The readings sheet: a group's readings of the Galilean moons as a CSV file
// that any spreadsheet opens and that students could have typed by hand.
//
// One row per instant (UT): each moon's east-west distance from Jupiter's
// centre in Jupiter diameters as the telescope's readout shows it, signed
// (east, left in the view, negative; west positive), `hidden` when the moon
// stood behind the disc, or empty when it was not seen; the sky and a note.
// Lines before the header whose first field begins with `#` are notes.
//
// Two dialects are read: commas between fields with decimal points, and the
// one spreadsheets set to a comma-decimal language write, semicolons between
// fields with decimal commas. The header line decides which. The writer
// always writes the comma dialect with LF line ends; what it writes reads
// back and writes again byte for byte. docs/readings-sheet.md has the grammar.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/csv.h"
#include "analysis/sheetcells.h"

namespace analysis {

// One row of the sheet.
struct Reading {
  int line = 0;                          // line of the file the row began on (from 1); 0 for a new row
  Instant instant;                       // UT
  std::array<MoonCell, 4> moons{};       // entry MoonIndex(moon); Empty where the sheet has no column
  Sky sky = Sky::Clear;                  // an empty cell reads as clear
  std::string note;                      // the row's note cell, as written
  std::vector<std::string> extra;        // cells of the columns the library does not know, in their order
};

// How the reader takes a cell that does not read.
enum class ReadMode {
  Strict,    // the whole sheet is refused with the first such cell
  Tolerant,  // a moon, sky or note cell that does not read is kept as written (Sheet::refused)
             // and the rest read; what makes the rows themselves unreadable still refuses the sheet
};

// A cell the tolerant read kept as written because it does not read. Its
// row's cell reads as Empty (a moon) or clear (the sky), so it never
// reaches a fit; the writer writes the text back in its place.
struct RefusedCell {
  int row = -1;         // index into Sheet::rows
  int line = 0;         // line of the file the cell stands on, from 1
  std::string column;   // the column's header name as read ("io", "sky", "note", ...)
  std::string text;     // the cell as written (unquoted)
  std::string message;  // why it does not read, as the strict read says it
};

// A warning of the reader that refuses nothing ("column calisto: did you mean callisto?").
struct SheetWarning {
  int line = 0;         // line of the file, from 1
  std::string column;   // the column's header name as read; empty where none applies
  std::string message;  // what was found and what to do
};

// A whole sheet.
struct Sheet {
  std::vector<std::string> notes;    // the `#` lines before the header, each as its text (with the `#`),
                                     // unquoted and without trailing separators; may hold line breaks
  std::vector<std::string> columns;  // header names in the order read (written back in that order);
                                     // empty: the standard header is written
  std::vector<Reading> rows;         // in the order read
  std::vector<RefusedCell> refused;  // cells kept as written by a tolerant read, in the order of the file;
                                     // empty after a strict read
};

// The standard header's columns, the writer's choice for a sheet without columns.
inline constexpr std::array<std::string_view, 8> kStandardColumns = {
    "date", "time_ut", "io", "europa", "ganymede", "callisto", "sky", "note"};

// Why a sheet was refused: one message for the whole sheet.
struct SheetError {
  std::string file;     // the file name given to the reader
  int line = 0;         // line of the file, from 1
  std::string column;   // the column's header name; empty where none applies
  int field = 0;        // the field's position in its line, from 1; 0 where none applies
  std::string message;  // what was found and what was expected
  // "FILE: line L, column C: MESSAGE" (the column by name, else by position).
  std::string Text() const;
};

// One record of a sheet's file and what it holds.
struct SheetRecord {
  enum class Role { Note, Blank, Header, Row };
  Role role = Role::Blank;
  int index = -1;                   // Note: its entry of Sheet::notes; Row: of Sheet::rows; else -1
  int line = 0;                     // the record's first line, from 1
  ByteSpan bytes;                   // its bytes in the file, its line break included
  LineEnd lineEnd = LineEnd::None;  // how its last line ends
};

// Where each part of a sheet lies in the file it was read from, so that the
// file can be written back with only what changed changed.
struct SheetLayout {
  char separator = ',';        // the dialect: ',' (decimal points) or ';' (decimal commas as well)
  bool byteOrderMark = false;  // the file begins with a UTF-8 byte-order mark
  bool lastLineEnds = false;   // the file's last line ends with a line break
  std::vector<SheetRecord> records;  // every record of the file in its order, blank ones too
};

// Either a sheet or the error that refused it.
struct SheetReadResult {
  std::optional<Sheet> sheet;         // set when the sheet was read
  SheetLayout layout;                 // set with the sheet
  SheetError error;                   // set when it was refused
  std::vector<SheetWarning> warnings; // set with the sheet: what it reads but may not mean
};

// Reads a sheet from a stream, streaming (the text is never held whole).
// `fileName` names the sheet in error messages. In either mode a sheet is
// refused whole for its dates and times, two rows with one instant, quotes,
// field counts, bytes that are not UTF-8 and lines over 1 MiB.
SheetReadResult ReadSheet(std::istream& in, const std::string& fileName, ReadMode mode = ReadMode::Strict);
// Reads the sheet file at `path`; a file that cannot be opened is an error
// at line 0.
SheetReadResult ReadSheetFile(const std::string& path, ReadMode mode = ReadMode::Strict);

// "FILE: line L, column C: MESSAGE" for a cell a tolerant read kept as written.
std::string RefusedCellText(const std::string& fileName, const RefusedCell& cell);

// Writes the sheet in the comma dialect with LF line ends: the notes, the
// header, the rows; numbers with two decimals, years with four digits; a
// refused cell's text (Sheet::refused) in its place, as it was written.
void WriteSheet(const Sheet& sheet, std::ostream& out);
// The text WriteSheet writes.
std::string SheetText(const Sheet& sheet);

}  // namespace analysis
