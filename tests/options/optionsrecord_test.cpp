// The options record's defaults and the instructor password's coding.
#include "options/optionsrecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "options/optionsfile.h"

using options::DefaultPassword;
using options::OptionsRecord;
using options::RetrievePassword;
using options::SetDefaultOptions;
using options::StorePassword;
using options::kPasswordCodeSize;

namespace {

// The record as raw bytes, read at the offsets of the file layout.
const std::uint8_t* Bytes(const OptionsRecord& record) {
  // The tests index these bytes with file offsets, which works only while the struct's layout in
  // memory matches the file's byte for byte.
  return reinterpret_cast<const std::uint8_t*>(&record);
}

// The zero-terminated text at `offset` of the record's bytes.
std::string TextAt(const OptionsRecord& record, std::size_t offset) {
  // The string runs up to the first zero byte and knows nothing of the field's size. Over a record
  // prefilled with nonzero bytes, a missing terminator therefore shows up as extra characters.
  return reinterpret_cast<const char*>(Bytes(record) + offset);
}

// Nonzero and equal to none of the values expected below, so a byte that still holds it was not
// written.
constexpr std::uint8_t kFill = 0xAA;

TEST(SetDefaultOptions, WritesEveryDefaultAtItsOffset) {
  // The defaults by byte offset and field size in the file, as the layout
  // table gives them.
  struct DefaultText {
    std::size_t offset;
    std::size_t size;
    const char* text;
  };
  // The fields follow each other without gaps: each offset is the previous one plus its size, as
  // in 13 + 81 = 94. The last ends at 341 + 5 = 346, where the password code begins. An empty text
  // still needs its zero byte written.
  static constexpr DefaultText kDefaults[] = {
      {0, 13, "0.75"},           {13, 81, ""},
      {94, 13, "ruxalogo.bmp"},  {107, 13, "ruxalg16.bmp"},
      {120, 13, "juplabx.bmp"},  {133, 13, "juplab16.bmp"},
      {146, 13, "jup100x.bmp"},  {159, 13, "jup200x.bmp"},
      {172, 13, "jup300x.bmp"},  {185, 13, "jup400x.bmp"},
      {198, 13, "cloudsx.bmp"},  {211, 13, "jup10016.bmp"},
      {224, 13, "jup20016.bmp"}, {237, 13, "jup30016.bmp"},
      {250, 13, "jup40016.bmp"}, {263, 13, "clouds16.bmp"},
      {276, 13, "RUXAHelp.hlp"}, {289, 13, "jupstart.hlp"},
      {302, 13, "jupdata.hlp"},  {315, 13, ""},
      {328, 13, "reminder.jup"}, {341, 5, ""},
  };

  OptionsRecord record;
  // The fill must come before the defaults are set, or the checks on untouched bytes would read
  // indeterminate memory.
  std::memset(&record, kFill, sizeof record);
  SetDefaultOptions(record);

  for (const DefaultText& d : kDefaults) {
    EXPECT_EQ(TextAt(record, d.offset), d.text) << "offset " << d.offset;
    // The bytes behind the terminator keep what was there.
    for (std::size_t i = std::strlen(d.text) + 1; i < d.size; ++i) {
      EXPECT_EQ(Bytes(record)[d.offset + i], kFill) << "offset " << d.offset << " + " << i;
    }
  }
  // The length byte follows the 16 code bytes: 346 + 16 = 362.
  EXPECT_EQ(Bytes(record)[362], std::strlen(DefaultPassword));
  EXPECT_EQ(Bytes(record)[363], 10);
  for (std::size_t flag = 364; flag < 368; ++flag) EXPECT_EQ(Bytes(record)[flag], 1) << flag;
  EXPECT_EQ(RetrievePassword(record.PasswordCode, record.PasswordLength), DefaultPassword);
}

TEST(SetDefaultOptions, ShipsWithTheComplementedPasswordMirk) {
  // The expected bytes below hold for this one password only, so a build with another default
  // skips the test instead of failing it.
  if (std::string(DefaultPassword) != "MIRK") GTEST_SKIP() << "built with another default password";
  OptionsRecord record;
  std::memset(&record, kFill, sizeof record);
  SetDefaultOptions(record);
  // 255 - 'M', 255 - 'I', 255 - 'R', 255 - 'K'.
  const std::uint8_t expected[] = {0xB2, 0xB6, 0xAD, 0xB4};
  EXPECT_EQ(std::memcmp(Bytes(record) + 346, expected, 4), 0);
  EXPECT_EQ(Bytes(record)[362], 4);
  // One group of four: the code's other bytes are untouched.
  for (std::size_t i = 350; i < 362; ++i) EXPECT_EQ(Bytes(record)[i], kFill) << i;
}

// The 16 bytes of a password code, filled with a recognisable byte.
struct Code {
  std::uint8_t bytes[kPasswordCodeSize];
  // Lies outside the valid lengths 0 to 16, so a store that forgot to set the length would be
  // noticed.
  std::uint8_t length = 0xEE;
  explicit Code(std::uint8_t fill = 0x5A) { std::memset(bytes, fill, sizeof bytes); }
};

TEST(StorePassword, AbcGivesTheComplementedBytes) {
  Code code;
  StorePassword("abc", code.bytes, code.length);
  EXPECT_EQ(code.length, 3);
  // 'a' is 97, and 255 - 97 = 158 = 0x9E.
  EXPECT_EQ(code.bytes[0], 0x9E);
  EXPECT_EQ(code.bytes[1], 0x9D);
  EXPECT_EQ(code.bytes[2], 0x9C);
  // Starts at 4 because byte 3 belongs to the group of four that is written; its value is left
  // open here.
  for (std::size_t i = 4; i < kPasswordCodeSize; ++i) EXPECT_EQ(code.bytes[i], 0x5A) << i;
}

TEST(StorePassword, WritesWholeGroupsOfFourAndNothingBeyond) {
  struct Case {
    const char* text;
    std::size_t bytesWritten;
  };
  // The byte count is the length rounded up to a multiple of four: 5 characters take 8 bytes, 9
  // take 12.
  static constexpr Case kCases[] = {
      {"", 0},
      {"a", 4},
      {"abcd", 4},
      {"abcde", 8},
      {"abcdefgh", 8},
      {"abcdefghi", 12},
      {"abcdefghijklmnop", 16},
  };
  for (const Case& c : kCases) {
    Code code;
    StorePassword(c.text, code.bytes, code.length);
    EXPECT_EQ(code.length, std::strlen(c.text)) << c.text;
    for (std::size_t i = 0; i < kPasswordCodeSize; ++i) {
      if (i >= c.bytesWritten) {
        EXPECT_EQ(code.bytes[i], 0x5A) << '"' << c.text << "\" byte " << i;
      } else if (i < std::strlen(c.text)) {
        // The cast keeps characters above 127 from turning negative where char is signed. Padding
        // bytes, such as 5 to 7 of "abcde", match neither branch and go unchecked.
        EXPECT_EQ(code.bytes[i], 255 - static_cast<unsigned char>(c.text[i])) << c.text << i;
      }
    }
  }
}

TEST(StorePassword, EmptyTextLeavesTheCodeAndReadsBackEmpty) {
  Code code(0x37);
  StorePassword("", code.bytes, code.length);
  EXPECT_EQ(code.length, 0);
  for (std::uint8_t b : code.bytes) EXPECT_EQ(b, 0x37);
  // The leftover 0x37 bytes would decode to real characters (255 - 55 = 200), so the empty result
  // has to come from the length.
  EXPECT_EQ(RetrievePassword(code.bytes, code.length), "");
}

TEST(StorePassword, RoundTripsEveryLengthFrom0To16) {
  // Mixed case, digits, blanks, punctuation and characters above 127.
  const std::string alphabet = "Ab3$ x~Z9\xE9q!Mk-\xFE";
  ASSERT_EQ(alphabet.size(), 16u);
  for (std::size_t n = 0; n <= 16; ++n) {
    // Two opposite fills show that leftover bytes don't leak into the text: 0x00 would decode to
    // character 255, 0xFF to a terminator.
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      // Takes the last n characters, so each nonempty text ends in 0xFE, which is coded as 0x01.
      // For n = 0 the start equals the size, which substr allows and answers with an empty string.
      const std::string text = alphabet.substr(alphabet.size() - n);
      Code code(fill);
      StorePassword(text, code.bytes, code.length);
      EXPECT_EQ(code.length, n);
      EXPECT_EQ(RetrievePassword(code.bytes, code.length), text) << "length " << n;
    }
  }
}

