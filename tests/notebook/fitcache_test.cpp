// The notebook's fit after edits: the results the document receives and the
// periodograms it shows for every moon are exactly those of the plain fit
// and period search of the sheet as it stands, though the worker refits only
// the moons an edit changed and takes the periodograms from its own search.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tests/analysis/samefit.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

TEST(NotebookFit, ResultsAndPeriodogramsAfterEachEditEqualThePlainFitOfTheSheet) {
  testsupport::TempFolder folder;
  QSettings settings(QString::fromStdString(folder.PathOf("notebook.ini")), QSettings::IniFormat);
  notebook::SheetDocument document(&settings);
  analysis::Sheet start = MonthSheet();
  testsupport::WriteBytes(folder.PathOf("group.csv"), analysis::SheetText(start));
  ASSERT_TRUE(document.open(QString::fromStdString(folder.PathOf("group.csv"))));
  std::vector<std::pair<analysis::Moon, analysis::Periodogram>> periodograms;
  QObject::connect(&document, &notebook::SheetDocument::periodogramChanged,
                   [&](analysis::Moon moon, const analysis::Periodogram& p) { periodograms.emplace_back(moon, p); });

  struct Step {
    const char* name;
    int row, column;
    const char* text;
  };
  const Step steps[] = {
      {"an Io reading retyped", 4, notebook::kIoColumn, "1.23"},
      {"a Europa reading far off", 10, notebook::kIoColumn + 1, "-3.80"},
      {"a Callisto reading cleared", 20, notebook::kIoColumn + 3, ""},
      {"the Io reading typed back", 4, notebook::kIoColumn, "-1.01"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(document.model()->editCell(step.row, step.column, QString::fromLatin1(step.text)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.resultsCurrent(); }, 20000));
    const analysis::Sheet sheet = document.sheet();
    testsheets::ExpectSameReport(document.lastResults()->report, analysis::FitSheet(sheet), step.name);
    for (analysis::Moon moon : analysis::kAllMoons) {
      periodograms.clear();
      document.setPeriodogramMoon(moon);
      if (periodograms.empty()) {  // already the moon shown: ask by another moon and back
        document.setPeriodogramMoon(moon == analysis::Moon::Io ? analysis::Moon::Europa : analysis::Moon::Io);
        periodograms.clear();
        document.setPeriodogramMoon(moon);
      }
      ASSERT_EQ(periodograms.size(), 1u);
      EXPECT_EQ(periodograms[0].first, moon);
      testsheets::ExpectSamePeriodogram(periodograms[0].second,
                                        analysis::ComputePeriodogram(sheet, moon),
                                        step.name + std::string(", ") + std::string(analysis::MoonName(moon)));
    }
  }
}

}  // namespace
}  // namespace notebooktest
