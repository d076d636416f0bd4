/*
 * Draws groups of marks over a chart's plotting area and finds the mark nearest a point. Painting
 * and searching both begin with a binary search on days and stop at the end of their time window,
 * so each group's points must be sorted first. Axis ranges and plotting area are read afresh on
 * each call, while the bounding rectangle is cached and moves only in changed(). On a raster
 * device paint() copies a cached picture of the group's mark; elsewhere it draws the shape itself,
 * through the same DrawShape that made the picture.
 */
#include "notebook/readingslayer.h"

#include <QChart>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace notebook {

namespace {

// Above the chart's series (the curves) and its grid.
constexpr qreal kLayerZ = 100.0;
// The widest mark, for the margin beyond the area where a mark's centre may
// stand and still show in part.
constexpr double kWidestMarkPixels = 20.0;

// Ring ignores the colour and has no brush, so the mark it surrounds shows through. The pen
// straddles the outline: 2 pixels wide, it reaches 1 pixel beyond the nominal size, which the
// margin in sprite() has to hold.
void SetUpPainter(QPainter* painter, ReadingsLayer::Mark mark, QColor colour) {
  switch (mark) {
    case ReadingsLayer::Mark::Dot:
    case ReadingsLayer::Mark::Triangle:
    case ReadingsLayer::Mark::Square:
      painter->setPen(QPen(colour, 1.0));
      painter->setBrush(colour);
      break;
    case ReadingsLayer::Mark::Hollow:
    case ReadingsLayer::Mark::Crossed:
      painter->setPen(QPen(colour, 2.0));
      painter->setBrush(Qt::white);
      break;
    case ReadingsLayer::Mark::Ring:
      painter->setPen(QPen(Qt::black, 2.0));
      painter->setBrush(Qt::NoBrush);
      break;
  }
}

// One mark centred on `at`, `size` wide.
void DrawShape(QPainter* painter, ReadingsLayer::Mark mark, QColor colour, QPointF at, double size) {
  SetUpPainter(painter, mark, colour);
  const double r = size / 2.0;
  switch (mark) {
    case ReadingsLayer::Mark::Dot:
    case ReadingsLayer::Mark::Hollow:
    case ReadingsLayer::Mark::Ring:
      painter->drawEllipse(at, r, r);
      break;
    case ReadingsLayer::Mark::Crossed: {
      painter->drawEllipse(at, r, r);
      painter->setPen(QPen(colour, 1.5));
      const double d = r * 0.62;
      painter->drawLine(at + QPointF(-d, -d), at + QPointF(d, d));
      painter->drawLine(at + QPointF(-d, d), at + QPointF(d, -d));
      break;
    }
    case ReadingsLayer::Mark::Triangle: {
      const QPolygonF triangle({at + QPointF(0, -r), at + QPointF(r, r * 0.8), at + QPointF(-r, r * 0.8)});
      painter->drawPolygon(triangle);
      break;
    }
    case ReadingsLayer::Mark::Square:
      painter->drawRect(QRectF(at - QPointF(r, r), QSizeF(size, size)));
      break;
  }
}

}  // namespace

