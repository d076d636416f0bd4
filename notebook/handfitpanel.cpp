#include "notebook/handfitpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ephemeris/calendar.h"
#include "notebook/moontext.h"

namespace notebook {
namespace {

// The ranges the controls offer. Periods go on a logarithmic slider, so the
// short periods get as fine a step as the long ones relative to their size.
constexpr double kAmplitudeMax = 15.0;   // diameters; Callisto's orbit is about 13
constexpr double kPeriodMin = 0.5;       // days
constexpr double kPeriodMax = 40.0;      // days, as far as the automatic search goes
constexpr double kT0HalfRange = 20.0;    // days either side of the first reading
constexpr int kSliderSteps = 10000;
constexpr double kStartPeriod = 3.0;     // days; the students move it from here

double SliderToValue(const QDoubleSpinBox* box, int step, bool logarithmic) {
  const double t = double(step) / kSliderSteps;
  if (logarithmic) return box->minimum() * std::pow(box->maximum() / box->minimum(), t);
  return box->minimum() + t * (box->maximum() - box->minimum());
}

int ValueToSlider(const QDoubleSpinBox* box, double value, bool logarithmic) {
  double t;
  if (logarithmic)
    t = std::log(value / box->minimum()) / std::log(box->maximum() / box->minimum());
  else
    t = (value - box->minimum()) / (box->maximum() - box->minimum());
  return int(std::lround(std::clamp(t, 0.0, 1.0) * kSliderSteps));
}

// The fit's values in the students' own model, for the controls.
analysis::WaveParams SeenParams(const analysis::MoonFit& fit) { return fit.seenWave; }

}  // namespace

HandFitPanel::HandFitPanel(QWidget* parent) : QWidget(parent) {
  updating_ = true;  // the controls are being set up, not edited
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  moonBox_ = new QComboBox;
  for (analysis::Moon moon : analysis::kAllMoons) moonBox_->addItem(MoonText(moon));
  drawBox_ = new QCheckBox(tr("Draw my curve"));
  top->addWidget(new QLabel(tr("Moon:")));
  top->addWidget(moonBox_);
  top->addWidget(drawBox_);
  top->addStretch();
  layout->addLayout(top);

  auto* grid = new QGridLayout;
  amplitude_ = addControl(grid, 0, tr("Amplitude"), tr("diameters"), 2);
  period_ = addControl(grid, 1, tr("Period"), tr("days"), 4);
  t0_ = addControl(grid, 2, tr("T-zero"), tr("JD (UT)"), 4);
  amplitude_.box->setRange(0.0, kAmplitudeMax);
  amplitude_.box->setSingleStep(0.05);
  period_.box->setRange(kPeriodMin, kPeriodMax);
  period_.box->setSingleStep(0.001);
  t0_.box->setSingleStep(0.01);
  t0_.box->setRange(0.0, 2 * kT0HalfRange);
  amplitude_.slider->setToolTip(tr("The largest distance the moon reaches from Jupiter"));
  period_.slider->setToolTip(tr("The time of one orbit, from one east-to-west passage to the next"));
  t0_.slider->setToolTip(tr("A time when the moon passes Jupiter's centre going from east to west"));
  layout->addLayout(grid);
  t0DateLabel_ = new QLabel;
  t0DateLabel_->setObjectName(QStringLiteral("t0DateLabel"));
  grid->addWidget(t0DateLabel_, 3, 1, 1, 3);
  periodSlider_ = period_.slider;
  periodBox_ = period_.box;

  rmsLabel_ = new QLabel;
  rmsLabel_->setObjectName(QStringLiteral("rmsLabel"));
  layout->addWidget(rmsLabel_);
  auto* fitRow = new QHBoxLayout;
  bestFitButton_ = new QPushButton(tr("Best Fit"));
  bestFitButton_->setToolTip(tr("Search periods within 25 % of yours and refine your values by least squares"));
  bestFitNote_ = new QLabel;
  bestFitNote_->setWordWrap(true);
  fitRow->addWidget(bestFitButton_);
  fitRow->addWidget(bestFitNote_, 1);
  layout->addLayout(fitRow);
  layout->addStretch();

  amplitude_.box->setValue(1.0);
  period_.box->setValue(kStartPeriod);
  for (const Control* c : {&amplitude_, &period_, &t0_}) syncSlider(*c);
  updating_ = false;

  connect(moonBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    showParams();
    emit moonChanged(analysis::Moon(index));
  });
  connect(drawBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    const analysis::Moon m = moon();
    if (on) {
      if (!params_[size_t(m)]) startFromReadings(m);
      valuesEdited();
    } else {
      params_[size_t(m)].reset();
      updateRms();
      emit handCurveChanged(m, std::nullopt);
    }
  });
  connect(bestFitButton_, &QPushButton::clicked, this, &HandFitPanel::bestFit);
  updateRms();
}

