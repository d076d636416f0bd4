// Notes of the form "# key: value" at the top of a sheet, such as the
// group's "# names: Ann Lee; Bo Chan" and "# table: 7", and the notes that
// keep the students' own work with the sheet: their curve fitted by hand
// ("# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00") and the readings
// they left out of the fit by hand ("# left out: 2031-02-14 00:00:00 io").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "analysis/sheetcells.h"

namespace analysis {

// The value of `note` when it reads "# key: value" for this key (letter case
// aside; blanks around each part; the "#" may be missing), trimmed of white
// space; std::nullopt for another note, or where the value holds a line break.
std::optional<std::string> NoteKeyValue(std::string_view note, std::string_view key);

// The value of the first note with the key; empty when none has it.
std::string NoteValue(const std::vector<std::string>& notes, std::string_view key);

// The notes with the key's value set: the first note with the key rewritten
// as "# key: value", or, where none has it, such a note added after the
// leading names and table notes. Without the "#" where the first note has none.
std::vector<std::string> WithNoteValue(std::vector<std::string> notes, std::string_view key, std::string_view value);

// A student's own curve for one moon, "# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00".
struct HandFitNote {
  Moon moon = Moon::Io;
  WaveParams wave;  // the students' model x = A sin(2 pi (t - T0) / P) + c: A and c in Jupiter diameters,
                    // P in days as the seen model uses it, T0 a Julian Day (UT); c is 0 when the note omits it
};
// The hand fit a note holds: the moon's column name (any letter case), then
// A, P, T0 and an optional c as KEY=VALUE (any order, blanks between, keys in
// any letter case); P above 0, every value finite. std::nullopt for any other
// note, or one with an unknown, repeated or missing key.
std::optional<HandFitNote> ParseHandFitNote(std::string_view noteLine);
// "# hand fit io: A=2.95 P=1.7691 T0=2462908.52 c=0.00": A and c to at most
// three decimals, P to at most six, T0 to at most five (about a second), at
// least two each, trailing zeros dropped.
std::string FormatHandFitNote(const HandFitNote& note);

// A reading the students left out of the fit by hand, "# left out: 2031-02-14 00:00:00 io".
struct LeftOutNote {
  Instant instant;    // the reading's row, UT
  Moon moon = Moon::Io;
};
// The reading a note names: a date and time as the sheet's cells write them
// (HH:MM, HH:MM:SS or HH:MM:SS.ss) and the moon's column name (any letter
// case). std::nullopt for any other note.
std::optional<LeftOutNote> ParseLeftOutNote(std::string_view noteLine);
// "# left out: 2031-02-14 00:00:00 io" (the time as FormatTime writes it).
std::string FormatLeftOutNote(const LeftOutNote& note);

// The sheet's hand fits in the order of its notes (a later note for the
// same moon follows an earlier one; users take the last).
std::vector<HandFitNote> HandFitNotes(const Sheet& sheet);
// The sheet's readings left out by hand, in the order of its notes.
std::vector<LeftOutNote> LeftOutNotes(const Sheet& sheet);
// The left-out notes that name no reading: no row at that instant holds a
// number for that moon. The fit ignores them; tools say so.
std::vector<LeftOutNote> LeftOutNotesNamingNoReading(const Sheet& sheet);
// Whether the row's reading of `moon` is named by one of `notes`.
bool IsLeftOutByHand(const std::vector<LeftOutNote>& notes, const Reading& row, Moon moon);

}  // namespace analysis
