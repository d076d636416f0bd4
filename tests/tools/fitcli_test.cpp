// taldris-fit end to end: the built executable on the answer key's own
// sheets (taldris-moons --format sheet), on malformed sheets and bad
// arguments, and the check against the sky on a sheet with swapped moons.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "analysis/sheetnotes.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"
#include "tests/tools/minijson.h"
#include "tests/tools/toolrun.h"
#include "tools/fit/fitargs.h"
#include "tools/fit/fitreport.h"

namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Standard output and standard error come back as separate strings, so a test can require that a
// report carries no messages and that a refusal leaves the output empty.
ToolRun RunFit(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  return RunTool(TALDRIS_FIT_EXE, args, dir);
}

// The answer key of `count` instants every `hours` from 0 h UT of the first
// of a month, at 100X, as a readings sheet file in `dir`.
std::filesystem::path AnswerKeySheet(const std::filesystem::path& dir, int year, int month, int hours, int count) {
  // For 2019 and 6 this gives 2019-06-01, and with 6 hours the file is key-2019-06-01-6h.csv. The
  // count is not part of the name, so two sheets in one folder that differ just in their count
  // would share a file.
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02d-01", year, month);
  const std::string name = "key-" + std::string(start) + "-" + std::to_string(hours) + "h.csv";
  // The last argument names the file in `dir` that receives the tool's standard output, so the
  // sheet is exactly what the tool printed.
  const ToolRun run = RunTool(TALDRIS_MOONS_EXE,
                          {"--format", "sheet", "--magnification", "100", "--start", start, "--interval",
                           std::to_string(hours), "--count", std::to_string(count)},
                          dir, name);
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return dir / name;
}

// The sidereal periods, days, of Io, Europa, Ganymede and Callisto.
constexpr double kSidereal[] = {1.769138, 3.551181, 7.154553, 16.689018};
// The order is that of kSidereal and of the report's "moons" array, so one index serves all three.
const char* const kMoonNames[] = {"Io", "Europa", "Ganymede", "Callisto"};

// The months of the acceptance runs, spread over the years.
const std::pair<int, int> kMonths[] = {{1910, 2}, {1962, 9}, {1995, 3}, {2019, 6}, {2080, 11}};

// Dividing by the known value turns the bounds into relative ones: 0.001 lets Io's period be off
// by about 0.0018 days. The name is asserted first, since numbers of another moon would make the
// later messages misleading.
void ExpectMoonWithinBounds(const minijson::Value& moon, int i) {
  ASSERT_EQ(moon["moon"].string, kMoonNames[i]);
  EXPECT_NEAR(moon["period_sidereal_days"].number / kSidereal[i], 1.0, 0.001) << kMoonNames[i];
  // The mass goes with the cube of the orbit's radius and the inverse square of the period. An
  // error of 0.5 % in the radius alone thus gives 1.5 % in the mass, the whole of this bound.
  EXPECT_NEAR(moon["mass_solar"].number / analysis::kAcceptedMassSolar, 1.0, 0.015) << kMoonNames[i];
  // Other warnings are let through; an alias would mean that the period found is not the moon's
  // own.
  for (const minijson::Value& w : moon["warnings"].array)
    EXPECT_NE(w["code"].string, "alias") << kMoonNames[i] << ": " << w["text"].string;
}

// 120 readings 6 hours apart span 29.75 days. That is about seven readings in each of Io's
// periods, and not quite two turns of Callisto, so both the fastest and the slowest moon can be
// fitted from one sheet.
TEST(FitAnswerKey, EverySixHoursEachMoonsPeriodAndMassWithinBounds) {
  const testsupport::TempFolder folder;
  for (const auto& [year, month] : kMonths) {
    SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
    const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), year, month, 6, 120);
    const ToolRun run = RunFit({"--format", "json", sheet.string()}, folder.Path());
    // A failed run has no report to parse, so the test ends here and the remaining months are not
    // tried.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const minijson::Value report = minijson::Parse(run.out);
    // The size is asserted before the loop indexes the four moons.
    ASSERT_EQ(report["moons"].array.size(), 4u);
    for (int i = 0; i < 4; ++i) ExpectMoonWithinBounds(report["moons"][static_cast<std::size_t>(i)], i);
    EXPECT_NEAR(report["mass_solar"].number / analysis::kAcceptedMassSolar, 1.0, 0.015);
    // The seen period differs from the sidereal one, up to about 1 % for Callisto.
    const minijson::Value& callisto = report["moons"][3];
    // The ratio less one is the relative gap: a seen period of 16.75 days against 16.689 gives
    // about 0.0037. Its sign may go either way, hence the absolute value. The lower bound fails if
    // the report merely repeats one period under both names.
    const double seenOff = callisto["period_seen_days"].number / callisto["period_sidereal_days"].number - 1.0;
    EXPECT_GT(std::fabs(seenOff), 0.001);
    EXPECT_LT(std::fabs(seenOff), 0.012);
  }
}

