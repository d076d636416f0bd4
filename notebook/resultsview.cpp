/*
 * Turns a fit report into HTML and shows it in a text browser. setFit() and setShowFit() each
 * store their part of the state and call refresh(), which chooses between the note that the fit is
 * hidden, the request for readings and the full results. ResultsHtml() builds the results from its
 * arguments alone, so it gives the same text without a view. The warning icon is only named in
 * that HTML; the browser asks loadResource() for the picture when it lays the page out.
 */
#include "notebook/resultsview.h"

#include <QStyle>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

#include "notebook/fittext.h"
#include "notebook/moontext.h"
#include "notebook/report.h"

namespace notebook {
namespace {

// Fixed decimals with a point whatever the locale, so 0.0452 with 3 decimals reads 0.045.
QString Number(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

ResultsView::ResultsView(QWidget* parent) : QTextBrowser(parent) {
  // A click on a link must not make the browser load another page in place of the results.
  setOpenLinks(false);
  refresh();
}

void ResultsView::setFit(const analysis::FitReport& report, const analysis::Sheet& fitted) {
  report_ = report;
  sheet_ = fitted;
  refresh();
}

// The icon's address is no real file: it is answered here from the widget's style, and every other
// request goes on to the base class.
QVariant ResultsView::loadResource(int type, const QUrl& name) {
  if (type == QTextDocument::ImageResource && name == QUrl(QString::fromLatin1(kWarningIconUrl))) {
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size);
  }
  return QTextBrowser::loadResource(type, name);
}

void ResultsView::setShowFit(bool show) {
  showFit_ = show;
  refresh();
}

// The hidden state is tested first, so no result gets into the page even when a report is there.
// The report is kept meanwhile, and showing the fit again needs no new one.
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
  setHtml(ResultsHtml(*report_, sheet_));
}

QString ResultsView::ResultsHtml(const analysis::FitReport& report, const analysis::Sheet& fitted) {
  // One block a moon, label and value side by side, so that it reads in a
  // narrow pane as well as a wide one.
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
  // Both texts go in as HTML, so callers escape whatever may hold signs such as < or &. The
  // two-value arg() fills both places in one pass, so a %2 inside a label is not taken for a place
  // to fill.
  auto row = [](const QString& label, const QString& value) {
    return QStringLiteral("<tr><td valign='top'>%1</td><td valign='top'>%2</td></tr>").arg(label, value);
  };
  const QString grey = QStringLiteral("<font color='#808080'>%1</font>");
  bool anyEquation = false;
  // A moon is in one of three states: without a fit, it gets only the reason; fitted but not in
  // the mean, it gets its numbers with a red line above and a grey mass; in the mean, it gets the
  // plain numbers. Its warnings follow in all three.
  for (const auto& fit : report.moons) {
    const QString name = MoonText(fit.moon);
    html += QStringLiteral("<tr><td colspan='2'><b>%1</b></td></tr>").arg(name);
    // A fitted moon the readings do not pin down: its numbers stay for the
    // students to compare, marked so that nobody copies them as a result.
    if (fit.fitted && !fit.inMean)
      html += row(QStringLiteral("<font color='#b00000'><b>Not counted</b></font>"),
                  QStringLiteral("<font color='#b00000'>not in Jupiter's mass; these numbers are not to be "
                                 "trusted (see the warnings)</font>"));
    if (!fit.fitted) {
      html += row(QString(), QStringLiteral("<i>%1</i>").arg(NoFitText(fit).toHtmlEscaped()));
    } else {
      html += row(QStringLiteral("Period"),
                  QStringLiteral("%1 days as seen, %2 days sidereal")
                      .arg(ValueWithSigma(fit.periodSeenDays, fit.periodSeenSigmaDays),
                           ValueWithSigma(fit.periodSiderealDays, fit.periodSiderealSigmaDays)));
      html += row(QStringLiteral("Radius"),
                  QStringLiteral("%1 diameters = %2 Jupiter radii = %3 AU")
                      .arg(ValueWithSigma(fit.amplitudeDiameters, fit.amplitudeSigmaDiameters),
                           Number(fit.radiusJupiterRadii, 3), Number(fit.radiusAu, 7)));
      const QString mass = QStringLiteral("%1 solar masses = %2 kg")
                               .arg(ValueWithSigma(fit.massSolar, fit.massSigmaSolar), ScientificText(fit.massKg, 4));
      // The mass is greyed here as well as announced above, since it is the number most easily
      // carried into the mean by hand.
      html += fit.inMean ? row(QStringLiteral("Mass"), mass)
                         : row(grey.arg(QStringLiteral("Mass")),
                               grey.arg(mass + QStringLiteral(" — not counted")));
      QString rms = QStringLiteral("%1 diameters from %2 readings").arg(Number(fit.rmsDiameters, 3)).arg(fit.points);
      const QString leftOut = LeftOutText(fitted, fit);
      if (!leftOut.isEmpty()) rms += QStringLiteral("; ") + leftOut;
      html += row(QStringLiteral("RMS"), rms.toHtmlEscaped());
      html += row(QStringLiteral("Curve"), EquationText(fit).toHtmlEscaped());
      // The legend explains the symbols of the curve rows, so it is added once after the table,
      // and only if some moon has such a row.
      anyEquation = true;
    }
    // Outside the fitted branch, so that a moon without a fit still shows its warnings.
    for (const auto& w : fit.warnings) {
      const QString text = WarningText(fitted, fit, w).toHtmlEscaped();
      if (IsSeriousWarning(w))
        html += row(QStringLiteral("<img src='%1' width='16' height='16'> <font color='#b00000'><b>Warning</b></font>")
                        .arg(QString::fromLatin1(kWarningIconUrl)),
                    QStringLiteral("<font color='#b00000'>%1</font>").arg(text));
      else
        html += row(QStringLiteral("Note"), text);
    }
  }
  html += QStringLiteral("</table>");
  if (anyEquation) html += QStringLiteral("<p><small>%1</small></p>").arg(EquationLegend().toHtmlEscaped());
  for (const auto& w : report.warnings)
    html += QStringLiteral("<p>Note: %1</p>").arg(QString::fromStdString(w.text).toHtmlEscaped());
  // The report's own flag decides, not the value of the mass. Without it, neither the accepted
  // value nor a difference is shown, as there is nothing to compare.
  if (report.hasMass) {
    html += QStringLiteral(
                "<p><b>Jupiter's mass: %1 solar masses</b> (%2 kg, %3 Earth masses)<br>"
                "accepted value: %4 solar masses; difference %5</p>")
                .arg(ValueWithSigma(report.massSolar, report.massSigmaSolar), ScientificText(report.massKg, 4),
                     Number(report.massEarth, 1), Number(analysis::kAcceptedMassSolar, 8),
                     MassDifferenceText(report.massSolar));
    // Names the moons the report lists as left out, so that a reader knows the mean does not rest
    // on all of them.
    if (!report.leftOut.empty()) {
      QStringList names;
      for (auto m : report.leftOut) names << MoonText(m);
      html += QStringLiteral("<p>Left out of the mean: %1 (see the warnings above).</p>")
                  .arg(names.join(QStringLiteral(", ")));
    }
  } else {
    html += QStringLiteral("<p><b>Jupiter's mass: none</b> (no moon counts; see the warnings)</p>");
  }
  return html;
}

}  // namespace notebook
