// Modal message boxes and the warning beep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Window;

// Shows a modal message box owned by `owner` (or by no window) with the given
// text, caption and style (buttons | icon, see constants.h). Returns the
// button pressed: kIdOk, kIdCancel, kIdYes or kIdNo. Line breaks in the text
// may be "\r\n" or "\n\r"; both show as one break.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t style);

// Sounds the beep of the given type (0: the standard warning sound).
void MessageBeep(int type);

// Ends the program at once with the given exit code.
[[noreturn]] void ExitProgram(int code);

}  // namespace platform
