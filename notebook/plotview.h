// The readings plot: each moon's east-west distance against time, the fitted
// waves over the readings' span, the students' own curves, left-out readings,
// hidden moons and cloudy nights, with zoom, pan and a selected row.
//
// The time axis counts days from 0 h UT of the first reading's date; its
// labels are UT dates of the program's own calendar (Julian before 1582
// October 15, Gregorian after, astronomical year numbers), not of Qt's.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"

class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QCategoryAxis;
class QPainter;
class QToolButton;

namespace notebook {

class PlotChartView;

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

  // The chart as a picture (device pixel ratio of the screen) and as SVG.
  bool exportPng(const QString& path);
  bool exportSvg(const QString& path);
  // Draws the chart as vectors into target, scaled from the widget's size.
  void render(QPainter* painter, const QRectF& target);

 signals:
  // A click on a reading's point (not a drag).
  void rowClicked(int row);
  // A legend click showed or hid a moon.
  void moonVisibilityChanged(analysis::Moon moon, bool visible);

 private:
  friend class PlotChartView;

  // The series of one moon.
  struct MoonSeries {
    QScatterSeries* readings = nullptr;  // the readings used by the fit
    QScatterSeries* leftOut = nullptr;   // readings the fit left out, hollow
    QScatterSeries* hidden = nullptr;    // nights the moon was behind the disc, on the axis strip
    QLineSeries* fit = nullptr;          // the fitted wave
    QLineSeries* hand = nullptr;         // the students' curve, dashed
    std::vector<int> readingRows;        // row of each point of readings
    std::vector<int> leftOutRows;        // row of each point of leftOut
    std::optional<analysis::WaveParams> handWave;
    bool visible = true;
  };

  double daysOf(const analysis::Instant& instant) const;
  void resizeEvent(QResizeEvent* event) override;
  void rebuildPoints();
  void rebuildFitCurves();
  void rebuildHandCurves();
  void rebuildStrip();
  void rebuildSelection();
  void rebuildTimeLabels();
  void updateDistanceTicks();
  void applyMoonVisibility(int moon);
  void updateLegend();
  void zoomTime(double factor, double centreDays);
  void panBy(QPointF pixels);
  void clickAt(QPointF viewportPos);
  // Lays the widget and its chart out at their size when not on the screen,
  // so rendering and exporting work on a widget never shown.
  void ensureLaidOut();
  QPointF viewportPosition(QPointF value, QScatterSeries* series) const;

  PlotChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QCategoryAxis* timeAxis_ = nullptr;
  QValueAxis* distanceAxis_ = nullptr;
  QToolButton* resetButton_ = nullptr;
  std::array<MoonSeries, analysis::kMoonCount> moons_;
  QScatterSeries* cloudy_ = nullptr;     // cloudy nights on the axis strip
  QScatterSeries* selection_ = nullptr;  // rings round the selected row's points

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
