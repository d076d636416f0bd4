#include "shell/textlines.h"

#include <algorithm>

namespace {

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

std::string ShownLineText(const std::string& raw) {
  std::string shown;
  shown.reserve(raw.size());
  for (const char ch : raw) {
    if (shown.size() >= kMaxShownLineChars) break;
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      // Blanks up to the next tab stop, within the line's length limit.
      const std::size_t stop = (shown.size() / kTabStopColumns + 1) * kTabStopColumns;
      shown.append(std::min(stop, kMaxShownLineChars) - shown.size(), ' ');
    } else if (IsControlByte(c)) {
      shown.push_back('.');
    } else {
      shown.push_back(ch);
    }
  }
  return shown;
}

int OpenTextFile(platform::File& file, std::string_view name) {
  const int result = file.OpenRead(name);
  if (result == 0) file.SetReadLimit(kMaxTextFileBytes);
  return result;
}

LineRead ReadShownLine(platform::File& file, std::string& line) {
  // The line is read straight into the caller's string, which keeps its
  // storage from one line to the next: reading a file of millions of lines
  // allocates nothing per line.
  bool endOfFile = false;
  if (file.ReadLine(line, kMaxShownLineChars, &endOfFile) != 0) {
    line.clear();
    return LineRead::Failed;
  }
  if (endOfFile) {
    line.clear();
    return LineRead::EndOfFile;
  }
  if (line.find('\t') != std::string::npos) {
    line = ShownLineText(line);
  } else {
    // Without tabs the length stays: the characters are replaced in place.
    for (char& ch : line) {
      if (IsControlByte(static_cast<unsigned char>(ch))) ch = '.';
    }
  }
  return LineRead::Line;
}
