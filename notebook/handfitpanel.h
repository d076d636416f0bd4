// Fitting by hand: for each moon the students set the wave's amplitude,
// period and T-zero (when the moon passes Jupiter's centre going from east
// to west) with sliders or spin boxes; the curve follows at once and the
// RMS residual of their curve shows beside the best fit's. Best Fit then
// searches near their period and refines their values by least squares.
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

namespace notebook {

class HandFitPanel : public QWidget {
  Q_OBJECT

 public:
  explicit HandFitPanel(QWidget* parent = nullptr);

  void setSheet(const analysis::Sheet& sheet);
  void setFit(const analysis::FitReport& report);
  // Whether the automatic fit's numbers may be shown (View > Show Fit).
  void setShowFit(bool show);

  analysis::Moon moon() const;
  void setMoon(analysis::Moon moon);
  // The students' values for the chosen moon; none until they set some.
  std::optional<analysis::WaveParams> params(analysis::Moon moon) const;
  void setParams(analysis::Moon moon, const analysis::WaveParams& params);
  // The RMS residual of the students' curve for the chosen moon (diameters),
  // as shown.
  double shownRms() const { return shownRms_; }
  // Runs Best Fit for the chosen moon from the values set.
  void bestFit();

  QSlider* periodSlider() const { return periodSlider_; }
  QDoubleSpinBox* periodBox() const { return periodBox_; }
  QLabel* rmsLabel() const { return rmsLabel_; }

 signals:
  // The students' curve for a moon changed (none: no curve).
  void handCurveChanged(analysis::Moon moon, std::optional<analysis::WaveParams> params);
  void moonChanged(analysis::Moon moon);

 private:
  struct Control {
    QSlider* slider;
    QDoubleSpinBox* box;
  };
  Control addControl(QGridLayout* grid, int row, const QString& label, const QString& unit, int decimals);
  void startFromReadings(analysis::Moon moon);
  void showParams();
  void valuesEdited();
  void updateRms();
  void syncSlider(const Control& control);
  void updateT0Range();
  std::optional<double> firstReadingJd() const;

  QComboBox* moonBox_;
  QCheckBox* drawBox_;
  Control amplitude_, period_, t0_;
  QSlider* periodSlider_;
  QDoubleSpinBox* periodBox_;
  QLabel* rmsLabel_;
  QLabel* t0DateLabel_;
  QPushButton* bestFitButton_;
  QLabel* bestFitNote_;

  analysis::Sheet sheet_;
  std::optional<analysis::FitReport> report_;
  bool showFit_ = true;
  bool updating_ = false;
  double shownRms_ = 0.0;
  std::array<std::optional<analysis::WaveParams>, analysis::kMoonCount> params_;
};

}  // namespace notebook
