// What a test puts in place of a person at the modal dialogs and message
// boxes: the driver, and what it sees of each box and each running dialog.
// The program hands every modal run to the installed driver (see
// platform/testhooks.h); the driver's view of a dialog is implemented in the
// test seam's library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/constants.h"
#include "platform/types.h"

namespace platform {
class Window;
class Dialog;
}  // namespace platform

namespace platform::test {

// One message box as the program asked for it.
struct MessageBoxCall {
  Window* owner = nullptr;
  std::string text;
  std::string caption;
  std::uint32_t style = 0;  // buttons | icon
  std::uint32_t Buttons() const { return style & kMbButtonMask; }
  std::uint32_t Icon() const { return style & kMbIconMask; }
};

// Keys a person presses in a dialog or window.
enum class Key { Enter, Escape, Tab, BackTab, Space, Up, Down, Left, Right, PageUp, PageDown, Home, End, CtrlC };

// A copy of a window's client-area image in logical pixels.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
  Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// A running modal dialog as the driver sees it: its real controls, by id.
class DialogSession {
 public:
  explicit DialogSession(Dialog& dialog) : dialog_(dialog) {}

  Dialog& GetDialog() const { return dialog_; }
  const std::string& TemplateName() const;
  std::string Caption() const;

  // The text a control holds (for a masked field, the real text).
  std::string Text(int id) const;
  // What a masked field shows instead of its text.
  std::string ShownText(int id) const;
  bool IsMasked(int id) const;
  // Whether an edit control is wide enough to show the whole of its text.
  bool ShowsWholeText(int id) const;
  // The typing limit of an edit control (0: none set).
  int TypingLimit(int id) const;
  // Selects the whole text of an edit control and types `text` over it, key
  // by key, so that typing limits apply as they would to a person.
  void Type(int id, std::string_view text);
  // Clicks a button or check box.
  void Click(int id);
  bool IsChecked(int id) const;
  // Presses a key in the dialog (to the control that has the focus).
  void Press(Key key);
  // The id of the control that has the keyboard focus (-1: none).
  int FocusedId() const;
  bool IsDefaultButton(int id) const;
  // Control rectangles in pixels, relative to the dialog's client area.
  Rect ControlRect(int id) const;
  Size ClientSize() const;
  // A picture of a control as it is shown, in logical pixels.
  Image ControlImage(int id) const;
  // Writes a picture of the dialog as it would be shown.
  bool SaveScreenshot(const std::string& pngPath) const;

  bool Ended() const;
  int Result() const;

 private:
  Dialog& dialog_;
};

class ModalDriver {
 public:
  virtual ~ModalDriver() = default;
  // Answers a message box: returns the id of the button pressed.
  virtual int OnMessageBox(const MessageBoxCall& call) = 0;
  // Works a running dialog; it must end it (OK, Cancel, Escape...). A
  // dialog the driver leaves running is ended with the result -1.
  virtual void OnDialog(DialogSession& session) = 0;
};

}  // namespace platform::test
