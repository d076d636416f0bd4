// A slider for fine settings: a drag moves the value by a fixed number of
// steps per pixel the pointer travels, from where the press was, so its
// resolution does not depend on how wide the window made it. The keys and
// the handle work as a QSlider's; a press anywhere on it starts a drag.
#pragma once

#include <QSlider>

namespace notebook {

class DragSlider : public QSlider {
  Q_OBJECT

 public:
  explicit DragSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Steps per pixel of a drag (at least 1).
  void setStepsPerPixel(int steps) { stepsPerPixel_ = steps < 1 ? 1 : steps; }
  int stepsPerPixel() const { return stepsPerPixel_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int stepsPerPixel_ = 1;
  bool dragging_ = false;
  int pressX_ = 0;
  int pressValue_ = 0;
};

}  // namespace notebook
