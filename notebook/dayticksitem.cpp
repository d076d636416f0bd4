/*
 * Draws short day marks upward from the bottom edge of a chart's plotting area. The owner calls
 * changed() after the axis or area moves, which updates the cached bounds and asks for a repaint;
 * paint() then reads the area and axis range afresh and keeps the days it drew for drawnDays().
 */
#include "notebook/dayticksitem.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>

#include "notebook/timelabels.h"

namespace notebook {

namespace {

constexpr double kTickPixels = 5.0;  // a tick's length, up from the axis line
constexpr qreal kTicksZ = 90.0;      // over the grid, under the readings' marks

}  // namespace

DayTicksItem::DayTicksItem(QChart* chart, QValueAxis* timeAxis)
    : QGraphicsItem(chart), chart_(chart), timeAxis_(timeAxis) {
  setZValue(kTicksZ);
  setAcceptedMouseButtons(Qt::NoButton);
}

void DayTicksItem::changed() {
  const QRectF area = chart_->plotArea();
  const QRectF bounds(area.left() - 1.0, area.bottom() - kTickPixels - 1.0, area.width() + 2.0, kTickPixels + 2.0);
  if (bounds != bounds_) {
    // The scene must hear of new bounds before boundingRect() returns them, or its index goes
    // stale and old ticks may linger.
    prepareGeometryChange();
    bounds_ = bounds;
  }
  update();
}

QRectF DayTicksItem::boundingRect() const { return bounds_; }

void DayTicksItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF area = chart_->plotArea();
  const double lo = timeAxis_->min(), hi = timeAxis_->max();
  drawn_ = DayTicks(lo, hi, area.width());
  if (drawn_.empty()) return;
  painter->save();
  painter->setPen(QPen(timeAxis_->linePen().color(), 1.0));
  for (double day : drawn_) {
    const double x = area.left() + (day - lo) / (hi - lo) * area.width();
    painter->drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() - kTickPixels));
  }
  painter->restore();
}

}  // namespace notebook
