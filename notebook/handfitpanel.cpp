/*
 * Keeps one hand-set sine curve per moon and ties it to the controls, the sheet's notes and the
 * RMS line. A slider or box edit writes shown_ and ends in curveEdited, which rounds the values to
 * the boxes' decimals, stores them in params_, scores them and emits handCurveChanged. settle
 * follows when a drag ends, a box is finished or the keys pause; it recentres the sliders and
 * emits handFitSettled for curves whose noted form changed. Curves from the notes or from Best Fit
 * come in through setParams instead. While updating_ is true, control changes are the panel's own
 * and must not count as edits.
 */
#include "notebook/handfitpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/sheetnotes.h"
#include "notebook/dragslider.h"
#include "notebook/fittext.h"
#include "notebook/moontext.h"

namespace notebook {
namespace {

constexpr double kAmplitudeMax = 15.0;  // diameters; Callisto's orbit is about 13
constexpr int kAmplitudeSteps = 1500;   // 0.01 diameters a step
constexpr int kPeriodSteps = 10000;     // the coarse slider, logarithmic
constexpr int kFineSteps = 1000;        // either side of the fine slider's centre
// A step is a thousandth of kFineReach, so 0.01 % of the centre period, and four of them make the
// 0.04 % a pixel.
constexpr int kFineStepsPerPixel = 4;   // 0.04 % of the period a pixel of a drag
// For a period of 3 days a step is 0.0003 days, about 26 seconds.
constexpr int kT0Steps = 10000;         // over one period
constexpr double kStartPeriod = 3.0;    // days; a neutral start the students move
constexpr int kSettleMs = 600;          // a pause this long after a key settles the value

// The coarse slider: logarithmic from `lo` to the longest period searched.
double LogValue(int step, double lo) {
  // Step 0 gives lo and the last step gives kPeriodMaxDays; between them each step multiplies the
  // period by the same factor, so short periods get as fine a relative setting as long ones.
  const double t = double(step) / kPeriodSteps;
  return lo * std::pow(HandFitPanel::kPeriodMaxDays / lo, t);
}
// The inverse of LogValue for the same lo. The clamp is for periods outside the slider's scale,
// which the spin box and the notes can bring: the slider then rests at its end while the value
// itself stays as it is.
int LogStep(double value, double lo) {
  const double t = std::log(value / lo) / std::log(HandFitPanel::kPeriodMaxDays / lo);
  return int(std::lround(std::clamp(t, 0.0, 1.0) * kPeriodSteps));
}
// The least period a spin box takes, days.
constexpr double kPeriodBoxMinDays = 0.05;

// Compares exactly, with no tolerance, so a day is found only if it was worked out to the very
// same double.
bool Holds(const std::vector<double>& jds, double jd) { return std::find(jds.begin(), jds.end(), jd) != jds.end(); }

// Two missing curves count as the same. The numbers are compared exactly, which suits waves that
// have both been through a note's rounding.
bool SameWave(const std::optional<analysis::WaveParams>& a, const std::optional<analysis::WaveParams>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->amplitudeDiameters == b->amplitudeDiameters && a->periodDays == b->periodDays &&
                a->t0Jd == b->t0Jd && a->offsetDiameters == b->offsetDiameters);
}

// A curve as its note reads back (the note rounds its numbers).
std::optional<analysis::WaveParams> AsNoted(analysis::Moon moon, const std::optional<analysis::WaveParams>& wave) {
  if (!wave) return std::nullopt;
  const std::optional<analysis::HandFitNote> back = analysis::ParseHandFitNote(analysis::FormatHandFitNote({moon, *wave}));
  // A curve whose note cannot be read back is treated here as no curve.
  if (!back) return std::nullopt;
  return back->wave;
}

}  // namespace