TEST(StorePassword, LongerTextNeverWritesPastTheCode) {
  // 17 is the first length too long. 256 and 1000 don't fit the length byte: cut to 8 bits before
  // being limited, 256 would become 0.
  for (std::size_t n : {17u, 20u, 255u, 256u, 1000u}) {
    OptionsRecord record;
    std::memset(&record, kFill, sizeof record);
    const std::string text(n, 'q');
    StorePassword(text, record.PasswordCode, record.PasswordLength);
    // The neighbours on both sides keep their bytes.
    EXPECT_EQ(Bytes(record)[345], kFill) << n;
    // Byte 362 is left out because it is the length, which the store does change.
    for (std::size_t i = 363; i < 368; ++i) EXPECT_EQ(Bytes(record)[i], kFill) << n << " " << i;
    // What fits is kept: the first 16 characters.
    EXPECT_EQ(record.PasswordLength, 16) << n;
    EXPECT_EQ(RetrievePassword(record.PasswordCode, record.PasswordLength), text.substr(0, 16));
  }
}

TEST(StorePassword, PasswordsDifferingOnlyInCaseDiffer) {
  Code upper, lower;
  StorePassword("MIRK", upper.bytes, upper.length);
  StorePassword("MiRK", lower.bytes, lower.length);
  // Four bytes are the one group written for these texts. Only the second differs: 'I' gives 0xB6,
  // 'i' gives 0x96.
  EXPECT_NE(std::memcmp(upper.bytes, lower.bytes, 4), 0);
  EXPECT_EQ(RetrievePassword(upper.bytes, upper.length), "MIRK");
  EXPECT_EQ(RetrievePassword(lower.bytes, lower.length), "MiRK");
}

TEST(RetrievePassword, LengthAbove16ReadsAsEmpty) {
  Code code(0x9E);  // every byte decodes to 'a'
  // 17 is the first length the 16-byte code cannot hold, and 255 the largest a byte can state.
  // Such a length yields no text at all, not the first 16 characters.
  for (int length : {17, 100, 255}) {
    EXPECT_EQ(RetrievePassword(code.bytes, static_cast<std::uint8_t>(length)), "") << length;
  }
  // The limit itself is still valid, and a full code has no terminator, so the length alone ends
  // the text.
  EXPECT_EQ(RetrievePassword(code.bytes, 16), std::string(16, 'a'));
}

TEST(RetrievePassword, Byte255EndsTheTextEarly) {
  Code code;
  StorePassword("abcdef", code.bytes, code.length);
  // 255 - 255 = 0, so this byte decodes to a string terminator while the stored length stays 6.
  code.bytes[2] = 0xFF;
  EXPECT_EQ(RetrievePassword(code.bytes, code.length), "ab");
}

}  // namespace
