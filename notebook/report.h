// The lab report: the group and its table, the nights covered, the plot (as
// vectors), each moon's fit with its warnings, Jupiter's mass beside the
// accepted value, then the readings table over as many pages as it needs.
// The PDF and the printout are the same pages.
#pragma once

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "analysis/fit.h"
#include "analysis/sheet.h"

class QPrinter;

namespace notebook {

// The paper of the locale: Letter where the US measurement system is used, A4 elsewhere.
QPageSize ReportPageSize(const QLocale& locale = QLocale());

// The group as the sheet's notes give it (`# names: …`, `# table: …`).
struct ReportGroup {
  QStringList names;  // students' names, in the order written
  QString table;      // laboratory table, as written; empty when not given
};
ReportGroup ReportGroupOf(const analysis::Sheet& sheet);

// A value with its uncertainty, the uncertainty to two significant digits
// and the value to the same decimal place: "1.76914 ± 0.00052".
QString ValueWithSigma(double value, double sigma);

// A value with `significant` digits, times a power of ten in superscripts: "1.899 × 10²⁷".
QString ScientificText(double value, int significant);

// Writes the report as a PDF on the locale's paper. False, with the reason
// in *error when given, when the file cannot be written.
bool WriteReportPdf(const QString& path, const analysis::Sheet& sheet, const analysis::FitReport& fit,
                    QString* error);

// Prints the same pages on the printer's paper.
void PrintReport(QPrinter* printer, const analysis::Sheet& sheet, const analysis::FitReport& fit);

}  // namespace notebook
