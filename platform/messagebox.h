// Modal message boxes and the warning beep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;

// Shows a modal message box owned by `owner` (or by no window) with the given
// text, caption and style (buttons | icon, see constants.h). Returns the
// button pressed: kIdOk, kIdCancel, kIdYes or kIdNo. Line breaks in the text
// may be "\r\n" or "\n\r"; both show as one break.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t style);

// The buttons a message box of a style offers: their ids in the order they
// are shown, the one Enter presses, the one Escape presses (0: none), and
// the answer when the box is closed without a button.
struct MessageBoxButtons {
  std::vector<int> ids;
  int defaultId = 0;
  int escapeId = 0;
  int closeAnswer = 0;
};
MessageBoxButtons ButtonsForStyle(std::uint32_t style);

// Sounds the beep of the given type (0: the standard warning sound).
void MessageBeep(int type);

// Ends the program at once with the given exit code.
[[noreturn]] void ExitProgram(int code);

}  // namespace platform
