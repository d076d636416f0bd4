#include "notebook/periodogramview.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "notebook/moontext.h"
#include "notebook/report.h"

namespace notebook {

namespace {

// The fitted period's marker and the aliases' markers.
constexpr QRgb kChosenRgb = 0xD55E00;  // vermillion
constexpr QRgb kAliasRgb = 0x555555;

}  // namespace

PeriodogramView::PeriodogramView(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setDropShadowEnabled(false);
  chart_->setBackgroundRoundness(0);
  chart_->legend()->setAlignment(Qt::AlignTop);
  periodAxis_ = new QLogValueAxis;
  periodAxis_->setBase(10.0);
  periodAxis_->setLabelFormat(QStringLiteral("%g"));
  periodAxis_->setTitleText(tr("Trial sidereal period (days)"));
  periodAxis_->setMinorTickCount(8);
  powerAxis_ = new QValueAxis;
  powerAxis_->setTitleText(tr("Power"));
  powerAxis_->setLabelFormat(QStringLiteral("%.1f"));
  powerAxis_->setTickType(QValueAxis::TicksDynamic);
  powerAxis_->setTickAnchor(0.0);
  powerAxis_->setTickInterval(0.2);
  chart_->addAxis(periodAxis_, Qt::AlignBottom);
  chart_->addAxis(powerAxis_, Qt::AlignLeft);
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  clear();
}

void PeriodogramView::clear() {
  periodogram_ = analysis::Periodogram{};
  moonName_.clear();
  fit_.reset();
  draw();
}

void PeriodogramView::setFit(const std::optional<analysis::MoonFit>& fit) {
  fit_ = fit;
  draw();
}

void PeriodogramView::setShowFit(bool show) {
  showFit_ = show;
  draw();
}

namespace {

// A search over a long span tries far more periods than the plot has
// pixels. The curve keeps, of each of this many slices of the (logarithmic)
// period axis, its lowest and its highest power, in period order: every peak
// and every trough stays drawn, at a few thousand points.
constexpr int kCurveSlices = 1500;

QList<QPointF> ThinnedCurve(const QList<QPointF>& points, int slices) {
  if (points.size() <= 4 * static_cast<qsizetype>(slices)) return points;
  const double logLo = std::log(points.front().x());
  const double span = std::log(points.back().x()) - logLo;
  if (!(span > 0.0)) return points;
  QList<QPointF> thinned;
  thinned.reserve(2 * static_cast<qsizetype>(slices) + 2);
  qsizetype i = 0;
  while (i < points.size()) {
    const int slice = std::min(slices - 1, static_cast<int>((std::log(points[i].x()) - logLo) / span * slices));
    qsizetype low = i, high = i, j = i;
    for (; j < points.size(); ++j) {
      const int at = std::min(slices - 1, static_cast<int>((std::log(points[j].x()) - logLo) / span * slices));
      if (at != slice) break;
      if (points[j].y() < points[low].y()) low = j;
      if (points[j].y() > points[high].y()) high = j;
    }
    thinned.append(points[std::min(low, high)]);
    if (low != high) thinned.append(points[std::max(low, high)]);
    i = j;
  }
  return thinned;
}

}  // namespace

QLineSeries* PeriodogramView::addMarker(double periodDays, const QPen& pen, const QString& name) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPen(pen);
  series->append(periodDays, powerAxis_->min());
  series->append(periodDays, powerAxis_->max());
  chart_->addSeries(series);
  series->attachAxis(periodAxis_);
  series->attachAxis(powerAxis_);
  return series;
}

void PeriodogramView::setPeriodogram(const analysis::Periodogram& periodogram, const QString& moonName,
                                     const QColor& colour) {
  periodogram_ = periodogram;
  moonName_ = moonName;
  colour_ = colour;
  // A fit of another moon or sheet is not marked on this one.
  if (fit_ && MoonText(fit_->moon) != moonName) fit_.reset();
  draw();
}

void PeriodogramView::draw() {
  chart_->removeAllSeries();
  markedPeriodDays_ = 0.0;
  aliasCount_ = 0;
  periodAxis_->setRange(0.1, 40.0);
  powerAxis_->setRange(0.0, 1.0);
  const std::size_t n = std::min(periodogram_.periodsDays.size(), periodogram_.power.size());
  if (n == 0) {
    chart_->setTitle(moonName_.isEmpty() ? tr("Periodogram: choose a moon with at least six readings")
                                         : tr("Periodogram of %1: at least six readings needed").arg(moonName_));
    return;
  }
  chart_->setTitle(moonName_.isEmpty() ? tr("Periodogram") : tr("Periodogram of %1").arg(moonName_));

  // The search's periods are relative to the Sun's direction; the axis
  // gives them as sidereal periods, as the results do.
  double lo = 0.0, hi = 0.0, top = 0.0;
  auto* curve = new QLineSeries;
  curve->setName(tr("power"));
  curve->setPen(QPen(colour_, 1.5));
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const double p = periodogram_.periodsDays[i];
    if (!(p > 0.0) || !std::isfinite(periodogram_.power[i])) continue;
    const double sidereal = analysis::SiderealFromSynodic(p);
    points.append(QPointF(sidereal, periodogram_.power[i]));
    lo = points.size() == 1 ? sidereal : std::min(lo, sidereal);
    hi = std::max(hi, sidereal);
    top = std::max(top, periodogram_.power[i]);
  }
  if (points.isEmpty()) return;
  // The curve in period order, whichever order the search went.
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  curve->replace(ThinnedCurve(points, kCurveSlices));
  periodAxis_->setRange(lo, hi);
  // The power runs from 0 to 1; room above the highest peak.
  powerAxis_->setRange(0.0, std::max(1.0, top * 1.05));

  // The fit's period and its aliases only with the fit shown.
  const bool marked = showFit_ && fit_ && fit_->fitted && fit_->periodSiderealDays > 0.0;
  if (marked) {
    bool firstAlias = true;
    for (double alias : periodogram_.aliasPeriodsDays) {
      const double sidereal = analysis::SiderealFromSynodic(alias);
      if (!(sidereal >= lo && sidereal <= hi)) continue;
      QLineSeries* marker = addMarker(sidereal, QPen(QColor(kAliasRgb), 1.2, Qt::DashLine), tr("aliases"));
      // One legend entry for all the aliases.
      if (!firstAlias) {
        for (QLegendMarker* m : chart_->legend()->markers(marker)) m->setVisible(false);
      }
      firstAlias = false;
      ++aliasCount_;
    }
    markedPeriodDays_ = fit_->periodSiderealDays;
    addMarker(markedPeriodDays_, QPen(QColor(kChosenRgb), 2.0),
              tr("fitted sidereal period %1 d").arg(ValueWithSigma(fit_->periodSiderealDays, fit_->periodSiderealSigmaDays)));
  }
  // The curve last, over the markers, so its peaks show through them.
  chart_->addSeries(curve);
  curve->attachAxis(periodAxis_);
  curve->attachAxis(powerAxis_);
}

}  // namespace notebook
