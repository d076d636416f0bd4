// Text as bytes: the program's texts are UTF-8, the desktop's own encoding,
// and a byte sequence that is not UTF-8 (an options file, a password or a
// help text written on a single-byte system) is read as Latin-1, one
// character a byte. Lengths are counted in bytes, as the fixed-size fields
// that hold the texts count them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether `text` is well-formed UTF-8 (RFC 3629: shortest forms only, no
// surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// Whether the byte starts a character (is not a UTF-8 continuation byte).
constexpr bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// `text` in UTF-8: unchanged when it is UTF-8, otherwise each byte taken as
// the Latin-1 character of that number.
std::string TextAsUtf8(std::string_view text);

// The number of leading bytes of `text` to keep when it must fit in
// `maxBytes`: all of it when it fits; where the cut would split a UTF-8
// character, the bytes before that character; otherwise `maxBytes` (a text
// that is no UTF-8 has a character a byte).
std::size_t FittingLength(std::string_view text, std::size_t maxBytes);

}  // namespace platform
