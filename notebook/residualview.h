// The residual plot under the readings plot: each reading less its moon's
// fitted curve, in the moon's colour, over a band of plus and minus the
// fit's rms, so that a swapped moon or a slip of the pen stands out. Its time
// axis follows the readings plot's (zoom and pan included). It shows nothing
// while the fit is hidden, since the residuals would give the fit away.
#pragma once

#include <QPointF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/curvegeometry.h"

class QAreaSeries;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace notebook {

class ReadingsLayer;

class ResidualView : public QWidget {
  Q_OBJECT

 public:
  explicit ResidualView(QWidget* parent = nullptr);
  ~ResidualView() override;

  // The readings with the fit of the same sheet and the fitted curves'
  // geometry over the readings' span; the time axis counts days from
  // `referenceJd` (UT), as the readings plot's does.
  void setFit(const analysis::Sheet& sheet, const analysis::FitReport& fit,
              std::shared_ptr<const CurveGeometry> geometry, double referenceJd);
  void setShowFit(bool show);
  // True when the fit is shown and some moon is fitted: there are residuals to show.
  bool showsResiduals() const;
  void setMoonVisible(analysis::Moon moon, bool visible);
  // The time axis' range as UT Julian Days (the readings plot's own).
  void setTimeRangeJd(double startJd, double endJd);
  double shownStartJd() const;
  double shownEndJd() const;
  // The plotting area's left and right edges in this widget's coordinates,
  // so that a day stands above the same day in the readings plot.
  void alignPlotArea(double left, double right);

  // Where a reading's residual stands in this widget; nullopt when the row
  // has no residual for that moon (no number, or the moon not fitted).
  std::optional<QPointF> pointPosition(int row, analysis::Moon moon) const;
  // Where a time (UT Julian Day) and a residual (diameters) stand.
  QPointF positionOf(double jd, double residualDiameters) const;
  // The residual of a row's reading of a moon, diameters.
  std::optional<double> residual(int row, analysis::Moon moon) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  struct MoonParts {
    QAreaSeries* band = nullptr;  // plus and minus the fit's rms
    QLineSeries* upper = nullptr;
    QLineSeries* lower = nullptr;
    int usedGroup = -1, leftOutGroup = -1, byHandGroup = -1;  // the layer's groups
    bool visible = true;
    bool fitted = false;
    double rmsDiameters = 0.0;
  };
  void resizeEvent(QResizeEvent* event) override;
  void rebuild();
  void applyVisibility();
  void updateBands();
  void updateTicks();

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QValueAxis* timeAxis_ = nullptr;
  QValueAxis* residualAxis_ = nullptr;
  ReadingsLayer* layer_ = nullptr;
  QLabel* hiddenNote_ = nullptr;  // said in place of the residuals while the fit is hidden
  std::array<MoonParts, analysis::kMoonCount> moons_;
  analysis::Sheet sheet_;
  std::optional<analysis::FitReport> fit_;
  std::shared_ptr<const CurveGeometry> geometry_;
  double referenceJd_ = 0.0;
  double startJd_ = 0.0, endJd_ = 1.0;  // the time axis' range
  double spanStartDays_ = 0.0, spanEndDays_ = 0.0;  // the readings with a residual, days
  bool showFit_ = true;
  double alignLeft_ = -1.0, alignRight_ = -1.0;
};

}  // namespace notebook
