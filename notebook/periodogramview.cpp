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

namespace notebook {

namespace {

// The chosen period's marker and the aliases' markers.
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
  periodAxis_->setTitleText(tr("Trial period (days)"));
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
  chart_->removeAllSeries();
  chart_->setTitle(tr("Periodogram: choose a moon with at least six readings"));
  periodAxis_->setRange(0.1, 40.0);
  powerAxis_->setRange(0.0, 1.0);
  chosenPeriodDays_ = 0.0;
  aliasCount_ = 0;
}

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
  clear();
  const std::size_t n = std::min(periodogram.periodsDays.size(), periodogram.power.size());
  if (n == 0) return;
  chart_->setTitle(moonName.isEmpty() ? tr("Periodogram") : tr("Periodogram of %1").arg(moonName));

  double lo = periodogram.periodsDays[0], hi = lo, top = 0.0;
  auto* curve = new QLineSeries;
  curve->setName(tr("power"));
  curve->setPen(QPen(colour, 1.5));
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const double p = periodogram.periodsDays[i];
    if (!(p > 0.0) || !std::isfinite(periodogram.power[i])) continue;
    points.append(QPointF(p, periodogram.power[i]));
    lo = std::min(lo, p);
    hi = std::max(hi, p);
    top = std::max(top, periodogram.power[i]);
  }
  // The curve in period order, whichever order the search went.
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  curve->replace(points);
  periodAxis_->setRange(lo, hi);
  // The power runs from 0 to 1; room above the highest peak.
  powerAxis_->setRange(0.0, std::max(1.0, top * 1.05));

  bool firstAlias = true;
  for (double alias : periodogram.aliasPeriodsDays) {
    if (!(alias >= lo && alias <= hi)) continue;
    QLineSeries* marker = addMarker(alias, QPen(QColor(kAliasRgb), 1.2, Qt::DashLine), tr("aliases"));
    // One legend entry for all the aliases.
    if (!firstAlias) {
      for (QLegendMarker* m : chart_->legend()->markers(marker)) m->setVisible(false);
    }
    firstAlias = false;
    ++aliasCount_;
  }
  if (periodogram.chosenPeriodDays > 0.0) {
    chosenPeriodDays_ = periodogram.chosenPeriodDays;
    addMarker(chosenPeriodDays_, QPen(QColor(kChosenRgb), 2.0),
              tr("chosen period %1 d").arg(chosenPeriodDays_, 0, 'f', 4));
  }
  // The curve last, over the markers, so its peaks show through them.
  chart_->addSeries(curve);
  curve->attachAxis(periodAxis_);
  curve->attachAxis(powerAxis_);
}

}  // namespace notebook