HandFitPanel::HandFitPanel(QWidget* parent) : QWidget(parent) {
  updating_ = true;  // the controls are being set up, not edited
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  moonBox_ = new QComboBox;
  // moon() and setMoon() cast between the combo's index and the Moon, so the items have to stand
  // in the order of the enum's values, starting from 0.
  for (analysis::Moon moon : analysis::kAllMoons) moonBox_->addItem(MoonText(moon));
  drawBox_ = new QCheckBox(tr("Draw my curve"));
  top->addWidget(new QLabel(tr("Moon:")));
  top->addWidget(moonBox_);
  top->addWidget(drawBox_);
  top->addStretch();
  layout->addLayout(top);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  auto box = [](int decimals, double lo, double hi, double step) {
    auto* b = new QDoubleSpinBox;
    b->setDecimals(decimals);
    b->setRange(lo, hi);
    b->setSingleStep(step);
    // Each change while typing is then reported, so the curve follows the keys; settling waits for
    // the pause or for editingFinished.
    b->setKeyboardTracking(true);
    return b;
  };
  auto slider = [](int lo, int hi, int single, int page) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(lo, hi);
    s->setSingleStep(single);
    s->setPageStep(page);
    return s;
  };
  amplitudeSlider_ = slider(0, kAmplitudeSteps, 1, 50);
  amplitudeBox_ = box(3, 0.0, kAmplitudeMax, 0.01);
  periodSlider_ = slider(0, kPeriodSteps, 5, 250);
  finePeriodSlider_ = new DragSlider(Qt::Horizontal);
  finePeriodSlider_->setRange(-kFineSteps, kFineSteps);
  finePeriodSlider_->setSingleStep(1);
  finePeriodSlider_->setPageStep(100);
  finePeriodSlider_->setStepsPerPixel(kFineStepsPerPixel);
  // The box goes below the usual floor of the coarse slider, 0.5 days, so a shorter period can
  // still be typed.
  periodBox_ = box(5, kPeriodBoxMinDays, kPeriodMaxDays, 0.0001);
  t0Slider_ = slider(0, kT0Steps, 10, 500);
  // Any Julian Day the program's calendar reaches.
  t0Box_ = box(4, 0.0, 5000000.0, 0.001);
  amplitudeSlider_->setObjectName(QStringLiteral("amplitudeSlider"));
  periodSlider_->setObjectName(QStringLiteral("periodSlider"));
  finePeriodSlider_->setObjectName(QStringLiteral("finePeriodSlider"));
  t0Slider_->setObjectName(QStringLiteral("t0Slider"));

  auto* periodLabel = new QLabel(tr("Period as seen"));
  const QString periodTip =
      tr("The period as seen from the Earth, the period of your curve: from one east-to-west passage to the next "
         "as your readings show it. The coarse slider spans every period searched, up to %1 days; the fine one "
         "±10 % around the value you last settled on. The results give the sidereal period.")
          .arg(kPeriodMaxDays);
  for (QWidget* w : std::initializer_list<QWidget*>{periodLabel, periodSlider_, periodBox_})
    w->setToolTip(periodTip);
  finePeriodSlider_->setToolTip(tr("Fine setting of the period: ±10 % around the value you last settled on, "
                                   "0.04 % a pixel; arrow keys 0.01 %, Page Up/Down 1 %"));
  amplitudeSlider_->setToolTip(tr("The largest distance the moon reaches from Jupiter"));
  t0Slider_->setToolTip(tr("A time when the moon passes Jupiter's centre going from east to west; the slider "
                           "spans one period around the value you last settled on"));

  grid->addWidget(new QLabel(tr("Amplitude")), 0, 0);
  grid->addWidget(amplitudeSlider_, 0, 1);
  grid->addWidget(amplitudeBox_, 0, 2);
  grid->addWidget(new QLabel(tr("diameters")), 0, 3);
  grid->addWidget(periodLabel, 1, 0);
  grid->addWidget(periodSlider_, 1, 1);
  // One box spans both period rows, since the coarse and the fine slider set the same value.
  grid->addWidget(periodBox_, 1, 2, 2, 1);
  grid->addWidget(new QLabel(tr("days")), 1, 3, 2, 1);
  grid->addWidget(new QLabel(tr("fine ±10 %")), 2, 0, Qt::AlignRight);
  grid->addWidget(finePeriodSlider_, 2, 1);
  grid->addWidget(new QLabel(tr("T-zero")), 3, 0);
  grid->addWidget(t0Slider_, 3, 1);
  grid->addWidget(t0Box_, 3, 2);
  grid->addWidget(new QLabel(tr("JD (UT)")), 3, 3);
  t0DateLabel_ = new QLabel;
  t0DateLabel_->setObjectName(QStringLiteral("t0DateLabel"));
  grid->addWidget(t0DateLabel_, 4, 1, 1, 3);
  layout->addLayout(grid);

  rmsLabel_ = new QLabel;
  rmsLabel_->setObjectName(QStringLiteral("rmsLabel"));
  rmsLabel_->setWordWrap(true);
  layout->addWidget(rmsLabel_);
  auto* fitRow = new QHBoxLayout;
  bestFitButton_ = new QPushButton(tr("Best Fit"));
  bestFitButton_->setObjectName(QStringLiteral("bestFitButton"));
  bestFitNote_ = new QLabel;
  bestFitNote_->setWordWrap(true);
  fitRow->addWidget(bestFitButton_);
  fitRow->addWidget(bestFitNote_, 1);
  layout->addLayout(fitRow);
  layout->addStretch();

  settleTimer_ = new QTimer(this);
  settleTimer_->setSingleShot(true);
  settleTimer_->setInterval(kSettleMs);
  connect(settleTimer_, &QTimer::timeout, this, &HandFitPanel::settle);

  // These values only stand on the controls: params_ stays empty for all moons, so there is no
  // curve until the students edit something or tick the draw box.
  shown_.amplitudeDiameters = 1.0;
  shown_.periodDays = kStartPeriod;
  fineCentreDays_ = kStartPeriod;
  showParams();
  // The signals are connected only below this point, after the first showParams, so filling in the
  // controls makes no curve.
  updating_ = false;

  connect(amplitudeSlider_, &QSlider::valueChanged, this, &HandFitPanel::amplitudeMoved);
  connect(periodSlider_, &QSlider::valueChanged, this, &HandFitPanel::periodMoved);
  connect(finePeriodSlider_, &QSlider::valueChanged, this, &HandFitPanel::finePeriodMoved);
  connect(t0Slider_, &QSlider::valueChanged, this, &HandFitPanel::t0Moved);
  // A braced list in a range-for needs a single element type, hence the cast of the DragSlider to
  // its base.
  for (QSlider* s : {amplitudeSlider_, periodSlider_, static_cast<QSlider*>(finePeriodSlider_), t0Slider_})
    bindSlider(s);
  for (QDoubleSpinBox* b : {amplitudeBox_, periodBox_, t0Box_}) bindBox(b);

  // moon() already returns the new moon here. settle still tells a pending curve of the previous
  // one because it goes over all the moons, and it must come before showParams loads the new
  // moon's values. A moon without a curve leaves the previous values on the controls.
  connect(moonBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    settle();
    showParams();
    emit moonChanged(analysis::Moon(index));
  });
  connect(drawBox_, &QCheckBox::toggled, this, [this](bool on) {
    // showParams and curveEdited set this box themselves; only a change by the students, or by
    // code outside those updates, goes on.
    if (updating_) return;
    const analysis::Moon m = moon();
    if (on) {
      if (!params_[size_t(m)]) startFromReadings(m);
      curveEdited();
    } else {
      // Only the stored curve goes; the controls keep their values. Ticking the box again starts
      // anew from the readings, with the period still on the controls.
      params_[size_t(m)].reset();
      updateRms();
      emit handCurveChanged(m, std::nullopt);
    }
    // A tick is a finished choice, so it is told at once, and the timer that curveEdited may have
    // started is stopped.
    settle();
  });
  connect(bestFitButton_, &QPushButton::clicked, this, &HandFitPanel::bestFit);
  updateRms();
}

