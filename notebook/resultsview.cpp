#include "notebook/resultsview.h"

#include <cmath>

#include "notebook/moontext.h"
#include "notebook/report.h"

namespace notebook {
namespace {

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

ResultsView::ResultsView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  refresh();
}

void ResultsView::setFit(const analysis::FitReport& report) {
  report_ = report;
  refresh();
}

void ResultsView::setShowFit(bool show) {
  showFit_ = show;
  refresh();
}

void ResultsView::refresh() {
  if (!showFit_) {
    setHtml(tr("<p><i>The fitted results are hidden (View &gt; Show Fit). Find each moon's period by hand "
               "on the Fit by Hand tab.</i></p>"));
    return;
  }
  if (!report_) {
    setHtml(tr("<p><i>Type readings to see each moon's period, orbit and Jupiter's mass.</i></p>"));
    return;
  }
  setHtml(ResultsHtml(*report_));
}

QString ResultsView::ResultsHtml(const analysis::FitReport& report) {
  // One block a moon, label and value side by side, so that it reads in a
  // narrow pane as well as a wide one.
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
  auto row = [](const QString& label, const QString& value) {
    return QStringLiteral("<tr><td valign='top'>%1</td><td valign='top'>%2</td></tr>").arg(label, value);
  };
  for (const auto& fit : report.moons) {
    const QString name = MoonText(fit.moon);
    html += QStringLiteral("<tr><td colspan='2'><b>%1</b></td></tr>").arg(name);
    // A fitted moon the readings do not pin down: its numbers stay for the
    // students to compare, marked so that nobody copies them as a result.
    if (fit.fitted && !fit.inMean)
      html += row(QStringLiteral("<font color='#b00000'><b>Not counted</b></font>"),
                  QStringLiteral("<font color='#b00000'>not in Jupiter's mass; these numbers are not to be "
                                 "trusted (see the notes)</font>"));
    if (!fit.fitted) {
      html += row(QString(), QStringLiteral("<i>no fit: %1 readings, at least %2 needed</i>")
                                 .arg(fit.points)
                                 .arg(analysis::kMinFitPoints));
    } else {
      html += row(QStringLiteral("Period"),
                  QStringLiteral("%1 days as seen, %2 days sidereal")
                      .arg(ValueWithSigma(fit.periodSeenDays, fit.periodSeenSigmaDays),
                           ValueWithSigma(fit.periodSiderealDays, fit.periodSiderealSigmaDays)));
      html += row(QStringLiteral("Radius"),
                  QStringLiteral("%1 diameters = %2 Jupiter radii = %3 AU")
                      .arg(ValueWithSigma(fit.amplitudeDiameters, fit.amplitudeSigmaDiameters),
                           Number(fit.radiusJupiterRadii, 3), Number(fit.radiusAu, 7)));
      html += row(QStringLiteral("Mass"), QStringLiteral("%1 solar masses = %2 kg")
                                              .arg(ValueWithSigma(fit.massSolar, fit.massSigmaSolar),
                                                   ScientificText(fit.massKg, 4)));
      html += row(QStringLiteral("RMS"), QStringLiteral("%1 diameters from %2 readings")
                                             .arg(Number(fit.rmsDiameters, 3))
                                             .arg(fit.points));
    }
    for (const auto& w : fit.warnings)
      html += row(QStringLiteral("<font color='#a05000'>Note</font>"),
                  QStringLiteral("<font color='#a05000'>%1</font>").arg(QString::fromStdString(w.text).toHtmlEscaped()));
  }
  html += QStringLiteral("</table>");
  for (const auto& w : report.warnings)
    html += QStringLiteral("<p><font color='#a05000'>Note: %1</font></p>")
                .arg(QString::fromStdString(w.text).toHtmlEscaped());
  if (report.hasMass) {
    const double diff = (report.massSolar - analysis::kAcceptedMassSolar) / analysis::kAcceptedMassSolar * 100.0;
    html += QStringLiteral(
                "<p><b>Jupiter's mass: %1 solar masses</b> (%2 kg, %3 Earth masses)<br>"
                "accepted value: %4 solar masses; difference %5 %</p>")
                .arg(ValueWithSigma(report.massSolar, report.massSigmaSolar), ScientificText(report.massKg, 4),
                     Number(report.massEarth, 1), Number(analysis::kAcceptedMassSolar, 8),
                     QString::number(diff, 'f', 1));
    if (!report.leftOut.empty()) {
      QStringList names;
      for (auto m : report.leftOut) names << MoonText(m);
      html += QStringLiteral("<p>Left out of the mean: %1 (see the notes above).</p>")
                  .arg(names.join(QStringLiteral(", ")));
    }
  } else {
    html += QStringLiteral("<p><b>Jupiter's mass: none</b> (no moon counts; see the notes)</p>");
  }
  return html;
}

}  // namespace notebook
