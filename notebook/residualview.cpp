/*
 * Draws each reading's distance from its moon's fitted curve on a chart with its own residual
 * axis. setFit() stores the sheet, fit and curve geometry, and rebuild() turns them into points in
 * the layer's groups, an axis limit and the rms bands. What shows is decided apart from that: the
 * setters for the fit and for a moon change flags, and applyVisibility() applies them without
 * computing again. Times are held as days from referenceJd_, while the public methods take and
 * give Julian Days. The plotting area is set from outside through alignPlotArea() and put back
 * after each resize.
 */
#include "notebook/residualview.h"

#include <QAreaSeries>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QResizeEvent>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/sheetnotes.h"
#include "notebook/chartpicture.h"
#include "notebook/plotview.h"
#include "notebook/readingslayer.h"
#include "notebook/timelabels.h"

namespace notebook {

namespace {

using analysis::Moon;

constexpr qreal kResidualMarker = 7.0;  // marks' diameter, pixels
constexpr int kBandAlpha = 40;          // the rms bands' opacity (of 255)
// The residual axis runs from -limit to +limit: the largest residual with
// room, and no less than this (diameters).
constexpr double kLeastLimit = 0.2;
// Room above and below the plotting area when it is aligned (pixels).
constexpr double kAlignedTop = 6.0;
constexpr double kAlignedBottom = 8.0;

}  // namespace

ResidualView::ResidualView(QWidget* parent) : QWidget(parent) {
  chart_ = PlainChart();
  chart_->legend()->hide();

  timeAxis_ = new QValueAxis;
  timeAxis_->setLabelsVisible(false);
  timeAxis_->setTitleVisible(false);
  residualAxis_ = new QValueAxis;
  residualAxis_->setTitleText(tr("residual"));
  residualAxis_->setTickType(QValueAxis::TicksDynamic);
  residualAxis_->setTickAnchor(0.0);
  residualAxis_->setLabelFormat(QStringLiteral("%.1f"));
  // Both axes must belong to the chart before a series can be attached to them, and so must each
  // band: hence addAxis() here, then addSeries() before attachAxis() below.
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(residualAxis_, Qt::AlignLeft);

  layer_ = new ReadingsLayer(chart_, timeAxis_, residualAxis_);
  auto group = [this](ReadingsLayer::Mark mark, QColor colour) {
    return layer_->addGroup(mark, colour, kResidualMarker);
  };
  for (Moon moon : analysis::kAllMoons) {
    MoonParts& m = moons_[analysis::MoonIndex(moon)];
    const QColor colour = PlotView::moonColor(moon);
    // The two edge lines are never added to the chart; they only feed the band, so this widget is
    // their parent. The band itself passes to the chart with addSeries().
    m.upper = new QLineSeries(this);
    m.lower = new QLineSeries(this);
    m.band = new QAreaSeries(m.upper, m.lower);
    QColor fill = colour;
    fill.setAlpha(kBandAlpha);
    m.band->setBrush(fill);
    m.band->setPen(QPen(colour, 1.0, Qt::DashLine));
    chart_->addSeries(m.band);
    m.band->attachAxis(timeAxis_);
    m.band->attachAxis(residualAxis_);
    // The layer hands out a number for each group, and these numbers are kept rather than pointers
    // into its vector, which could move as later groups are added.
    m.usedGroup = group(ReadingsLayer::Mark::Dot, colour);
    m.leftOutGroup = group(ReadingsLayer::Mark::Hollow, colour);
    m.byHandGroup = group(ReadingsLayer::Mark::Crossed, colour);
  }

  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  // A child of the view with an opaque background, so that it covers the chart when it is given
  // the view's whole rectangle.
  hiddenNote_ = new QLabel(tr("The residuals show with the fit (View > Show Fit)."), view_);
  hiddenNote_->setObjectName(QStringLiteral("residualsHidden"));
  hiddenNote_->setAlignment(Qt::AlignCenter);
  hiddenNote_->setStyleSheet(QStringLiteral("QLabel { color: #606060; background: white; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  // The layer places its marks by the axes and the plotting area, so a change of either must reach
  // it. A new plotting area also changes how many labels fit, hence the new ticks first.
  connect(timeAxis_, &QValueAxis::rangeChanged, this, [this] { layer_->changed(); });
  connect(residualAxis_, &QValueAxis::rangeChanged, this, [this] { layer_->changed(); });
  connect(chart_, &QChart::plotAreaChanged, this, [this] {
    updateTicks();
    layer_->changed();
  });
  timeAxis_->setRange(0.0, 1.0);
  residualAxis_->setRange(-kLeastLimit, kLeastLimit);
  residualAxis_->setTickInterval(0.1);
  // Has to come after the view, the note and the layer are made, since it uses all three.
  applyVisibility();
}

ResidualView::~ResidualView() = default;

void ResidualView::setFit(const analysis::Sheet& sheet, const analysis::FitReport& fit,
                          std::shared_ptr<const CurveGeometry> geometry, double referenceJd) {
  sheet_ = sheet;
  fit_ = fit;
  geometry_ = std::move(geometry);
  referenceJd_ = referenceJd;
  rebuild();
  // The axis counts from referenceJd_, which may just have changed, so the same Julian Days must
  // be turned into days again.
  setTimeRangeJd(startJd_, endJd_);
}

// A reading above the curve gives a positive residual: 5.3 diameters against a curve at 5.1 gives
// 0.2. There is none before the first setFit(), for a row out of range, for a moon without a fit,
// for a cell that is not a number, or where the curve has no finite value.
std::optional<double> ResidualView::residual(int row, Moon moon) const {
  if (!fit_ || !geometry_ || row < 0 || row >= static_cast<int>(sheet_.rows.size())) return std::nullopt;
  const analysis::MoonFit& f = fit_->moons[analysis::MoonIndex(moon)];
  const analysis::MoonCell& cell = sheet_.rows[static_cast<std::size_t>(row)].moons[analysis::MoonIndex(moon)];
  if (!f.fitted || cell.kind != analysis::MoonCell::Kind::Number) return std::nullopt;
  const double curve = geometry_->ValueAt(f, analysis::InstantJd(sheet_.rows[static_cast<std::size_t>(row)].instant));
  if (!std::isfinite(curve)) return std::nullopt;
  return cell.diameters - curve;
}

// Sorts every residual into one of its moon's three groups and gathers the largest size and the
// time span on the way. All fitted moons count here, hidden ones too, so hiding a moon does not
// rescale the axis. The order at the end matters: ticks need the new range, bands the new span and
// rms.
void ResidualView::rebuild() {
  std::vector<ReadingsLayer::Group>& groups = layer_->groups();
  for (ReadingsLayer::Group& g : groups) g.points.clear();
  const std::vector<analysis::LeftOutNote> byHand = analysis::LeftOutNotes(sheet_);
  double largest = 0.0;
  // Starting from plus and minus infinity lets the first residual set both ends; if there is none
  // they stay infinite, and the span becomes 0 to 0 below.
  double first = std::numeric_limits<double>::infinity(), last = -first;
  for (std::size_t k = 0; k < moons_.size(); ++k) {
    MoonParts& m = moons_[k];
    const analysis::MoonFit* f = fit_ ? &fit_->moons[k] : nullptr;
    m.fitted = f && f->fitted;
    m.rmsDiameters = m.fitted ? f->rmsDiameters : 0.0;
    if (!m.fitted) continue;
    // A sorted copy, as binary_search() needs order and the fit is not to be changed.
    std::vector<int> outliers = f->outlierLines;
    std::sort(outliers.begin(), outliers.end());
    for (int row = 0; row < static_cast<int>(sheet_.rows.size()); ++row) {
      const std::optional<double> res = residual(row, static_cast<Moon>(k));
      if (!res) continue;
      const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(row)];
      const double t = analysis::InstantJd(r.instant) - referenceJd_;
      // Left out by hand wins over left out by the fit, so a reading that is both gets the crossed
      // mark. Outliers are known by line number, so a row without a positive one cannot match.
      const int g = analysis::IsLeftOutByHand(byHand, r, static_cast<Moon>(k))                         ? m.byHandGroup
                    : r.line > 0 && std::binary_search(outliers.begin(), outliers.end(), r.line) ? m.leftOutGroup
                                                                                                  : m.usedGroup;
      groups[static_cast<std::size_t>(g)].points.push_back({t, *res, row});
      largest = std::max(largest, std::abs(*res));
      first = std::min(first, t);
      last = std::max(last, t);
    }
  }
  for (ReadingsLayer::Group& g : groups) ReadingsLayer::SortByTime(g.points);
  spanStartDays_ = std::isfinite(first) ? first : 0.0;
  spanEndDays_ = std::isfinite(last) ? last : 0.0;
  // The band needs room as well, half as much again as the rms. With a largest residual of 0.31
  // and an rms of 0.1, largest stays 0.31; times 1.1 it is 0.341, which rounds up to a limit of
  // 0.4.
  for (const MoonParts& m : moons_) largest = std::max(largest, 1.5 * m.rmsDiameters);
  // Up to a round tenth with a little room, so the largest residual shows.
  const double limit = std::max(kLeastLimit, std::ceil(largest * 1.1 * 10.0) / 10.0);
  residualAxis_->setRange(-limit, limit);
  updateTicks();
  updateBands();
  applyVisibility();
}

// Runs for a new range and for a new plotting area; before the chart has a height, 100 pixels
// stand in for it.
void ResidualView::updateTicks() {
  // Round steps from a twentieth of a diameter, about 22 pixels a label.
  const double height = chart_->plotArea().height() > 0.0 ? chart_->plotArea().height() : 100.0;
  const double step = RoundTickStep(height, residualAxis_->max() - residualAxis_->min(), 22.0, 0.05);
  if (residualAxis_->tickInterval() != step) residualAxis_->setTickInterval(step);
}

// Every band covers the span of all moons' residuals together, not just its own moon's. An
// unfitted moon gets empty lines, which wipes the band of an earlier fit.
void ResidualView::updateBands() {
  for (MoonParts& m : moons_) {
    QList<QPointF> upper, lower;
    if (m.fitted && spanEndDays_ >= spanStartDays_) {
      upper = {QPointF(spanStartDays_, m.rmsDiameters), QPointF(spanEndDays_, m.rmsDiameters)};
      lower = {QPointF(spanStartDays_, -m.rmsDiameters), QPointF(spanEndDays_, -m.rmsDiameters)};
    }
    m.upper->replace(upper);
    m.lower->replace(lower);
  }
}

void ResidualView::setShowFit(bool show) {
  showFit_ = show;
  applyVisibility();
}

bool ResidualView::showsResiduals() const {
  if (!showFit_) return false;
  for (const MoonParts& moon : moons_)
    if (moon.fitted) return true;
  return false;
}

void ResidualView::setMoonVisible(Moon moon, bool visible) {
  moons_[analysis::MoonIndex(moon)].visible = visible;
  applyVisibility();
}

// The groups need no test for a fit, unlike the band: rebuild() leaves an unfitted moon's groups
// empty.
void ResidualView::applyVisibility() {
  for (MoonParts& m : moons_) {
    const bool shown = showFit_ && m.visible;
    m.band->setVisible(shown && m.fitted);
    for (int g : {m.usedGroup, m.leftOutGroup, m.byHandGroup})
      layer_->group(g).visible = shown;
  }
  // While the fit is hidden the axis' range would tell the residuals' size.
  residualAxis_->setLabelsVisible(showFit_);
  hiddenNote_->setVisible(!showFit_);
  hiddenNote_->setGeometry(view_->rect());
  layer_->changed();
}

// The range is kept even when it is empty or reversed, but the axis then stays as it was. With a
// reference of 2460000, the days 2460001.5 to 2460004 become 1.5 to 4.
void ResidualView::setTimeRangeJd(double startJd, double endJd) {
  startJd_ = startJd;
  endJd_ = endJd;
  if (endJd > startJd) timeAxis_->setRange(startJd - referenceJd_, endJd - referenceJd_);
}

double ResidualView::shownStartJd() const { return timeAxis_->min() + referenceJd_; }
double ResidualView::shownEndJd() const { return timeAxis_->max() + referenceJd_; }

// The edges come in this widget's coordinates and are shifted into the view's. With the view at
// the left edge, 110 pixels high, edges 60 and 500 give an area 440 wide and 96 high, starting 6
// from the top.
void ResidualView::alignPlotArea(double left, double right) {
  alignLeft_ = left;
  alignRight_ = right;
  const QPointF offset = view_->mapTo(this, QPoint(0, 0));
  const double height = view_->viewport()->height();
  if (right > left && height > kAlignedTop + kAlignedBottom)
    chart_->setPlotArea(QRectF(left - offset.x(), kAlignedTop, right - left, height - kAlignedTop - kAlignedBottom));
  hiddenNote_->setGeometry(view_->rect());
}

void ResidualView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A plotting area set by hand does not follow the widget's size, so the last edges are applied
  // again; before the first alignment both are -1 and nothing is set.
  if (alignRight_ > alignLeft_) alignPlotArea(alignLeft_, alignRight_);
  hiddenNote_->setGeometry(view_->rect());
}

// Finds the point rebuild() stored, so a row without a residual for the moon has no position.
// Hidden points are found too. The way out is chart, scene, viewport, then this widget, and it
// rounds to whole pixels.
std::optional<QPointF> ResidualView::pointPosition(int row, Moon moon) const {
  const MoonParts& m = moons_[analysis::MoonIndex(moon)];
  for (int g : {m.usedGroup, m.leftOutGroup, m.byHandGroup}) {
    for (const ReadingsLayer::Point& p : layer_->group(g).points) {
      if (p.row == row) {
        const QPointF inChart = layer_->position(p.days, p.value);
        return view_->viewport()->mapTo(this, view_->mapFromScene(chart_->mapToScene(inChart)));
      }
    }
  }
  return std::nullopt;
}

QPointF ResidualView::positionOf(double jd, double residualDiameters) const {
  const QPointF inChart = layer_->position(jd - referenceJd_, residualDiameters);
  return QPointF(view_->viewport()->mapTo(this, view_->mapFromScene(chart_->mapToScene(inChart))));
}

QSize ResidualView::sizeHint() const { return QSize(560, 150); }
QSize ResidualView::minimumSizeHint() const { return QSize(200, 110); }

}  // namespace notebook
