// Scrolling a window with scroll bars by the mouse wheel and the keyboard.
#pragma once

class QScrollBar;
class QWidget;

namespace platform::detail {

// Lets the wheel over the window and the keys Up, Down, Page Up, Page Down,
// Home and End (vertical) and Left and Right (horizontal) move the window's
// scroll bars as their own arrows and track would, within their ranges and
// steps. `frame` is the window's outer widget, `client` its client area;
// either bar may be none.
void ScrollByWheelAndKeys(QWidget* frame, QWidget* client, QScrollBar* hBar, QScrollBar* vBar);

}  // namespace platform::detail
