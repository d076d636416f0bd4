#include "notebook/plotview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/sheetnotes.h"
#include "notebook/chartpicture.h"
#include "notebook/dayticksitem.h"
#include "notebook/moontext.h"
#include "notebook/plotchartview.h"
#include "notebook/plotreadout.h"
#include "notebook/readingslayer.h"
#include "notebook/residualview.h"
#include "notebook/timelabels.h"

namespace notebook {

namespace {

using analysis::Moon;

// The moons' colours: Okabe and Ito's palette, told apart also by readers
// with the common colour-vision deficiencies.
constexpr std::array<QRgb, analysis::kMoonCount> kMoonRgb = {
    0xE69F00,  // Io: orange
    0x0072B2,  // Europa: blue
    0x009E73,  // Ganymede: bluish green
    0xCC79A7,  // Callisto: reddish purple
};
constexpr QRgb kCloudyRgb = 0x808080;

// The strip of hidden moons and cloudy nights: its height above the bottom
// of the distance axis, as a share of the axis' range.
constexpr double kStripHeight = 0.03;
// Marker diameters in pixels.
constexpr qreal kReadingMarker = 9.0;
constexpr qreal kStripMarker = 8.0;
constexpr qreal kSelectionMarker = 17.0;
// How near (pixels) a click or the pointer must be to a point to pick it.
constexpr qreal kPickRadius = 9.0;
// Time axis zoom limits: the narrowest span shown (days) and the widest as a
// multiple of the readings' span.
constexpr double kNarrowestSpanDays = 0.1;
constexpr double kWidestSpanFactor = 20.0;

}  // namespace

QColor PlotView::moonColor(Moon moon) { return QColor(kMoonRgb[analysis::MoonIndex(moon)]); }

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
  chart_ = PlainChart();
  chart_->legend()->setAlignment(Qt::AlignTop);

  timeAxis_ = new QCategoryAxis;
  timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  timeAxis_->setTitleText(tr("UT date (days)"));
  distanceAxis_ = new QValueAxis;
  distanceAxis_->setTitleText(tr("diameters, west +"));
  distanceAxis_->setTickType(QValueAxis::TicksDynamic);
  distanceAxis_->setTickAnchor(0.0);
  distanceAxis_->setLabelFormat(QStringLiteral("%.1f"));
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(distanceAxis_, Qt::AlignLeft);

  auto attach = [this](QXYSeries* series) {
    chart_->addSeries(series);
    series->attachAxis(timeAxis_);
    series->attachAxis(distanceAxis_);
  };
  // Curves first so the points are drawn over them.
  for (Moon moon : analysis::kAllMoons) {
    MoonSeries& m = moons_[analysis::MoonIndex(moon)];
    const QColor colour = moonColor(moon);
    m.fit = new QLineSeries;
    m.fit->setPen(QPen(colour, 2.0));
    m.hand = new QLineSeries;
    m.hand->setPen(QPen(colour.darker(130), 2.0, Qt::DashLine));
    attach(m.fit);
    attach(m.hand);
  }
  // The moons' and the cloudy nights' legend entries: series without points
  // in the colours of the marks the layer draws.
  auto legendEntry = [&attach](const QString& name, QScatterSeries::MarkerShape shape, qreal size, QColor colour) {
    auto* entry = new QScatterSeries;
    entry->setName(name);
    entry->setMarkerShape(shape);
    entry->setMarkerSize(size);
    entry->setColor(colour);
    entry->setBorderColor(colour);
    attach(entry);
    return entry;
  };
  for (Moon moon : analysis::kAllMoons) {
    moons_[analysis::MoonIndex(moon)].legend =
        legendEntry(MoonText(moon), QScatterSeries::MarkerShapeCircle, kReadingMarker, moonColor(moon));
  }
  cloudy_ = legendEntry(tr("cloudy"), QScatterSeries::MarkerShapeRectangle, kStripMarker, QColor(kCloudyRgb));

