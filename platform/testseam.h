// The test seam: lets tests drive the program without a display and without
// nested event loops.
//
// While a ModalDriver is installed, every modal dialog run and every message
// box goes to it instead of waiting for a person. Everything else a person
// does (menu commands, button clicks, keys, mouse presses, moves and
// releases) is sent to the real widgets, through the same path their events
// take in the running program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  std::uint32_t Buttons() const { return style & 0x0F; }
  std::uint32_t Icon() const { return style & 0xF0; }
};

// Keys a person presses in a dialog or window.
enum class Key { Enter, Escape, Tab, BackTab, Space, CtrlC };

// A copy of a window's client-area image in logical pixels.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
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

// Installs a driver (none to go back to real modal loops).
void InstallModalDriver(ModalDriver* driver);
ModalDriver* InstalledModalDriver();

// Replaces ExitProgram's ending of the process, so that tests can see the
// exit code; the hook must not return (throw ProgramExit, say).
struct ProgramExit {
  int code;
};
void SetExitHook(std::function<void(int code)> hook);

// Events through the real widgets.
// Chooses a menu command; false when the item is grayed or missing.
bool ChooseMenu(Window& window, int commandId);
// Clicks a push button child of a window; false when it is disabled or missing.
bool ClickChild(Window& window, int childId);
// Presses a key in a window (to its focused child, or to the window itself).
void PressKey(Window& window, Key key);
// The id of the child that has the keyboard focus (-1: none).
int FocusedChildId(Window& window);
// Mouse events at client coordinates of the window.
void MouseDown(Window& window, int x, int y);
void MouseMove(Window& window, int x, int y);
void MouseUp(Window& window, int x, int y);
// A press at a position between logical pixels, as a display of device pixel
// ratio above 1 reports it (x.5 on the second device pixel at ratio 2).
void MouseDownBetweenPixels(Window& window, double x, double y);
// Asks a window to close as its close box would.
void RequestClose(Window& window);
// Changes a window's client size as a person dragging its border would.
void ResizeClient(Window& window, int width, int height);
// Minimizes and restores a window.
void Minimize(Window& window);
void Restore(Window& window);
// Delivers pending paint messages and posted events.
void ProcessEvents();

Image ClientImage(const Window& window);
// Writes the window as shown (frame contents, menu bar and children) as PNG.
bool SaveScreenshot(const Window& window, const std::string& pngPath);

// Menu state as the bar shows it.
bool MenuItemExists(const Window& window, int commandId);
std::string MenuItemText(const Window& window, int commandId);
// The texts of the menu bar's items, in bar order; the right-justified popup last.
std::vector<std::string> MenuBarTexts(const Window& window);

// The top-level windows on the screen now (not dialogs), in creation order.
std::vector<Window*> TopLevelWindows();

// How many warning beeps have sounded.
int BeepCount();

// What the display reports: the number of system palette entries (20 for a
// true-colour display, the default).
void SetSystemPaletteEntries(int count);
// Replaces the text extent of the system font (none to restore it).
void SetTextExtentOverride(std::function<Size(std::string_view)> extent);
// The pixels of one horizontal and one vertical dialog unit, times 4 and 8:
// the dialog font's average character width and its height.
Size DialogBaseUnits();
// The size of a text in the dialog font (never overridden).
Size DialogTextExtent(std::string_view text);

// The cursor resource's pixels: '.' transparent, '#' white, 'o' black.
std::vector<std::string> CursorPixels(int id);
Point CursorHotSpot(int id);
// The cursor id now shown (0: the arrow).
int CurrentCursorId();
// Whether the window holds the mouse capture the program asked for (the
// platform keeps track of it even where the display cannot grab the mouse).
bool HasMouseCapture(const Window& window);

// Whether a top-level window's frame offers a close box.
bool HasCloseBox(const Window& window);

// A scroll bar of a window as it stands.
struct ScrollBarState {
  bool present = false;
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  bool tracking = false;  // the view follows the thumb while it is dragged
};
ScrollBarState ScrollBar(const Window& window, bool vertical);
// Drags a scroll bar's thumb to a value and lets it go.
void DragScrollBar(Window& window, bool vertical, int value);

// The device pixels per logical pixel of a window's client-area image, and
// the image itself in device pixels.
int BackingScale(const Window& window);
Image BackingImage(const Window& window);
// Makes windows take this device scale instead of the screen's (0: the
// screen's again), as if they had moved to a screen of that scale.
void ForceDeviceScale(int scale);

// The menu bar items' rectangles in the bar, in MenuBarTexts order, and the
// width of the bar.
std::vector<Rect> MenuBarItemRects(const Window& window);
int MenuBarWidth(const Window& window);

}  // namespace platform::test
