// The widget style of the program's windows and dialogs.
#pragma once

class QStyle;

namespace platform::detail {

// The platform's usual style, except that the control with the keyboard
// focus (a push button or check box) always shows it as a dotted rectangle
// around its label in the text colour, not only after a key moved it.
QStyle* NewFocusFrameStyle();

}  // namespace platform::detail