void HandFitPanel::bindSlider(QSlider* slider) {
  // A drag settles when it is let go; a key step after a pause.
  connect(slider, &QSlider::sliderReleased, this, &HandFitPanel::settle);
}

void HandFitPanel::bindBox(QDoubleSpinBox* box) {
  connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
    // The check has to be here, as boxEdited has none of its own, unlike the sliders' handlers.
    if (!updating_) boxEdited();
  });
  connect(box, &QDoubleSpinBox::editingFinished, this, &HandFitPanel::settle);
}

analysis::Moon HandFitPanel::moon() const { return analysis::Moon(moonBox_->currentIndex()); }
// Another moon goes through the same steps as a choice in the combo, moonChanged included; the
// moon already chosen changes nothing.
void HandFitPanel::setMoon(analysis::Moon m) { moonBox_->setCurrentIndex(int(m)); }

std::optional<analysis::WaveParams> HandFitPanel::params(analysis::Moon m) const { return params_[size_t(m)]; }

// Stores the values unrounded and emits handCurveChanged but not handFitSettled, so a caller that
// wants the sheet to keep the curve calls settle afterwards, as bestFit does. A period of zero or
// less skips the normalising, which divides by it.
void HandFitPanel::setParams(analysis::Moon m, const analysis::WaveParams& given) {
  // The same wave with a positive amplitude and T-zero within a period after
  // the first reading.
  analysis::WaveParams p = given;
  if (p.periodDays > 0.0) {
    if (p.amplitudeDiameters < 0.0) {
      // Half a period turns the sine's sign: amplitude -3 with period 2 and T-zero 10 is the same
      // wave as amplitude 3 with T-zero 11.
      p.amplitudeDiameters = -p.amplitudeDiameters;
      p.t0Jd += p.periodDays / 2.0;
    }
    // Whole periods are taken off or added. With the first reading at day 100 and a period of 2,
    // T-zero 105 gives floor(2.5) = 2 periods off and 97 gives floor(-1.5) = -2, so both become
    // 101.
    if (auto first = firstReadingJd()) p.t0Jd -= p.periodDays * std::floor((p.t0Jd - *first) / p.periodDays);
  }
  params_[size_t(m)] = p;
  if (m == moon()) showParams();
  updateRms();
  emit handCurveChanged(m, p);
}

