// The clipboard, through which the program hands text to other programs, and
// the copy key that asks for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Window;

// Puts `text` (UTF-8) on the clipboard as plain text, replacing what it
// held. False when the display offers no clipboard.
bool SetClipboardText(std::string_view text);
// The clipboard's plain text (UTF-8); empty when it holds no text.
std::string ClipboardText();

// Makes the copy key (Ctrl+C, or the display's own copy keys) call `handler`
// when it is pressed in `window`, whichever of the window's buttons, or the
// window itself, has the keyboard focus; the key then goes no further. The
// window must be on the screen (call it from SetupWindow). The binding lasts
// as long as the window.
void BindCopyKey(Window& window, std::function<void()> handler);

}  // namespace platform
