#include "platform/framehints.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/fontdpi.h"

namespace platform::detail {

namespace {
// The title bar of the default theme of openbox, the window manager the
// program is tried under, measured there at 96, 100 and 192 dots per inch:
// the caption is drawn in an 8-point bold sans serif at the screen's
// resolution, each character's advance rounded to whole pixels, and a
// client area is wide enough for it when it is at least that text's width
// plus six font heights (the window icon, three buttons and their paddings)
// plus 30 pixels (borders and the label's margins).
constexpr double kTitlePoints = 8.0;
constexpr int kTitleFontHeights = 6;
constexpr int kTitleFixedPixels = 30;
// The resolution desktops draw their fonts at, dots per inch, unless set
// otherwise.
constexpr double kLeastDpi = 96.0;
// The size, in pixels, the font's unhinted advances are read at.
constexpr int kDesignSize = 1000;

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

int CaptionRoom(const QString& caption, const QScreen* screen) {
  // The window manager draws in device pixels at the screen's resolution.
  const double ratio = screen ? std::max(1.0, screen->devicePixelRatio()) : 1.0;
  double dpi = WindowManagerFontDpi();
  if (dpi <= 0) {
    // Not known: the screen's own figure, never below the usual desktop's.
    dpi = std::max(kLeastDpi, screen ? screen->physicalDotsPerInch() * ratio : kLeastDpi);
  }
  const double pixels = kTitlePoints * dpi / 72.0;
  QFont font(QStringLiteral("Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(kDesignSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  const double scale = pixels / kDesignSize;
  double text = 0;
  for (const QChar c : caption) text += std::round(metrics.horizontalAdvance(c) * scale);
  const double height = std::round(metrics.ascent() * scale) + std::round(metrics.descent() * scale);
  const double device = text + kTitleFontHeights * height + kTitleFixedPixels;
  return static_cast<int>(std::ceil(device / ratio));
}

void RefuseWindowStates(QWidget* window, Qt::WindowStates refused) {
  if (!window || !refused) return;
  window->installEventFilter(new StateRefusal(window, refused));
}

}  // namespace platform::detail
