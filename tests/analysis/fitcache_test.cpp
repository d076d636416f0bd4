// The fit that keeps each moon's period search while its readings stay:
// over seeded sheets and a sequence of edits as a group makes them, every
// field of its report and periodograms equals the uncached FitSheet's and
// ComputePeriodogram's, and only the moons whose readings an edit changed
// are searched again.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/fit.h"
#include "analysis/fitcache.h"
#include "analysis/sheetnotes.h"
#include "tests/analysis/samefit.h"
#include "tests/analysis/sheetkinds.h"

namespace {

using analysis::FitReport;
using analysis::Moon;
using analysis::Sheet;
using testsheets::ExpectSamePeriodogram;
using testsheets::ExpectSameReport;

// The row's reading of a moon that holds a number, from `from` on.
std::size_t NumberRow(const Sheet& sheet, Moon moon, std::size_t from) {
  for (std::size_t r = from; r < sheet.rows.size(); ++r)
    if (sheet.rows[r].moons[analysis::MoonIndex(moon)].kind == analysis::MoonCell::Kind::Number) return r;
  return sheet.rows.size();
}

// The first row from `from` on where every moon's reading is a number.
std::size_t AllNumbersRow(const Sheet& sheet, std::size_t from) {
  for (std::size_t r = from; r < sheet.rows.size(); ++r) {
    bool all = true;
    for (const analysis::MoonCell& cell : sheet.rows[r].moons) all = all && cell.kind == analysis::MoonCell::Kind::Number;
    if (all) return r;
  }
  return sheet.rows.size();
}

// Numbers the rows' lines as a sheet written out would: notes, the header, the rows.
void Renumber(Sheet& sheet) {
  for (std::size_t r = 0; r < sheet.rows.size(); ++r)
    sheet.rows[r].line = static_cast<int>(sheet.notes.size() + 2 + r);
}

// An edit of a group and the moons whose readings it changes.
struct Edit {
  const char* name;
  std::function<void(Sheet&)> apply;
  std::vector<Moon> changes;
};

std::vector<Edit> Edits() {
  return {
      {"an Io reading retyped",
       [](Sheet& s) { s.rows[NumberRow(s, Moon::Io, 10)].moons[0].diameters += 0.01; }, {Moon::Io}},
      {"the same reading retyped to the same value", [](Sheet& s) {
         auto& cell = s.rows[NumberRow(s, Moon::Io, 10)].moons[0];
         cell.diameters = cell.diameters + 0.0;
       }, {}},
      {"a Europa reading swapped with Ganymede's", [](Sheet& s) {
         const std::size_t r = NumberRow(s, Moon::Europa, 20);
         std::swap(s.rows[r].moons[1], s.rows[r].moons[2]);
       }, {Moon::Europa, Moon::Ganymede}},
      {"an Io reading far off (an outlier)", [](Sheet& s) {
         s.rows[NumberRow(s, Moon::Io, 15)].moons[0].diameters = 3.9;
       }, {Moon::Io}},
      {"an Io reading left out by hand", [](Sheet& s) {
         s.notes.push_back(analysis::FormatLeftOutNote({s.rows[NumberRow(s, Moon::Io, 40)].instant, Moon::Io}));
         Renumber(s);
       }, {Moon::Io}},
      {"a note row inserted at the top (every line moves)", [](Sheet& s) {
         s.notes.push_back("# table: 4");
         Renumber(s);
       }, {}},
      {"a row's time retyped (every moon's reading moves)", [](Sheet& s) {
         s.rows[AllNumbersRow(s, 25)].instant.minute = 30;
       }, {Moon::Io, Moon::Europa, Moon::Ganymede, Moon::Callisto}},
      {"a Callisto reading cleared", [](Sheet& s) {
         s.rows[NumberRow(s, Moon::Callisto, 5)].moons[3] = analysis::MoonCell{};
       }, {Moon::Callisto}},
      {"a row deleted (every moon loses a reading)", [](Sheet& s) {
         s.rows.erase(s.rows.begin() + static_cast<std::ptrdiff_t>(NumberRow(s, Moon::Io, 30)));
         Renumber(s);
       }, {Moon::Io, Moon::Europa, Moon::Ganymede, Moon::Callisto}},
      {"the row's note typed (no reading changes)", [](Sheet& s) { s.rows[3].note = "seeing poor"; }, {}},
  };
}

struct Case {
  const char* name;
  testsheets::SheetShape shape;
};

TEST(FitCache, EveryFieldEqualsTheUncachedFitOverSeededSheetsAndEdits) {
  std::vector<Case> cases;
  {
    testsheets::SheetShape s = testsheets::RegularShape(2004, 3, 6.0, 120);
    s.noiseDiameters = 0.03;
    s.seed = 7;
    cases.push_back({"six-hourly month with noise", s});
  }
  {
    testsheets::SheetShape s = testsheets::RegularShape(2011, 10, 12.0, 90);
    s.cloudedFraction = 0.25;
    s.seed = 3;
    cases.push_back({"twelve-hourly with clouds", s});
  }
  {
    testsheets::SheetShape s = testsheets::RegularShape(1998, 8, 24.0, 40);
    s.noiseDiameters = 0.05;
    s.secondRunAfterDays = 200.0;
    s.seed = 11;
    cases.push_back({"nightly, two runs far apart", s});
  }
  for (const Case& c : cases) {
    Sheet sheet = testsheets::ShapedSheet(c.shape);
    analysis::FitCache cache;
    std::vector<Sheet> history;
    const auto check = [&](const std::string& step, const std::vector<Moon>* searched) {
      const FitReport cached = cache.Fit(sheet);
      ExpectSameReport(cached, analysis::FitSheet(sheet), std::string(c.name) + ": " + step);
      for (Moon moon : analysis::kAllMoons)
        ExpectSamePeriodogram(cache.LastPeriodogram(moon), analysis::ComputePeriodogram(sheet, moon),
                              std::string(c.name) + ": " + step + ", periodogram of " +
                                  std::string(analysis::MoonName(moon)));
      if (searched) {
        EXPECT_EQ(cache.LastRefitted(), *searched) << c.name << ": " << step;
      }
    };
    const std::vector<Moon> all(analysis::kAllMoons.begin(), analysis::kAllMoons.end());
    check("first fit", &all);
    for (const Edit& edit : Edits()) {
      history.push_back(sheet);
      edit.apply(sheet);
      check(edit.name, &edit.changes);
    }
    // Undo back through the edits: the last two are found again, older
    // ones may be searched anew; the results are the same either way.
    while (!history.empty()) {
      sheet = history.back();
      history.pop_back();
      check("undone to " + std::to_string(history.size()) + " edits", nullptr);
    }
  }
}

TEST(FitCache, UndoingAnEditFindsTheEarlierFitWithoutASearch) {
  Sheet sheet = testsheets::ShapedSheet(testsheets::RegularShape(2004, 3, 6.0, 100));
  analysis::FitCache cache;
  cache.Fit(sheet);
  const Sheet before = sheet;
  sheet.rows[NumberRow(sheet, Moon::Ganymede, 12)].moons[2].diameters -= 0.02;
  cache.Fit(sheet);
  EXPECT_EQ(cache.LastRefitted(), std::vector<Moon>{Moon::Ganymede});
  ExpectSameReport(cache.Fit(before), analysis::FitSheet(before), "undone");
  EXPECT_TRUE(cache.LastRefitted().empty());
}

TEST(FitCache, ABigSheetFittedInThreadsGivesTheUncachedResults) {
  // Enough rows for the rows' geometry to be computed in threads, then a
  // second run of rows added after them (only those computed anew).
  testsheets::SheetShape shape = testsheets::RegularShape(2009, 5, 3.0, 2600);
  shape.noiseDiameters = 0.02;
  shape.seed = 5;
  Sheet sheet = testsheets::ShapedSheet(shape);
  analysis::FitCache cache;
  ExpectSameReport(cache.Fit(sheet), analysis::FitSheet(sheet), "2,600 rows");
  testsheets::SheetShape later = testsheets::RegularShape(2010, 6, 3.0, 2100);
  later.seed = 6;
  for (analysis::Reading row : testsheets::ShapedSheet(later).rows) sheet.rows.push_back(row);
  Renumber(sheet);
  ExpectSameReport(cache.Fit(sheet), analysis::FitSheet(sheet), "2,100 rows added");
  for (Moon moon : analysis::kAllMoons)
    ExpectSamePeriodogram(cache.LastPeriodogram(moon), analysis::ComputePeriodogram(sheet, moon), "added");
}

TEST(FitCache, SheetsTooSmallOrTooSparseToSearchGiveTheUncachedResults) {
  // Too few readings for any moon; readings 30 days apart (no period up to
  // 40 days can be searched), where the periodogram makes its own search.
  for (const auto& [name, shape] : {std::pair{"five readings", testsheets::RegularShape(2004, 3, 6.0, 5)},
                                    std::pair{"monthly", testsheets::RegularShape(2004, 3, 720.0, 12)}}) {
    const Sheet sheet = testsheets::ShapedSheet(shape);
    analysis::FitCache cache;
    ExpectSameReport(cache.Fit(sheet), analysis::FitSheet(sheet), name);
    for (Moon moon : analysis::kAllMoons)
      ExpectSamePeriodogram(cache.LastPeriodogram(moon), analysis::ComputePeriodogram(sheet, moon), name);
  }
}

}  // namespace
