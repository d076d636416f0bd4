// taldris-notebook --export-report OUT.pdf SHEET: the lab report of a sheet
// written without a window, also where there is no display, for graders and
// scripts.
#pragma once

#include <QString>

#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace notebook {

// Writes the report of `sheet` and its fit as a PDF at `path`, through a
// temporary file beside it that is put in place only when the PDF writer
// finished and the file is whole; otherwise the old file stays and `*error`
// says why. The window's Export Report and --export-report both write so.
bool ExportReport(const QString& path, const analysis::Sheet& sheet, const analysis::FitReport& fit, QString* error);

// True when the command line asks for the report (its first argument is
// --export-report); main() then returns RunExportReport before it makes its
// own application object.
bool IsExportReportCall(int argc, char** argv);

// Writes the report and returns the exit code: 0 written; 2 bad arguments, a
// sheet that does not read or a report that could not be written whole (the
// reason on standard error; a former report stays as it was). Makes its own application object on Qt's offscreen
// platform unless a platform was chosen through QT_QPA_PLATFORM.
int RunExportReport(int argc, char** argv);

}  // namespace notebook