  // The marks, over the curves: each moon's readings, those left out, those
  // left out by hand, its hidden nights; the cloudy nights; the rings.
  dayTicks_ = new DayTicksItem(chart_, timeAxis_);
  layer_ = new ReadingsLayer(chart_, timeAxis_, distanceAxis_);
  auto group = [this](ReadingsLayer::Mark mark, QColor colour, double size) {
    return layer_->addGroup(mark, colour, size);
  };
  for (Moon moon : analysis::kAllMoons) {
    MoonSeries& m = moons_[analysis::MoonIndex(moon)];
    const QColor colour = moonColor(moon);
    m.usedGroup = group(ReadingsLayer::Mark::Dot, colour, kReadingMarker);
    m.leftOutGroup = group(ReadingsLayer::Mark::Hollow, colour, kReadingMarker);
    m.byHandGroup = group(ReadingsLayer::Mark::Crossed, colour, kReadingMarker);
    m.hiddenGroup = group(ReadingsLayer::Mark::Triangle, colour, kStripMarker);
  }
  cloudyGroup_ = group(ReadingsLayer::Mark::Square, QColor(kCloudyRgb), kStripMarker);
  selectionGroup_ = group(ReadingsLayer::Mark::Ring, Qt::black, kSelectionMarker);

  // A click on a moon's legend entry shows or hides all its series.
  for (Moon moon : analysis::kAllMoons) {
    for (QLegendMarker* marker : chart_->legend()->markers(moons_[analysis::MoonIndex(moon)].legend)) {
      connect(marker, &QLegendMarker::clicked, this, [this, moon] {
        setMoonVisible(moon, !isMoonVisible(moon));
        emit moonVisibilityChanged(moon, isMoonVisible(moon));
      });
    }
  }
  updateLegend();

