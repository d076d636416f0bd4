#include "platform/utf8text.h"

#include <cstdint>

namespace platform {
namespace {

// How far the well-formed UTF-8 at the start of `text` reaches, in bytes;
// `cutShort` tells whether what follows is a character whose bytes are
// right so far but end with the text. The byte ranges of RFC 3629, section 4.
std::size_t WellFormedPrefix(std::string_view text, bool& cutShort) {
  cutShort = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;   // no overlong forms
      if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;   // no overlong forms
      if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return i;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k == text.size()) {
        cutShort = true;
        return i;
      }
      const auto c = static_cast<std::uint8_t>(text[i + k]);
      if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return i;
    }
    i += length;
  }
  return i;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  bool cutShort = false;
  return WellFormedPrefix(text, cutShort) == text.size();
}

std::string TextAsUtf8(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::size_t FittingLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  bool cutShort = false;
  const std::size_t whole = WellFormedPrefix(text.substr(0, maxBytes), cutShort);
  // UTF-8 up to a character the cut would split: that character goes, when
  // it is one (or ends with the text, as a line read up to a count does).
  if (cutShort) {
    bool endsWithText = false;
    const std::size_t next = WellFormedPrefix(text.substr(whole, 4), endsWithText);
    if (next > 0 || endsWithText) return whole;
  }
  // UTF-8 that ends on a character there, or no UTF-8: a byte a character.
  return maxBytes;
}

}  // namespace platform
