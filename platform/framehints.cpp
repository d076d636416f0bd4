#include "platform/framehints.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace platform::detail {

namespace {
// Title bar pieces beside the caption: the window icon, the close button,
// the gaps between them and the frame's borders, in title bar heights.
constexpr int kTitleBarPieces = 4;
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
