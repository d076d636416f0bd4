// Reading the lines of the plain-text help and reminder files as they are
// shown: a file may hold anything (long lines, DOS line endings, tabs, binary
// bytes), and whatever it holds must come out as a line that can be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace shell {

// The most bytes of a line that are kept, never part of a character; the
// rest of a longer line is skipped.
inline constexpr std::size_t kMaxShownLineBytes = 255;

// The most bytes of a help or reminder file that are read: the rest of a
// larger file is taken as a read that fails there, and the text ends at the
// last whole line before it.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{1} << 20;

// Columns between tab stops when a tab is widened into blanks.
inline constexpr std::size_t kTabStopColumns = 8;

// What reading one line gave.
enum class LineRead {
  Line,       // `line` holds the next line
  EndOfFile,  // no line was left
  Failed,     // the file could not be read further; the text ends here
};

// Turns a line's raw bytes into the text that is shown: each tab becomes
// blanks up to the next tab stop (a stop every kTabStopColumns characters),
// and every other control character (0 to 31, 127 and 128 to 159, which the
// system font has no glyph for) shows as '.'. A line that is UTF-8 is taken
// a character at a time, any other a byte at a time (Latin-1, utf8text.h).
// The result keeps at most kMaxShownLineBytes bytes, never part of a
// character.
std::string ShownLineText(std::string_view raw);

// Opens a help or reminder file for reading its lines, bounded to its first
// kMaxTextFileBytes; the I/O result of the open.
int OpenTextFile(platform::File& file, std::string_view name);

// Reads the next line of an open file (at most kMaxShownLineBytes bytes of
// it, never part of a character; a line break is "\n", "\r\n" or a lone
// "\r") and makes it fit to be shown with ShownLineText.
LineRead ReadShownLine(platform::File& file, std::string& line);

}  // namespace shell
