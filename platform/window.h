// Windows: the objects that stand for the program's windows on the screen.
//
// A Window object is made first and put on the screen by Create(), which
// applies its attributes (style, position, size, menu). Messages reach the
// handlers bound to their numbers: menu commands by command id, notifications
// of child controls by the child's id, and window messages by message number.
//
// Ownership: a window made with a parent belongs to that parent. When a
// window is destroyed, its children and the windows it owns are destroyed
// with it, and each destroyed window object is deleted by the platform (at
// the end of the message being handled, so a handler may destroy its own
// window). A window object that was never created is deleted by its maker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/constants.h"
#include "platform/types.h"

namespace platform {

class DisplayContext;
class Scroller;
class PushButton;

namespace detail {
struct WindowImpl;
}

// What a paint message tells: the area to be painted and whether the
// background was erased first.
struct PaintInfo {
  Rect area;
  bool erased = false;
};

// Position or size value meaning "the platform chooses".
inline constexpr int kUseDefault = static_cast<int>(0x80000000u);

class Window {
 public:
  // The attributes that take effect when the window is created.
  struct Attributes {
    std::uint32_t style = kWsPopup | kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox |
                          kWsMaximizeBox;
    int x = kUseDefault;
    int y = kUseDefault;
    int width = kUseDefault;   // outer width in pixels
    int height = kUseDefault;  // outer height in pixels
    int id = 0;                // a child window's id, reported to its parent
    std::string menu;          // name of the menu resource, or empty
  };

  // The window class: what every window of a kind shares.
  struct ClassInfo {
    std::string icon;              // icon resource name, or empty
    Rgb background{255, 255, 255};  // the system's window colour
    bool redrawOnSize = true;      // the whole client area is repainted after a size change
  };

  Window(Window* parent, std::string_view title);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Attributes attr;
  ClassInfo classInfo;

  // Sets the outer size from a client-area size, for this style and menu.
  void SetClientSize(int width, int height);
  // The least client-area size a user can size a top-level window down to;
  // set before the window is created.
  void SetMinimumClientSize(int width, int height);

  // Puts the window on the screen with its children; runs SetupWindow.
  // Returns false when the window could not be created.
  bool Create();
  // Shows or hides the window (a show state of constants.h).
  void Show(int showState);
  // Destroys the window on the screen with its children and owned windows.
  void Destroy();
  bool IsCreated() const;
  bool IsVisible() const;
  bool IsMinimized() const;

  Window* Parent() const { return parent_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);
  // The client area's size in pixels.
  Size ClientSize() const;
  // The outer top-left corner in screen pixels (the parent's client area for
  // child windows).
  Point Position() const;

  // Marks the whole client area for painting; a paint message follows.
  void Invalidate(bool erase = true);

  // Menu items by command id.
  void EnableMenuItem(int id, bool enabled);
  bool IsMenuItemEnabled(int id) const;
  void DrawMenuBar();

  // Mouse capture: while captured, moves and the release reach this window
  // wherever the pointer is, in client coordinates that may be negative.
  void SetCapture();
  void ReleaseCapture();

  // Dialog-style keyboard handling of the window's buttons: the default button
  // starts with the focus; Tab and Shift+Tab move it between them (a click
  // does not); Enter and Space press the focused one, Enter the default one
  // when no button has the focus.
  void EnableKeyboardHandler();

  // The scroller of a window with scroll bars, or none.
  Scroller* GetScroller() const { return scroller_.get(); }
  void SetScroller(std::unique_ptr<Scroller> scroller);

  // Message bindings.
  using Handler = std::function<void(Message&)>;
  void BindCommand(int id, std::function<void()> handler);
  void BindChildNotify(int childId, Handler handler);
  void BindMessage(std::uint32_t number, Handler handler);

  // Delivers a message: to its bound handler, else to the default behaviour.
  void Dispatch(Message& message);
  // Delivers a menu command (kWmCommand with the id in wParam).
  void Command(int id);

  // The windows that belong to this one, in creation order.
  const std::vector<Window*>& Children() const { return children_; }

 protected:
  // Runs after the window and its children exist on the screen.
  virtual void SetupWindow() {}
  // Draws the client area. The default draws nothing.
  virtual void Paint(DisplayContext& dc, const PaintInfo& info);
  // The default handling of a message that has no binding.
  virtual void DefaultMessage(Message& message);
  // A child control's notification that has no binding.
  virtual void ChildNotify(int childId, Message& message);
  // A menu or button command that has no binding.
  virtual void DefaultCommand(int id);

 private:
  friend struct detail::WindowImpl;
  friend class DisplayContext;
  friend class Dialog;
  friend class Application;
  friend class PushButton;
  friend class Scroller;

  void AddChild(Window* child);
  void RemoveChild(Window* child);
  void DestroyScreenWindow();
  // The three kinds of screen window Create() makes: a push button, a child
  // window inside the parent's client area, and a frame (a popup window with
  // its menu bar and scroll bars). Each returns false when it could not.
  bool CreateButton(PushButton& button);
  bool CreateChild();
  bool CreateFrame();
  // What every kind shares once its widgets exist: the children, the
  // scroller, SetupWindow and the first show.
  bool FinishCreate(bool child);

  Window* parent_ = nullptr;
  std::string title_;
  std::vector<Window*> children_;
  std::map<int, std::function<void()>> commands_;
  std::map<int, Handler> childNotifies_;
  std::map<std::uint32_t, Handler> messages_;
  std::unique_ptr<Scroller> scroller_;
  std::unique_ptr<detail::WindowImpl> impl_;
  bool clientSizeGiven_ = false;
  Size clientSize_;
  Size minimumClientSize_;
};

}  // namespace platform
