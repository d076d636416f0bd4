// Rules for the rows of a sheet being edited, shared by editors: when two
// rows hold the same, the instant a new row takes, the columns the rows need
// and the line of the written file each row lands on.
#pragma once

#include <string>
#include <vector>

#include "analysis/sheet.h"

namespace analysis {

// The spacing a new row takes when the sheet has one row: a reading a night.
inline constexpr double kDefaultRowSpacingSeconds = 24 * 3600.0;

// True when the two rows hold the same instant (to the millisecond), moons,
// sky, note and other cells; their lines aside.
bool SameReading(const Reading& a, const Reading& b);

// A row at `instant` with nothing in it.
Reading EmptyReading(const Instant& instant);

// The instant of a row added after `rows` (in time order, at least one): the
// last instant plus the spacing of the last two rows, or a day.
Instant InstantAfter(const std::vector<Reading>& rows);

// The kinds of cell a row has, as an editor shows them.
enum class CellKind { Date, Time, Moon, Sky, Note };

// Takes `text` typed into a cell of `reading` (for CellKind::Moon, `moon`'s
// cell) by the cells' grammar: a date or time together with the row's other
// half, which must stay, a moon's distance, the sky (empty: clear) or a note
// as typed. False and the reason in `*why` when refused; `reading` is then
// as it was.
bool TypeIntoCell(Reading& reading, CellKind kind, Moon moon, std::string_view text, std::string* why = nullptr);

// True when the header names a column (blanks and letter case aside); an
// empty header is the standard one, which names every column.
bool HasColumn(const std::vector<std::string>& columns, std::string_view name);
// True when the column is one the sheet knows (not kept as an "extra" cell).
bool IsKnownColumn(std::string_view name);
// The number of columns the sheet does not know.
std::size_t ExtraColumnCount(const std::vector<std::string>& columns);

// `columns` with the moon, sky and note columns added (at the end) that
// `rows` fill but the header lacks; true in `*added` when any was.
std::vector<std::string> ColumnsFor(std::vector<std::string> columns, const std::vector<Reading>& rows, bool* added);

// Sets each row's line to the one it starts on in the text SheetText writes
// for these notes and rows: the notes, the header, then the rows, a cell
// with line breaks taking more than one line.
void NumberWrittenLines(const std::vector<std::string>& notes, std::vector<Reading>& rows);

}  // namespace analysis
