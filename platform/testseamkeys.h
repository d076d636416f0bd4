// Keys as the test seam sends them to widgets.
#pragma once

class QWidget;

namespace platform::test {

enum class Key;

// Sends a key press and release to a widget, as the keyboard would.
void SendKeyTo(QWidget* target, Key key);

}  // namespace platform::test