// Joins all five months of kMonths into one sheet, so a single fit has to hold each period across
// gaps of decades. The bounds are the same as for a month alone.
TEST(FitAnswerKey, FourMonthsOverTheYearsInOneSheet) {
  const testsupport::TempFolder folder;
  analysis::Sheet all;
  for (const auto& [year, month] : kMonths) {
    const analysis::SheetReadResult read = analysis::ReadSheetFile(AnswerKeySheet(folder.Path(), year, month, 6, 120));
    ASSERT_TRUE(read.sheet) << read.error.Text();
    // kMonths runs in ascending order, so appending month by month keeps the rows in order of
    // time. The columns are the same in each sheet, and it does not matter that the last
    // assignment stands.
    all.notes.insert(all.notes.end(), read.sheet->notes.begin(), read.sheet->notes.end());
    all.columns = read.sheet->columns;
    all.rows.insert(all.rows.end(), read.sheet->rows.begin(), read.sheet->rows.end());
  }
  testsupport::WriteBytes(folder.Path() / "years.csv", analysis::SheetText(all));
  const ToolRun run = RunFit({"--format=json", (folder.Path() / "years.csv").string()}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const minijson::Value report = minijson::Parse(run.out);
  ASSERT_EQ(report["moons"].array.size(), 4u);
  for (int i = 0; i < 4; ++i) ExpectMoonWithinBounds(report["moons"][static_cast<std::size_t>(i)], i);
}

TEST(FitAnswerKey, EveryTwentyFourHoursIoIsAnAliasAndLeftOut) {
  const testsupport::TempFolder folder;
  for (const auto& [year, month] : kMonths) {
    SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
    const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), year, month, 24, 30);
    const ToolRun json = RunFit({"--format", "json", sheet.string()}, folder.Path());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const minijson::Value report = minijson::Parse(json.out);
    ASSERT_EQ(report["moons"].array.size(), 4u);
    const minijson::Value& io = report["moons"][0];
    bool alias = false;
    // Io may carry further warnings, so the list is searched for the alias instead of taking its
    // first entry.
    for (const minijson::Value& w : io["warnings"].array)
      if (w["code"].string == "alias") {
        alias = true;
        EXPECT_NE(w["text"].string.find("read every 10 hours for at least 3 days"), std::string::npos)
            << w["text"].string;
      }
    EXPECT_TRUE(alias);
    for (int i = 1; i < 4; ++i) ExpectMoonWithinBounds(report["moons"][static_cast<std::size_t>(i)], i);
    // The mean stands where the other three put it, far from Io's own.
    EXPECT_NEAR(report["mass_solar"].number / analysis::kAcceptedMassSolar, 1.0, 0.015);
    // Shows that leaving Io out matters. With the true radius, a period of 2.30 days in place of
    // 1.77 would give (1.77 / 2.30) squared, about 0.59 of the mass.
    EXPECT_GT(std::fabs(io["mass_solar"].number / analysis::kAcceptedMassSolar - 1.0), 0.05);
    const ToolRun table = RunFit({sheet.string()}, folder.Path());
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("left out: Io (alias)"), std::string::npos) << table.out;
    // Io's row says it is not counted and why; the others' say they are.
    const std::size_t ioRow = table.out.find("\nIo ");
    ASSERT_NE(ioRow, std::string::npos) << table.out;
    // Cuts out Io's row alone. The search for its end starts one past ioRow, because ioRow itself
    // is the line break before the row. Without the cut, a "no: alias" anywhere later in the table
    // would pass.
    EXPECT_NE(table.out.substr(ioRow, table.out.find('\n', ioRow + 1) - ioRow).find("no: alias"), std::string::npos)
        << table.out;
    const std::size_t europaRow = table.out.find("\nEuropa ");
    EXPECT_NE(table.out.substr(europaRow, table.out.find('\n', europaRow + 1) - europaRow).find("yes"),
              std::string::npos)
        << table.out;
    // The JSON flag has to agree with the yes and no of the table.
    EXPECT_FALSE(report["moons"][0]["in_mean"].boolean);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(report["moons"][static_cast<std::size_t>(i)]["in_mean"].boolean) << i;
    EXPECT_NE(table.out.find("the weighted mean over Europa, Ganymede, Callisto"), std::string::npos);
  }
}

