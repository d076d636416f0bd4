// The test seam: lets tests drive the program without a display and without
// nested event loops. It is a library of its own, taldris_testseam, which
// only tests, benchmarks and test tools link; the program itself holds just
// the hooks of platform/testhooks.h that this library sets.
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

#include "platform/modaldriver.h"
#include "platform/types.h"

namespace platform {
class Window;
}  // namespace platform

namespace platform::test {

// Installs a driver (none to go back to real modal loops).
void InstallModalDriver(ModalDriver* driver);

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
// A picture of a push button child as it is shown, in logical pixels.
Image ChildImage(Window& window, int childId);
// Mouse events at client coordinates of the window.
void MouseDown(Window& window, int x, int y);
void MouseMove(Window& window, int x, int y);
void MouseUp(Window& window, int x, int y);
// A press at a position between logical pixels, as a display of device pixel
// ratio above 1 reports it (x.5 on the second device pixel at ratio 2).
void MouseDownBetweenPixels(Window& window, double x, double y);
// A left click at client coordinates delivered to the window's top-level
// window as the window system delivers it (through Qt's test library on the
// window handle): Qt takes it in device pixels, scales it to logical pixels
// and routes it to the widget under it, so the display's scaling and the
// client's place in its frame both apply.
void ClickThroughWindow(Window& window, int x, int y);
// Turns the mouse wheel over a window's client area by whole notches
// (positive: away from the user, up), vertically or horizontally.
void Wheel(Window& window, int notches, bool horizontal = false);
// Asks a window to close as its close box would.
void RequestClose(Window& window);
// Changes a window's client size as a person dragging its border would.
void ResizeClient(Window& window, int width, int height);
// Minimizes and restores a window; maximizes it, as the window manager's
// buttons would.
void Minimize(Window& window);
void Restore(Window& window);
void Maximize(Window& window);
bool IsMaximized(const Window& window);
// Delivers pending paint messages and posted events.
void ProcessEvents();

Image ClientImage(const Window& window);
// Writes the window as shown (frame contents, menu bar and children) as PNG.
bool SaveScreenshot(const Window& window, const std::string& pngPath);
// The pixels of a PNG file in device pixels; an empty image when the file
// cannot be read as one.
Image ReadPng(const std::string& pngPath);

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
// The cursor Qt shows now as it was built, read back from its bitmap and
// mask: '.' transparent, '#' white, 'o' black, '?' the undefined bitmap 1
// with mask 0; empty while the arrow is shown. Then its hot spot.
std::vector<std::string> ShownCursorPixels();
Point ShownCursorHotSpot();
// Whether the window holds the mouse capture the program asked for (the
// platform keeps track of it even where the display cannot grab the mouse).
bool HasMouseCapture(const Window& window);

// A message box or dialog as the screen shows it, read while it is up
// (without a modal driver installed, so that the real box is built).
struct ShownModal {
  bool found = false;
  bool isMessageBox = false;
  std::string caption;
  // A message box's text as its label holds it, and whether the label shows
  // it as plain text; the lines it takes on the screen.
  std::string text;
  bool plainText = false;
  int shownLines = 0;
  Size size;  // the window's size without its frame
  bool fixedSize = false;
  // The buttons the window manager may put in the frame.
  bool minimizeButton = false;
  bool maximizeButton = false;
  bool closeButton = false;
  // The width the caption needs in the title bar.
  int captionRoom = 0;
  // The window stayed up when its frame was closed (it was then ended).
  bool closeRefused = false;
};
// How the watch ends what it has read: as the window manager's close does,
// or with the Escape key.
enum class ShownModalEnd { FrameClose, Escape };
// Arms a watch for the next modal message box or dialog to be shown: it is
// read into `out` while it is up and then ended as `end` says.
void WatchNextShownModal(ShownModal& out, ShownModalEnd end);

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