  view_ = new PlotChartView(chart_, this);
  // The reset button floats in the chart's bottom right corner, right of
  // the time axis' title, while the view is zoomed or panned.
  resetButton_ = new QToolButton(view_);
  resetButton_->setText(tr("Reset Zoom"));
  resetButton_->setToolTip(tr("Show the readings' whole span (or double-click the plot)"));
  resetButton_->setAutoRaise(true);
  resetButton_->hide();
  connect(resetButton_, &QToolButton::clicked, this, &PlotView::resetZoom);
  readout_ = new PlotReadout(view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  connect(timeAxis_, &QCategoryAxis::rangeChanged, this, &PlotView::rangeChanged);
  connect(distanceAxis_, &QValueAxis::rangeChanged, this, [this] { layer_->changed(); });
  connect(chart_, &QChart::plotAreaChanged, this, [this] {
    rebuildTimeLabels();
    updateDistanceTicks();
    rebuildCurves();
    layer_->changed();
    dayTicks_->changed();
    // The residual plot's days under this plot's (both widgets start at the
    // same left edge; the plot's chart fills its view from its origin).
    const QRectF area = chart_->plotArea();
    if (residuals_ && area.width() > 0.0) residuals_->alignPlotArea(area.left(), area.right());
  });
  resetZoom();
}

PlotView::~PlotView() = default;

double PlotView::daysOf(const analysis::Instant& instant) const {
  return analysis::InstantJd(instant) - referenceJd_;
}

namespace {

// True when a row holds something to plot: a moon's number or its being
// hidden, or a cloudy sky. A row of only a date (a new sheet's starter row)
// holds nothing and does not set the time axis.
bool HasReadings(const analysis::Reading& r) {
  if (r.sky == analysis::Sky::Cloudy) return true;
  return std::any_of(r.moons.begin(), r.moons.end(),
                     [](const analysis::MoonCell& cell) { return cell.kind != analysis::MoonCell::Kind::Empty; });
}

}  // namespace

void PlotView::setSheet(const analysis::Sheet& sheet) {
  sheet_ = sheet;
  double firstJd = std::numeric_limits<double>::infinity();
  double lastJd = -firstJd;
  for (const analysis::Reading& r : sheet_.rows) {
    if (!HasReadings(r)) continue;
    const double jd = analysis::InstantJd(r.instant);
    firstJd = std::min(firstJd, jd);
    lastJd = std::max(lastJd, jd);
  }
  if (std::isfinite(firstJd)) {
    referenceJd_ = notebook::MidnightJd(firstJd);
    spanStartDays_ = firstJd - referenceJd_;
    spanEndDays_ = lastJd - referenceJd_;
  } else {
    // Nothing to plot: a day from 0 h UT of the first row's date.
    referenceJd_ = sheet_.rows.empty() ? 0.0 : notebook::MidnightJd(analysis::InstantJd(sheet_.rows.front().instant));
    spanStartDays_ = 0.0;
    spanEndDays_ = 1.0;
  }
  if (selectedRow_ >= static_cast<int>(sheet_.rows.size())) selectedRow_ = -1;
  // The fitted curves wait for the fit of this sheet (setFit); the points
  // and the students' curves follow at once.
  rebuildPoints();
  if (!userZoomed_) resetZoom();
  rebuildCurves();
}

void PlotView::setFit(const analysis::FitReport& report) {
  fit_ = report;
  // The curves' geometry over the readings' span, once for this fit.
  geometry_ = std::make_shared<const CurveGeometry>(
      sheet_.rows.empty() ? CurveGeometry()
                          : CurveGeometry(referenceJd_ + spanStartDays_, referenceJd_ + spanEndDays_));
  rebuildPoints();
  if (residuals_) residuals_->setFit(sheet_, report, geometry_, referenceJd_);
  // The curves may reach beyond the readings' distances.
  if (!userZoomed_) resetZoom();
  rebuildCurves();
}

void PlotView::attachResiduals(ResidualView* residuals) {
  residuals_ = residuals;
  if (fit_ && geometry_) residuals_->setFit(sheet_, *fit_, geometry_, referenceJd_);
  residuals_->setShowFit(showFit_);
  for (Moon moon : analysis::kAllMoons) residuals_->setMoonVisible(moon, isMoonVisible(moon));
  residuals_->setTimeRangeJd(referenceJd_ + timeAxis_->min(), referenceJd_ + timeAxis_->max());
  const QRectF area = chart_->plotArea();
  if (area.width() > 0.0) residuals_->alignPlotArea(area.left(), area.right());
}

void PlotView::setShowFit(bool show) {
  showFit_ = show;
  if (residuals_) residuals_->setShowFit(show);
  for (int i = 0; i < analysis::kMoonCount; ++i) applyMoonVisibility(i);
}

void PlotView::setHandCurve(Moon moon, std::optional<analysis::WaveParams> wave) {
  moons_[analysis::MoonIndex(moon)].handWave = wave;
  rebuildCurves();
}

void PlotView::selectRow(int row) {
  selectedRow_ = (row >= 0 && row < static_cast<int>(sheet_.rows.size())) ? row : -1;
  rebuildSelection();
}

void PlotView::setMoonVisible(Moon moon, bool visible) {
  moons_[analysis::MoonIndex(moon)].visible = visible;
  if (residuals_) residuals_->setMoonVisible(moon, visible);
  applyMoonVisibility(static_cast<int>(analysis::MoonIndex(moon)));
  rebuildSelection();
}

bool PlotView::isMoonVisible(Moon moon) const { return moons_[analysis::MoonIndex(moon)].visible; }

void PlotView::applyMoonVisibility(int moon) {
  MoonSeries& m = moons_[static_cast<std::size_t>(moon)];
  m.legend->setVisible(m.visible);
  for (int g : {m.usedGroup, m.leftOutGroup, m.byHandGroup, m.hiddenGroup})
    layer_->group(g).visible = m.visible;
  layer_->changed();
  m.fit->setVisible(m.visible && showFit_);
  m.hand->setVisible(m.visible && m.handWave.has_value());
  updateLegend();
}

void PlotView::updateLegend() {
  // Only the moons and the cloudy nights have legend entries. Qt shows a
  // series' entry again whenever the series is shown, so every other entry
  // is hidden again after each change of what is shown; a hidden moon keeps
  // its entry, dimmed, so it can be clicked again.
  for (QLegendMarker* marker : chart_->legend()->markers()) {
    const QAbstractSeries* series = marker->series();
    std::optional<Moon> moon;
    for (Moon m : analysis::kAllMoons) {
      if (series == moons_[analysis::MoonIndex(m)].legend) moon = m;
    }
    if (!moon) {
      marker->setVisible(series == cloudy_);
      continue;
    }
    const bool shown = moons_[analysis::MoonIndex(*moon)].visible;
    marker->setVisible(true);
    QColor label = chart_->legend()->labelColor();
    label.setAlphaF(shown ? 1.0f : 0.4f);
    marker->setLabelBrush(label);
    QColor fill = moonColor(*moon);
    fill.setAlphaF(shown ? 1.0f : 0.25f);
    marker->setBrush(fill);
    marker->setPen(QPen(fill));
  }
}

void PlotView::rebuildPoints() {
  // Which lines the fit left out, per moon.
  std::array<std::vector<int>, analysis::kMoonCount> outliers;
  if (fit_) {
    for (std::size_t k = 0; k < outliers.size(); ++k) {
      outliers[k] = fit_->moons[k].outlierLines;
      std::sort(outliers[k].begin(), outliers[k].end());
    }
  }
  std::vector<ReadingsLayer::Group>& groups = layer_->groups();
  auto points = [&groups](int g) -> std::vector<ReadingsLayer::Point>& {
    return groups[static_cast<std::size_t>(g)].points;
  };
  for (MoonSeries& m : moons_) {
    for (int g : {m.usedGroup, m.leftOutGroup, m.byHandGroup, m.hiddenGroup}) points(g).clear();
  }
  points(cloudyGroup_).clear();
  // The readings the students left out by hand show at once, before the
  // fit that leaves them out comes.
  const std::vector<analysis::LeftOutNote> byHand = analysis::LeftOutNotes(sheet_);
  double limit = 1.0;
  // The strip's marks stand at a height known only once every reading is
  // seen; they are placed after.
  for (int row = 0; row < static_cast<int>(sheet_.rows.size()); ++row) {
    const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(row)];
    const double t = daysOf(r.instant);
    if (r.sky == analysis::Sky::Cloudy) points(cloudyGroup_).push_back({t, 0.0, row});
    for (std::size_t k = 0; k < moons_.size(); ++k) {
      const analysis::MoonCell& cell = r.moons[k];
      const MoonSeries& m = moons_[k];
      if (cell.kind == analysis::MoonCell::Kind::Hidden) {
        points(m.hiddenGroup).push_back({t, 0.0, row});
      } else if (cell.kind == analysis::MoonCell::Kind::Number) {
        limit = std::max(limit, std::abs(cell.diameters));
        const bool out = r.line > 0 && std::binary_search(outliers[k].begin(), outliers[k].end(), r.line);
        const int g = analysis::IsLeftOutByHand(byHand, r, static_cast<Moon>(k)) ? m.byHandGroup
                      : out                                                      ? m.leftOutGroup
                                                                                 : m.usedGroup;
        points(g).push_back({t, cell.diameters, row});
      }
    }
  }
  if (fit_) {
    for (const analysis::MoonFit& f : fit_->moons) {
      if (f.fitted) limit = std::max(limit, std::abs(f.wave.amplitudeDiameters) + std::abs(f.wave.offsetDiameters));
    }
  }
  // Round up to a half diameter, with room below for the strip of hidden
  // moons and cloudy nights.
  distanceLimit_ = std::ceil(limit * 1.05 * 2.0) / 2.0 + 0.5;
  // One row along the bottom, clear of the axis line, for the hidden moons
  // (each in its colour) and the cloudy nights.
  const double stripY = -distanceLimit_ + kStripHeight * 2.0 * distanceLimit_;
  for (ReadingsLayer::Point& p : points(cloudyGroup_)) p.value = stripY;
  for (MoonSeries& m : moons_) {
    for (ReadingsLayer::Point& p : points(m.hiddenGroup)) p.value = stripY;
  }
  for (ReadingsLayer::Group& g : groups) ReadingsLayer::SortByTime(g.points);
  distanceAxis_->setRange(-distanceLimit_, distanceLimit_);
  updateDistanceTicks();
  rebuildSelection();
}

