#include "notebook/plotview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPixmap>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "notebook/moontext.h"
#include "notebook/plotchartview.h"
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
// How near (pixels) a click must be to a point to pick its row.
constexpr qreal kPickRadius = 9.0;
// Time axis zoom limits: the narrowest span shown (days) and the widest as a
// multiple of the readings' span.
constexpr double kNarrowestSpanDays = 0.1;
constexpr double kWidestSpanFactor = 20.0;
// Curve sampling: points per period of the wave, and bounds on the number
// of points a curve has. Each point of a fitted curve is one computation of
// the moons' theory, so a curve has no more than it needs to look smooth.
constexpr double kSamplesPerPeriod = 32.0;
constexpr int kMinCurvePoints = 200;
constexpr int kMaxCurvePoints = 3000;

}  // namespace

QColor PlotView::moonColor(Moon moon) { return QColor(kMoonRgb[analysis::MoonIndex(moon)]); }

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setDropShadowEnabled(false);
  chart_->setBackgroundRoundness(0);
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->legend()->setAlignment(Qt::AlignTop);
  chart_->setMargins(QMargins(6, 2, 6, 2));

  timeAxis_ = new QCategoryAxis;
  timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  timeAxis_->setTitleText(tr("UT date (days)"));
  distanceAxis_ = new QValueAxis;
  distanceAxis_->setTitleText(tr("Jupiter diameters, west +"));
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
  for (Moon moon : analysis::kAllMoons) {
    MoonSeries& m = moons_[analysis::MoonIndex(moon)];
    const QColor colour = moonColor(moon);
    m.readings = new QScatterSeries;
    m.readings->setName(notebook::MoonText(moon));
    m.readings->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m.readings->setMarkerSize(kReadingMarker);
    m.readings->setColor(colour);
    m.readings->setBorderColor(colour);
    m.leftOut = new QScatterSeries;
    m.leftOut->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m.leftOut->setMarkerSize(kReadingMarker);
    m.leftOut->setColor(Qt::white);
    m.leftOut->setPen(QPen(colour, 2.0));
    m.hidden = new QScatterSeries;
    m.hidden->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    m.hidden->setMarkerSize(kStripMarker);
    m.hidden->setColor(colour);
    m.hidden->setBorderColor(colour);
    attach(m.readings);
    attach(m.leftOut);
    attach(m.hidden);
  }
  cloudy_ = new QScatterSeries;
  cloudy_->setName(tr("cloudy"));
  cloudy_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  cloudy_->setMarkerSize(kStripMarker);
  cloudy_->setColor(QColor(kCloudyRgb));
  cloudy_->setBorderColor(QColor(kCloudyRgb));
  attach(cloudy_);
  selection_ = new QScatterSeries;
  selection_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  selection_->setMarkerSize(kSelectionMarker);
  selection_->setColor(Qt::transparent);
  selection_->setPen(QPen(Qt::black, 2.0));
  attach(selection_);

  // A click on a moon's legend entry shows or hides all its series.
  for (Moon moon : analysis::kAllMoons) {
    for (QLegendMarker* marker : chart_->legend()->markers(moons_[analysis::MoonIndex(moon)].readings)) {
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
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  connect(timeAxis_, &QCategoryAxis::rangeChanged, this, [this] { rebuildTimeLabels(); });
  connect(chart_, &QChart::plotAreaChanged, this, [this] {
    rebuildTimeLabels();
    updateDistanceTicks();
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
  rebuildHandCurves();
  if (!userZoomed_) resetZoom();
}

void PlotView::setFit(const analysis::FitReport& report) {
  fit_ = report;
  rebuildPoints();
  rebuildFitCurves();
  // The curves may reach beyond the readings' distances.
  if (!userZoomed_) resetZoom();
}

void PlotView::setShowFit(bool show) {
  showFit_ = show;
  for (int i = 0; i < analysis::kMoonCount; ++i) applyMoonVisibility(i);
}

void PlotView::setHandCurve(Moon moon, std::optional<analysis::WaveParams> wave) {
  moons_[analysis::MoonIndex(moon)].handWave = wave;
  rebuildHandCurves();
}

void PlotView::selectRow(int row) {
  selectedRow_ = (row >= 0 && row < static_cast<int>(sheet_.rows.size())) ? row : -1;
  rebuildSelection();
}

void PlotView::setMoonVisible(Moon moon, bool visible) {
  moons_[analysis::MoonIndex(moon)].visible = visible;
  applyMoonVisibility(static_cast<int>(analysis::MoonIndex(moon)));
  rebuildSelection();
}

bool PlotView::isMoonVisible(Moon moon) const { return moons_[analysis::MoonIndex(moon)].visible; }

void PlotView::applyMoonVisibility(int moon) {
  MoonSeries& m = moons_[static_cast<std::size_t>(moon)];
  m.readings->setVisible(m.visible);
  m.leftOut->setVisible(m.visible);
  m.hidden->setVisible(m.visible);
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
      if (series == moons_[analysis::MoonIndex(m)].readings) moon = m;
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
    for (int i = 0; i < analysis::kMoonCount; ++i) outliers[static_cast<std::size_t>(i)] = fit_->moons[static_cast<std::size_t>(i)].outlierLines;
  }
  QList<QPointF> cloudyPoints;
  std::array<QList<QPointF>, analysis::kMoonCount> used, leftOut, hidden;
  for (MoonSeries& m : moons_) {
    m.readingRows.clear();
    m.leftOutRows.clear();
  }
  double limit = 1.0;
  for (int row = 0; row < static_cast<int>(sheet_.rows.size()); ++row) {
    const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(row)];
    const double t = daysOf(r.instant);
    if (r.sky == analysis::Sky::Cloudy) cloudyPoints.append(QPointF(t, 0.0));
    for (int i = 0; i < analysis::kMoonCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const analysis::MoonCell& cell = r.moons[k];
      if (cell.kind == analysis::MoonCell::Kind::Hidden) {
        hidden[k].append(QPointF(t, 0.0));
      } else if (cell.kind == analysis::MoonCell::Kind::Number) {
        limit = std::max(limit, std::abs(cell.diameters));
        const bool out = r.line > 0 && std::find(outliers[k].begin(), outliers[k].end(), r.line) != outliers[k].end();
        if (out) {
          leftOut[k].append(QPointF(t, cell.diameters));
          moons_[k].leftOutRows.push_back(row);
        } else {
          used[k].append(QPointF(t, cell.diameters));
          moons_[k].readingRows.push_back(row);
        }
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
  for (QPointF& p : cloudyPoints) p.setY(stripY);
  cloudy_->replace(cloudyPoints);
  for (int i = 0; i < analysis::kMoonCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    for (QPointF& p : hidden[k]) p.setY(stripY);
    moons_[k].readings->replace(used[k]);
    moons_[k].leftOut->replace(leftOut[k]);
    moons_[k].hidden->replace(hidden[k]);
  }
  distanceAxis_->setRange(-distanceLimit_, distanceLimit_);
  updateDistanceTicks();
  rebuildSelection();
}

namespace {

// The points of a curve over [startDays, endDays].
template <typename ValueAtJd>
QList<QPointF> SampleCurve(double referenceJd, double startDays, double endDays, double periodDays,
                           const ValueAtJd& valueAtJd) {
  QList<QPointF> points;
  if (!(endDays > startDays) || !(periodDays > 0.0)) return points;
  const double wanted = (endDays - startDays) / periodDays * kSamplesPerPeriod;
  const int n = std::clamp(static_cast<int>(std::ceil(wanted)), kMinCurvePoints, kMaxCurvePoints);
  points.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = startDays + (endDays - startDays) * i / n;
    const double x = valueAtJd(referenceJd + t);
    if (std::isfinite(x)) points.append(QPointF(t, x));
  }
  return points;
}

}  // namespace

void PlotView::rebuildFitCurves() {
  for (int i = 0; i < analysis::kMoonCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    QList<QPointF> points;
    if (fit_ && fit_->moons[k].fitted && !sheet_.rows.empty()) {
      const analysis::MoonFit& f = fit_->moons[k];
      points = SampleCurve(referenceJd_, spanStartDays_, spanEndDays_, f.wave.periodDays,
                           [&f](double jd) { return f.ValueAt(jd); });
    }
    moons_[k].fit->replace(points);
    applyMoonVisibility(i);
  }
}

void PlotView::rebuildHandCurves() {
  for (int i = 0; i < analysis::kMoonCount; ++i) {
    MoonSeries& m = moons_[static_cast<std::size_t>(i)];
    QList<QPointF> points;
    if (m.handWave && !sheet_.rows.empty()) {
      const analysis::WaveParams wave = *m.handWave;
      points = SampleCurve(referenceJd_, spanStartDays_, spanEndDays_, wave.periodDays,
                           [&wave](double jd) { return analysis::SeenCurveAt(wave, jd); });
    }
    m.hand->replace(points);
    applyMoonVisibility(i);
  }
}

void PlotView::rebuildSelection() {
  QList<QPointF> rings;
  if (selectedRow_ >= 0 && selectedRow_ < static_cast<int>(sheet_.rows.size())) {
    const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(selectedRow_)];
    for (int i = 0; i < analysis::kMoonCount; ++i) {
      const analysis::MoonCell& cell = r.moons[static_cast<std::size_t>(i)];
      if (cell.kind == analysis::MoonCell::Kind::Number && moons_[static_cast<std::size_t>(i)].visible)
        rings.append(QPointF(daysOf(r.instant), cell.diameters));
    }
  }
  selection_->replace(rings);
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
  // The finest round step that leaves a label room (about 24 pixels a label).
  constexpr std::array<double, 6> kSteps = {0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
  const double height = chart_->plotArea().height() > 0.0 ? chart_->plotArea().height() : 400.0;
  const double span = distanceAxis_->max() - distanceAxis_->min();
  double step = kSteps.back();
  for (double s : kSteps) {
    if (height / (span / s) >= 24.0) {
      step = s;
      break;
    }
  }
  if (distanceAxis_->tickInterval() != step) distanceAxis_->setTickInterval(step);
}

void PlotView::rebuildTimeLabels() {
  if (relabelling_) return;
  relabelling_ = true;
  const double lo = timeAxis_->min();
  const double hi = timeAxis_->max();
  for (const QString& label : timeAxis_->categoriesLabels()) timeAxis_->remove(label);
  // About one label per 90 pixels of the plot (a date label is ~75 wide).
  const double width = chart_->plotArea().width() > 0.0 ? chart_->plotArea().width() : 600.0;
  const int most = std::max(2, static_cast<int>(width / 90.0));
  const std::vector<notebook::TimeTick> ticks = notebook::TimeTicks(referenceJd_, lo, hi, most);
  timeAxis_->setStartValue(lo);
  // A label centred on a tick near the right end would run past the chart.
  constexpr double kHalfLabel = 40.0;
  const double rightmost = hi - kHalfLabel / width * (hi - lo);
  for (const notebook::TimeTick& tick : ticks) {
    if (tick.days <= rightmost) timeAxis_->append(tick.label, tick.days);
  }
  timeAxis_->setRange(lo, hi);
  relabelling_ = false;
}

QPointF PlotView::viewportPosition(QPointF value, QScatterSeries* series) const {
  const QPointF inChart = chart_->mapToPosition(value, series);
  return QPointF(view_->mapFromScene(chart_->mapToScene(inChart)));
}

std::optional<QPointF> PlotView::pointPosition(int row, Moon moon) const {
  const MoonSeries& m = moons_[analysis::MoonIndex(moon)];
  auto find = [&](const std::vector<int>& rows, QScatterSeries* series) -> std::optional<QPointF> {
    const auto it = std::find(rows.begin(), rows.end(), row);
    if (it == rows.end()) return std::nullopt;
    const QPointF value = series->at(static_cast<int>(it - rows.begin()));
    return view_->viewport()->mapTo(this, viewportPosition(value, series));
  };
  if (auto p = find(m.readingRows, m.readings)) return p;
  return find(m.leftOutRows, m.leftOut);
}

QPointF PlotView::positionOf(double jd, double diameters) const {
  const QPointF inViewport = viewportPosition(QPointF(jd - referenceJd_, diameters), moons_[0].readings);
  return view_->viewport()->mapTo(this, inViewport);
}

void PlotView::clickAt(QPointF viewportPos) {
  int best = -1;
  double bestDistance = kPickRadius;
  for (const MoonSeries& m : moons_) {
    if (!m.visible) continue;
    auto scan = [&](const std::vector<int>& rows, QScatterSeries* series) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const QPointF p = viewportPosition(series->at(static_cast<int>(i)), series);
        const double d = std::hypot(p.x() - viewportPos.x(), p.y() - viewportPos.y());
        if (d <= bestDistance) {
          bestDistance = d;
          best = rows[i];
        }
      }
    };
    scan(m.readingRows, m.readings);
    scan(m.leftOutRows, m.leftOut);
  }
  if (best >= 0) {
    selectRow(best);
    emit rowClicked(best);
  }
}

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

bool PlotView::exportPng(const QString& path) {
  ensureLaidOut();
  const QPixmap picture = view_->grab();
  return !picture.isNull() && picture.save(path, "PNG");
}

bool PlotView::exportSvg(const QString& path) {
  QSvgGenerator generator;
  ensureLaidOut();
  generator.setFileName(path);
  generator.setSize(view_->size());
  generator.setViewBox(QRect(QPoint(0, 0), view_->size()));
  generator.setTitle(tr("Readings of the moons of Jupiter"));
  QPainter painter;
  if (!painter.begin(&generator)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  chart_->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(view_->size())), chart_->geometry(),
                          Qt::IgnoreAspectRatio);
  return painter.end();
}

void PlotView::render(QPainter* painter, const QRectF& target) {
  ensureLaidOut();
  if (view_->width() <= 0 || view_->height() <= 0) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  chart_->scene()->render(painter, target, chart_->geometry(), Qt::IgnoreAspectRatio);
  painter->restore();
}

}  // namespace notebook
