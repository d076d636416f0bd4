// The reminder box of the quit confirmation: the instructor's reminder file
// shown in a message box, followed by the question whether to quit.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace shell {

// What ReminderBox gives when it shows no box.
inline constexpr std::int16_t kReminderNoMemory = 0;
inline constexpr std::int16_t kReminderOpenFailed = 3;

// Size of the text buffer in bytes; the text keeps at most one character less.
inline constexpr std::size_t kReminderBufferSize = 1024;

// The sentence that closes the reminder text.
inline constexpr std::string_view kReminderQuestion =
    "Select \"OK\" to Quit Exercise, \"Cancel\" to Continue.";

// Shows the file under `path` (each line followed by "\r\n", then an empty
// line and the closing sentence, the whole cut at 1023 bytes, never within
// a character) in a
// message box with `caption` and `style`, owned by `owner`. Returns the
// button pressed, kReminderOpenFailed when the file cannot be opened, or
// kReminderNoMemory when there was no memory for the text.
std::int16_t ReminderBox(platform::Window* owner, std::string_view path, std::string_view caption,
                         std::uint32_t style);

}  // namespace shell
