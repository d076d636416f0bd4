// taldris-notebook --export-report OUT.pdf SHEET: the lab report of a sheet
// written without a window, also where there is no display, for graders and
// scripts.
#pragma once

namespace notebook {

// True when the command line asks for the report (its first argument is
// --export-report); main() then returns RunExportReport before it makes its
// own application object.
bool IsExportReportCall(int argc, char** argv);

// Writes the report and returns the exit code: 0 written; 2 bad arguments or
// a sheet that does not read (the reason on standard error); 1 the PDF could
// not be written. Makes its own application object on Qt's offscreen
// platform unless a platform was chosen through QT_QPA_PLATFORM.
int RunExportReport(int argc, char** argv);

}  // namespace notebook
