#include "analysis/sheetnotes.h"

#include "analysis/csv.h"

namespace analysis {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view WhiteTrimmed(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view SkipWhite(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<std::string> NoteKeyValue(std::string_view note, std::string_view key) {
  std::string_view rest = SkipWhite(note);
  if (!rest.empty() && rest.front() == '#') rest = SkipWhite(rest.substr(1));
  if (rest.size() < key.size() || AsciiLower(rest.substr(0, key.size())) != AsciiLower(key)) return std::nullopt;
  rest = SkipWhite(rest.substr(key.size()));
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  const std::string_view value = WhiteTrimmed(rest.substr(1));
  if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return std::string(value);
}

std::string NoteValue(const std::vector<std::string>& notes, std::string_view key) {
  for (const std::string& note : notes)
    if (std::optional<std::string> value = NoteKeyValue(note, key)) return *value;
  return {};
}

std::vector<std::string> WithNoteValue(std::vector<std::string> notes, std::string_view key, std::string_view value) {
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
  notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(at), line);
  return notes;
}

}  // namespace analysis