void HandFitPanel::setSheet(const analysis::Sheet& sheet) {
  sheet_ = sheet;
  // T-zero starts at the first reading until the students move it.
  if (!(shown_.t0Jd > 0.0) && firstReadingJd()) showParams();
  // The curves the sheet keeps (the last note for a moon holds): one that
  // changed there, by opening, undo or another program, comes back.
  std::array<std::optional<analysis::WaveParams>, analysis::kMoonCount> noted;
  // A later note for a moon overwrites an earlier one.
  for (const analysis::HandFitNote& note : analysis::HandFitNotes(sheet)) noted[analysis::MoonIndex(note.moon)] = note.wave;
  for (analysis::Moon m : analysis::kAllMoons) {
    const std::size_t i = analysis::MoonIndex(m);
    // The comparison is with the notes last seen, not with params_: a sheet that changed
    // elsewhere, say in a reading, must not undo a curve the students are still moving.
    if (SameWave(noted[i], noteSeen_[i])) continue;
    noteSeen_[i] = noted[i];
    if (noted[i]) {
      setParams(m, *noted[i]);
    } else {
      params_[i].reset();
      if (m == moon()) showParams();
      emit handCurveChanged(m, std::nullopt);
    }
    // What the sheet holds needs no writing back.
    kept_[i] = AsNoted(m, params_[i]);
  }
  updateRms();
}