HandFitPanel::Control HandFitPanel::addControl(QGridLayout* grid, int row, const QString& label,
                                               const QString& unit, int decimals) {
  Control c{new QSlider(Qt::Horizontal), new QDoubleSpinBox};
  c.slider->setRange(0, kSliderSteps);
  c.box->setDecimals(decimals);
  c.box->setKeyboardTracking(true);
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(c.slider, row, 1);
  grid->addWidget(c.box, row, 2);
  grid->addWidget(new QLabel(unit), row, 3);
  grid->setColumnStretch(1, 1);
  const bool logarithmic = row == 1;
  QDoubleSpinBox* box = c.box;
  QSlider* slider = c.slider;
  connect(slider, &QSlider::valueChanged, this, [this, box, logarithmic](int step) {
    if (updating_) return;
    updating_ = true;
    box->setValue(SliderToValue(box, step, logarithmic));
    updating_ = false;
    valuesEdited();
  });
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, slider, logarithmic](double value) {
    if (updating_) return;
    updating_ = true;
    slider->setValue(ValueToSlider(box, value, logarithmic));
    updating_ = false;
    valuesEdited();
  });
  return c;
}

void HandFitPanel::syncSlider(const Control& c) {
  const bool wasUpdating = updating_;
  updating_ = true;
  c.slider->setValue(ValueToSlider(c.box, c.box->value(), &c == &period_));
  updating_ = wasUpdating;
}

analysis::Moon HandFitPanel::moon() const { return analysis::Moon(moonBox_->currentIndex()); }
void HandFitPanel::setMoon(analysis::Moon m) { moonBox_->setCurrentIndex(int(m)); }

std::optional<analysis::WaveParams> HandFitPanel::params(analysis::Moon m) const { return params_[size_t(m)]; }

void HandFitPanel::setParams(analysis::Moon m, const analysis::WaveParams& given) {
  // The same wave with a positive amplitude and T-zero within a period after
  // the first reading, where the controls reach.
  analysis::WaveParams p = given;
  if (p.periodDays > 0.0) {
    if (p.amplitudeDiameters < 0.0) {
      p.amplitudeDiameters = -p.amplitudeDiameters;
      p.t0Jd += p.periodDays / 2.0;
    }
    if (auto first = firstReadingJd()) p.t0Jd -= p.periodDays * std::floor((p.t0Jd - *first) / p.periodDays);
  }
  params_[size_t(m)] = p;
  if (m == moon()) showParams();
  updateRms();
  emit handCurveChanged(m, p);
}

void HandFitPanel::setSheet(const analysis::Sheet& sheet) {
  sheet_ = sheet;
  updateT0Range();
  updateRms();
}

void HandFitPanel::setFit(const analysis::FitReport& report) {
  report_ = report;
  updateRms();
}

void HandFitPanel::setShowFit(bool show) {
  showFit_ = show;
  updateRms();
}

std::optional<double> HandFitPanel::firstReadingJd() const {
  std::optional<double> first;
  for (const auto& r : sheet_.rows) {
    const double jd = analysis::InstantJd(r.instant);
    if (!first || jd < *first) first = jd;
  }
  return first;
}

void HandFitPanel::updateT0Range() {
  const std::optional<double> firstJd = firstReadingJd();
  if (!firstJd) return;
  const double first = *firstJd;
  const double lo = std::floor(first) - kT0HalfRange, hi = std::floor(first) + kT0HalfRange;
  if (t0_.box->minimum() == lo && t0_.box->maximum() == hi) return;
  updating_ = true;
  const double keep = t0_.box->value();
  t0_.box->setRange(lo, hi);
  t0_.box->setValue(keep >= lo && keep <= hi ? keep : first);
  updating_ = false;
  syncSlider(t0_);
}

