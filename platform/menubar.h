// The menu bar of a window, built from a menu resource: each command item
// becomes an action that sends the window its command id.
#pragma once

class QMenuBar;
class QWidget;

namespace platform {
struct MenuTemplate;
}

namespace platform::detail {

struct WindowImpl;

// Builds the bar of `menu` for the window of `impl` inside `frame` and
// records each command's action in impl.actions by its id. Items justified
// to the right end of the bar sit in a bar of their own in the bar's right
// corner.
QMenuBar* BuildMenuBar(WindowImpl& impl, QWidget* frame, const MenuTemplate& menu);

}  // namespace platform::detail
