/*
 * Holds the whole instructor's page as one constant text, with nothing computed or filled in. Its
 * statements therefore have to be kept in step with the code by hand: the exit statuses 0 and 2
 * are kExitDone and kExitBadInput, and the four kinds of suspect reading are those CountSuspects
 * tallies. In main the page is printed after the check for argument errors, so a command line with
 * an error gets that message instead of the page.
 */
#include "classview/helptext.h"

namespace classview {

// The pointer is to a string literal, which lasts as long as the program: callers must neither
// free nor change it. main prints it with fputs, which adds no line break, so the one that ends
// the text is needed.
const char* InstructorHelp() {
  // In a raw literal the line breaks, quotes and backslashes stand as typed, and the usage line
  // starts right after the parenthesis so that no blank line comes first. A closing parenthesis
  // directly followed by a double quote ends the text: putting "(swapped)" in double quotes, for
  // example, would cut the page there.
  return R"(usage: taldris-class [FOLDER]
       taldris-class [--csv OUT.csv] [--export-report OUT.pdf] FOLDER
       taldris-class --help | --version

The class view shows every group's readings sheet of one folder side by
side: what each group measured, what Jupiter's mass comes out as for each
and for the class, and which readings disagree with the sky. It only reads
the groups' sheets; it never writes to them.

Collecting the sheets
  Each group's notebook keeps its sheet as a CSV file (readings-DATE.csv in
  the documents folder, unless the group chose another name). Gather them in
  one folder:
  - a shared folder: let every lab computer save into it (or copy into it);
    the class view reads a sheet again within two seconds of it changing,
    also on a folder shared over the network, which sends no notice;
  - a USB stick: copy each group's sheet onto it under a name of its own
    (table-07.csv), then open the stick's folder.
  Files in the folder that are not readings sheets are skipped and named in
  the status bar and on the report's last page.

Reading the class table
  One row a sheet: the file, the group's names and table (from the sheet's
  "# names:" and "# table:" lines; two sheets with the same names or table
  are marked), the rows and the nights they cover, Jupiter's mass with its
  uncertainty and the moons counted in it, each moon's sidereal period, the
  warnings and the suspect readings. A sheet that does not read is a row
  with the reader's message and line. Click a column's title to sort by it;
  double-click a row to open that group's sheet (read-only) with its plot,
  its fit and each reading beside the sky's value.
  The class result plots each group's mass with its error bar against the
  accepted value, the class's weighted mean (weights 1/sigma^2, its
  uncertainty widened when the groups scatter more than their own
  uncertainties) and the spread between groups (their plain standard
  deviation). Click a group's point to find its row.

What the warnings mean for grading
  few-points    fewer than 6 readings of the moon: no fit; the group read too
                little of it.
  short-span    the readings cover less than 1.5 of the moon's periods; the
                moon still counts, with a wide uncertainty.
  outliers      readings left out of the fit (their lines are given): look
                at them; often a typing slip or two moons swapped.
  alias         the readings were too far apart to tell the period from
                another that fits as well (Io read every 24 hours): a fault
                of the plan of the nights, not of the measuring.
  poor-fit      the readings scatter about the curve more than careful
                measuring gives: check the suspect readings.
  undetermined  the readings do not fix the period well enough.
  no-mass       no moon could be counted: the sheet gives no mass at all,
                rather than a wrong one.
  moons-disagree  the moons' masses disagree beyond their uncertainties.
  Moons with few-points, alias, poor-fit or undetermined are left out of the
  group's mass. Suspect readings: a number standing where another moon stood
  (swapped), far from the sky with no moon there (misread), a number where
  the moon was hidden, or "hidden" where it showed.

Exports (no display needed)
  --csv OUT.csv            the class table as CSV, one row a sheet in
                           file-name order
  --export-report OUT.pdf  the class result, the class table, one page a
                           group and the skipped files
  Each is written through a temporary file put in place when whole; a name
  that is one of the groups' sheets is refused, so no sheet is overwritten.
  Exit status: 0 the folder was read (sheets that do not read are rows, not
  failures) and the exports written; 2 a folder that does not exist, bad
  arguments, or an export that could not be written.
)";
}

}  // namespace classview
