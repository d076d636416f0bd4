#include "platform/scrollinput.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>

namespace platform::detail {
namespace {

// Watches the frame and its client area: key presses that the client area
// leaves unused reach the frame, and wheel turns over the client area, and
// both move a scroll bar.
class ScrollInput : public QObject {
 public:
  ScrollInput(QWidget* frame, QScrollBar* hBar, QScrollBar* vBar)
      : QObject(frame), hBar_(hBar), vBar_(vBar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys reach the frame after the client area has left them.
    if (event->type() == QEvent::KeyPress && watched == parent()) return Key(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Wheel) return Wheel(static_cast<QWheelEvent*>(event));
    return false;
  }

 private:
  bool Key(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    QScrollBar* bar = vBar_;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
      case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
      case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
      case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
      case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
      case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
      case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
      case Qt::Key_Left:
        bar = hBar_;
        action = QAbstractSlider::SliderSingleStepSub;
        break;
      case Qt::Key_Right:
        bar = hBar_;
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
      default:
        return false;
    }
    if (!bar) return false;
    bar->triggerAction(action);
    return true;
  }

  bool Wheel(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    QScrollBar* bar = std::abs(delta.x()) > std::abs(delta.y()) ? hBar_.data() : vBar_.data();
    if (!bar) return false;
    // The bar's own wheel handling: its steps per notch and its range.
    QCoreApplication::sendEvent(bar, event);
    return true;
  }

  QPointer<QScrollBar> hBar_;
  QPointer<QScrollBar> vBar_;
};

}  // namespace

void ScrollByWheelAndKeys(QWidget* frame, QWidget* client, QScrollBar* hBar, QScrollBar* vBar) {
  if (!frame || (!hBar && !vBar)) return;
  auto* input = new ScrollInput(frame, hBar, vBar);
  frame->installEventFilter(input);
  if (client) client->installEventFilter(input);
}

}  // namespace platform::detail
