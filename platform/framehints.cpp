#include "platform/framehints.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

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

int CaptionRoom(const QString& caption) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  const int barHeight = std::max(kLeastTitleBarHeight, metrics.height() + 8);
  return metrics.horizontalAdvance(caption) + kTitleBarPieces * barHeight;
}

}  // namespace platform::detail
