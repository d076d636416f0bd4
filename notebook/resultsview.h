// The results: for each moon its period with the uncertainty, its orbital
// radius, the mass it gives and its warnings in plain words; then Jupiter's
// mean mass beside the accepted value.
#pragma once

#include <QTextBrowser>

#include <optional>

#include "analysis/fit.h"

namespace notebook {

class ResultsView : public QTextBrowser {
  Q_OBJECT

 public:
  explicit ResultsView(QWidget* parent = nullptr);

  void setFit(const analysis::FitReport& report);
  // Hidden while the instructor wants the students to find the periods by
  // eye first (View > Show Fit off).
  void setShowFit(bool show);

  // The text of the results as HTML, for the view and the tests.
  static QString ResultsHtml(const analysis::FitReport& report);

 private:
  void refresh();
  std::optional<analysis::FitReport> report_;
  bool showFit_ = true;
};

}  // namespace notebook
