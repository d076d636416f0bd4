// How dialogs and message boxes ask the window manager for their frames.
#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace platform::detail {

// The frame of a dialog or message box: a fixed-size dialog window with a
// caption and no minimize or maximize button; a close button only where
// the window has a system menu.
Qt::WindowFlags ModalFrameFlags(bool systemMenu);

// The width a window needs for its whole caption in the title bar: the
// caption in the title bar's font (the window manager's, guessed as the
// bold application font) and room for the frame's icon and buttons.
int CaptionRoom(const QString& caption);

// Shows a top-level window again at once whenever it is minimized: for
// windows whose style has no minimize box, which some window managers
// minimize all the same (and with them the windows they belong to).
void KeepFromMinimizing(QWidget* window);

}  // namespace platform::detail
