/*
 * Finds and writes the notes of a sheet that carry data: "key: value" lines, waves fitted by hand
 * and readings left out by hand. The notes stay plain text in Sheet::notes and are parsed anew on
 * each call, so nothing here has to be kept in step with them. A line that does not fit a form is
 * passed over without an error, as it may be an ordinary remark. A left-out note points to its
 * reading by instant and moon, and the functions at the end match the two through InstantKey.
 */
#include "analysis/sheetnotes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "analysis/csv.h"
#include "analysis/instants.h"

namespace analysis {
namespace {

// Line breaks count as blanks because a note may hold them.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text and lasts only as long as that text does; SkipWhite
// and Words work the same way.
std::string_view WhiteTrimmed(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view SkipWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  return text;
}

// The words of a text between blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    // Skipping blanks before each word means that runs of blanks give no empty words, and that
    // every pass takes at least one character.
    text = SkipWhite(text);
    if (text.empty()) return words;
    std::size_t end = 0;
    while (end < text.size() && !IsWhite(text[end])) ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// The moon whose column name this is, in any letter case.
std::optional<Moon> MoonOfColumn(std::string_view name) {
  // The whole name must match, so callers trim blanks first.
  const std::string lower = AsciiLower(name);
  for (Moon moon : kAllMoons)
    if (lower == MoonColumn(moon)) return moon;
  return std::nullopt;
}

// A finite decimal number, the whole text ("2.95", "-0.01", "+3", "1e-3").
std::optional<double> FiniteNumber(std::string_view text) {
  // std::from_chars takes no leading plus sign, so one is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The test of `end` refuses trailing text such as "3x"; isfinite refuses "inf" and "nan", which
  // from_chars reads as numbers.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The value with at most `maxDecimals` decimals and at least two, trailing zeros dropped.
std::string Decimals(double value, int maxDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", maxDecimals, value);
  std::string out = text;
  // Zeros are dropped only while more than two decimals remain: with three decimals 2.95 goes from
  // "2.950" to "2.95", and 3 ends as "3.00".
  const std::size_t point = out.find('.');
  if (point != std::string::npos)
    while (out.size() > point + 3 && out.back() == '0') out.pop_back();
  // A small negative such as -0.0004 prints as "-0.000" and is cut to "-0.00" above, so its sign
  // is removed last.
  if (out == "-0.00") out = "0.00";
  return out;
}

// The text after "#" and the words `prefix` (letter case and blanks aside),
// or std::nullopt when the note does not begin so.
std::optional<std::string_view> AfterPrefix(std::string_view note, std::initializer_list<std::string_view> prefix) {
  // The prefix words must be given in lower case, as only the note is lowered. Blanks between them
  // are optional and nothing checks what follows the last word, so the callers test that
  // themselves.
  std::string_view rest = SkipWhite(note);
  if (rest.empty() || rest.front() != '#') return std::nullopt;
  rest.remove_prefix(1);
  for (std::string_view word : prefix) {
    rest = SkipWhite(rest);
    if (rest.size() < word.size() || AsciiLower(rest.substr(0, word.size())) != word) return std::nullopt;
    rest.remove_prefix(word.size());
  }
  return rest;
}

}  // namespace

// The "#" is optional and the letter case of the key is ignored. The colon must follow the key, so
// "table" does not match "tables: 3". An empty value is returned as an empty string, unlike
// std::nullopt for a note without the key.
std::optional<std::string> NoteKeyValue(std::string_view note, std::string_view key) {
  std::string_view rest = SkipWhite(note);
  if (!rest.empty() && rest.front() == '#') rest = SkipWhite(rest.substr(1));
  if (rest.size() < key.size() || AsciiLower(rest.substr(0, key.size())) != AsciiLower(key)) return std::nullopt;
  rest = SkipWhite(rest.substr(key.size()));
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  const std::string_view value = WhiteTrimmed(rest.substr(1));
  // Tested after trimming, so a break at the end does no harm while one inside the value makes the
  // note not count.
  if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return std::string(value);
}

// The first note with the key wins. A missing key and an empty value both give an empty string.
std::string NoteValue(const std::vector<std::string>& notes, std::string_view key) {
  for (const std::string& note : notes)
    if (std::optional<std::string> value = NoteKeyValue(note, key)) return *value;
  return {};
}

// Works on its own copy of the list and returns it. Only the first note with the key is replaced;
// without one, the line is inserted.
std::vector<std::string> WithNoteValue(std::vector<std::string> notes, std::string_view key, std::string_view value) {
  // The new line follows the first note's style, with or without "#"; an empty list gets the "#".
  const bool withHash = notes.empty() || notes.front().rfind('#', 0) == 0;
  const std::string line = (withHash ? "# " : "") + std::string(key) + ": " + std::string(WhiteTrimmed(value));
  for (std::string& note : notes)
    if (NoteKeyValue(note, key)) {
      note = line;
      return notes;
    }
  // Names first, then the table, before any other note.
  std::size_t at = 0;
  while (at < notes.size() && (NoteKeyValue(notes[at], "names") || NoteKeyValue(notes[at], "table"))) ++at;
  // With "# names: ...", "# table: ..." and then a free remark, `at` is 2 and the line goes in
  // before the remark.
  notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(at), line);
  return notes;
}

// Reads a line such as "# hand fit io: A=2.95 P=1.769 T0=2449000.5 c=-0.01", with the values in
// any order and any letter case. One bad word refuses the whole note, so a half-read wave is never
// returned.
std::optional<HandFitNote> ParseHandFitNote(std::string_view noteLine) {
  const std::optional<std::string_view> after = AfterPrefix(noteLine, {"hand", "fit"});
  // A blank must follow "fit", which keeps "# hand fitted io: ..." from being taken for such a
  // note.
  if (!after || after->empty() || !IsWhite(after->front())) return std::nullopt;
  const std::string_view rest = SkipWhite(*after);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<Moon> moon = MoonOfColumn(WhiteTrimmed(rest.substr(0, colon)));
  if (!moon) return std::nullopt;
  HandFitNote note;
  note.moon = *moon;
  std::set<std::string> seen;
  for (std::string_view word : Words(rest.substr(colon + 1))) {
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string key = AsciiLower(word.substr(0, equals));
    const std::optional<double> value = FiniteNumber(word.substr(equals + 1));
    // insert reports false for a key already seen, so a repeated value refuses the note instead of
    // replacing the first.
    if (!value || !seen.insert(key).second) return std::nullopt;
    if (key == "a") note.wave.amplitudeDiameters = *value;
    else if (key == "p") note.wave.periodDays = *value;
    else if (key == "t0") note.wave.t0Jd = *value;
    else if (key == "c") note.wave.offsetDiameters = *value;
    else return std::nullopt;
  }
  // Only "c" may be missing; the offset then keeps the initial value of WaveParams.
  if (!seen.count("a") || !seen.count("p") || !seen.count("t0") || !(note.wave.periodDays > 0.0)) return std::nullopt;
  return note;
}

// The decimals set what survives a write and a read: five for T0 are steps of 0.864 s, six for P
// steps of 0.0864 s.
std::string FormatHandFitNote(const HandFitNote& note) {
  const WaveParams& w = note.wave;
  return "# hand fit " + std::string(MoonColumn(note.moon)) + ": A=" + Decimals(w.amplitudeDiameters, 3) +
         " P=" + Decimals(w.periodDays, 6) + " T0=" + Decimals(w.t0Jd, 5) + " c=" + Decimals(w.offsetDiameters, 3);
}

std::optional<LeftOutNote> ParseLeftOutNote(std::string_view noteLine) {
  const std::optional<std::string_view> after = AfterPrefix(noteLine, {"left", "out"});
  if (!after) return std::nullopt;
  const std::string_view rest = SkipWhite(*after);
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  const std::vector<std::string_view> words = Words(rest.substr(1));
  // Exactly date, time and moon; a remark added behind them makes the line an ordinary note.
  if (words.size() != 3) return std::nullopt;
  // Called without `decimalComma`, so seconds in a note take a decimal point in either dialect of
  // the sheet.
  const std::optional<Instant> instant = ParseDateTime(words[0], words[1]);
  const std::optional<Moon> moon = MoonOfColumn(words[2]);
  if (!instant || !moon) return std::nullopt;
  return LeftOutNote{*instant, *moon};
}

std::string FormatLeftOutNote(const LeftOutNote& note) {
  return "# left out: " + FormatDate(note.instant) + " " + FormatTime(note.instant) + " " +
         std::string(MoonColumn(note.moon));
}

// Keeps the order of the notes and does not merge them: two fits for one moon are both returned,
// and the caller must choose.
std::vector<HandFitNote> HandFitNotes(const Sheet& sheet) {
  std::vector<HandFitNote> notes;
  for (const std::string& line : sheet.notes)
    if (std::optional<HandFitNote> note = ParseHandFitNote(line)) notes.push_back(*note);
  return notes;
}

std::vector<LeftOutNote> LeftOutNotes(const Sheet& sheet) {
  std::vector<LeftOutNote> notes;
  for (const std::string& line : sheet.notes)
    if (std::optional<LeftOutNote> note = ParseLeftOutNote(line)) notes.push_back(*note);
  return notes;
}

bool IsLeftOutByHand(const std::vector<LeftOutNote>& notes, const Reading& row, Moon moon) {
  if (notes.empty()) return false;
  // Compared by key and not by Instant's ==, which would compare the seconds as doubles. The row's
  // key is computed once for all notes.
  const std::int64_t key = InstantKey(row.instant);
  for (const LeftOutNote& note : notes)
    if (note.moon == moon && InstantKey(note.instant) == key) return true;
  return false;
}

std::vector<LeftOutNote> LeftOutNotesNamingNoReading(const Sheet& sheet) {
  std::vector<LeftOutNote> unmatched;
  const std::vector<LeftOutNote> notes = LeftOutNotes(sheet);
  if (notes.empty()) return unmatched;
  // Holds only cells with a number. A note that names a hidden, empty or refused cell therefore
  // counts as naming no reading, even when its row exists.
  std::set<std::pair<std::int64_t, std::size_t>> readings;
  for (const Reading& row : sheet.rows)
    for (Moon moon : kAllMoons)
      if (row.moons[MoonIndex(moon)].kind == MoonCell::Kind::Number)
        readings.emplace(InstantKey(row.instant), MoonIndex(moon));
  for (const LeftOutNote& note : notes)
    if (!readings.count({InstantKey(note.instant), MoonIndex(note.moon)})) unmatched.push_back(note);
  return unmatched;
}

}  // namespace analysis
