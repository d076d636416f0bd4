// One moon's periodogram: the power of a wave of each trial period in the
// readings, with the period the fit chose and its aliases marked.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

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
  // Empties the view (no moon chosen or too few readings).
  void clear();

  // The periods marked: the chosen one (days; 0 when none) and its aliases.
  double chosenPeriodDays() const { return chosenPeriodDays_; }
  int aliasCount() const { return aliasCount_; }
  // The chart, for pictures and tests.
  QChartView* chartView() const { return view_; }

 private:
  // A vertical marker at a period, from the bottom to the top of the power axis.
  QLineSeries* addMarker(double periodDays, const QPen& pen, const QString& name);

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QLogValueAxis* periodAxis_ = nullptr;
  QValueAxis* powerAxis_ = nullptr;
  double chosenPeriodDays_ = 0.0;
  int aliasCount_ = 0;
};

}  // namespace notebook