TEST(FitJson, ShapeOfTheReport) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), 1995, 3, 6, 120);
  const ToolRun run = RunFit({"--check", "--format", "json", sheet.string()}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const minijson::Value report = minijson::Parse(run.out);
  // The keys are compared as a vector, so a key that is added, missing or moved fails the test. A
  // deliberate change of the report must be made here as well.
  EXPECT_EQ(report.keys, (std::vector<std::string>{"moons", "mass_solar", "mass_sigma_solar", "mass_kg",
                                                   "mass_earth", "accepted_mass_solar", "warnings", "readings"}));
  const std::vector<std::string> moonKeys = {
      "moon", "points", "outliers", "left_out_by_hand", "period_seen_days", "period_seen_sigma_days", "period_sidereal_days",
      "period_sidereal_sigma_days", "amplitude_diameters", "amplitude_sigma_diameters", "radius_jupiter_radii",
      "radius_au", "mass_solar", "mass_sigma_solar", "rms_diameters", "warnings", "in_mean", "hand_fit"};
  for (const minijson::Value& moon : report["moons"].array) {
    EXPECT_EQ(moon.keys, moonKeys);
    EXPECT_EQ(moon["in_mean"].type, minijson::Value::Type::Bool);
    EXPECT_TRUE(moon["in_mean"].boolean);
    EXPECT_TRUE(moon["hand_fit"].IsNull());  // the answer key has no hand fit notes
    EXPECT_EQ(moon["outliers"].type, minijson::Value::Type::Array);
    EXPECT_GT(moon["points"].number, 100);
    // Distances are fitted in Jupiter diameters and a diameter is two radii, so an amplitude of
    // 2.95 diameters is a radius of 5.9.
    EXPECT_NEAR(moon["radius_jupiter_radii"].number, 2 * moon["amplitude_diameters"].number, 1e-6);
  }
  EXPECT_NEAR(report["accepted_mass_solar"].number, 1.0 / 1047.35, 1e-12);
  // A tolerance of 1e20 kg on about 1.9e27 is some 5 parts in 100 million, which leaves room for
  // rounding in the printed numbers but not for a different solar mass.
  EXPECT_NEAR(report["mass_kg"].number, report["mass_solar"].number * 1.98847e30, 1e20);
  EXPECT_NEAR(report["mass_earth"].number, report["mass_kg"].number / 5.9722e24, 1e-3);
  // Readings are listed in the order of the sheet, so the first belongs to the first row.
  const minijson::Value& first = report["readings"][0];
  EXPECT_EQ(first.keys, (std::vector<std::string>{"line", "moon", "reading", "sky", "difference", "suspect"}));
  EXPECT_EQ(first["line"].number, 3);  // after the note and the header
  bool sawHidden = false;
  for (const minijson::Value& r : report["readings"].array) {
    // "reading" holds a number or the word hidden. A hidden moon has no distance to compare with
    // the sky, hence the null difference.
    if (r["reading"].type == minijson::Value::Type::String) {
      EXPECT_EQ(r["reading"].string, "hidden");
      EXPECT_TRUE(r["difference"].IsNull());
      sawHidden = true;
    }
    // The key's own readings agree with the sky, so a suspect here would be a false alarm.
    EXPECT_TRUE(r["suspect"].IsNull());
  }
  // Without this, a sheet with no hidden moon would pass and leave the branch above untested.
  EXPECT_TRUE(sawHidden);
  // Without --check there is no "readings".
  const ToolRun plain = RunFit({"--format", "json", sheet.string()}, folder.Path());
  // The key is absent and not null, which is why Has is asked.
  EXPECT_FALSE(minijson::Parse(plain.out).Has("readings"));
}

