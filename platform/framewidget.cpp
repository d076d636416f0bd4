/*
 * Passes closing, minimizing and restoring of the frame on to the window object as messages, for
 * as long as impl is set.
 */
#include "platform/framewidget.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>

#include "platform/windowimpl.h"

namespace platform::detail {

FrameWidget::FrameWidget(WindowImpl* i, QWidget* owner) : QWidget(owner), impl(i) {}

void FrameWidget::closeEvent(QCloseEvent* event) {
  // Refused before dispatching, so the frame stays open unless the handling of kWmClose closes it.
  event->ignore();
  if (impl) {
    Message m{kWmClose, 0, 0};
    impl->window.Dispatch(m);
  }
}

void FrameWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !impl || !impl->created) return;
  auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
  if (isMinimized()) {
    Message m{kWmSize, kSizeMinimized, 0};
    impl->window.Dispatch(m);
  } else if (wasMinimized) {
    const Size size = impl->window.ClientSize();
    Message m{kWmSize, kSizeRestored, MakeLParam(size.width, size.height)};
    impl->window.Dispatch(m);
    // Handling the size message may end the window object, which clears impl, hence the second
    // test.
    if (impl) impl->window.Invalidate(true);
  }
}

}  // namespace platform::detail
