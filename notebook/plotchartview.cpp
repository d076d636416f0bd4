#include "notebook/plotchartview.h"

#include <QChart>
#include <QLegend>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "notebook/plotview.h"

namespace notebook {

namespace {

// How far (pixels) the pointer may move for a press and release still to
// count as a click.
constexpr int kClickSlop = 4;

}  // namespace

PlotChartView::PlotChartView(QChart* chart, PlotView* owner) : QChartView(chart, owner), owner_(owner) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::NoRubberBand);
  setDragMode(QGraphicsView::NoDrag);
  // Moves without a button show the readout of the reading under the pointer.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void PlotChartView::wheelEvent(QWheelEvent* event) {
  const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(event->position().toPoint())));
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0.0) owner_->zoomTime(std::pow(1.25, steps), value.x());
  event->accept();
}

bool PlotChartView::onLegend(QPointF viewportPos) const {
  const QLegend* legend = chart()->legend();
  return legend->isVisible() && legend->sceneBoundingRect().contains(mapToScene(viewportPos.toPoint()));
}

void PlotChartView::leaveEvent(QEvent* event) {
  owner_->hoverAt(std::nullopt);
  QChartView::leaveEvent(event);
}

void PlotChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && !onLegend(event->position())) {
    owner_->rightClickAt(event->position());
    event->accept();
    return;
  }
  // The legend's entries take their own clicks (a moon's name shows or hides
  // it); everywhere else a press starts a click or a drag of the plot.
  if (event->button() == Qt::LeftButton && !onLegend(event->position())) {
    pressPos_ = event->position();
    lastPos_ = pressPos_;
    dragging_ = false;
    pressed_ = true;
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void PlotChartView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->buttons() & Qt::LeftButton)) {
    if (!dragging_ && (event->position() - pressPos_).manhattanLength() > kClickSlop) {
      dragging_ = true;
      setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_) {
      owner_->panBy(event->position() - lastPos_);
      lastPos_ = event->position();
    }
    event->accept();
    return;
  }
  if (event->buttons() == Qt::NoButton) owner_->hoverAt(event->position());
  QChartView::mouseMoveEvent(event);
}

void PlotChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_ && event->button() == Qt::LeftButton) {
    pressed_ = false;
    if (dragging_) {
      unsetCursor();
    } else {
      owner_->clickAt(event->position());
    }
    dragging_ = false;
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void PlotChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click on a legend entry is a click on it too.
  if (event->button() == Qt::LeftButton && !onLegend(event->position())) {
    owner_->resetZoom();
    event->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(event);
}

}  // namespace notebook