void PlotView::rebuildCurves() {
  // Each curve over the part of the readings' span in view, sampled finely
  // enough for its period at this zoom.
  const double start = std::max(spanStartDays_, timeAxis_->min());
  const double end = std::min(spanEndDays_, timeAxis_->max());
  const double width = chart_->plotArea().width() > 0.0 ? chart_->plotArea().width() : 600.0;
  const double shownDays = timeAxis_->max() - timeAxis_->min();
  const CurveSampling sampling{referenceJd_, start, end, shownDays > 0.0 ? width * (end - start) / shownDays : 0.0};
  for (int i = 0; i < analysis::kMoonCount; ++i) {
    MoonSeries& m = moons_[static_cast<std::size_t>(i)];
    QList<QPointF> fitted;
    if (fit_ && fit_->moons[static_cast<std::size_t>(i)].fitted && !sheet_.rows.empty()) {
      const analysis::MoonFit& f = fit_->moons[static_cast<std::size_t>(i)];
      if (geometry_) fitted = sampling.Sample(f.wave.periodDays, [&](double jd) { return geometry_->ValueAt(f, jd); });
    }
    m.fit->replace(fitted);
    QList<QPointF> hand;
    if (m.handWave && !sheet_.rows.empty()) {
      const analysis::WaveParams wave = *m.handWave;
      hand = sampling.Sample(wave.periodDays, [&wave](double jd) { return analysis::SeenCurveAt(wave, jd); });
    }
    m.hand->replace(hand);
    applyMoonVisibility(i);
  }
}

