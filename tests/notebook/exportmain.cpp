// taldris-notebook-export: the notebook's --export-report mode on its own,
// for the tests, started exactly as the notebook starts it.
#include "notebook/exportreport.h"

int main(int argc, char** argv) { return runExportReport(argc, argv); }
