#include "platform/framehints.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform::detail {

namespace {
// Title bar pieces beside the caption, in title bar heights: the window
// icon and up to three buttons (some window managers show minimize and
// maximize on every frame), the gaps between them and the frame's borders.
constexpr int kTitleBarPieces = 6;
// The least title bar height assumed, in pixels.
constexpr int kLeastTitleBarHeight = 22;

// Watches one window's state and takes back a refused state as soon as the
// event loop runs again (not inside the state change, which Qt is still
// handling).
class StateRefusal : public QObject {
 public:
  StateRefusal(QWidget* window, Qt::WindowStates refused)
      : QObject(window), window_(window), refused_(refused) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & refused_)) {
      QTimer::singleShot(0, this, [this] {
        if (window_ && (window_->windowState() & refused_)) {
          window_->setWindowState(window_->windowState() & ~refused_);
        }
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  Qt::WindowStates refused_;
};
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

void RefuseWindowStates(QWidget* window, Qt::WindowStates refused) {
  if (!window || !refused) return;
  window->installEventFilter(new StateRefusal(window, refused));
}

}  // namespace platform::detail