void PlotView::rebuildSelection() {
  std::vector<ReadingsLayer::Point>& rings = layer_->group(selectionGroup_).points;
  rings.clear();
  if (selectedRow_ >= 0 && selectedRow_ < static_cast<int>(sheet_.rows.size())) {
    const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(selectedRow_)];
    for (std::size_t k = 0; k < moons_.size(); ++k) {
      const analysis::MoonCell& cell = r.moons[k];
      if (cell.kind == analysis::MoonCell::Kind::Number && moons_[k].visible)
        rings.push_back({daysOf(r.instant), cell.diameters, selectedRow_});
    }
  }
  layer_->changed();
}

int PlotView::dayTicksDrawn() const { return static_cast<int>(dayTicks_->drawnDays().size()); }

void PlotView::rangeChanged() {
  readout_->hide();  // the reading it named has moved from under the pointer
  dayTicks_->changed();
  if (residuals_) residuals_->setTimeRangeJd(referenceJd_ + timeAxis_->min(), referenceJd_ + timeAxis_->max());
  rebuildTimeLabels();
  rebuildCurves();
  layer_->changed();
}

void PlotView::resetZoom() {
  userZoomed_ = false;
  resetButton_->hide();
  const double span = std::max(spanEndDays_ - spanStartDays_, 1.0);
  const double margin = span * 0.03;
  timeAxis_->setRange(spanStartDays_ - margin, spanStartDays_ + span + margin);
  distanceAxis_->setRange(-distanceLimit_, distanceLimit_);
  rebuildTimeLabels();
}

double PlotView::shownStartDays() const { return timeAxis_->min(); }
double PlotView::shownEndDays() const { return timeAxis_->max(); }

void PlotView::zoomTime(double factor, double centreDays) {
  const double lo = timeAxis_->min();
  const double hi = timeAxis_->max();
  const double widest = std::max(spanEndDays_ - spanStartDays_, 1.0) * kWidestSpanFactor;
  const double newSpan = std::clamp((hi - lo) / factor, kNarrowestSpanDays, widest);
  const double scale = newSpan / (hi - lo);
  const double centre = std::clamp(centreDays, lo, hi);
  userZoomed_ = true;
  resetButton_->show();
  timeAxis_->setRange(centre - (centre - lo) * scale, centre + (hi - centre) * scale);
}

void PlotView::panBy(QPointF pixels) {
  const QRectF area = chart_->plotArea();
  if (area.width() <= 0.0 || area.height() <= 0.0) return;
  const double dt = -pixels.x() / area.width() * (timeAxis_->max() - timeAxis_->min());
  const double dy = pixels.y() / area.height() * (distanceAxis_->max() - distanceAxis_->min());
  userZoomed_ = true;
  resetButton_->show();
  timeAxis_->setRange(timeAxis_->min() + dt, timeAxis_->max() + dt);
  distanceAxis_->setRange(distanceAxis_->min() + dy, distanceAxis_->max() + dy);
}

void PlotView::updateDistanceTicks() {
  // Round steps from half a diameter, about 24 pixels a label.
  const double height = chart_->plotArea().height() > 0.0 ? chart_->plotArea().height() : 400.0;
  const double step = RoundTickStep(height, distanceAxis_->max() - distanceAxis_->min(), 24.0, 0.5);
  if (distanceAxis_->tickInterval() != step) distanceAxis_->setTickInterval(step);
}

void PlotView::rebuildTimeLabels() {
  if (relabelling_) return;
  relabelling_ = true;
  LabelTimeAxis(timeAxis_, referenceJd_, chart_->plotArea().width() > 0.0 ? chart_->plotArea().width() : 600.0);
  relabelling_ = false;
}

QPointF PlotView::chartToViewport(QPointF inChart) const {
  return QPointF(view_->mapFromScene(chart_->mapToScene(inChart)));
}

QPointF PlotView::viewportToChart(QPointF inViewport) const {
  return chart_->mapFromScene(view_->mapToScene(inViewport.toPoint()));
}

std::optional<QPointF> PlotView::pointPosition(int row, Moon moon) const {
  const MoonSeries& m = moons_[analysis::MoonIndex(moon)];
  for (int g : {m.usedGroup, m.leftOutGroup, m.byHandGroup}) {
    for (const ReadingsLayer::Point& p : layer_->group(g).points) {
      if (p.row == row) return view_->viewport()->mapTo(this, chartToViewport(layer_->position(p.days, p.value)));
    }
  }
  return std::nullopt;
}

