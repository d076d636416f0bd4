// libFuzzer target: the readers of the help and reminder files on any bytes.
// The first input byte chooses a read that fails (0: none), the rest is the
// file. Checks, against a plain reference split of the bytes into lines
// ("\n", "\r\n" or a lone "\r" ending each; at most 255 bytes kept):
//   - ReadShownLine gives the reference lines in order, each fit to be shown
//     (no control character, at most 255 bytes and never part of a UTF-8
//     character, tabs widened to stops of 8 characters),
//     then the end of the file; a failing read ends it with Failed after a
//     prefix of those lines;
//   - ReminderBox shows each line read followed by "\r\n", an empty line and
//     the closing question, the whole cut at 1023 bytes, and gives back
//     the answer of its box.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/testseam.h"
#include "platform/utf8text.h"
#include "shell/reminderbox.h"
#include "shell/textlines.h"

using shell::kMaxShownLineBytes;
using shell::LineRead;
using shell::ReadShownLine;
using shell::ReminderBox;
using shell::kReminderBufferSize;
using shell::kReminderQuestion;
using shell::kTabStopColumns;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "text reader property broken: %s\n", what);
  std::abort();
}
#define CHECK(cond)            \
  do {                         \
    if (!(cond)) Fail(#cond);  \
  } while (0)

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/textreaders_fuzz_" + std::to_string(::getpid()) + ".txt";
  }();
  return path;
}

// The code points of well-formed UTF-8, each with the bytes it takes.
std::vector<std::pair<char32_t, std::string>> CodePoints(std::string_view text) {
  std::vector<std::pair<char32_t, std::string>> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.emplace_back(cp, std::string(text.substr(i, n)));
    i += n;
  }
  return out;
}

// The lines as they are shown, worked out from the raw bytes: at most 255
// bytes of each, never part of a UTF-8 character; a UTF-8 line taken a
// character at a time, any other a byte at a time (Latin-1).
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> raw;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      raw.push_back(current);
      current.clear();
      open = false;
    } else {
      if (current.size() < kMaxShownLineBytes + 3) current.push_back(c);
      open = true;
    }
  }
  if (open) raw.push_back(current);
  std::vector<std::string> shown;
  for (const std::string& r : raw) {
    const std::string kept = r.substr(0, platform::FittingLength(r, kMaxShownLineBytes));
    std::vector<std::pair<char32_t, std::string>> characters;
    if (platform::IsUtf8(kept)) {
      characters = CodePoints(kept);
    } else {
      for (const char ch : kept) characters.emplace_back(static_cast<unsigned char>(ch), std::string(1, ch));
    }
    std::string s;
    std::size_t column = 0;
    for (const auto& [cp, text] : characters) {
      if (cp == '\t') {
        do {
          if (s.size() < kMaxShownLineBytes) s.push_back(' ');
          ++column;
        } while (column % kTabStopColumns != 0);
      } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
        s.push_back('.');
        ++column;
      } else {
        if (s.size() + text.size() > kMaxShownLineBytes) break;
        s += text;
        ++column;
      }
      if (s.size() >= kMaxShownLineBytes) break;
    }
    shown.push_back(s);
  }
  return shown;
}

// Makes the n-th read of a line fail (0: none).
void FailReadNumber(int n) {
  if (n == 0) {
    platform::SetFileFaultHook({});
    return;
  }
  platform::SetFileFaultHook([n, reads = 0](platform::FileOp op, const std::string&) mutable {
    return op == platform::FileOp::Read && ++reads == n ? 5 : 0;  // EIO
  });
}

class Answerer : public platform::test::ModalDriver {
 public:
  std::vector<platform::test::MessageBoxCall> boxes;
  int OnMessageBox(const platform::test::MessageBoxCall& call) override {
    boxes.push_back(call);
    return 2;  // Cancel
  }
  void OnDialog(platform::test::DialogSession&) override { Fail("a dialog was shown"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int failingRead = data[0] % 16;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const std::vector<std::string> reference = ReferenceLines(bytes);

  // The help window's reader.
  FailReadNumber(failingRead);
  std::vector<std::string> lines;
  {
    platform::File file;
    CHECK(file.OpenRead(ScratchPath()) == 0);
    std::string line;
    LineRead result;
    while ((result = ReadShownLine(file, line)) == LineRead::Line) {
      CHECK(line.size() <= kMaxShownLineBytes);
      lines.push_back(line);
      CHECK(lines.size() <= reference.size());
      CHECK(line == reference[lines.size() - 1]);
    }
    if (failingRead == 0 || failingRead > static_cast<int>(reference.size()) + 1) {
      CHECK(result == LineRead::EndOfFile && lines.size() == reference.size());
    } else {
      CHECK(result == LineRead::Failed && static_cast<int>(lines.size()) == failingRead - 1);
    }
  }

  // The reminder box over the same file.
  FailReadNumber(failingRead);
  Answerer driver;
  platform::test::InstallModalDriver(&driver);
  const std::int16_t answer = ReminderBox(nullptr, ScratchPath(), "Caption", 0x31);
  platform::test::InstallModalDriver(nullptr);
  platform::SetFileFaultHook({});
  CHECK(answer == 2 && driver.boxes.size() == 1);
  const platform::test::MessageBoxCall& box = driver.boxes[0];
  CHECK(box.caption == "Caption" && box.style == 0x31 && box.owner == nullptr);
  // Piece by piece into 1023 bytes, never part of a character; once a piece
  // is cut short nothing more is added.
  std::string expected;
  bool full = false;
  const auto add = [&](std::string_view piece) {
    if (full) return;
    const std::size_t n = platform::FittingLength(piece, kReminderBufferSize - 1 - expected.size());
    expected.append(piece.substr(0, n));
    full = n < piece.size() || expected.size() == kReminderBufferSize - 1;
  };
  for (const std::string& l : lines) {
    add(l);
    add("\r\n");
  }
  add("\r\n");
  add(kReminderQuestion);
  CHECK(box.text == expected);
  return 0;
}
