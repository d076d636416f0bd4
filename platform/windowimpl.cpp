#include "platform/windowimpl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "platform/pushbutton.h"
#include "platform/testhooks.h"

namespace platform::detail {
int ScaleOf(const QWidget* widget) {
  if (ForcedScaleHook() > 0) return ForcedScaleHook();
  const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
  return std::max(1, static_cast<int>(std::lround(ratio)));
}

int DisplayScale() {
  if (ForcedScaleHook() > 0) return ForcedScaleHook();
  const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  return std::max(1, static_cast<int>(std::lround(ratio)));
}

bool CanGrabMouse() {
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

void WindowImpl::ResizeBacking(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int newScale = ScaleOf(client);
  // The picture is kept when neither its logical size nor the scale changed.
  if (!backing.isNull() && newScale == scale && backing.width() == width * newScale &&
      backing.height() == height * newScale) {
    return;
  }
  QImage next(width * newScale, height * newScale, QImage::Format_RGB32);
  const Rgb bg = window.classInfo.background;
  next.fill(qRgb(bg.red, bg.green, bg.blue));
  // An empty client area has an empty picture, which nothing can draw on.
  if (!backing.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(QPoint(0, 0), backing.scaled(backing.width() / scale * newScale,
                                              backing.height() / scale * newScale));
  }
  backing = next;
  scale = newScale;
}

void WindowImpl::Erase() {
  const Rgb bg = window.classInfo.background;
  backing.fill(qRgb(bg.red, bg.green, bg.blue));
}

void WindowImpl::Refresh() {
  if (client) client->update();
}

void WindowImpl::PaintNow() {
  if (!paintPending || destroyed || !created) return;
  paintPending = false;
  const bool erase = erasePending;
  erasePending = false;
  if (erase) Erase();
  Message m{kWmPaint, erase ? 1u : 0u, 0};
  window.Dispatch(m);
  // The paint handler may have destroyed the window; its deletion waits for
  // the end of DeliverPaints, so `destroyed` can still be read here.
  if (!destroyed) Refresh();
}

PushButton* WindowImpl::DefaultButton() const {
  for (Window* child : window.Children()) {
    if (auto* push = dynamic_cast<PushButton*>(child)) {
      if (push->IsDefault()) return push;
    }
  }
  return nullptr;
}

PushButton* WindowImpl::FocusedButton() const {
  for (Window* child : window.Children()) {
    auto* push = dynamic_cast<PushButton*>(child);
    if (push && Of(*push)->button && Of(*push)->button->hasFocus()) return push;
  }
  return nullptr;
}

bool WindowImpl::HandleDialogKey(int qtKey) {
  if (!keyboardHandler) return false;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
    // As in a dialog: the button with the focus, else the default one.
    PushButton* push = FocusedButton();
    if (!push) push = DefaultButton();
    if (push) {
      push->Click();
      return true;
    }
  }
  return false;
}

}  // namespace platform::detail