QPointF PlotView::positionOf(double jd, double diameters) const {
  return view_->viewport()->mapTo(this, chartToViewport(layer_->position(jd - referenceJd_, diameters)));
}

std::optional<PlotView::Picked> PlotView::pickAt(QPointF viewportPos) const {
  std::vector<int> groups;
  for (const MoonSeries& m : moons_) {
    if (m.visible) groups.insert(groups.end(), {m.usedGroup, m.leftOutGroup, m.byHandGroup});
  }
  const ReadingsLayer::Hit hit = layer_->nearest(viewportToChart(viewportPos), kPickRadius, groups);
  if (hit.group < 0) return std::nullopt;
  const ReadingsLayer::Point& p =
      layer_->group(hit.group).points[static_cast<std::size_t>(hit.index)];
  for (Moon moon : analysis::kAllMoons) {
    const MoonSeries& m = moons_[analysis::MoonIndex(moon)];
    if (hit.group == m.usedGroup || hit.group == m.leftOutGroup || hit.group == m.byHandGroup)
      return Picked{p.row, moon, p.value};
  }
  return std::nullopt;
}

void PlotView::clickAt(QPointF viewportPos) {
  if (const std::optional<Picked> picked = pickAt(viewportPos)) {
    selectRow(picked->row);
    emit rowClicked(picked->row);
    emit cellClicked(picked->row, picked->moon);
  }
}

void PlotView::rightClickAt(QPointF viewportPos) {
  if (const std::optional<Picked> picked = pickAt(viewportPos)) emit leaveOutToggled(picked->row, picked->moon);
}

void PlotView::hoverAt(std::optional<QPointF> viewportPos) {
  const std::optional<Picked> picked = viewportPos ? pickAt(*viewportPos) : std::nullopt;
  if (!picked || picked->row >= static_cast<int>(sheet_.rows.size())) {
    readout_->hide();
    return;
  }
  readout_->showBeside(PlotReadout::ReadingText(picked->moon, picked->row,
                                               sheet_.rows[static_cast<std::size_t>(picked->row)], picked->value),
                       viewportPos->toPoint());
}

QString PlotView::readoutText() const { return readout_->isVisible() ? readout_->text() : QString(); }

int PlotView::marksDrawn() const { return layer_->drawnLastPaint(); }

void PlotView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  resetButton_->adjustSize();
  constexpr int kInset = 4;
  resetButton_->move(view_->width() - resetButton_->width() - kInset,
                     view_->height() - resetButton_->height() - kInset);
}

QSize PlotView::sizeHint() const { return QSize(560, 400); }
QSize PlotView::minimumSizeHint() const { return QSize(460, 320); }

void PlotView::ensureLaidOut() {
  if (isVisible()) return;
  if (isWindow()) {
    // A plot of its own, as the report draws: shown without reaching the
    // screen, so the chart lays itself out as on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    show();
  } else {
    ensurePolished();
    layout()->activate();
    const QSizeF size(view_->viewport()->size());
    chart_->resize(size);
    view_->setSceneRect(QRectF(QPointF(0, 0), size));
  }
  QCoreApplication::sendPostedEvents();
  rebuildTimeLabels();
}

QImage PlotView::picture(qreal ratio) {
  ensureLaidOut();
  const ReadingsLayer::HiddenWhile plain(layer_, selectionGroup_);  // no selection in a picture
  return ChartPicture(chart_, view_->size(), ratio > 0.0 ? ratio : 2.0 * devicePixelRatioF());
}

bool PlotView::exportPng(const QString& path, qreal ratio) {
  const QImage image = picture(ratio);
  return !image.isNull() && image.save(path, "PNG");
}

bool PlotView::exportSvg(const QString& path) {
  ensureLaidOut();
  const ReadingsLayer::HiddenWhile plain(layer_, selectionGroup_);  // no selection in a picture
  return WriteChartSvg(chart_, view_->size(), path, tr("Readings of the moons of Jupiter"));
}

void PlotView::render(QPainter* painter, const QRectF& target) {
  ensureLaidOut();
  if (view_->width() <= 0 || view_->height() <= 0) return;
  const ReadingsLayer::HiddenWhile plain(layer_, selectionGroup_);  // no selection in a picture
  RenderChart(chart_, painter, target);
}

}  // namespace notebook
