// The class folder read as the class table shows it: which files are rows,
// errors or skipped, the suspects counted, the class's mean and spread
// against values computed here from each sheet's own fit, and the CSV's bytes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <cstdio>
#include <set>

#include "classview/classcsv.h"
#include "classview/classfolder.h"
#include "classview/classresult.h"
#include "classview/classresultview.h"
#include "classview/classtablemodel.h"
#include "tests/classview/classfixture.h"

namespace classtest {
namespace {

using classview::ClassFolder;
using classview::ClassTableModel;
using classview::FileKind;

// Finds a group by file name. The function returns a value, so it cannot use ASSERT; an unknown
// name records a failure and falls back to the first group, which needs a folder with at least
// one. The reference points into the folder's list, so the folder must outlive it.
const classview::GroupSheet& Group(const ClassFolder& f, const std::string& name) {
  const int i = f.indexOf(QString::fromStdString(name));
  EXPECT_GE(i, 0) << name;
  return f.groups()[static_cast<std::size_t>(std::max(i, 0))];
}

// The format must take exactly one double. Text beyond 63 characters would be cut off.
std::string Printf(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

using ClassFolderTest = ClassFixture;

// Opens the fixture's folder and checks where each file ends up. The readme.txt file appears in
// neither list, as it is not a CSV file.
TEST_F(ClassFolderTest, SheetsAreRowsBrokenSheetsErrorRowsOtherFilesSkipped) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  std::vector<std::string> names;
  for (const auto& g : f.groups()) names.push_back(g.fileName);
  EXPECT_EQ(names, (std::vector<std::string>{"group-01.csv", "group-02.csv", "group-03.csv", "group-04.csv",
                                             "group-05.csv"}));
  EXPECT_EQ(f.skipped(), QStringList{QStringLiteral("notes.csv")});
  // The fixture's map holds the four sheets that read, so group-05.csv is checked apart below.
  for (const auto& [name, sheet] : sheets) {
    const auto& g = Group(f, name);
    EXPECT_EQ(g.kind, FileKind::Sheet) << name << ": " << g.error;
    EXPECT_EQ(g.sheet.rows.size(), sheet.rows.size()) << name;
  }
  const auto& broken = Group(f, "group-05.csv");
  EXPECT_EQ(broken.kind, FileKind::Broken);
  EXPECT_EQ(broken.errorLine, 6);
  EXPECT_NE(broken.error.find("line 6"), std::string::npos) << broken.error;
  EXPECT_NE(broken.error.find("group-05.csv"), std::string::npos) << broken.error;
  // Its group is still named, from the note lines above the header.
  EXPECT_EQ(broken.names, "Cy Dee");
  EXPECT_EQ(broken.table, "5");
  EXPECT_EQ(Group(f, "group-02.csv").names, "Cem Ruiz, Dana Li");
}

// A header with the date, time_ut and at least one moon column makes a file a sheet. Below it, a
// bad moon cell is merely refused, while an impossible date, a repeated instant or a surplus cell
// breaks the sheet. Without such a header the file is skipped, whatever its rows hold.
TEST_F(ClassFolderTest, HeaderDecidesBetweenErrorRowAndSkippedFile) {
  // In the second case the header is split at semicolons, so "1,2,3" is one Io cell that does not
  // read, not three cells; hence one refusal.
  struct Case {
    const char* text;
    FileKind kind;
    std::size_t refused;  // cells kept as written, for a sheet that reads
  } cases[] = {
      {"date,time_ut,callisto\n2004-03-01,00:00,x\n", FileKind::Sheet, 1},
      {"# names: A\n\nDATE ; Time_UT ; Io\n2004-03-01;00:00;1,2,3\n", FileKind::Sheet, 1},
      {"date,time_ut,io\n2004-02-30,00:00,1.0\n", FileKind::Broken, 0},
      {"date,time_ut,io\n2004-03-01,00:00,1.0\n2004-03-01,00:00,1.1\n", FileKind::Broken, 0},
      {"date,time_ut,io\n2004-03-01,00:00,1.0,4\n", FileKind::Broken, 0},
      {"date,time,io\n2004-03-01,00:00,1.0\n", FileKind::NotASheet, 0},
      {"date,time_ut,sky\n2004-03-01,00:00,clear\n", FileKind::NotASheet, 0},
      {"", FileKind::NotASheet, 0},
      {"\xff\xfe binary\n", FileKind::NotASheet, 0},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, which is then read directly, without opening the folder.
    Write("x.csv", c.text);
    const classview::GroupSheet g = classview::ReadGroupSheet(Path("x.csv"), "x.csv");
    EXPECT_EQ(g.kind, c.kind) << c.text << " -> " << g.error;
    if (c.kind == FileKind::Broken) {
      EXPECT_GT(g.errorLine, 0) << c.text;
    }
    // Checked for all kinds: a broken sheet or a file that is no sheet must list no refused cells.
    EXPECT_EQ(g.sheet.refused.size(), c.refused) << c.text;
  }
}

TEST_F(ClassFolderTest, CellsThatDoNotReadAreListedAndLeftOutOfTheFit) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  const auto& g = Group(f, "group-02.csv");
  ASSERT_EQ(g.kind, FileKind::Sheet);
  // Must stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(g.sheet.refused.size(), 1u);
  EXPECT_EQ(g.sheet.refused.front().text, "1.2.3");
  EXPECT_EQ(g.sheet.refused.front().column, "io");
  EXPECT_EQ(g.sheet.refused.front().line, static_cast<int>(kRefusedRow) + 4);
  // The fit is that of the sheet without the cell.
  const analysis::FitReport without = analysis::FitSheet(sheets["group-02.csv"]);
  // The fixture emptied this cell in its own copy after writing the file, so fitting that copy
  // shows what the fit should be when the cell is ignored.
  EXPECT_EQ(g.fit.moons[0].points, without.moons[0].points);
  EXPECT_DOUBLE_EQ(g.fit.massSolar, without.massSolar);
  ClassTableModel model(&f);
  // The model's rows follow the folder's order, so a group's index serves as its row.
  const QModelIndex cell = model.index(f.indexOf(QStringLiteral("group-02.csv")), ClassTableModel::kRefusedColumn);
  EXPECT_EQ(cell.data().toInt(), 1);
  EXPECT_TRUE(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("1.2.3")));
}

