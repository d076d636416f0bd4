// Reading the lines of the plain-text help and reminder files as they are
// shown: a file may hold anything (long lines, DOS line endings, tabs, binary
// bytes), and whatever it holds must come out as a line that can be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

// The most characters of a line that are kept; the rest of a longer line is
// skipped.
inline constexpr std::size_t kMaxShownLineChars = 255;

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
// blanks up to the next tab stop, and every other control character (the
// bytes 0 to 31, 127 and 128 to 159, which the system font has no glyph for)
// shows as '.'. The result keeps at most kMaxShownLineChars characters.
std::string ShownLineText(const std::string& raw);

// Opens a help or reminder file for reading its lines, bounded to its first
// kMaxTextFileBytes; the I/O result of the open.
int OpenTextFile(platform::File& file, std::string_view name);

// Reads the next line of an open file (at most kMaxShownLineChars characters
// of it; a line break is "\n", "\r\n" or a lone "\r") and makes it fit to be
// shown with ShownLineText.
LineRead ReadShownLine(platform::File& file, std::string& line);
