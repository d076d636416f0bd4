#include "notebook/resultsview.h"

#include <cmath>

namespace notebook {
namespace {

QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }
QString Scientific(double value, int digits) { return QString::number(value, 'e', digits); }

QString MoonNameText(analysis::Moon moon) {
  const auto name = analysis::MoonName(moon);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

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
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='3'>");
  html += QStringLiteral(
      "<tr><th align='left'>Moon</th><th align='right'>Period (days)</th>"
      "<th align='right'>Radius</th><th align='right'>Mass</th></tr>");
  QString notes;
  for (const auto& fit : report.moons) {
    const QString name = MoonNameText(fit.moon);
    if (!fit.fitted) {
      html += QStringLiteral("<tr><td>%1</td><td colspan='3'><i>no fit (%2 readings)</i></td></tr>")
                  .arg(name)
                  .arg(fit.points);
    } else {
      html += QStringLiteral(
                  "<tr><td valign='top'><b>%1</b></td>"
                  "<td align='right' valign='top'>%2 ± %3 seen<br>%4 ± %5 sidereal</td>"
                  "<td align='right' valign='top'>%6 diameters<br>%7 Jupiter radii<br>%8 AU</td>"
                  "<td align='right' valign='top'>%9 ± %10 Sun<br>%11 kg</td></tr>")
                  .arg(name, Number(fit.periodSeenDays, 4), Number(fit.periodSeenSigmaDays, 4),
                       Number(fit.periodSiderealDays, 5), Number(fit.periodSiderealSigmaDays, 5),
                       Number(fit.amplitudeDiameters, 3), Number(fit.radiusJupiterRadii, 3),
                       Number(fit.radiusAu, 7))
                  .arg(Number(fit.massSolar, 6), Number(fit.massSigmaSolar, 6), Scientific(fit.massKg, 3));
    }
    for (const auto& w : fit.warnings)
      notes += QStringLiteral("<li><b>%1</b>: %2</li>").arg(name, QString::fromStdString(w.text).toHtmlEscaped());
  }
  html += QStringLiteral("</table>");
  if (!notes.isEmpty()) html += QStringLiteral("<ul>") + notes + QStringLiteral("</ul>");
  if (report.hasMass) {
    const double diff = (report.massSolar - analysis::kAcceptedMassSolar) / analysis::kAcceptedMassSolar * 100.0;
    html += QStringLiteral(
                "<p><b>Jupiter's mass:</b> %1 ± %2 solar masses (%3 kg, %4 Earth masses)<br>"
                "accepted value: %5 solar masses; difference %6 %</p>")
                .arg(Number(report.massSolar, 6), Number(report.massSigmaSolar, 6), Scientific(report.massKg, 3),
                     Number(report.massEarth, 1), Number(analysis::kAcceptedMassSolar, 6),
                     QString::number(diff, 'f', 1));
    if (!report.leftOut.empty()) {
      QStringList names;
      for (auto m : report.leftOut) names << MoonNameText(m);
      html += QStringLiteral("<p>Left out of the mean: %1.</p>").arg(names.join(QStringLiteral(", ")));
    }
  } else {
    html += QStringLiteral("<p>Jupiter's mass needs at least one moon fitted without warnings of aliases.</p>");
  }
  return html;
}

}  // namespace notebook