TEST(FitJson, MoonWithoutAFitHasNulls) {
  const testsupport::TempFolder folder;
  // Two readings of one moon cannot fix a curve with a period, an amplitude, a phase and an
  // offset. The run still succeeds and marks what it could not find with nulls.
  testsupport::WriteBytes(folder.Path() / "few.csv",
                          std::string("date,time_ut,io\n2000-01-01,00:00,1.0\n2000-01-01,06:00,2.0\n"));
  const ToolRun run = RunFit({"--format", "json", (folder.Path() / "few.csv").string()}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const minijson::Value report = minijson::Parse(run.out);
  const minijson::Value& io = report["moons"][0];
  EXPECT_EQ(io["points"].number, 2);
  EXPECT_TRUE(io["period_sidereal_days"].IsNull());
  EXPECT_TRUE(io["mass_solar"].IsNull());
  EXPECT_EQ(io["warnings"][0]["code"].string, "few-points");
  EXPECT_TRUE(report["mass_solar"].IsNull());
  // The accepted mass does not depend on the readings, so it stays when the fitted mass is null.
  EXPECT_FALSE(report["accepted_mass_solar"].IsNull());
  // Not counted, and the sheet says there is no mass and what to do.
  EXPECT_EQ(io["in_mean"].type, minijson::Value::Type::Bool);
  EXPECT_FALSE(io["in_mean"].boolean);
  // Exactly one warning for the sheet as a whole; the one about too few points belongs to the
  // moon.
  ASSERT_EQ(report["warnings"].array.size(), 1u);
  EXPECT_EQ(report["warnings"][0]["code"].string, "no-mass");
  EXPECT_NE(report["warnings"][0]["text"].string.find("read every 10 hours for at least 26 days"), std::string::npos)
      << report["warnings"][0]["text"].string;
}

TEST(FitNotes, ReadingsLeftOutByHandAreNamedAndNotesNamingNoReadingWarned) {
  const testsupport::TempFolder folder;
  const analysis::SheetReadResult read = analysis::ReadSheetFile(AnswerKeySheet(folder.Path(), 2019, 6, 6, 120));
  ASSERT_TRUE(read.sheet) << read.error.Text();
  analysis::Sheet sheet = *read.sheet;
  // A slip of the pen in one of Io's readings, which the students left out by hand.
  std::size_t slip = 40;
  while (sheet.rows[slip].moons[0].kind != analysis::MoonCell::Kind::Number) ++slip;
  sheet.rows[slip].moons[0].diameters += 1.5;
  analysis::Instant nowhere = sheet.rows[slip].instant;
  // The rows stand at 0, 6, 12 and 18 h sharp, so minute 17 gives an instant that no row has.
  nowhere.minute = 17;
  sheet.notes.push_back(analysis::FormatLeftOutNote({sheet.rows[slip].instant, analysis::Moon::Io}));
  sheet.notes.push_back(analysis::FormatLeftOutNote({nowhere, analysis::Moon::Io}));
  // The four numbers are amplitude, period, T0 and offset, in the order the table prints them as
  // A, P, T0 and c. The T0 is 0 h UT of 1 June 2019, the sheet's first instant.
  sheet.notes.push_back(analysis::FormatHandFitNote({analysis::Moon::Io, {2.9, 1.77, 2458635.5, 0.0}}));
  testsupport::WriteBytes(folder.Path() / "noted.csv", analysis::SheetText(sheet));
  // The line the slip is written on: the notes, the header, then the rows.
  const int line = static_cast<int>(sheet.notes.size() + 2 + slip);

  const ToolRun json = RunFit({"--format", "json", (folder.Path() / "noted.csv").string()}, folder.Path());
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const minijson::Value report = minijson::Parse(json.out);
  const minijson::Value& io = report["moons"][0];
  ASSERT_EQ(io["left_out_by_hand"].array.size(), 1u);
  EXPECT_EQ(io["left_out_by_hand"][0].number, line);
  // The slip was taken out before the fit, so it must not be reported a second time as an outlier.
  EXPECT_TRUE(io["outliers"].array.empty()) << json.out;
  EXPECT_TRUE(report["moons"][1]["left_out_by_hand"].array.empty());
  // The students' curve, with its rms over the readings the fit used (the slip left out).
  const minijson::Value& hand = io["hand_fit"];
  EXPECT_DOUBLE_EQ(hand["period_days"].number, 1.77);
  EXPECT_DOUBLE_EQ(hand["t0_jd"].number, 2458635.5);
  // The expected value comes from the analysis code run on the same sheet, whose note leaves the
  // slip out. An rms that counted the slip would be visibly larger.
  EXPECT_NEAR(hand["rms_diameters"].number,
              analysis::RmsResidual(sheet, analysis::Moon::Io, {2.9, 1.77, 2458635.5, 0.0}), 1e-8);
  EXPECT_EQ(hand["readings"].number, io["points"].number);
  EXPECT_TRUE(report["moons"][1]["hand_fit"].IsNull());
  const std::string unmatched = "the note \"" + analysis::FormatLeftOutNote({nowhere, analysis::Moon::Io}) +
                                "\" names no reading of the sheet";
  EXPECT_NE(json.err.find(unmatched), std::string::npos) << json.err;
  // The note that does match a reading must not be warned about.
  EXPECT_EQ(json.err.find(analysis::FormatLeftOutNote({sheet.rows[slip].instant, analysis::Moon::Io})),
            std::string::npos)
      << json.err;

  const ToolRun table = RunFit({(folder.Path() / "noted.csv").string()}, folder.Path());
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("Left out of the fit by hand (# left out: notes):\n  Io: line " + std::to_string(line) +
                           "\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.err.find(unmatched), std::string::npos) << table.err;
  EXPECT_NE(table.out.find("Fitted by hand (# hand fit notes; P as seen):\n  Io: A=2.900 P=1.770000 d T0=2458635.50000 "
                           "c=0.000; rms "),
            std::string::npos)
      << table.out;
  // The count is taken from the JSON report, so the two formats must agree on how many readings
  // the fit used.
  EXPECT_NE(table.out.find(" diameters over the fit's " + std::to_string(static_cast<int>(io["points"].number)) +
                           " readings (least squares: "),
            std::string::npos)
      << table.out;
}

TEST(FitLenient, StrictNamesTheFirstBadCellLenientNamesEachAndFitsTheRest) {
  const testsupport::TempFolder folder;
  const std::filesystem::path key = AnswerKeySheet(folder.Path(), 2019, 6, 6, 120);
  std::string text = testsupport::ReadText(key);
  // Two mistyped cells: a word in Europa's column on one row, a sky on another.
  std::vector<std::string> lines;
  // Splits the text into lines without their line breaks. Each line, the last one too, must end in
  // a line break, because `at` moves on to end + 1.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GT(lines.size(), 60u);
  // `line` counts from 1 as the messages do, `field` from 0. The loop steps past `field` commas:
  // in "d,t,1.0,2.0,3" field 3 begins at 8 and ends at 11, so "2.0" is replaced. For the last
  // field no comma follows, and min turns npos into the end of the row.
  const auto setField = [&lines](std::size_t line, std::size_t field, const std::string& value) {
    std::string& row = lines[line - 1];
    std::size_t begin = 0;
    for (std::size_t f = 0; f < field; ++f) begin = row.find(',', begin) + 1;
    const std::size_t end = std::min(row.find(',', begin), row.size());
    row.replace(begin, end - begin, value);
  };
  setField(20, 3, "4.0.2");  // europa
  setField(50, 6, "hazy");   // sky
  std::string bad;
  for (const std::string& line : lines) bad += line + "\n";
  testsupport::WriteBytes(folder.Path() / "bad.csv", bad);
  const std::string path = (folder.Path() / "bad.csv").string();

  const ToolRun strict = RunFit({path}, folder.Path());
  EXPECT_EQ(strict.exitCode, 2);
  // A refused sheet gives no partial report: all that is said goes to standard error.
  EXPECT_TRUE(strict.out.empty());
  EXPECT_NE(strict.err.find(path + ": line 20, column europa: "), std::string::npos) << strict.err;
  // Reading stops at the first bad cell, so the second one goes unmentioned without --lenient.
  EXPECT_EQ(strict.err.find("line 50"), std::string::npos) << strict.err;

  const ToolRun lenient = RunFit({"--lenient", "--format", "json", path}, folder.Path());
  ASSERT_EQ(lenient.exitCode, 0) << lenient.err;
  EXPECT_NE(lenient.err.find("taldris-fit: left out: " + path + ": line 20, column europa: "), std::string::npos)
      << lenient.err;
  EXPECT_NE(lenient.err.find("taldris-fit: left out: " + path + ": line 50, column sky: "), std::string::npos)
      << lenient.err;
  const minijson::Value report = minijson::Parse(lenient.out);
  // The sheet without mistakes, fitted the same way, gives the counts to compare with.
  const ToolRun good = RunFit({"--format", "json", key.string()}, folder.Path());
  const minijson::Value reference = minijson::Parse(good.out);
  // One reading of Europa fewer; the others as in the sheet without mistakes.
  EXPECT_EQ(report["moons"][1]["points"].number + 1, reference["moons"][1]["points"].number);
  EXPECT_EQ(report["moons"][0]["points"].number, reference["moons"][0]["points"].number);
  EXPECT_NEAR(report["mass_solar"].number / analysis::kAcceptedMassSolar, 1.0, 0.015);
  // A fault of the rows themselves still refuses the sheet.
  setField(30, 0, "2019-06-31");
  std::string worse;
  for (const std::string& line : lines) worse += line + "\n";
  testsupport::WriteBytes(folder.Path() / "worse.csv", worse);
  const ToolRun refused = RunFit({"--lenient", (folder.Path() / "worse.csv").string()}, folder.Path());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_NE(refused.err.find("line 30, column date: no such date"), std::string::npos) << refused.err;
}

TEST(FitMisread, CrOnlySheetIsRefusedAndANearlyMoonsColumnWarnsOnStandardError) {
  const testsupport::TempFolder folder;
  // With CR alone there is no line feed at all, so the whole file is one line to a reader that
  // splits at LF. The message names the cause and the remedy instead of complaining about a cell.
  testsupport::WriteBytes(folder.Path() / "mac.csv",
                          std::string("date,time_ut,io,europa,ganymede,callisto,sky,note\r"
                                      "2000-01-01,00:00,1.00,2.00,,,,\r2000-01-01,06:00,1.50,2.10,,,,\r"));
  const ToolRun mac = RunFit({(folder.Path() / "mac.csv").string()}, folder.Path());
  EXPECT_EQ(mac.exitCode, 2);
  EXPECT_TRUE(mac.out.empty()) << mac.out;
  EXPECT_NE(mac.err.find("line 1: the line ends are CR only; save the sheet with LF or CRLF line ends"),
            std::string::npos)
      << mac.err;

  // An unknown column is no error, since a sheet may have columns of its own. A name close to a
  // moon's gets a warning, because its readings are otherwise silently missing from the fit.
  testsupport::WriteBytes(folder.Path() / "typo.csv",
                          std::string("date,time_ut,io,calisto\n2000-01-01,00:00,1.00,2.00\n"));
  const ToolRun typo = RunFit({(folder.Path() / "typo.csv").string()}, folder.Path());
  EXPECT_EQ(typo.exitCode, 0) << typo.err;
  EXPECT_NE(typo.err.find("taldris-fit: warning: " + (folder.Path() / "typo.csv").string() +
                          ": line 1: column calisto: did you mean callisto?\n"),
            std::string::npos)
      << typo.err;
  EXPECT_NE(typo.out.find("Io"), std::string::npos);

  // The decimal comma splits 1,5 into two cells and moves the rest of the row one column on: 5
  // lands under europa and 4.02 under sky. Dropping a single cell cannot mend that, so --lenient
  // refuses the sheet too.
  testsupport::WriteBytes(folder.Path() / "comma.csv",
                          std::string("date,time_ut,io,europa,sky\n2000-01-01,00:00,1,5,4.02,\n"));
  const ToolRun comma = RunFit({"--lenient", (folder.Path() / "comma.csv").string()}, folder.Path());
  EXPECT_EQ(comma.exitCode, 2);
  EXPECT_NE(comma.err.find("line 2, column io: a decimal comma: \"1,5\""), std::string::npos) << comma.err;
}

TEST(FitCheck, SwappedIoAndEuropaOnTwoNightsAreNamedAndNothingElse) {
  const testsupport::TempFolder folder;
  const analysis::SheetReadResult read = analysis::ReadSheetFile(AnswerKeySheet(folder.Path(), 2019, 6, 6, 120));
  ASSERT_TRUE(read.sheet) << read.error.Text();
  analysis::Sheet sheet = *read.sheet;
  // Two nights (four readings each) on which both moons show, stand apart
  // and stand clear of the other two moons.
  const auto clear = [](const analysis::Reading& row) {
    const auto& m = row.moons;
    for (int i = 0; i < 4; ++i)
      if (m[static_cast<std::size_t>(i)].kind != analysis::MoonCell::Kind::Number) return false;
    const double io = m[0].diameters, europa = m[1].diameters;
    return std::fabs(io - europa) > 0.4 && std::fabs(io - m[2].diameters) > 0.4 &&
           std::fabs(io - m[3].diameters) > 0.4 && std::fabs(europa - m[2].diameters) > 0.4 &&
           std::fabs(europa - m[3].diameters) > 0.4;
  };
  std::set<int> swappedLines;
  int nights = 0;
  // Four rows at 6 hours make one day, and `night` is the index of its first row. The bound night
  // + 4 keeps the last group whole.
  for (std::size_t night = 0; night + 4 <= sheet.rows.size() && nights < 2; night += 4) {
    bool all = true;
    for (std::size_t k = night; k < night + 4; ++k) all = all && clear(sheet.rows[k]);
    if (!all) continue;
    for (std::size_t k = night; k < night + 4; ++k) {
      std::swap(sheet.rows[k].moons[0], sheet.rows[k].moons[1]);
      // The line numbers come from the sheet as first read. They hold for the file written below
      // because no note or row is added or removed.
      swappedLines.insert(sheet.rows[k].line);
    }
    ++nights;
    // With the loop's own step of 4 this skips 24 rows, or six days: after a swap at row 8 the
    // next day tried starts at row 32.
    night += 20;  // the second night some days later
  }
  // If fewer than two days qualify, the expectations below would rest on too few swaps, so the
  // test stops here.
  ASSERT_EQ(nights, 2);
  testsupport::WriteBytes(folder.Path() / "swapped.csv", analysis::SheetText(sheet));
  const ToolRun run = RunFit({"--format", "json", "--check", (folder.Path() / "swapped.csv").string()}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const minijson::Value report = minijson::Parse(run.out);
  std::set<std::pair<int, std::string>> flagged;
  for (const minijson::Value& r : report["readings"].array) {
    if (r["suspect"].IsNull()) continue;
    const int line = static_cast<int>(r["line"].number);
    flagged.emplace(line, r["moon"].string);
    // Checked one by one as well as in the comparison of sets below, so that a false alarm is
    // reported with its line and moon.
    EXPECT_TRUE(swappedLines.count(line)) << "line " << line << " " << r["moon"].string << " flagged";
    // In a swapped pair each reading fits the other moon, so Io's must name Europa and Europa's
    // must name Io.
    EXPECT_EQ(r["suspect"].string, r["moon"].string == "Io" ? "Europa" : "Io") << line;
  }
  std::set<std::pair<int, std::string>> expected;
  for (int line : swappedLines) {
    expected.emplace(line, "Io");
    expected.emplace(line, "Europa");
  }
  // Equality of the sets catches both a swap that was missed and a good reading that was flagged.
  EXPECT_EQ(flagged, expected);
  // The table names them too.
  const ToolRun table = RunFit({"--check", (folder.Path() / "swapped.csv").string()}, folder.Path());
  // Two nights of four readings with two moons each make 2 x 4 x 2 = 16.
  EXPECT_NE(table.out.find("16 suspect"), std::string::npos) << table.out;
}

// A malformed sheet and what the message must hold.
struct BadSheet {
  // Becomes the test's name through the function at the end of the list below, so it must be
  // unique and free of spaces and punctuation.
  const char* name;
  std::string text;
  std::string where;  // ": line L, column C" or ": line L, field F"
};

const std::string kHead = "# names: Ann\ndate,time_ut,io,europa,note\n";
const std::string kGood = "1993-02-28,00:00,1.00,2.00,\n";

class MalformedSheetFile : public testing::TestWithParam<BadSheet> {};

TEST_P(MalformedSheetFile, ExitsWithTwoAndTheMessageOnStandardError) {
  const BadSheet& bad = GetParam();
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = folder.Path() / "group.csv";
  testsupport::WriteBytes(sheet, bad.text);
  // The refusal must be the same for the table and for JSON with --check, so the output format
  // cannot change the message or let part of a report out.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{sheet.string()}, {"--format", "json", "--check", sheet.string()}}) {
    const ToolRun run = RunFit(args, folder.Path());
    EXPECT_EQ(run.exitCode, 2) << bad.name;
    EXPECT_EQ(run.out, "") << bad.name;
    // rfind with position 0 tests that the message starts with this text: the tool, the file, then
    // the place. The wording after the place is left open.
    EXPECT_EQ(run.err.rfind("taldris-fit: " + sheet.string() + bad.where + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, MalformedSheetFile,
    testing::Values(BadSheet{"NoSuchDate", kHead + kGood + "1993-02-30,00:00,1.0,,\n", ": line 4, column date"},
                    BadSheet{"HourOutOfRange", kHead + "1993-02-28,25:00,1.0,,\n", ": line 3, column time_ut"},
                    BadSheet{"WordInAMoonCell", kHead + "1993-02-28,00:00,abc,,\n", ": line 3, column io"},
                    BadSheet{"SignAndLetter", kHead + "1993-02-28,00:00,-1.84W,,\n", ": line 3, column io"},
                    BadSheet{"MissingHeader", "# names: Ann\n" + kGood, ": line 2, field 1"},
                    BadSheet{"HeaderWithoutDate", "time_ut,io\n00:00,1.0\n", ": line 1, column date"},
                    BadSheet{"RaggedRow", kHead + kGood + "1993-03-01,00:00,1.0,2.0,ok,x\n", ": line 4, field 6"},
                    BadSheet{"QuotesLeftOpen", kHead + "1993-02-28,00:00,1.0,2.0,\"cloud\n" + kGood,
                             ": line 3, column note"},
                    BadSheet{"SameInstantTwice", kHead + kGood + "1993-02-28,00:00:00,1.1,,\n",
                             ": line 4, column time_ut"}),
    [](const testing::TestParamInfo<BadSheet>& param) { return std::string(param.param.name); });

TEST(MalformedSheetFile, TwoHundredMegabytesWithoutALineBreak) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = folder.Path() / "long.csv";
  {
    // Written a mebibyte at a time.
    std::ofstream out(sheet, std::ios::binary);
    // Building the file from one chunk keeps the test's own memory at a mebibyte.
    const std::string chunk(std::size_t{1} << 20, 'x');
    // The division gives 190 and the added one makes 191 chunks, 200,278,016 bytes. Without it the
    // file would fall short of the 200,000,000 checked below.
    for (int i = 0; i < 200 * 1000 * 1000 / (1 << 20) + 1; ++i) out.write(chunk.data(), std::streamsize(chunk.size()));
    ASSERT_TRUE(out.good());
  }
  // The block above has closed the stream by now, so the size includes what was still buffered.
  ASSERT_GE(std::filesystem::file_size(sheet), 200u * 1000 * 1000);
  const ToolRun run = RunFit({sheet.string()}, folder.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  // The message names the limit on a line, not a bad header, so the reader gave up on length
  // before looking at the content.
  EXPECT_EQ(run.err.rfind("taldris-fit: " + sheet.string() + ": line 1: the line is longer than 1 MiB", 0), 0u)
      << run.err;
}

TEST(FitArguments, BadArgumentsExitWithTwoAndNothingOnStandardOutput) {
  const testsupport::TempFolder folder;
  // The sheet itself is good, so a refusal below comes from the arguments.
  testsupport::WriteBytes(folder.Path() / "a.csv", kHead + kGood);
  const std::string a = (folder.Path() / "a.csv").string();
  // In order: no sheet, an unknown format, a format without its value, an unknown option, two
  // sheets, an empty value, and a file that does not exist. The last counts as a bad argument too,
  // with the same exit code.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--format", "xml", a}, {"--format"}, {"--bogus", a}, {a, a}, {"--format=", a}, {"/nonexistent/x.csv"}};
  for (const auto& args : cases) {
    const ToolRun run = RunFit(args, folder.Path());
    std::string shown;
    for (const auto& s : args) shown += s + " ";
    EXPECT_EQ(run.exitCode, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err.rfind("taldris-fit: ", 0), 0u) << shown << run.err;
  }
}

TEST(FitArguments, DashReadsTheSheetFromStandardInput) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), 1995, 3, 6, 120);
  const ToolRun fromFile = RunFit({"--format", "json", sheet.string()}, folder.Path());
  // The last argument is the file fed to standard input and "out" the file for the output. The
  // JSON names no source, so the two reports can be compared byte for byte.
  const ToolRun fromInput = RunTool(TALDRIS_FIT_EXE, {"--format", "json", "-"}, folder.Path(), "out", sheet.string());
  ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, fromFile.out);
  testsupport::WriteBytes(folder.Path() / "bad.csv", std::string("date,time_ut,io\n2000-01-01,00:00,abc\n"));
  const ToolRun bad = RunTool(TALDRIS_FIT_EXE, {"-"}, folder.Path(), "out", (folder.Path() / "bad.csv").string());
  EXPECT_EQ(bad.exitCode, 2);
  // Compared whole, so the wording is fixed here: standard input stands where the path would be,
  // and the cell's text is quoted at the end.
  EXPECT_EQ(bad.err, "taldris-fit: standard input: line 2, column io: expected a distance in Jupiter diameters "
                     "such as -1.84, 1.84E, 1.84W, hidden or an empty cell, not \"abc\"\n");
}

TEST(FitArguments, HelpAndVersion) {
  const testsupport::TempFolder folder;
  for (const char* help : {"--help", "-h"}) {
    const ToolRun run = RunFit({help}, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    // The expected text comes from the tool's own function, so this checks that it arrives whole
    // on standard output, with nothing added.
    EXPECT_EQ(run.out, fit::UsageText());
    EXPECT_EQ(run.err, "");
  }
  const ToolRun version = RunFit({"--version"}, folder.Path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, fit::VersionText());
  EXPECT_EQ(version.out.rfind("taldris-fit 0.", 0), 0u) << version.out;
  // As taldris-moons: the same version.
  const ToolRun moons = RunTool(TALDRIS_MOONS_EXE, {"--version"}, folder.Path());
  // Cuts each tool's name and the space after it, and compares all that remains, line break
  // included.
  EXPECT_EQ(version.out.substr(std::string("taldris-fit ").size()),
            moons.out.substr(std::string("taldris-moons ").size()));
}

TEST(FitOutput, FullDiskOrClosedPipeExitsOneWithTheReason) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), 1995, 3, 6, 120);
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"--version"}, {sheet.string()}, {"--format", "json", "--check", sheet.string()}};
  // strerror supplies the system's own wording, so the test does not depend on how the C library
  // phrases the reason.
  const std::string full = "taldris-fit: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
  const std::string closed = "taldris-fit: cannot write to standard output: " + std::string(std::strerror(EPIPE)) + "\n";
  for (const auto& args : cases) {
    const std::string shown = args.front() + (args.size() > 1 ? " ..." : "");
    // Each write to /dev/full fails with ENOSPC. Output is usually buffered, so a short text such
    // as the version may fail only when it is flushed; the tool has to check that as well to exit
    // with 1.
    const ToolRun toFull = testsupport::RunToolInto(TALDRIS_FIT_EXE, args, folder.Path(), "/dev/full");
    EXPECT_EQ(toFull.exitCode, 1) << shown;
    EXPECT_EQ(toFull.err, full) << shown;
    // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends the process
    // without a word. Exit code 1 and the message need the write to return EPIPE instead.
    const ToolRun toClosed = testsupport::RunToolIntoClosedPipe(TALDRIS_FIT_EXE, args, folder.Path());
    EXPECT_EQ(toClosed.exitCode, 1) << shown;
    EXPECT_EQ(toClosed.err, closed) << shown;
  }
}

