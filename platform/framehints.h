// How dialogs and message boxes ask the window manager for their frames.
#pragma once

#include <QString>
#include <Qt>

class QScreen;
class QWidget;

namespace platform::detail {

// The frame of a dialog or message box: a fixed-size dialog window with a
// caption and no minimize or maximize button; a close button only where
// the window has a system menu.
Qt::WindowFlags ModalFrameFlags(bool systemMenu);

// The client width, in logical pixels, a window on this screen needs for
// its whole caption in the title bar of the usual window manager's default
// theme (8-point bold sans, beside the window icon and three buttons).
int CaptionRoom(const QString& caption, const QScreen* screen);

// Takes back at once a minimize or maximize of a top-level window whose
// style has no such box, which some window managers offer all the same
// (minimizing a dialog there takes the windows it belongs to along): the
// window is shown again as it was.
void RefuseWindowStates(QWidget* window, Qt::WindowStates refused);

}  // namespace platform::detail
