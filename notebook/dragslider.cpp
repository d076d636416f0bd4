/*
 * Turns a left press anywhere on the slider into a relative drag, leaving other buttons and
 * disabled sliders to QSlider.
 */
#include "notebook/dragslider.h"

#include <QMouseEvent>

namespace notebook {

DragSlider::DragSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void DragSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    QSlider::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  pressX_ = event->position().toPoint().x();
  pressValue_ = value();
  setSliderDown(true);
  event->accept();
}

void DragSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QSlider::mouseMoveEvent(event);
    return;
  }
  const int dx = event->position().toPoint().x() - pressX_;
  const int direction = invertedAppearance() ? -1 : 1;
  // The distance counts from the press, not the last move, so nothing accumulates: pressed at x
  // 100 with value 40 and 3 steps a pixel, the pointer at 110 gives 70.
  setSliderPosition(pressValue_ + direction * dx * stepsPerPixel_);
  event->accept();
}

void DragSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    QSlider::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  setSliderDown(false);
  event->accept();
}

}  // namespace notebook