void HandFitPanel::startFromReadings(analysis::Moon m) {
  // A first guess the students then move: as wide as the widest reading,
  // T-zero at the first reading.
  double widest = 0.0;
  double first = 0.0;
  bool any = false;
  for (const auto& r : sheet_.rows) {
    const auto& cell = r.moons[size_t(m)];
    if (cell.kind != analysis::MoonCell::Kind::Number) continue;
    widest = std::max(widest, std::abs(cell.diameters));
    const double jd = analysis::InstantJd(r.instant);
    if (!any || jd < first) first = jd;
    any = true;
  }
  analysis::WaveParams p{};
  p.amplitudeDiameters = any ? widest : amplitude_.box->value();
  p.periodDays = period_.box->value();
  p.t0Jd = any ? first : t0_.box->value();
  p.offsetDiameters = 0.0;
  params_[size_t(m)] = p;
  showParams();
}

void HandFitPanel::showParams() {
  const auto& p = params_[size_t(moon())];
  updating_ = true;
  drawBox_->setChecked(p.has_value());
  if (p) {
    amplitude_.box->setValue(p->amplitudeDiameters);
    period_.box->setValue(p->periodDays);
    t0_.box->setValue(p->t0Jd);
  }
  updating_ = false;
  for (const Control* c : {&amplitude_, &period_, &t0_}) syncSlider(*c);
  updateRms();
}

void HandFitPanel::valuesEdited() {
  const analysis::Moon m = moon();
  analysis::WaveParams p{};
  p.amplitudeDiameters = amplitude_.box->value();
  p.periodDays = period_.box->value();
  p.t0Jd = t0_.box->value();
  p.offsetDiameters = params_[size_t(m)] ? params_[size_t(m)]->offsetDiameters : 0.0;
  params_[size_t(m)] = p;
  if (!drawBox_->isChecked()) {
    updating_ = true;
    drawBox_->setChecked(true);
    updating_ = false;
  }
  updateRms();
  emit handCurveChanged(m, p);
}

// T-zero as a UT date and time, as the students read instants.
static QString UtText(double jd) {
  ephemeris::CalendarDateTime date{};
  ephemeris::CalendarFromJulianDay(static_cast<long double>(jd), date);
  analysis::Instant instant{date.year, date.month, date.day, date.time.hour, date.time.minute,
                            std::floor(double(date.time.second))};
  return QStringLiteral("T-zero = %1 %2 UT")
      .arg(QString::fromStdString(analysis::FormatDate(instant)), QString::fromStdString(analysis::FormatTime(instant)));
}

void HandFitPanel::updateRms() {
  const analysis::Moon m = moon();
  t0DateLabel_->setText(UtText(t0_.box->value()));
  const auto& p = params_[size_t(m)];
  QString text;
  if (p) {
    shownRms_ = analysis::RmsResidual(sheet_, m, *p);
    text = tr("RMS residual of your curve: %1 diameters").arg(shownRms_, 0, 'f', 3);
  } else {
    shownRms_ = 0.0;
    text = tr("Set the sliders to draw your curve.");
  }
  if (showFit_ && report_) {
    const auto& fit = report_->moons[size_t(m)];
    if (fit.fitted) text += tr("; best fit: %1").arg(fit.rmsDiameters, 0, 'f', 3);
  }
  rmsLabel_->setText(text);
  bestFitButton_->setEnabled(p.has_value());
}

void HandFitPanel::bestFit() {
  const analysis::Moon m = moon();
  if (!params_[size_t(m)]) startFromReadings(m);
  const analysis::MoonFit fit = analysis::RefineFrom(sheet_, m, *params_[size_t(m)]);
  if (!fit.fitted) {
    QString why = tr("No fit from these values.");
    if (!fit.warnings.empty()) why = QString::fromStdString(fit.warnings.front().text);
    bestFitNote_->setText(why);
    return;
  }
  bestFitNote_->setText(tr("Period %1 ± %2 days").arg(fit.periodSeenDays, 0, 'f', 4).arg(fit.periodSeenSigmaDays, 0, 'f', 4));
  setParams(m, SeenParams(fit));
}

}  // namespace notebook
