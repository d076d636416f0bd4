// Short ticks at every day along the bottom of a chart's plotting area,
// between the time axis' labels (which stand every few days): drawn inward
// from the axis line, in the axis' colour, where the days are far enough
// apart to tell (notebook/timelabels.h: DayTicks).
#pragma once

#include <QGraphicsItem>
#include <QRectF>

#include <vector>

class QChart;
class QValueAxis;

namespace notebook {

class DayTicksItem : public QGraphicsItem {
 public:
  // Over the plotting area of `chart`, by the range of its time axis, whose
  // values are days from a midnight.
  DayTicksItem(QChart* chart, QValueAxis* timeAxis);

  // Repaints after a change of the axis' range or the area.
  void changed();
  // The ticks the last paint drew, days from the axis' reference.
  const std::vector<double>& drawnDays() const { return drawn_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QChart* chart_;
  QValueAxis* timeAxis_;
  QRectF bounds_;
  std::vector<double> drawn_;
};

}  // namespace notebook