TEST_F(ClassFolderTest, SuspectsAreTheSwappedReadingsAndNothingElse) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  // The fixture's swap passes over rows with missing or close readings and may return fewer than
  // asked; the counts below rest on exactly three.
  ASSERT_EQ(swappedRows.size(), 3u);
  const auto& swapper = Group(f, "group-03.csv");
  // Each swapped night has two readings standing where the other moon stood.
  EXPECT_EQ(swapper.suspects.swaps, 6);
  // The total equals the swaps, so no suspect of another sort was counted.
  EXPECT_EQ(swapper.suspects.Total(), 6);
  // A set, because the two suspects of one night share a line: six suspects shrink to three lines.
  std::set<int> lines;
  for (const auto& e : swapper.check)
    if (e.suspect) lines.insert(e.line);
  std::set<int> expected;
  // The file holds two notes and the header above its rows.
  for (int r : swappedRows) expected.insert(r + 4);
  EXPECT_EQ(lines, expected);
  for (const char* clean : {"group-01.csv", "group-02.csv", "group-04.csv"})
    EXPECT_EQ(Group(f, clean).suspects.Total(), 0) << clean;
  // Io read once a day aliases, and the group's mass leaves Io out.
  const auto& daily = Group(f, "group-04.csv");
  // Io goes round in about 1.77 days, less than twice the one-day step between readings, so daily
  // readings cannot settle its period.
  EXPECT_TRUE(daily.fit.moons[0].HasWarning("alias"));
  EXPECT_FALSE(daily.fit.moons[0].inMean);
}

