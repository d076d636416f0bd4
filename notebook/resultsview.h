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

  // The fit and the sheet it is of (its rows name the readings left out).
  void setFit(const analysis::FitReport& report, const analysis::Sheet& fitted);
  // Hidden while the instructor wants the students to find the periods by
  // eye first (View > Show Fit off).
  void setShowFit(bool show);

  // The text of the results as HTML, for the view and the tests; the
  // serious warnings carry the image kWarningIconUrl.
  static QString ResultsHtml(const analysis::FitReport& report, const analysis::Sheet& fitted = analysis::Sheet{});
  static constexpr const char* kWarningIconUrl = "icon:warning";

 protected:
  // The warning icon of the style for kWarningIconUrl.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void refresh();
  std::optional<analysis::FitReport> report_;
  analysis::Sheet sheet_;
  bool showFit_ = true;
};

}  // namespace notebook
