#include "shell/textlines.h"

#include <algorithm>

#include "platform/utf8text.h"

namespace shell {

namespace {

bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// The bytes a UTF-8 character takes, from its first byte.
std::size_t CharacterBytes(unsigned char first) {
  if (first < 0xC0) return 1;
  if (first < 0xE0) return 2;
  if (first < 0xF0) return 3;
  return 4;
}

// Whether the UTF-8 character at the start of `ch` is a control character:
// C0, DEL, or C1 (U+0080 to U+009F, written C2 80 to C2 9F).
bool IsControlCharacter(std::string_view ch) {
  const auto first = static_cast<unsigned char>(ch[0]);
  if (first < 0x80) return IsControlByte(first);
  return first == 0xC2 && ch.size() == 2 && static_cast<unsigned char>(ch[1]) <= 0x9F;
}

}  // namespace

std::string ShownLineText(std::string_view raw) {
  const std::string_view kept = raw.substr(0, platform::FittingLength(raw, kMaxShownLineBytes));
  const bool utf8 = platform::IsUtf8(kept);
  std::string shown;
  shown.reserve(kept.size());
  std::size_t column = 0;  // characters shown so far
  for (std::size_t i = 0; i < kept.size() && shown.size() < kMaxShownLineBytes;) {
    const auto c = static_cast<unsigned char>(kept[i]);
    const std::size_t length = utf8 ? CharacterBytes(c) : 1;
    const std::string_view ch = kept.substr(i, length);
    i += length;
    if (c == '\t') {
      // Blanks up to the next tab stop, within the line's length limit.
      const std::size_t stop = (column / kTabStopColumns + 1) * kTabStopColumns;
      shown.append(std::min(stop - column, kMaxShownLineBytes - shown.size()), ' ');
      column = stop;
    } else if (utf8 ? IsControlCharacter(ch) : IsControlByte(c)) {
      shown.push_back('.');
      ++column;
    } else {
      if (shown.size() + ch.size() > kMaxShownLineBytes) break;
      shown.append(ch);
      ++column;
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
  // A few bytes more than are kept, so that a character the limit would
  // split is seen whole and left out whole.
  constexpr std::size_t kReadBytes = kMaxShownLineBytes + 3;
  bool endOfFile = false;
  if (file.ReadLine(line, kReadBytes, &endOfFile) != 0) {
    line.clear();
    return LineRead::Failed;
  }
  if (endOfFile) {
    line.clear();
    return LineRead::EndOfFile;
  }
  const bool plain = std::none_of(line.begin(), line.end(), [](char ch) {
    return ch == '\t' || static_cast<unsigned char>(ch) >= 0x80;
  });
  if (plain) {
    // ASCII without tabs: the bytes are replaced in place, and the line
    // keeps its storage.
    if (line.size() > kMaxShownLineBytes) line.resize(kMaxShownLineBytes);
    for (char& ch : line) {
      if (IsControlByte(static_cast<unsigned char>(ch))) ch = '.';
    }
  } else {
    line = ShownLineText(line);
  }
  return LineRead::Line;
}

}  // namespace shell
