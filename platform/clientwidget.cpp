#include "platform/clientwidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/windowimpl.h"

namespace platform::detail {
namespace {

void SendMouse(ClientWidget* w, std::uint32_t number, QMouseEvent* event) {
  if (!w->impl) return;
  // On a display of device pixel ratio above 1 the pointer lies between
  // logical pixels (x.5 on the second device pixel at ratio 2): the logical
  // pixel is the one that holds the device pixel, so round down, never to
  // the nearest. Qt rounds the event's local and global positions on their
  // way to the widget; the position in the top-level window (the scene) is
  // exact, and the widget's origin in it is a whole logical pixel. Should
  // the scene be another window's, the rounded local position serves.
  const QPointF origin(w->mapTo(w->window(), QPoint(0, 0)));
  QPointF pos = event->scenePosition() - origin;
  if (std::abs(pos.x() - event->position().x()) > 1.0 || std::abs(pos.y() - event->position().y()) > 1.0) {
    pos = event->position();
  }
  const int x = static_cast<int>(std::floor(pos.x()));
  const int y = static_cast<int>(std::floor(pos.y()));
  Message m{number, 0, MakeLParam(x, y)};
  w->impl->window.Dispatch(m);
}

}  // namespace

ClientWidget::ClientWidget(WindowImpl* i, QWidget* parent) : QWidget(parent), impl(i) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void ClientWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!impl) return;
  // The widget may have moved to a screen of another scale: the picture
  // follows, keeping what it shows.
  if (ScaleOf(this) != impl->scale) impl->ResizeBacking(width(), height());
  if (impl->backing.isNull()) return;
  // One image pixel per device pixel: nothing is smoothed or blurred.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  QImage image = impl->backing;
  image.setDevicePixelRatio(impl->scale);
  p.drawImage(QPoint(0, 0), image);
}

void ClientWidget::resizeEvent(QResizeEvent*) {
  if (!impl) return;
  impl->ResizeBacking(width(), height());
  if (!impl->created) return;
  Message m{kWmSize, impl->window.IsMinimized() ? kSizeMinimized : kSizeRestored,
            MakeLParam(width(), height())};
  impl->window.Dispatch(m);
  if (impl && impl->window.classInfo.redrawOnSize) impl->window.Invalidate(true);
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(this, kWmLButtonDown, event);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(this, kWmMouseMove, event); }

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(this, kWmLButtonUp, event);
}

void ClientWidget::keyPressEvent(QKeyEvent* event) {
  if (impl && impl->HandleDialogKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

void ClientWidget::closeEvent(QCloseEvent* event) {
  // Only the frame's close box closes a window; a child never closes itself.
  event->ignore();
  if (impl && impl->frame == this) {
    Message m{kWmClose, 0, 0};
    impl->window.Dispatch(m);
  }
}

}  // namespace platform::detail
