// Reading help and reminder lines as they are shown, whatever the file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "shell/textlines.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

using shell::LineRead;
using shell::kMaxShownLineBytes;
using shell::ShownLineText;
using shell::ReadShownLine;

namespace {

TEST(ShownLineText, MakesEveryByteDrawable) {
  struct Case {
    const char* what;
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text stays", "Io and Europa", "Io and Europa"},
      {"Latin-1 letters stay", "Caf\xE9 \xB0", "Caf\xE9 \xB0"},
      {"a tab reaches the next stop of 8", "ab\tc", "ab      c"},
      {"a tab on a stop moves a whole stop", "abcdefgh\tx", "abcdefgh        x"},
      {"NUL and other C0 bytes show as dots", std::string("a\0b\x01\x1B\x1F", 6), "a.b..."},
      {"DEL and C1 bytes show as dots", "x\x7F\x80\x9Fy", "x...y"},
      {"a stray carriage return shows as a dot", "end\r", "end."},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLineText(c.raw), c.shown) << c.what;
}

// A UTF-8 line is taken a character at a time: its letters stay, its
// control characters (C1 included, written in two bytes) show as one dot
// each, and tab stops count characters, not bytes.
TEST(ShownLineText, Utf8LinesAreTakenACharacterAtATime) {
  struct Case {
    const char* what;
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"letters outside Latin-1 stay", "\xC5\x81ukasz \xE2\x82\xAC", "\xC5\x81ukasz \xE2\x82\xAC"},
      {"C1 controls show as one dot", "a\xC2\x85" "b\xC2\x9F" "c", "a.b.c"},
      {"NBSP is no control", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"a tab stop counts characters", "\xC3\xA9\xC3\xA9\tx", "\xC3\xA9\xC3\xA9      x"},
      {"a line that is no UTF-8 is Latin-1", "\xC3\xA9\x85\xE9", "\xC3\xA9.\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLineText(c.raw), c.shown) << c.what;
}

TEST(ShownLineText, TabsNeverMakeALineLongerThan255) {
  const std::string raw = std::string(250, 'x') + "\t\tyz";
  const std::string shown = ShownLineText(raw);
  EXPECT_EQ(shown.size(), kMaxShownLineBytes);
  EXPECT_EQ(shown, std::string(250, 'x') + std::string(5, ' '));
}

// Each case reads one file to its end.
class ReadShownLineTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileFaultHook(nullptr); }
  std::string Write(const std::string& bytes) {
    const std::string name = folder_.PathOf("text.hlp");
    testsupport::WriteBytes(name, bytes);
    return name;
  }
  // Every line up to the end or the first failure, and how reading ended.
  static std::vector<std::string> ReadAll(const std::string& name, LineRead* last = nullptr) {
    platform::File file;
    EXPECT_EQ(file.OpenRead(name), 0);
    std::vector<std::string> lines;
    std::string line;
    LineRead result;
    while ((result = ReadShownLine(file, line)) == LineRead::Line) lines.push_back(line);
    if (last) *last = result;
    return lines;
  }
  testsupport::TempFolder folder_;
};

using Lines = std::vector<std::string>;

TEST_F(ReadShownLineTest, LineEndingsOfEveryKindGiveTheSameLines) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"Unix line ends", "one\ntwo\n", {"one", "two"}},
      {"DOS line ends leave no stray character", "one\r\ntwo\r\n", {"one", "two"}},
      {"old Macintosh line ends", "one\rtwo\r", {"one", "two"}},
      {"no final line break keeps the last line", "one\ntwo", {"one", "two"}},
      {"empty lines count", "\n\r\n\nx", {"", "", "", "x"}},
      {"an empty file has no line", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(Write(c.bytes)), c.lines) << c.what;
}

TEST_F(ReadShownLineTest, LongLineIsCutAt255AndItsRestSkipped) {
  const std::string head(255, 'a');
  const Lines lines = ReadAll(Write(head + std::string(5000, 'b') + "\r\nnext\n"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[1], "next");
}

// A long line of two-byte letters was cut at byte 255, in the middle of the
// 128th letter. It is cut before it: 127 letters, 254 bytes.
TEST_F(ReadShownLineTest, LongUtf8LineIsCutWithoutSplittingACharacter) {
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "\xC3\xA9";  // é
  const std::string euros = "x" + std::string() + [] {
    std::string e;
    for (int i = 0; i < 100; ++i) e += "\xE2\x82\xAC";  // €, three bytes
    return e;
  }();
  const Lines lines = ReadAll(Write(letters + "\n" + euros + "\nnext\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], letters.substr(0, 254));
  // "x" and 84 euro signs: 253 bytes; an 85th would need 256.
  EXPECT_EQ(lines[1], euros.substr(0, 253));
  EXPECT_EQ(lines[2], "next");
  // A Latin-1 line keeps its 255 bytes.
  const Lines latin1 = ReadAll(Write(std::string(300, '\xE9') + "\n"));
  ASSERT_EQ(latin1.size(), 1u);
  EXPECT_EQ(latin1[0], std::string(255, '\xE9'));
}

TEST_F(ReadShownLineTest, BinaryFileGivesOnlyDrawableCharacters) {
  std::string bytes;
  for (int round = 0; round < 40; ++round) {
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>((b * 37 + round) & 0xFF));
  }
  LineRead last;
  const Lines lines = ReadAll(Write(bytes), &last);
  EXPECT_EQ(last, LineRead::EndOfFile);
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), kMaxShownLineBytes);
    for (const char ch : line) {
      const auto c = static_cast<unsigned char>(ch);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F)) << int{c};
    }
  }
}

TEST_F(ReadShownLineTest, ReadErrorAfterOpenEndsTheTextThere) {
  const std::string name = Write("one\ntwo\nthree\nfour\n");
  int reads = 0;
  platform::SetFileFaultHook([&reads](platform::FileOp op, const std::string&) {
    if (op != platform::FileOp::Read) return 0;
    return ++reads > 2 ? 5 : 0;  // EIO from the third read on
  });
  LineRead last;
  EXPECT_EQ(ReadAll(name, &last), (Lines{"one", "two"}));
  EXPECT_EQ(last, LineRead::Failed);
}

}  // namespace