// The left-out days are taken from the sheet the fit ran on, because the line numbers in the
// report belong to that sheet. updateRms then matches the days to the rows of sheet_, which may
// have moved since.
void HandFitPanel::setFit(const analysis::FitReport& report, const analysis::Sheet& fitted) {
  report_ = report;
  for (analysis::Moon m : analysis::kAllMoons)
    leftOutJd_[analysis::MoonIndex(m)] = LeftOutJd(fitted, report.moons[analysis::MoonIndex(m)]);
  updateRms();
}

void HandFitPanel::setShowFit(bool show) {
  showFit_ = show;
  // Best Fit shows the fitted values, so it goes with them.
  if (!show) bestFitNote_->clear();
  // Only the tooltip is set here; updateRms below enables or disables the button.
  bestFitButton_->setToolTip(show ? tr("Search periods within 25 % of yours and refine your values by least squares")
                                  : tr("Shown with the fit (View > Show Fit)"));
  updateRms();
}

void HandFitPanel::setPeriodogram(analysis::Moon m, const analysis::Periodogram& periodogram) {
  // Zero means that no period is known; periods that are not positive are passed over.
  double shortest = 0.0;
  for (double p : periodogram.periodsDays)
    if (p > 0.0 && (shortest == 0.0 || p < shortest)) shortest = p;
  if (shortest == shortestSearchedDays_[size_t(m)]) return;
  shortestSearchedDays_[size_t(m)] = shortest;
  // Only the lower end of the coarse scale moved, not the period, so its handle is placed anew and
  // the fine sliders keep their centres.
  if (m == moon()) placeSliders(false);
}

// The scale is only ever widened: a shortest searched period of 0.3 days gives 0.3, while 0.8 or
// an unknown one gives 0.5.
double HandFitPanel::shortestPeriodDays() const {
  const double searched = shortestSearchedDays_[size_t(moon())];
  return searched > 0.0 ? std::min(kPeriodMinDays, searched) : kPeriodMinDays;
}

// Looks through all the rows, as it does not rely on their being in time order, and whichever
// moons they have numbers for. An empty sheet gives none.
std::optional<double> HandFitPanel::firstReadingJd() const {
  std::optional<double> first;
  for (const auto& r : sheet_.rows) {
    const double jd = analysis::InstantJd(r.instant);
    if (!first || jd < *first) first = jd;
  }
  return first;
}

// Fills params_ and the controls but emits nothing; the draw box's handler calls curveEdited
// afterwards to tell the curve.
void HandFitPanel::startFromReadings(analysis::Moon m) {
  // A first guess the students then move: as wide as the widest reading,
  // T-zero at the first reading, the period where the controls stand.
  double widest = 0.0;
  double first = 0.0;
  bool any = false;
  for (const auto& r : sheet_.rows) {
    const auto& cell = r.moons[size_t(m)];
    // Only numeric cells count, so T-zero becomes this moon's own first reading, which can be
    // later than firstReadingJd.
    if (cell.kind != analysis::MoonCell::Kind::Number) continue;
    widest = std::max(widest, std::abs(cell.diameters));
    const double jd = analysis::InstantJd(r.instant);
    if (!any || jd < first) first = jd;
    any = true;
  }
  analysis::WaveParams p{};
  p.amplitudeDiameters = any ? std::min(widest, kAmplitudeMax) : shown_.amplitudeDiameters;
  p.periodDays = shown_.periodDays;
  // Without a number for this moon, T-zero is the one on the controls, then the sheet's first
  // reading, then 0, which stands for not set.
  p.t0Jd = any ? first : (shown_.t0Jd > 0.0 ? shown_.t0Jd : firstReadingJd().value_or(0.0));
  params_[size_t(m)] = p;
  showParams();
}

