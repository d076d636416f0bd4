// The resolution the window manager draws its title bar text at.
#pragma once

namespace platform::detail {

// Dots per inch of the window manager's fonts, in device pixels, on an X
// display: the desktop's Xft.dpi setting, else the X screen's own
// resolution. 0 where it cannot be known (no X display, or built without
// Xlib).
double WindowManagerFontDpi();

}  // namespace platform::detail
