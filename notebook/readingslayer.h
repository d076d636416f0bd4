// The readings plot's marks, drawn by one graphics item over the chart's
// plotting area rather than one item per reading: dots, hollow dots, crossed
// hollow dots, the strip's triangles and squares, and the selection's rings.
//
// A group's marks are kept in time order. Painting visits only those within
// the time axis' range and draws one mark per cell of kCellPixels squared
// pixels: a mark left out stands within a cell's diagonal of one drawn, so
// the picture is the whole one to within that, and a lone reading (an
// outlier) is always drawn. The cost of a paint grows with the readings in
// view but its marks never pass the cells of the plotting area.
#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <vector>

class QChart;
class QValueAxis;

namespace notebook {

class ReadingsLayer : public QGraphicsItem {
 public:
  // How a group's marks look.
  enum class Mark {
    Dot,       // a filled circle: a reading the fit uses
    Hollow,    // a white circle in the colour's ring: a reading the fit left out
    Crossed,   // a hollow circle with a cross: a reading left out by hand
    Triangle,  // a filled triangle: a moon hidden behind the disc, on the strip
    Square,    // a filled square: a cloudy night, on the strip
    Ring,      // a black ring: the selected row's readings
  };
  // One mark: its place in the axes' values and the sheet's row it shows.
  struct Point {
    double days;       // time axis value: days from the plot's reference day
    double value;      // distance axis value: Jupiter diameters, west +
    int row;           // index into the sheet's rows
  };
  struct Group {
    Mark mark = Mark::Dot;
    QColor colour;
    double sizePixels = 9.0;    // the mark's diameter (logical pixels)
    bool visible = true;
    std::vector<Point> points;  // in time order (SortByTime)
  };
  // Hides a group while it lives (the selection's rings while a picture is made).
  class HiddenWhile {
   public:
    HiddenWhile(ReadingsLayer* layer, int group) : group_(layer->group(group)), shown_(group_.visible) {
      group_.visible = false;
    }
    ~HiddenWhile() { group_.visible = shown_; }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

   private:
    Group& group_;
    bool shown_;
  };
  // The side of a cell of the thinning (logical pixels).
  static constexpr double kCellPixels = 3.0;

  // Over the plotting area of `chart`, by the ranges of its two axes.
  ReadingsLayer(QChart* chart, QValueAxis* timeAxis, QValueAxis* valueAxis);

  // The groups, painted in their order (later over earlier). After changing
  // a group's points, sort them (SortByTime) and call changed().
  int addGroup(Mark mark, QColor colour, double sizePixels);
  Group& group(int index) { return groups_[static_cast<std::size_t>(index)]; }
  std::vector<Group>& groups() { return groups_; }
  const std::vector<Group>& groups() const { return groups_; }
  static void SortByTime(std::vector<Point>& points);
  // Repaints after a change of the groups, the axes' ranges or the area.
  void changed();

  // Where a value pair stands in the chart's coordinates, and back.
  QPointF position(double days, double value) const;
  // The nearest visible mark of the given groups within `radius` logical
  // pixels of a point in the chart's coordinates: its group and index.
  struct Hit {
    int group = -1;
    int index = -1;
    double distance = 0.0;
  };
  Hit nearest(QPointF inChart, double radius, const std::vector<int>& groups) const;
  // The marks drawn by the last paint (after the thinning), for tests and
  // benchmarks to see what the thinning kept.
  int drawnLastPaint() const { return drawnLastPaint_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  // One mark: the picture given (on raster targets) or the shape drawn.
  void drawMark(QPainter* painter, const Group& group, QPointF at, const QPixmap* pixmap, qreal ratio) const;
  // The mark drawn once at the painter's device pixel ratio, for raster targets.
  const QPixmap& sprite(const Group& group, qreal ratio) const;

  QChart* chart_;
  QValueAxis* timeAxis_;
  QValueAxis* valueAxis_;
  std::vector<Group> groups_;
  QRectF bounds_;
  int drawnLastPaint_ = 0;
  struct Sprite {
    Mark mark;
    QRgb colour;
    double size;
    qreal ratio;
    QPixmap pixmap;
  };
  mutable std::vector<Sprite> sprites_;
};

}  // namespace notebook
