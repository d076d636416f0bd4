#include "platform/framehints.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

#if TALDRIS_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::detail {

namespace {
// Title bar pieces beside the caption, in title bar heights: the window
// icon and up to three buttons (some window managers show minimize and
// maximize on every frame), the gaps between them and the frame's borders.
constexpr int kTitleBarPieces = 6;
// The least title bar height assumed, in pixels.
constexpr int kLeastTitleBarHeight = 22;
}  // namespace

Qt::WindowFlags ModalFrameFlags(bool systemMenu) {
  // CustomizeWindowHint: the window manager offers only the buttons named here.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return flags;
}

void AskForFrameWithoutButtons([[maybe_unused]] QWidget* window) {
#if TALDRIS_HAVE_X11
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  // The Motif window manager hints: flags, functions, decorations, input
  // mode, status. Functions: move only; decorations: border and title.
  constexpr long kHintFunctions = 1, kHintDecorations = 2;
  constexpr long kFunctionMove = 4;
  constexpr long kDecorBorder = 2, kDecorTitle = 8;
  long hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0};
  Display* display = x11->display();
  const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, static_cast<::Window>(window->winId()), atom, atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(display);
#endif
}

int CaptionRoom(const QString& caption) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  const int barHeight = std::max(kLeastTitleBarHeight, metrics.height() + 8);
  return metrics.horizontalAdvance(caption) + kTitleBarPieces * barHeight;
}

}  // namespace platform::detail