// Works out the class figures a second time from fits of the fixture's sheets and compares them
// with the folder's result.
TEST_F(ClassFolderTest, ClassMeanAndSpreadAgreeWithTheGroupsOwnFits) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  // Computed here from each sheet's fit: the weighted mean, its sigma widened
  // by the Birge ratio when it exceeds one, the sample standard deviation.
  std::vector<std::pair<double, double>> masses;
  for (const auto& [name, sheet] : sheets) {
    const analysis::FitReport fit = analysis::FitSheet(sheet);
    if (fit.hasMass) masses.emplace_back(fit.massSolar, fit.massSigmaSolar);
  }
  // The sums below divide by the number of masses less one, so at least two are needed; the
  // fixture should give three or more.
  ASSERT_GE(masses.size(), 3u);
  double sw = 0, swm = 0, sum = 0;
  for (auto [m, s] : masses) {
    // Each mass weighs 1/sigma², so a group with half the uncertainty counts four times as much.
    sw += 1 / (s * s);
    swm += m / (s * s);
    sum += m;
  }
  const double mean = swm / sw;
  // The two sums use different centres: chi2 is taken about the weighted mean, the spread's
  // squares about the plain average.
  double chi2 = 0, squares = 0;
  const double average = sum / static_cast<double>(masses.size());
  for (auto [m, s] : masses) {
    chi2 += (m - mean) * (m - mean) / (s * s);
    squares += (m - average) * (m - average);
  }
  const double n1 = static_cast<double>(masses.size() - 1);
  // With four groups and a chi2 of 12 the ratio is sqrt(12 / 3) = 2 and sigma doubles. With a chi2
  // of 0.75 it is 0.5, and the max keeps sigma as it was, so close agreement never narrows it.
  const double sigma = std::sqrt(1 / sw) * std::max(1.0, std::sqrt(chi2 / n1));
  const double spread = std::sqrt(squares / n1);

  const classview::ClassResult result = f.result();
  EXPECT_EQ(result.counted.size(), masses.size());
  // Counts the sheets that read, with or without a mass; the broken group-05.csv is not among
  // them.
  EXPECT_EQ(result.sheets, 4);
  ASSERT_TRUE(result.mean.any);
  // The tolerances are relative to the value, as the two sides may add in a different order and
  // round differently.
  EXPECT_NEAR(result.mean.value, mean, 1e-12 * mean);
  EXPECT_NEAR(result.mean.sigma, sigma, 1e-9 * sigma);
  ASSERT_TRUE(result.hasSpread);
  EXPECT_NEAR(result.spreadSolar, spread, 1e-9 * spread);
  // The class's mass is Jupiter's within its stated uncertainty (three sigma).
  EXPECT_LT(std::fabs(result.mean.value - analysis::kAcceptedMassSolar), 3 * result.mean.sigma);
  // The sentence shows the same numbers in thousandths of the Sun's mass.
  const QString text = classview::ClassResultView::SummaryText(result);
  EXPECT_TRUE(text.contains(QString::number(spread * 1e3, 'g', 3))) << text.toStdString();
}

// Uses a folder of its own with two files, so that exactly one group has a mass.
TEST_F(ClassFolderTest, NoMassGroupsStayOutOfTheMeanAndOneGroupHasNoSpread) {
  ClassFolder f;
  // A single group whose readings are too few for any moon.
  testsupport::TempFolder small;
  testsheets::SheetShape few = testsheets::RegularShape(2004, 3, 6.0, 4);
  testsupport::WriteBytes(small.PathOf("few.csv"), analysis::SheetText(GroupSheet(few, "F", "9")));
  testsupport::WriteBytes(small.PathOf("good.csv"),
                          analysis::SheetText(sheets["group-01.csv"]));
  ASSERT_TRUE(f.open(QString::fromStdString(small.Path().string())));
  const classview::ClassResult result = f.result();
  // The sheet without a mass still counts as a sheet and is reported apart, not dropped.
  EXPECT_EQ(result.sheets, 2);
  EXPECT_EQ(result.withoutMass, 1);
  ASSERT_EQ(result.counted.size(), 1u);
  // The sample deviation divides by n - 1, which is 0 for one group.
  EXPECT_FALSE(result.hasSpread);
  // With one group the weights cancel and the mean is that group's own mass, up to rounding.
  EXPECT_DOUBLE_EQ(result.mean.value, Group(f, "good.csv").fit.massSolar);
  EXPECT_TRUE(classview::ClassResultView::SummaryText(result).contains(QStringLiteral("needs two groups")));
}