// Loads the chosen moon's curve into shown_ and the controls. The boxes show rounded figures while
// shown_ keeps the full values.
void HandFitPanel::showParams() {
  const auto& p = params_[size_t(moon())];
  if (p) shown_ = *p;
  if (!(shown_.t0Jd > 0.0)) shown_.t0Jd = firstReadingJd().value_or(0.0);
  // The earlier state is put back rather than false, since the constructor calls this with
  // updating_ already true and needs it to stay so.
  const bool was = updating_;
  updating_ = true;
  drawBox_->setChecked(p.has_value());
  amplitudeBox_->setValue(shown_.amplitudeDiameters);
  periodBox_->setValue(shown_.periodDays);
  t0Box_->setValue(shown_.t0Jd);
  updating_ = was;
  placeSliders(true);
  updateRms();
}

// With recentre the fine period and T-zero sliders take the present values as their centres;
// without it a centre moves only when its value has left the slider's span, so a handle being
// dragged keeps its scale.
void HandFitPanel::placeSliders(bool recentre) {
  const bool was = updating_;
  // Without this the sliders' handlers would take each whole step placed here for an edit and
  // write the coarser value back into shown_.
  updating_ = true;
  const double period = shown_.periodDays;
  // Around a centre of 3 days the slider spans 2.7 to 3.3, so a typed 3.4 becomes the new centre.
  // The small margin allows for floating-point error in the ratio.
  if (recentre || std::abs(period / fineCentreDays_ - 1.0) > kFineReach * (1.0 + 1e-9)) fineCentreDays_ = period;
  if (recentre || std::abs(shown_.t0Jd - t0CentreJd_) > period / 2.0 * (1.0 + 1e-9)) t0CentreJd_ = shown_.t0Jd;
  amplitudeSlider_->setValue(int(std::lround(shown_.amplitudeDiameters / kAmplitudeMax * kAmplitudeSteps)));
  periodSlider_->setValue(LogStep(period, shortestPeriodDays()));
  // With the centre at 3 days, 3.15 is 5 % above it, half the reach, and so step 500.
  finePeriodSlider_->setValue(int(std::lround((period / fineCentreDays_ - 1.0) / kFineReach * kFineSteps)));
  // T-zero at its centre gives half a period over the period, step 5000, the middle of the slider.
  t0Slider_->setValue(int(std::lround((shown_.t0Jd - t0CentreJd_ + period / 2.0) / period * kT0Steps)));
  updating_ = was;
}

void HandFitPanel::amplitudeMoved(int step) {
  if (updating_) return;
  shown_.amplitudeDiameters = double(step) / kAmplitudeSteps * kAmplitudeMax;
  curveEdited();
}

void HandFitPanel::periodMoved(int step) {
  if (updating_) return;
  // The lower end must be the one placeSliders uses, or the handle would jump when it is placed
  // again.
  shown_.periodDays = LogValue(step, shortestPeriodDays());
  // The fine slider follows the coarse one.
  fineCentreDays_ = shown_.periodDays;
  curveEdited();
}

void HandFitPanel::finePeriodMoved(int step) {
  if (updating_) return;
  // Counted from the fixed centre and not from the present period, so steps do not compound: step
  // 500 around 3 days gives 3.15 however the handle got there.
  shown_.periodDays = fineCentreDays_ * (1.0 + kFineReach * double(step) / kFineSteps);
  curveEdited();
}

void HandFitPanel::t0Moved(int step) {
  if (updating_) return;
  // The inverse of the placing in placeSliders: with a period of 2 days, step 7500 is 1.5 days
  // after the left end, half a day after the centre.
  shown_.t0Jd = t0CentreJd_ - shown_.periodDays / 2.0 + double(step) / kT0Steps * shown_.periodDays;
  curveEdited();
}

// All three boxes are read, so values the students did not touch also drop to their boxes'
// decimals.
void HandFitPanel::boxEdited() {
  shown_.amplitudeDiameters = amplitudeBox_->value();
  shown_.periodDays = periodBox_->value();
  shown_.t0Jd = t0Box_->value();
  curveEdited();
}

