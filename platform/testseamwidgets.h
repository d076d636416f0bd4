// What the test seam's own files share: keys and pictures of widgets.
#pragma once

class QWidget;

namespace platform::test {

enum class Key;
struct Image;

// Sends a key press and release to a widget, as the keyboard would.
void SendKeyTo(QWidget* target, Key key);
// A picture of a widget as it is shown, in logical pixels.
Image WidgetImage(QWidget* widget);

}  // namespace platform::test
