/*
 * Shows the class result as a chart with a summary text under it, in a window or painted onto a
 * page. setGroups() rebuilds the chart from the groups and their combined result, and notes the
 * file name behind each point. A click on a point goes back through that list to the file name,
 * which is sent out as a signal. render() draws the same chart at another size for the class
 * report, which takes its text from SummaryText().
 */
#include "classview/classresultview.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/fit.h"
#include "notebook/report.h"

namespace classview {

namespace {

// The plot's unit: 10^-3 solar masses, so the accepted value reads 0.9548.
constexpr double kPlotUnit = 1e-3;

QString Mass(double solar, double sigma) { return notebook::ValueWithSigma(solar / kPlotUnit, sigma / kPlotUnit); }

// A short name for a group on the axis: its table, else its file without .csv.
QString ShortName(const GroupSheet& g) {
  // A table label is used whole; a file name loses its ending first and is then cut to 14
  // characters to fit the axis.
  if (!g.table.empty()) return QObject::tr("table %1").arg(QString::fromStdString(g.table));
  QString name = QString::fromStdString(g.fileName);
  if (name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) name.chop(4);
  return name.left(14);
}

}  // namespace

ClassResultView::ClassResultView(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setObjectName(QStringLiteral("classResultChart"));
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("classSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addWidget(summary_);
  // Gives points_ a series from the start and shows the accepted value and the "no class mean"
  // text before any group is set.
  setGroups({}, ClassResult{});
}

QString ClassResultView::SummaryText(const ClassResult& result) {
  const QString accepted = QString::number(analysis::kAcceptedMassSolar / kPlotUnit, 'f', 4);
  QString text;
  if (!result.mean.any) {
    text = QObject::tr("No class mean: no group's sheet gives a mass yet.");
  } else {
    // Percent from the accepted value: a mean 1 % above it reads "+1.00". The plus is added by
    // hand below, while a negative number brings its own sign.
    double difference = (result.mean.value / analysis::kAcceptedMassSolar - 1.0) * 100.0;
    if (std::abs(difference) < 0.005) difference = 0.0;  // no "-0.00 %"
    const int n = static_cast<int>(result.counted.size());
    text = QObject::tr("Class mean (weighted by 1/\u03C3\u00B2) of %n group(s): %1 \u00D7 10\u207B\u00B3 solar masses; "
                       "accepted %2 \u00D7 10\u207B\u00B3; difference %3%4 %.",
                       nullptr, n)
               .arg(Mass(result.mean.value, result.mean.sigma), accepted)
               .arg(difference >= 0 ? QStringLiteral("+") : QString())
               .arg(difference, 0, 'f', 2);
    // The scatter exceeds the groups' own uncertainties when chi2 is above its n - 1 degrees of
    // freedom: with four groups, above 3.
    if (n > 1 && result.mean.chi2 > static_cast<double>(n - 1))
      text += QLatin1Char(' ') + QObject::tr("The uncertainty is widened by the groups' scatter, which exceeds their "
                                             "own uncertainties.");
    if (result.hasSpread)
      text += QLatin1Char(' ') + QObject::tr("Spread between groups (standard deviation of their masses): "
                                             "%1 \u00D7 10\u207B\u00B3.")
                                     .arg(QString::number(result.spreadSolar / kPlotUnit, 'g', 3));
    else
      text += QLatin1Char(' ') + QObject::tr("Spread between groups: needs two groups with a mass.");
  }
  // Added with or without a class mean, so sheets left out are always accounted for.
  if (result.withoutMass > 0)
    text += QLatin1Char(' ') + QObject::tr("%n sheet(s) give no mass and are not in the mean.", nullptr,
                                           result.withoutMass);
  return text;
}

QString ClassResultView::summaryText() const { return summary_->text(); }

// `result` must come from this same `groups` vector, since its `counted` indexes are used on it
// unchecked.
void ClassResultView::setGroups(const std::vector<GroupSheet>& groups, const ClassResult& result) {
  // This deletes the old series, points_ among them, so points_ is not valid again until it is set
  // below.
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    // removeAxis() hands the axis back to the caller, so it has to be deleted here.
    chart_->removeAxis(axis);
    delete axis;
  }
  files_.clear();
  summary_->setText(SummaryText(result));

  auto* xAxis = new QCategoryAxis;
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis->setTitleText(tr("group"));
  auto* yAxis = new QValueAxis;
  yAxis->setTitleText(tr("Jupiter's mass (10\u207B\u00B3 solar masses)"));
  chart_->addAxis(xAxis, Qt::AlignBottom);
  chart_->addAxis(yAxis, Qt::AlignLeft);

  const double accepted = analysis::kAcceptedMassSolar / kPlotUnit;
  // The range starts at the accepted value and only grows, which keeps that line in view.
  double low = accepted, high = accepted;
  const int n = static_cast<int>(result.counted.size());
  // Group k, from 0, stands at x = k + 1 with half a unit on either side: three groups span 0.5 to
  // 3.5, and none still gives 0.5 to 1.5.
  const double left = 0.5, right = std::max(1, n) + 0.5;

  auto add = [&](QAbstractSeries* series, bool inLegend) {
    // The series must be in the chart before it can be attached to the chart's axes, and its
    // legend markers exist only from then on.
    chart_->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    if (!inLegend)
      for (QLegendMarker* marker : chart_->legend()->markers(series)) marker->setVisible(false);
  };

  if (result.mean.any) {
    const double mean = result.mean.value / kPlotUnit, sigma = result.mean.sigma / kPlotUnit;
    // The area does not own its bounding lines: they are its children, so
    // that they go with it when the chart drops its series.
    auto* band = new QAreaSeries;
    auto* upper = new QLineSeries(band);
    auto* lower = new QLineSeries(band);
    upper->append({{left, mean + sigma}, {right, mean + sigma}});
    lower->append({{left, mean - sigma}, {right, mean - sigma}});
    band->setUpperSeries(upper);
    band->setLowerSeries(lower);
    band->setName(tr("class mean \u00B1 \u03C3"));
    band->setColor(QColor(70, 130, 200, 60));
    band->setBorderColor(QColor(70, 130, 200, 120));
    add(band, true);
    auto* meanLine = new QLineSeries;
    meanLine->append({{left, mean}, {right, mean}});
    meanLine->setPen(QPen(QColor(40, 90, 170), 2));
    add(meanLine, false);
    low = std::min(low, mean - sigma);
    high = std::max(high, mean + sigma);
  }
  auto* acceptedLine = new QLineSeries;
  acceptedLine->setName(tr("accepted value"));
  acceptedLine->append({{left, accepted}, {right, accepted}});
  acceptedLine->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
  add(acceptedLine, true);

  points_ = new QScatterSeries;
  points_->setName(tr("each group's mass \u00B1 \u03C3"));
  points_->setMarkerSize(9);
  points_->setColor(QColor(200, 60, 40));
  points_->setBorderColor(QColor(120, 30, 20));
  for (int k = 0; k < n; ++k) {
    const GroupSheet& g = groups[static_cast<std::size_t>(result.counted[static_cast<std::size_t>(k)])];
    const double x = k + 1, m = g.fit.massSolar / kPlotUnit, s = g.fit.massSigmaSolar / kPlotUnit;
    auto* bar = new QLineSeries;
    bar->append({{x, m - s}, {x, m + s}});
    bar->setPen(QPen(QColor(120, 30, 20), 1.5));
    add(bar, false);
    points_->append(x, m);
    // Adds k zero-width spaces: two sheets of table 3 look alike on the axis but have different
    // labels, and the axis ignores a label it already has.
    xAxis->append(ShortName(g) + QString(k, QChar(0x200B)), x);  // labels must differ
    files_ << QString::fromStdString(g.fileName);
    low = std::min(low, m - s);
    high = std::max(high, m + s);
  }
  add(points_, true);
  // Connected anew at each rebuild; the earlier connection went with the deleted series.
  connect(points_, &QScatterSeries::clicked, this, &ClassResultView::clickValue);

  // A tenth of the span, but at least 0.01, so that the range has a height when only the accepted
  // line is drawn.
  const double margin = std::max((high - low) * 0.1, 0.01);
  yAxis->setRange(low - margin, high + margin);
  xAxis->setRange(left, right);
}

void ClassResultView::clickValue(const QPointF& value) {
  if (files_.isEmpty()) return;
  // Rounds to the nearest group: x = 2.3 gives 2, less 1 is index 1, the second file. The clamp
  // needs a non-empty list, hence the return above.
  const int k = std::clamp(static_cast<int>(std::lround(value.x())) - 1, 0, static_cast<int>(files_.size()) - 1);
  emit groupClicked(files_[k]);
}

// `plotted` counts the points drawn, not the groups given, and must be in range. The chart's
// coordinates serve as the scene's because the chart sits at the scene's origin.
QPointF ClassResultView::pointPosition(int plotted) const {
  const QPointF value = points_->at(plotted);
  const QPointF scene = chart_->mapToPosition(value, points_);
  return view_->mapTo(this, view_->mapFromScene(scene));
}

void ClassResultView::render(QPainter* painter, const QRectF& target) {
  // The chart laid out at the target's size, so its fonts keep their sizes
  // on the page, and drawn from its own scene (the widget need not be shown).
  chart_->setPos(0, 0);
  // Source and target have the same size, so nothing is scaled. The chart and scene keep this size
  // afterwards; the class report uses a view made just for its page.
  chart_->resize(target.size());
  chart_->scene()->setSceneRect(QRectF(QPointF(0, 0), target.size()));
  chart_->scene()->render(painter, target, QRectF(QPointF(0, 0), target.size()));
}

}  // namespace classview