// The common end of all edits, by slider, box or tick. The boxes are set first, then read back
// into shown_, and only then are the sliders placed and the curve stored and told, so that all of
// them agree.
void HandFitPanel::curveEdited() {
  const analysis::Moon m = moon();
  const bool was = updating_;
  updating_ = true;
  // The controls the students did not move show the same values.
  if (std::abs(amplitudeBox_->value() - shown_.amplitudeDiameters) > 0.5e-3) amplitudeBox_->setValue(shown_.amplitudeDiameters);
  // The tolerances here are half of each box's last decimal and must follow the decimals set in
  // the constructor. A box that already shows the value is left alone, so typing in it is not
  // disturbed.
  if (std::abs(periodBox_->value() - shown_.periodDays) > 0.5e-5) periodBox_->setValue(shown_.periodDays);
  if (std::abs(t0Box_->value() - shown_.t0Jd) > 0.5e-4) t0Box_->setValue(shown_.t0Jd);
  // Ticked while updating_ is true, or the toggle's handler would replace the edited values by a
  // start from the readings.
  if (!drawBox_->isChecked()) drawBox_->setChecked(true);
  updating_ = was;
  // The curve is the one the boxes show, to their decimals.
  shown_.amplitudeDiameters = amplitudeBox_->value();
  shown_.periodDays = periodBox_->value();
  shown_.t0Jd = t0Box_->value();
  placeSliders(false);
  analysis::WaveParams p = shown_;
  // No control shows the offset, so it is carried over from this moon's own curve, before that is
  // overwritten. The one in shown_ may belong to a moon chosen earlier.
  p.offsetDiameters = params_[size_t(m)] ? params_[size_t(m)]->offsetDiameters : 0.0;
  params_[size_t(m)] = p;
  updateRms();
  emit handCurveChanged(m, p);
  // Keys and spin box arrows settle after a pause; a drag when let go.
  const bool dragging = amplitudeSlider_->isSliderDown() || periodSlider_->isSliderDown() ||
                        finePeriodSlider_->isSliderDown() || t0Slider_->isSliderDown();
  // Starting a running timer restarts it, so the 600 ms count from the last edit. During a drag it
  // stays stopped, as settling would recentre the slider under the mouse.
  if (dragging)
    settleTimer_->stop();
  else
    settleTimer_->start();
}

void HandFitPanel::settle() {
  settleTimer_->stop();
  placeSliders(true);
  // All moons are gone over, not just the chosen one, as the moon may have changed since the edit.
  for (analysis::Moon m : analysis::kAllMoons) {
    const auto& p = params_[size_t(m)];
    // Compared as the note would hold it, so a change too small to show in the note is not told
    // again.
    const std::optional<analysis::WaveParams> noted = AsNoted(m, p);
    if (SameWave(noted, kept_[size_t(m)])) continue;
    // Set before the signal, so a slot that leads back into settle finds nothing left to tell for
    // this curve.
    kept_[size_t(m)] = noted;
    emit handFitSettled(m, p);
  }
}