// The table once gave "1.9e+27 kg" where the notebook shows "1.900 × 10²⁷ kg".
TEST(FitTable, MassInKilogramsHasTheNotebooksFourSignificantDigitsAndItsSigma) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), 2019, 6, 6, 120);
  const ToolRun table = RunFit({sheet.string()}, folder.Path());
  const ToolRun json = RunFit({"--format", "json", sheet.string()}, folder.Path());
  ASSERT_EQ(table.exitCode, 0) << table.err;
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const minijson::Value report = minijson::Parse(json.out);
  // The match refers into table.out, which must stay alive and unchanged while the groups are
  // read.
  std::smatch match;
  // Groups 1 and 3 are the mantissas of mass and sigma, 2 and 4 their powers of ten. Exactly three
  // decimals are asked for, which makes four significant digits.
  ASSERT_TRUE(std::regex_search(table.out, match,
                                std::regex(R"(solar masses = (\d\.\d{3})e(\d+) ± (\d\.\d{3})e(\d+) kg = )")))
      << table.out;
  EXPECT_EQ(match[2].str(), "27");
  EXPECT_EQ(match[4].str(), "27");
  // The same mass as the JSON's full number, to the last digit shown.
  EXPECT_NEAR(std::stod(match[1].str()) * 1e27, report["mass_kg"].number, 0.0005e27 * 1.0001);
  const double sigmaKg = report["mass_sigma_solar"].number * 1.98847e30;
  // A sigma smaller than the last digit is shown as 0.001 and not as zero, so the expected value
  // has that floor too. A sigma of 3.6e23 kg is 0.00036e27 and appears as 0.001e27.
  EXPECT_NEAR(std::stod(match[3].str()) * 1e27, std::max(sigmaKg, 0.001e27), 0.0005e27 * 1.0001);
  EXPECT_EQ(table.out.find("e+27"), std::string::npos) << table.out;
}

