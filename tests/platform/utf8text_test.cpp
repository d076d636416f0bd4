// Text as UTF-8 bytes: which byte sequences are UTF-8, how others are read
// (as Latin-1), and where a text is cut to fit a number of bytes.
#include "platform/utf8text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace {

using platform::FittingLength;
using platform::IsUtf8;
using platform::TextAsUtf8;

TEST(Utf8Text, WellFormedSequencesOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  };
  // The malformed rows sit right at the limits. C0 AF would decode to 2F, which fits in one byte,
  // so the two-byte form is overlong; ED A0 80 would be D800, the first surrogate; F4 90 80 80
  // would be 110000, one past the highest code point.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII", "Supervisor", true},
      {"two bytes", "\xC5\x81ukasz", true},           // Łukasz
      {"three bytes", "\xE2\x82\xAC", true},         // €
      {"four bytes", "\xF0\x9F\x94\xAD", true},      // telescope emoji
      {"highest", "\xF4\x8F\xBF\xBF", true},         // U+10FFFF
      {"Latin-1 u umlaut", "j\xFCrgen", false},
      {"lone continuation", "\x80", false},
      {"lead without continuation", "\xC3(", false},
      {"cut short at the end", "ab\xE2\x82", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
}

// Against the C library's own converter, on random short byte strings
// biased toward the bytes that make or break UTF-8.
TEST(Utf8Text, AgreesWithTheSystemConverter) {
  // The byte order is named so that the converter writes no byte order mark, which would take up
  // room in the output buffer.
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 random(19);
  const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  int utf8 = 0;
  for (int n = 0; n < 200000; ++n) {
    // Lengths run from 0 to 5, enough for a four-byte character with one byte to spare.
    std::string bytes(random() % 6, '\0');
    for (char& b : bytes) b = static_cast<char>(pool[random() % sizeof pool]);
    // This call resets the converter, so a sequence broken off in the previous round cannot affect
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Each input byte yields at most one four-byte code point, so the output always fits and a
    // failure can only mean bad input. The extra 4 keep the buffer from being empty when the input
    // is.
    std::vector<char> out(4 * bytes.size() + 4);
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // iconv returns -1 both for an invalid sequence and for one cut short at the end.
    const bool converted = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    ASSERT_EQ(IsUtf8(bytes), converted) << testing::PrintToString(bytes);
    utf8 += converted;
  }
  iconv_close(cd);
  // Both kinds were met often.
  EXPECT_GT(utf8, 10000);
  EXPECT_LT(utf8, 190000);
}

TEST(Utf8Text, OtherBytesAreReadAsLatin1) {
  // FC becomes C3 BC: its top two bits go into the lead byte (C0 + 3) and its low six into the
  // continuation (80 + 3C).
  EXPECT_EQ(TextAsUtf8("gr\xFCn"), "gr\xC3\xBCn");
  EXPECT_EQ(TextAsUtf8("\xA0\xFF"), "\xC2\xA0\xC3\xBF");
  // UTF-8 stays as it is.
  EXPECT_EQ(TextAsUtf8("gr\xC3\xBCn"), "gr\xC3\xBCn");
  EXPECT_EQ(TextAsUtf8("MIRK"), "MIRK");
}

TEST(Utf8Text, FittingLengthNeverSplitsACharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t max;
    std::size_t kept;
  };
  // Bytes beyond the cut count too. "abc C3 BC" and "abc C3 FC" share their first four bytes, yet
  // a limit of 4 keeps 3 of the first, where C3 begins a character, and all 4 of the second, where
  // C3 is a Latin-1 character of its own.
  const Case cases[] = {
      {"fits", "abc", 3, 3},
      {"ASCII cut", "abcdef", 4, 4},
      {"cut before a two-byte character", "abc\xC3\xBC", 4, 3},
      {"cut after it", "abc\xC3\xBCx", 5, 5},
      {"cut within a four-byte character", "a\xF0\x9F\x94\xAD", 3, 1},
      {"a character read only in part", "ab\xE2\x82", 3, 2},
      {"Latin-1 is a byte a character", "j\xFC\xFC\xFCrgen", 3, 3},
      {"Latin-1 after the cut", "abc\xC3\xFC", 4, 4},
      {"zero bytes", "\xC3\xBC", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FittingLength(c.text, c.max), c.kept) << c.what;
}

}  // namespace