// Rewrites the T-zero date, the RMS line and the state of the Best Fit button from the present
// sheet, fit and curve, so it has to run after a change to any of them.
void HandFitPanel::updateRms() {
  const analysis::Moon m = moon();
  t0DateLabel_->setText(tr("T-zero = %1").arg(UtInstantText(shown_.t0Jd)));
  const auto& p = params_[size_t(m)];
  // Both figures over the readings the fit uses.
  const analysis::MoonFit* fit = report_ ? &report_->moons[size_t(m)] : nullptr;
  const std::vector<double>& leftOut = leftOutJd_[size_t(m)];
  const bool bestShown = showFit_ && fit && fit->fitted;
  QString over;
  {
    // Only the count is used, so an empty wave will do.
    const CurveScore count = SeenCurveScore(sheet_, m, analysis::WaveParams{}, leftOut);
    over = count.readings == 1 ? tr("over 1 reading") : tr("over %1 readings").arg(count.readings);
    // The readings left out, by the rows the table shows now.
    std::vector<int> rows;
    const std::vector<analysis::LeftOutNote> byHand = analysis::LeftOutNotes(sheet_);
    for (std::size_t i = 0; i < sheet_.rows.size(); ++i) {
      const analysis::Reading& row = sheet_.rows[i];
      if (row.moons[size_t(m)].kind != analysis::MoonCell::Kind::Number) continue;
      // A reading counts as left out if the fit dropped it or the sheet's notes do so now; one
      // that is both is listed once.
      if (Holds(leftOut, analysis::InstantJd(row.instant)) || analysis::IsLeftOutByHand(byHand, row, m))
        rows.push_back(int(i) + 1);
    }
    if (!rows.empty()) {
      QStringList numbers;
      for (int r : rows) numbers << QString::number(r);
      // Two readings in rows 10 and 14 add ", 2 left out (rows 10, 14)".
      over += tr(", %1 left out (%2 %3)")
                  .arg(rows.size())
                  .arg(rows.size() == 1 ? tr("row") : tr("rows"), numbers.join(QStringLiteral(", ")));
    }
  }
  // The best fit of the same kind of curve as the students' (a sine in
  // time, the period as seen), scored the same way: Best Fit's own curve
  // scores what it says.
  const double bestRms = bestShown ? SeenCurveScore(sheet_, m, fit->seenWave, leftOut).rmsDiameters : 0.0;
  QString text;
  if (p) {
    const CurveScore score = SeenCurveScore(sheet_, m, *p, leftOut);
    // Kept at full precision for shownRms, while the text has three decimals.
    shownRms_ = score.rmsDiameters;
    shownRmsReadings_ = score.readings;
    text = tr("RMS residual of your curve: %1 diameters").arg(shownRms_, 0, 'f', 3);
    text += bestShown ? tr("; best fit: %1; %2.").arg(bestRms, 0, 'f', 3).arg(over) : QStringLiteral(" %1.").arg(over);
  } else {
    shownRms_ = 0.0;
    shownRmsReadings_ = 0;
    text = bestShown ? tr("Set the sliders to draw your curve; best fit: %1 diameters %2.").arg(bestRms, 0, 'f', 3).arg(over)
                     : tr("Set the sliders to draw your curve.");
  }
  rmsLabel_->setText(text);
  rmsLabel_->setToolTip(bestShown ? tr("Both figures are over the readings the fit uses. The best fit is the best "
                                       "curve of your kind (a sine in time with the period as seen); the results' "
                                       "RMS is of the full model, which follows the turning of the Earth's view "
                                       "as well.")
                                  : QString());
  // The button needs a curve to start from and the fit's numbers to be allowed on view.
  bestFitButton_->setEnabled(p.has_value() && showFit_);
}

void HandFitPanel::bestFit() {
  if (!showFit_) return;
  const analysis::Moon m = moon();
  // For calls from code: the button itself is disabled while there is no curve.
  if (!params_[size_t(m)]) startFromReadings(m);
  const analysis::MoonFit fit = analysis::RefineFrom(sheet_, m, *params_[size_t(m)]);
  // On failure the first warning, if there is one, tells why, and the values stay as they were
  // before the search.
  if (!fit.fitted) {
    QString why = tr("No fit from these values.");
    if (!fit.warnings.empty()) why = QString::fromStdString(fit.warnings.front().text);
    bestFitNote_->setText(why);
    return;
  }
  bestFitNote_->setText(tr("Period as seen %1 ± %2 days")
                            .arg(fit.periodSeenDays, 0, 'f', 5)
                            .arg(fit.periodSeenSigmaDays, 0, 'f', 5));
  // setParams brings the wave into the panel's usual form and shows it; settle then tells it at
  // once for the sheet to keep.
  setParams(m, fit.seenWave);
  settle();
}

}  // namespace notebook
