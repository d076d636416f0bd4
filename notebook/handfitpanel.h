// Fitting by hand: for each moon the students set the wave's amplitude,
// period (as seen from the Earth) and T-zero (when the moon passes
// Jupiter's centre going from east to west) with sliders or spin boxes; the
// curve follows at once and the RMS residual of their curve shows beside
// the best fit's, both over the readings the fit uses. Best Fit then
// searches near their period and refines their values by least squares.
//
// The period has a coarse slider over the whole searched range on a
// logarithmic scale and a fine one of ±10 % around the value last settled;
// T-zero's slider spans one period around its value. When the students
// settle (a slider released, a spin box finished, a pause in the keys) the
// panel tells its curve once, for the sheet to keep.
#pragma once

#include <QWidget>

#include <array>
#include <optional>

#include "analysis/fit.h"
#include "analysis/sheet.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QCheckBox;
class QGridLayout;
class QTimer;

namespace notebook {

class DragSlider;

class HandFitPanel : public QWidget {
  Q_OBJECT

 public:
  explicit HandFitPanel(QWidget* parent = nullptr);

  // The sheet as it stands; the curves kept in its notes come back.
  void setSheet(const analysis::Sheet& sheet);
  // The fit and the sheet it is of (the readings it left out are known by
  // their instants, as the lines move when notes are added).
  void setFit(const analysis::FitReport& report, const analysis::Sheet& fitted);
  // Whether the automatic fit's numbers may be shown (View > Show Fit).
  void setShowFit(bool show);
  // The periods the search tried for a moon: the coarse slider reaches the
  // shortest of them where it is below kPeriodMinDays.
  void setPeriodogram(analysis::Moon moon, const analysis::Periodogram& periodogram);
  // The shortest period the coarse slider reaches for the chosen moon, days.
  double shortestPeriodDays() const;

  analysis::Moon moon() const;
  void setMoon(analysis::Moon moon);
  // The students' values for the chosen moon; none until they set some.
  std::optional<analysis::WaveParams> params(analysis::Moon moon) const;
  void setParams(analysis::Moon moon, const analysis::WaveParams& params);
  // The RMS residual of the students' curve for the chosen moon (diameters),
  // as shown, and over how many readings.
  double shownRms() const { return shownRms_; }
  int shownRmsReadings() const { return shownRmsReadings_; }
  // Runs Best Fit for the chosen moon from the values set.
  void bestFit();

  QSlider* amplitudeSlider() const { return amplitudeSlider_; }
  QSlider* periodSlider() const { return periodSlider_; }
  DragSlider* finePeriodSlider() const { return finePeriodSlider_; }
  QSlider* t0Slider() const { return t0Slider_; }
  QDoubleSpinBox* amplitudeBox() const { return amplitudeBox_; }
  QDoubleSpinBox* periodBox() const { return periodBox_; }
  QDoubleSpinBox* t0Box() const { return t0Box_; }
  QLabel* rmsLabel() const { return rmsLabel_; }
  QPushButton* bestFitButton() const { return bestFitButton_; }

  // The range the period's coarse slider spans, days: at least from
  // kPeriodMinDays (the search's floor for readings 6 hours apart), from
  // the search's shortest period where readings closer together took it lower.
  static constexpr double kPeriodMinDays = 0.5;
  static constexpr double kPeriodMaxDays = analysis::kMaxSearchPeriodDays;
  // The fine slider's reach either side of its centre, as a share.
  static constexpr double kFineReach = 0.10;

 signals:
  // The students' curve for a moon changed (none: no curve).
  void handCurveChanged(analysis::Moon moon, std::optional<analysis::WaveParams> params);
  // The students settled on a curve for the moon (none: they took it away).
  void handFitSettled(analysis::Moon moon, std::optional<analysis::WaveParams> params);
  void moonChanged(analysis::Moon moon);

 private:
  QDoubleSpinBox* addRow(QGridLayout* grid, int row, const QString& label, const QString& unit, int decimals,
                         QWidget* sliders);
  void bindSlider(QSlider* slider);
  void bindBox(QDoubleSpinBox* box);
  void startFromReadings(analysis::Moon moon);
  void showParams();
  // A control moved: the values from the controls, the curve told.
  void amplitudeMoved(int step);
  void periodMoved(int step);
  void finePeriodMoved(int step);
  void t0Moved(int step);
  void boxEdited();
  void curveEdited();
  // The sliders' positions for the values shown, the fine ones centred.
  void placeSliders(bool recentre);
  void settle();
  void updateRms();
  std::optional<double> firstReadingJd() const;

  QComboBox* moonBox_;
  QCheckBox* drawBox_;
  QSlider* amplitudeSlider_;
  QSlider* periodSlider_;
  DragSlider* finePeriodSlider_;
  QSlider* t0Slider_;
  QDoubleSpinBox* amplitudeBox_;
  QDoubleSpinBox* periodBox_;
  QDoubleSpinBox* t0Box_;
  QLabel* rmsLabel_;
  QLabel* t0DateLabel_;
  QPushButton* bestFitButton_;
  QLabel* bestFitNote_;
  QTimer* settleTimer_;

  analysis::Sheet sheet_;
  std::optional<analysis::FitReport> report_;
  // Per moon the UT Julian Days of the readings the fit left out.
  std::array<std::vector<double>, analysis::kMoonCount> leftOutJd_;
  bool showFit_ = true;
  bool updating_ = false;
  double shownRms_ = 0.0;
  int shownRmsReadings_ = 0;
  // The values on the controls, kept unrounded (the boxes round to their decimals).
  analysis::WaveParams shown_{};
  std::array<double, analysis::kMoonCount> shortestSearchedDays_{};  // per moon; 0 while unknown
  double fineCentreDays_ = 3.0;  // the period at the fine slider's centre, days
  double t0CentreJd_ = 0.0;      // T-zero at the middle of its slider, UT Julian Day
  std::array<std::optional<analysis::WaveParams>, analysis::kMoonCount> params_;
  // The curves as the sheet's notes last held them, and the curves the
  // sheet holds as the panel shows them (after a settle: as told; written
  // again only when they change).
  std::array<std::optional<analysis::WaveParams>, analysis::kMoonCount> noteSeen_;
  std::array<std::optional<analysis::WaveParams>, analysis::kMoonCount> kept_;
};

}  // namespace notebook