TEST_F(ClassFolderTest, CsvHoldsTheColumnsAndFormatsGradingScriptsRead) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  // Expected lines built here from each sheet's fit and the fixture's notes.
  auto line = [&](const std::string& name, const std::string& quotedNames, const std::string& table) {
    const analysis::Sheet& s = sheets[name];
    const analysis::FitReport fit = analysis::FitSheet(s);
    std::string out = name + ',' + quotedNames + ',' + table + ',' + std::to_string(s.rows.size()) + ',' +
                      analysis::FormatDate(s.rows.front().instant) + ',' + analysis::FormatDate(s.rows.back().instant) +
                      ',';
    // Without a mass both fields stay empty but keep their commas, so the later columns do not
    // shift.
    out += fit.hasMass ? Printf("%.6g", fit.massSolar) + ',' + Printf("%.6g", fit.massSigmaSolar) + ',' : ",,";
    std::string moons, warnings;
    for (const auto& m : fit.moons) {
      if (m.inMean) moons += (moons.empty() ? "" : ";") + std::string(analysis::MoonName(m.moon));
      for (const auto& w : m.warnings)
        warnings += (warnings.empty() ? "" : ";") + std::string(analysis::MoonColumn(m.moon)) + ":" + w.code;
    }
    // Warnings about the whole sheet follow those of the moons and take the prefix "sheet:" in
    // place of a moon's column name.
    for (const auto& w : fit.warnings) warnings += std::string(warnings.empty() ? "" : ";") + "sheet:" + w.code;
    out += moons + ',';
    // A period is written whenever the moon was fitted, even if it is left out of the mean; an
    // unfitted moon leaves an empty field.
    for (const auto& m : fit.moons) out += (m.fitted ? Printf("%.6f", m.periodSiderealDays) : "") + ',';
    // The last comma opens the error column, which is empty for a sheet that reads.
    out += warnings + ',' + std::to_string(classview::CountSuspects(analysis::CheckSheet(s)).Total()) + ",\n";
    return out;
  };
  std::string expected = std::string(classview::kClassCsvHeader) + "\n";
  expected += line("group-01.csv", "Ada Quill; Ben Ortiz", "1");
  expected += line("group-02.csv", "\"Cem Ruiz, Dana Li\"", "2");
  expected += line("group-03.csv", "Ada Quill; Ben Ortiz", "3");
  expected += line("group-04.csv", "\"Eve \"\"Sky\"\" Moss\"", "4");
  std::string error;
  // Quotes inside the message are doubled, since the field itself stands in quotes.
  for (char c : Group(f, "group-05.csv").error) error += c == '"' ? std::string("\"\"") : std::string(1, c);
  // A broken sheet fills the file, names, table and error columns; the twelve between them stay
  // empty.
  expected += "group-05.csv,Cy Dee,5,,,,,,,,,,,,,\"" + error + "\"\n";
  EXPECT_EQ(classview::ClassCsv(f.groups()), expected);
  // The header exactly, and group-04's Io warnings in their order.
  EXPECT_EQ(std::string(classview::kClassCsvHeader),
            "file,names,table,rows,first_date,last_date,mass_solar,mass_sigma_solar,moons_in_mean,period_io_days,"
            "period_europa_days,period_ganymede_days,period_callisto_days,warnings,suspect_readings,error");
  // Looks at the expected text to make sure the comparison above covered a filled warnings column.
  EXPECT_NE(expected.find("io:alias"), std::string::npos);
}