TEST(FitTable, ScientificTextRoundsTheMantissaAndKeepsTheSigmaVisible) {
  struct Case {
    double value, sigma;
    const char* plain;
    const char* withSigma;
  };
  // The sigma is written with the value's power of ten, so 4.2e24 beside 1.9e27 becomes 0.004e27.
  // The power must be settled after rounding: 9.99996e26 turns into 1.000e27, and its sigma of
  // 2.0e25 is then 0.020e27. The last two rows cover a negative power and a negative value.
  const Case cases[] = {
      {1.9e27, 4.2e24, "1.900e27", "1.900e27 ± 0.004e27"},
      {1.89867e27, 3.6e23, "1.899e27", "1.899e27 ± 0.001e27"},  // a sigma below the last digit shows as one
      {9.99996e26, 2.0e25, "1.000e27", "1.000e27 ± 0.020e27"},  // the mantissa rounds up into the next power
      {1.2345e-5, 6.7e-7, "1.234e-5", "1.234e-5 ± 0.067e-5"},
      {-2.5e3, 1.0, "-2.500e3", "-2.500e3 ± 0.001e3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit::ScientificText(c.value, 4), c.plain);
    EXPECT_EQ(fit::ScientificWithSigma(c.value, c.sigma, 4), c.withSigma);
  }
}

TEST(FitTable, NamesEachMoonAndTheMass) {
  const testsupport::TempFolder folder;
  const std::filesystem::path sheet = AnswerKeySheet(folder.Path(), 2019, 6, 6, 120);
  const ToolRun run = RunFit({sheet.string()}, folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The line break before the name requires that each moon starts a row of its own.
  for (const char* name : kMoonNames) EXPECT_NE(run.out.find(std::string("\n") + name), std::string::npos) << name;
  // Just the leading digits are matched, as the rest depends on the fit; the accepted mass below
  // is constant and is given in full.
  EXPECT_NE(run.out.find("Jupiter's mass: 0.000"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("accepted: 0.00095479"), std::string::npos);
  // A full month of the key at 6 hours gives no cause for a warning, so the heading must be absent
  // too.
  EXPECT_EQ(run.out.find("Warnings"), std::string::npos) << run.out;
}

}  // namespace
