// The readings plot: each moon's east-west distance against time, the fitted
// waves over the readings' span, the students' own curves, left-out readings,
// hidden moons and cloudy nights, with zoom, pan and a selected row. The
// readings' marks are one graphics item (notebook/readingslayer.h) that
// draws only what shows at each zoom; the curves are sampled for the range
// shown, the fitted ones from their geometry taken once per fit.
//
// The time axis counts days from 0 h UT of the first reading's date; its
// labels are UT dates of the program's own calendar (Julian before 1582
// October 15, Gregorian after, astronomical year numbers), not of Qt's.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/curvegeometry.h"

class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QCategoryAxis;
class QLabel;
class QPainter;
class QToolButton;

namespace notebook {

class DayTicksItem;
class PlotChartView;
class PlotReadout;
class ReadingsLayer;
class ResidualView;

class PlotView : public QWidget {
  Q_OBJECT

 public:
  explicit PlotView(QWidget* parent = nullptr);
  ~PlotView() override;

  // The colour a moon is drawn in, here and wherever else it is named.
  static QColor moonColor(analysis::Moon moon);

  // The readings to plot; a reading's row is its index in sheet.rows. The
  // points and the students' curves follow at once; the fitted curves stay
  // as they are until the fit of this sheet comes (setFit). A zoom or pan
  // made by the user is kept; otherwise the view spans the readings.
  void setSheet(const analysis::Sheet& sheet);
  // The fit of the sheet last set: curves for the fitted moons over the
  // readings' span, and the left-out readings (by their line) marked.
  void setFit(const analysis::FitReport& report);
  // Shows or hides the fitted curves (the students' curves stay).
  void setShowFit(bool show);
  bool showFit() const { return showFit_; }
  // The students' curve for a moon (the seen model), dashed; nullopt removes it.
  void setHandCurve(analysis::Moon moon, std::optional<analysis::WaveParams> wave);
  // Highlights the points of a row; -1 for none.
  void selectRow(int row);
  int selectedRow() const { return selectedRow_; }
  // Shows or hides everything of a moon, as a click on its legend entry does.
  void setMoonVisible(analysis::Moon moon, bool visible);
  bool isMoonVisible(analysis::Moon moon) const;
  // Back to the readings' whole span.
  void resetZoom();
  // A residual plot to keep in step: the fit, Show Fit, the moons shown,
  // the time axis' range and the plotting area's left and right edges.
  void attachResiduals(ResidualView* residuals);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The time axis range shown, in days from the reference day.
  double shownStartDays() const;
  double shownEndDays() const;
  // The Julian Day (UT) of the time axis' zero: 0 h UT of the first reading's date.
  double referenceJd() const { return referenceJd_; }

  // Where a reading's point stands in this widget's coordinates; nullopt when
  // the row has no number for that moon.
  std::optional<QPointF> pointPosition(int row, analysis::Moon moon) const;
  // Where a time (Julian Day, UT) and a distance (diameters) stand in this
  // widget's coordinates, by the axes' present ranges.
  QPointF positionOf(double jd, double diameters) const;

  // The chart as a picture and as SVG, without the selected row's rings.
  // The picture has `ratio` device pixels a logical one (0: twice the
  // screen's ratio, so that it prints and projects sharply).
  bool exportPng(const QString& path, qreal ratio = 0.0);
  bool exportSvg(const QString& path);
  // The chart as a picture, as exportPng makes it.
  QImage picture(qreal ratio = 0.0);
  // Draws the chart as vectors into target, scaled from the widget's size.
  void render(QPainter* painter, const QRectF& target);

  // The marks the last paint drew, after thinning to a few a pixel, and the
  // day ticks along the time axis.
  int marksDrawn() const;
  int dayTicksDrawn() const;
  // The text the pointer's readout shows now; empty while it is hidden.
  QString readoutText() const;

 signals:
  // A click on a reading's point (not a drag).
  void rowClicked(int row);
  // The same click: the reading's row and its moon, for the table to select
  // that moon's cell.
  void cellClicked(int row, analysis::Moon moon);
  // A right click on a reading's point: leave it out of the fit by hand, or
  // take it back.
  void leaveOutToggled(int row, analysis::Moon moon);
  // A legend click showed or hid a moon.
  void moonVisibilityChanged(analysis::Moon moon, bool visible);

 private:
  friend class PlotChartView;

  // The series and marks of one moon.
  struct MoonSeries {
    QScatterSeries* legend = nullptr;  // no points: the moon's legend entry
    QLineSeries* fit = nullptr;        // the fitted wave
    QLineSeries* hand = nullptr;       // the students' curve, dashed
    int usedGroup = -1;                // the layer's groups: readings the fit uses,
    int leftOutGroup = -1;             // readings the fit left out (hollow),
    int byHandGroup = -1;              // readings left out by hand (crossed),
    int hiddenGroup = -1;              // nights the moon was behind the disc (the strip)
    std::optional<analysis::WaveParams> handWave;
    bool visible = true;
  };
  // A reading under the pointer.
  struct Picked {
    int row = -1;
    analysis::Moon moon = analysis::Moon::Io;
    double value = 0.0;
  };

  double daysOf(const analysis::Instant& instant) const;
  void resizeEvent(QResizeEvent* event) override;
  void rebuildPoints();
  void rebuildCurves();
  void rebuildSelection();
  void rebuildTimeLabels();
  void updateDistanceTicks();
  void applyMoonVisibility(int moon);
  void updateLegend();
  void rangeChanged();
  void zoomTime(double factor, double centreDays);
  void panBy(QPointF pixels);
  std::optional<Picked> pickAt(QPointF viewportPos) const;
  void clickAt(QPointF viewportPos);
  void rightClickAt(QPointF viewportPos);
  void hoverAt(std::optional<QPointF> viewportPos);
  // Lays the widget and its chart out at their size when not on the screen,
  // so rendering and exporting work on a widget never shown.
  void ensureLaidOut();
  QPointF chartToViewport(QPointF inChart) const;
  QPointF viewportToChart(QPointF inViewport) const;

  PlotChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QCategoryAxis* timeAxis_ = nullptr;
  QValueAxis* distanceAxis_ = nullptr;
  QToolButton* resetButton_ = nullptr;
  PlotReadout* readout_ = nullptr;  // the pointer's readout: moon, row, UT, reading
  ReadingsLayer* layer_ = nullptr;
  DayTicksItem* dayTicks_ = nullptr;  // a tick every day along the time axis
  std::array<MoonSeries, analysis::kMoonCount> moons_;
  QScatterSeries* cloudy_ = nullptr;  // no points: the cloudy nights' legend entry
  int cloudyGroup_ = -1;              // the layer's group of cloudy nights on the strip
  int selectionGroup_ = -1;           // the layer's rings round the selected row's points
  std::shared_ptr<const CurveGeometry> geometry_;  // the fitted curves' geometry over the readings' span
  ResidualView* residuals_ = nullptr;              // kept in step, when attached

  analysis::Sheet sheet_;
  std::optional<analysis::FitReport> fit_;
  bool showFit_ = true;
  int selectedRow_ = -1;
  double referenceJd_ = 0.0;
  double spanStartDays_ = 0.0;  // first and last reading, days
  double spanEndDays_ = 1.0;
  double distanceLimit_ = 1.0;  // the distance axis runs from -limit to +limit
  bool relabelling_ = false;
  bool userZoomed_ = false;  // zoomed or panned since the last reset: new readings keep the view
};

}  // namespace notebook