// A comma, a quote, a line feed or a carriage return calls for quotes. A semicolon does not, so
// names joined by one stay bare, and an empty field stays empty.
TEST(ClassCsvField, QuotesWhatRfc4180Asks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {"semi;colon", "semi;colon"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(classview::CsvField(c.in), c.out) << c.in;
}

TEST_F(ClassFolderTest, TableMarksSheetsWithTheSameNamesAndSortsByValue) {
  ClassFolder f;
  ASSERT_TRUE(f.open(QFolder()));
  ClassTableModel model(&f);
  QSortFilterProxyModel sorted;
  sorted.setSourceModel(&model);
  // Sorting goes by the values of this role, not the shown text, where "10" would come before "9"
  // and cells carry extra words and signs.
  sorted.setSortRole(ClassTableModel::SortRole);
  // Four sheets and the broken one; the skipped notes.csv gets no row.
  ASSERT_EQ(model.rowCount(), 5);
  auto duplicate = [&](const std::string& name, int column) {
    return model.index(f.indexOf(QString::fromStdString(name)), column).data(ClassTableModel::DuplicateRole).toBool();
  };
  EXPECT_TRUE(duplicate("group-01.csv", ClassTableModel::kNamesColumn));
  EXPECT_TRUE(duplicate("group-03.csv", ClassTableModel::kNamesColumn));
  EXPECT_FALSE(duplicate("group-02.csv", ClassTableModel::kNamesColumn));
  // The mark belongs to the names cell, not to the whole row.
  EXPECT_FALSE(duplicate("group-01.csv", ClassTableModel::kTableColumn));
  // Row 0 is group-01.csv, and its tip names the other sheet with the same names.
  EXPECT_TRUE(model.index(0, ClassTableModel::kNamesColumn).data(Qt::ToolTipRole).toString().contains(
      QStringLiteral("group-03.csv")));

  // A period the fit does not count is marked and says why; a counted one shows its uncertainty.
  const int daily = f.indexOf(QStringLiteral("group-04.csv"));
  const QModelIndex aliased = model.index(daily, ClassTableModel::kIoPeriodColumn);
  EXPECT_TRUE(aliased.data().toString().endsWith(QStringLiteral("\u26A0"))) << aliased.data().toString().toStdString();
  EXPECT_TRUE(aliased.data(Qt::ToolTipRole).toString().contains(QStringLiteral("not to be trusted")));
  EXPECT_TRUE(aliased.data(Qt::ForegroundRole).isValid());
  // Europa's period of about 3.55 days is longer than two daily steps, so the same sheet still
  // gives a period that counts.
  const QModelIndex counted = model.index(daily, ClassTableModel::kEuropaPeriodColumn);
  EXPECT_TRUE(counted.data().toString().contains(QStringLiteral("\u00B1"))) << counted.data().toString().toStdString();
  EXPECT_FALSE(counted.data().toString().contains(QStringLiteral("\u26A0")));

  // By mass, smallest first; the sheet without one (the error row) first of all.
  sorted.sort(ClassTableModel::kMassColumn, Qt::AscendingOrder);
  std::vector<double> masses;
  for (int r = 0; r < sorted.rowCount(); ++r) {
    // Each sorted row is mapped back to the model's row, which is also the index into the groups.
    // A group without a mass is entered as -1, below any real mass, so one check of the order
    // covers it too.
    const auto& g = f.groups()[static_cast<std::size_t>(sorted.mapToSource(sorted.index(r, 0)).row())];
    masses.push_back(g.kind == FileKind::Sheet && g.fit.hasMass ? g.fit.massSolar : -1.0);
  }
  EXPECT_TRUE(std::is_sorted(masses.begin(), masses.end()));
  EXPECT_EQ(masses.front(), -1.0);
  // By the number of suspects, most first: the swapping group.
  sorted.sort(ClassTableModel::kSuspectsColumn, Qt::DescendingOrder);
  EXPECT_EQ(sorted.index(0, ClassTableModel::kFileColumn).data().toString(), QStringLiteral("group-03.csv"));
  // The sort role gives the bare number 6, while the shown text adds the breakdown by kind.
  EXPECT_EQ(sorted.index(0, ClassTableModel::kSuspectsColumn).data(ClassTableModel::SortRole).toInt(), 6);
  EXPECT_EQ(sorted.index(0, ClassTableModel::kSuspectsColumn).data().toString(), QStringLiteral("6 (6 swapped)"));
}

}  // namespace
}  // namespace classtest
