// One moon's periodogram: the power of a wave of each trial period in the
// readings, on an axis of sidereal periods (the search's periods, relative
// to the Sun's direction, turned into sidereal ones), with the sidereal
// period the results give and its aliases marked while the fit is shown.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

#include "analysis/fit.h"

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace notebook {

class PeriodogramView : public QWidget {
  Q_OBJECT

 public:
  explicit PeriodogramView(QWidget* parent = nullptr);

  // Shows a periodogram; the title names the moon and its colour draws the curve.
  void setPeriodogram(const analysis::Periodogram& periodogram, const QString& moonName, const QColor& colour);
  // The moon's fit from the same results, whose period is marked; none: no mark.
  void setFit(const std::optional<analysis::MoonFit>& fit);
  // While the fit is hidden the curve shows alone, no period marked.
  void setShowFit(bool show);
  // Empties the view (no moon chosen or too few readings).
  void clear();

  // The periods marked: the fit's sidereal period (days; 0 when none) and its aliases.
  double markedPeriodDays() const { return markedPeriodDays_; }
  int aliasCount() const { return aliasCount_; }
  // The moon shown, as the title names it; empty when none.
  QString moonName() const { return moonName_; }
  // The chart, for pictures and tests.
  QChartView* chartView() const { return view_; }

 private:
  // A vertical marker at a period, from the bottom to the top of the power axis.
  QLineSeries* addMarker(double periodDays, const QPen& pen, const QString& name);
  void draw();

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QLogValueAxis* periodAxis_ = nullptr;
  QValueAxis* powerAxis_ = nullptr;
  analysis::Periodogram periodogram_;
  QString moonName_;
  QColor colour_;
  std::optional<analysis::MoonFit> fit_;
  bool showFit_ = true;
  double markedPeriodDays_ = 0.0;
  int aliasCount_ = 0;
};

}  // namespace notebook
