#include "platform/fontdpi.h"

#include <QGuiApplication>
#include <cstdlib>

// Xlib last: its macros (None, Bool, KeyPress...) clash with Qt's names.
#if defined(TALDRIS_HAVE_XLIB)
#include <X11/Xlib.h>
#endif

namespace platform::detail {

double WindowManagerFontDpi() {
#if defined(TALDRIS_HAVE_XLIB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return 0;
  // Xft, which draws the window manager's text, takes the desktop's Xft.dpi
  // setting, and without one the screen's height in pixels per inch.
  if (const char* setting = XGetDefault(display, "Xft", "dpi")) {
    const double dpi = std::strtod(setting, nullptr);
    if (dpi > 0) return dpi;
  }
  const int screen = DefaultScreen(display);
  const int millimetres = DisplayHeightMM(display, screen);
  if (millimetres <= 0) return 0;
  return DisplayHeight(display, screen) * 25.4 / millimetres;
#else
  return 0;
#endif
}

}  // namespace platform::detail
