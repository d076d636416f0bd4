// The fit's figures as the notebook's results, hand-fit panel and lab
// report word them, so that the three say the same thing in the same way:
// readings named by the table's rows (the file's lines are taldris-fit's),
// the mass's difference from the accepted value, the fitted equation, and
// which warnings are serious.
#pragma once

#include <QString>

#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace notebook {

// The table's row (from 1) that holds the sheet's line `line`; 0 for none.
int RowOfLine(const analysis::Sheet& sheet, int line);

// "row 10" or "rows 10, 14" for the rows holding these lines, in the rows'
// order; empty for no lines.
QString RowListText(const analysis::Sheet& sheet, const std::vector<int>& lines);

// The lines of the moon's readings the fit did not use: left out as
// outliers or by hand, in line order.
std::vector<int> LeftOutLines(const analysis::MoonFit& fit);

// "1 left out by the fit (row 10)", "2 left out by hand (rows 10, 14)", both
// joined by a comma where both are; empty when none is.
QString LeftOutText(const analysis::Sheet& sheet, const analysis::MoonFit& fit);

// The UT Julian Days of the readings the fit of `fitted` left out (as
// outliers or by hand): the readings known by their instants, which stay
// when notes added since move the lines.
std::vector<double> LeftOutJd(const analysis::Sheet& fitted, const analysis::MoonFit& fit);

// A students' seen curve x = A sin(2 pi (t - T0) / P) + c scored over the
// moon's numeric readings the fit uses: those at `leftOutJd` and those left
// out by hand in the sheet's notes aside.
struct CurveScore {
  double rmsDiameters = 0.0;  // rms residual, Jupiter diameters; 0 for no readings
  int readings = 0;           // readings it is over
};
CurveScore SeenCurveScore(const analysis::Sheet& sheet, analysis::Moon moon, const analysis::WaveParams& wave,
                          const std::vector<double>& leftOutJd);

// The students' curve with its numbers:
// "x(t) = 2.95 sin(2π (t − T0)/1.7691 d) + 0.00, T0 = 2026-12-25 13:45:07 UT".
QString SeenEquationText(const analysis::WaveParams& wave);

// A warning's sentence as the notebook gives it: the readings it names by
// their rows.
QString WarningText(const analysis::Sheet& sheet, const analysis::MoonFit& fit, const analysis::FitWarning& warning);

// True for the warnings that keep a moon's period from being trusted
// (`alias`, `poor-fit`, `undetermined`): shown with a warning icon; the
// others are notes.
bool IsSeriousWarning(const analysis::FitWarning& warning);

// The mass's difference from the accepted value with its sign, to a
// hundredth of a per cent: "+0.06 %".
QString MassDifferenceText(double massSolar);

// "no fit: 1 reading, at least 6 needed" with the right plural.
QString NoFitText(const analysis::MoonFit& fit);

// The instant of a UT Julian Day as "YYYY-MM-DD hh:mm:ss UT".
QString UtInstantText(double jdUt);

// T-zero of the fitted (full) model as a UT Julian Day: the model's T0 is
// on the theory's time less light time, dynamical time, so it is moved by
// that time's difference from UT at T0.
double FittedT0Ut(const analysis::MoonFit& fit);

// The curve the fit evaluates, with its numbers:
// "x(t) = 2.951 sin(2π (τ − T0)/1.76986 d + g(t)) − 0.010, T0 = 2026-12-25 13:45:07 UT".
QString EquationText(const analysis::MoonFit& fit);
// One sentence saying what the equation's τ, g and P are.
QString EquationLegend();

}  // namespace notebook