// The chart is the parent item, so plotArea() and mark positions serve as this item's own
// coordinates. Refusing mouse buttons and hover leaves those events to the items below. bounds_
// stays empty until changed() runs.
ReadingsLayer::ReadingsLayer(QChart* chart, QValueAxis* timeAxis, QValueAxis* valueAxis)
    : QGraphicsItem(chart), chart_(chart), timeAxis_(timeAxis), valueAxis_(valueAxis) {
  setZValue(kLayerZ);
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

// Returns the group's place in groups_. Growing the vector can move its elements, so a reference
// from group() must not be kept across this call; a HiddenWhile holds one.
int ReadingsLayer::addGroup(Mark mark, QColor colour, double sizePixels) {
  Group g;
  g.mark = mark;
  g.colour = colour;
  g.sizePixels = sizePixels;
  groups_.push_back(std::move(g));
  return static_cast<int>(groups_.size()) - 1;
}

void ReadingsLayer::SortByTime(std::vector<Point>& points) {
  auto earlier = [](const Point& a, const Point& b) { return a.days < b.days; };
  if (!std::is_sorted(points.begin(), points.end(), earlier)) std::stable_sort(points.begin(), points.end(), earlier);
}

void ReadingsLayer::changed() {
  const QRectF area = chart_->plotArea().adjusted(-kWidestMarkPixels, -kWidestMarkPixels, kWidestMarkPixels,
                                                  kWidestMarkPixels);
  if (area != bounds_) {
    // Must come before bounds_ changes, because the scene still needs the old rectangle from
    // boundingRect() to update its index and repaint the old place.
    prepareGeometryChange();
    bounds_ = area;
  }
  update();
}

QRectF ReadingsLayer::boundingRect() const { return bounds_; }

// Linear and not clamped: a value outside the range lands outside the area. With 0 to 10 days over
// 500 pixels from left = 50, day 3 gives 50 + 0.3 * 500 = 200. An empty or NaN range has no scale
// and gives the centre.
QPointF ReadingsLayer::position(double days, double value) const {
  const QRectF area = chart_->plotArea();
  const double tSpan = timeAxis_->max() - timeAxis_->min();
  const double vSpan = valueAxis_->max() - valueAxis_->min();
  if (!(tSpan > 0.0) || !(vSpan > 0.0)) return area.center();
  return QPointF(area.left() + (days - timeAxis_->min()) / tSpan * area.width(),
                 area.bottom() - (value - valueAxis_->min()) / vSpan * area.height());
}

ReadingsLayer::Hit ReadingsLayer::nearest(QPointF inChart, double radius, const std::vector<int>& groups) const {
  Hit best;
  const QRectF area = chart_->plotArea();
  const double tSpan = timeAxis_->max() - timeAxis_->min();
  if (area.width() <= 0.0 || !(tSpan > 0.0)) return best;
  const double pointerDays = timeAxis_->min() + (inChart.x() - area.left()) / area.width() * tSpan;
  // The radius as a stretch of time, which limits the walk to marks that can be near enough: 8
  // pixels of 500 over 10 days are 0.16 days either way. The true distance is checked in the loop.
  const double radiusDays = radius / area.width() * tSpan;
  double bestDistance = radius;
  for (int g : groups) {
    const Group& group = groups_[static_cast<std::size_t>(g)];
    if (!group.visible) continue;
    auto it = std::lower_bound(group.points.begin(), group.points.end(), pointerDays - radiusDays,
                               [](const Point& p, double days) { return p.days < days; });
    for (; it != group.points.end() && it->days <= pointerDays + radiusDays; ++it) {
      const QPointF p = position(it->days, it->value);
      const double d = std::hypot(p.x() - inChart.x(), p.y() - inChart.y());
      // bestDistance starts at the radius, so marks beyond it fail here too. On equal distance the
      // later mark wins; between groups given in painting order that is the upper one.
      if (d <= bestDistance) {
        bestDistance = d;
        best = {g, static_cast<int>(it - group.points.begin()), d};
      }
    }
  }
  return best;
}

const QPixmap& ReadingsLayer::sprite(const Group& group, qreal ratio) const {
  // The reference returned points into sprites_ and holds only until another picture is added;
  // paint() finishes one group's marks before asking for the next group's picture.
  for (const Sprite& s : sprites_) {
    if (s.mark == group.mark && s.colour == group.colour.rgba() && s.size == group.sizePixels && s.ratio == ratio)
      return s.pixmap;
  }
  // Two pixels of room on each side for the pen and the smoothed edge. A 9 pixel mark gives side
  // 13, and at ratio 1.25 a picture of ceil(16.25) = 17 device pixels.
  const double side = group.sizePixels + 4.0;
  QPixmap pixmap(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawShape(&p, group.mark, group.colour, QPointF(side / 2.0, side / 2.0), group.sizePixels);
  p.end();
  sprites_.push_back({group.mark, group.colour.rgba(), group.sizePixels, ratio, pixmap});
  return sprites_.back().pixmap;
}

void ReadingsLayer::drawMark(QPainter* painter, const Group& group, QPointF at, const QPixmap* pixmap,
                             qreal ratio) const {
  if (pixmap == nullptr) {
    DrawShape(painter, group.mark, group.colour, at, group.sizePixels);
    return;
  }
  // On whole device pixels: a plain copy, where a place between pixels
  // would be resampled (and the mark is drawn within half a pixel anyway).
  const double half = (group.sizePixels + 4.0) / 2.0;
  // half repeats the margin of sprite(), so the two must change together or the marks shift off
  // their points.
  const QPointF corner = at - QPointF(half, half);
  painter->drawPixmap(QPointF(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio), *pixmap);
}

void ReadingsLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  drawnLastPaint_ = 0;
  const QRectF area = chart_->plotArea();
  const double tMin = timeAxis_->min(), tSpan = timeAxis_->max() - tMin;
  const double vMin = valueAxis_->min(), vSpan = valueAxis_->max() - vMin;
  if (area.width() <= 0.0 || area.height() <= 0.0 || !(tSpan > 0.0) || !(vSpan > 0.0)) return;
  const double sx = area.width() / tSpan, sy = area.height() / vSpan;
  // Marks whose centre is this far outside the area still show in part.
  const double marginPixels = kWidestMarkPixels / 2.0;
  const double marginDays = marginPixels / sx;
  const int cellRows = static_cast<int>(std::ceil((area.height() + 2.0 * marginPixels) / kCellPixels)) + 1;
  // The last cell column marked in each cell row: the marks come in time
  // order, so their columns only grow and a cell is taken when its row's
  // last column is its own.
  std::vector<long long> lastColumn(static_cast<std::size_t>(cellRows));

  painter->save();
  painter->setClipRect(area);
  painter->setRenderHint(QPainter::Antialiasing);
  // Pictures on the screen and in PNG files take each mark as a picture
  // drawn once; vector targets (SVG, PDF, printers) get the shapes.
  const bool raster = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  for (const Group& group : groups_) {
    if (!group.visible || group.points.empty()) continue;
    const QPixmap* pixmap = raster ? &sprite(group, ratio) : nullptr;
    // Each group is thinned alone, so one group's marks never suppress another's. -1 means no mark
    // yet in the row.
    std::fill(lastColumn.begin(), lastColumn.end(), -1);
    auto it = std::lower_bound(group.points.begin(), group.points.end(), tMin - marginDays,
                               [](const Point& p, double days) { return p.days < days; });
    const double tEnd = tMin + tSpan + marginDays;
    for (; it != group.points.end() && it->days <= tEnd; ++it) {
      const double x = area.left() + (it->days - tMin) * sx;
      const double y = area.bottom() - (it->value - vMin) * sy;
      const double fromTop = y - area.top() + marginPixels;
      // Written so that a NaN fails too; the cast to an unsigned index below needs a finite value
      // in range.
      if (!(fromTop >= 0.0) || fromTop >= cellRows * kCellPixels) continue;
      const auto cellRow = static_cast<std::size_t>(fromTop / kCellPixels);
      const auto cellColumn = static_cast<long long>(std::floor((x - area.left() + marginPixels) / kCellPixels));
      // At 4.0 and 4.9 pixels from the left edge the columns are floor(14.0 / 3) = floor(14.9 / 3)
      // = 4, so in one row only the earlier mark is drawn; at 5.0 the column is 5.
      if (lastColumn[cellRow] == cellColumn) continue;
      lastColumn[cellRow] = cellColumn;
      drawMark(painter, group, QPointF(x, y), pixmap, ratio);
      ++drawnLastPaint_;
    }
  }
  painter->restore();
}

}  // namespace notebook
