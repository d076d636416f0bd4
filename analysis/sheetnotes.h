// Notes of the form "# key: value" at the top of a sheet, such as the
// group's "# names: Ann Lee; Bo Chan" and "# table: 7".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace analysis
