// What editors take from the clipboard: a block of cells copied from a
// spreadsheet, and readings copied from the telescope view, one a line
// ("1992-12-16,00:00:00,Io,-1.73"). The block's cells are split by the same
// field splitter as the sheet's records, with tabs between cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sheetcells.h"

namespace analysis {

// The text's lines, split at LF, CRLF or a lone CR; a line break at the end
// gives no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// A block copied from a spreadsheet as rows of cells: rows by line breaks,
// cells by tabs; a cell in double quotes may hold tabs and line breaks (read
// as LF), with "" for a quote.
std::vector<std::vector<std::string>> SplitPastedBlock(std::string_view text);
// A cell as a spreadsheet copies it into such a block: in quotes when it
// holds a tab, a line break or a quote.
std::string PastedBlockCell(std::string_view text);

// One reading as the telescope view copies it: date, time in UT, the moon's
// name (may be empty) and the signed distance, separated by commas.
struct ViewReading {
  Instant instant;            // UT
  std::optional<Moon> moon;   // none: the line names no moon
  MoonCell cell;              // the distance (or hidden)
};

// True when `line` has the shape of such a line (the cells are read by
// ParseViewLine): a date [-]Y-M-D, a time H:MM[:SS[.s…]] (or ",s…"), a name
// of letters or nothing, a value without blanks or commas.
bool IsViewLine(std::string_view line);
// True when the text holds at least one line and every line that is not
// blank is a view line.
bool IsViewText(std::string_view text);
// The lines of a view text that are not blank.
std::vector<std::string_view> ViewLines(std::string_view text);
// Reads a view line; std::nullopt and the reason in `*why` when its date,
// time, moon or value does not read.
std::optional<ViewReading> ParseViewLine(std::string_view line, std::string* why = nullptr);

}  // namespace analysis
