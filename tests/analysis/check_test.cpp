// The check against the sky: the sky's values from the view's computation
// and the suspect each kind of slip gets.
#include "analysis/check.h"

#include <gtest/gtest.h>

#include "tests/analysis/answerkey.h"

namespace analysis {
namespace {

Reading Row(int line, const Instant& instant, std::array<MoonCell, 4> moons) {
  Reading row;
  row.line = line;
  row.instant = instant;
  row.moons = moons;
  return row;
}

MoonCell Number(double d) { return {MoonCell::Kind::Number, d}; }
const MoonCell kHidden{MoonCell::Kind::Hidden, 0.0};

TEST(SkyValue, PublishedPlacesOfTheMoons) {
  // 1992 December 16, 0 h UT: x = -3.45, 7.44, 1.24, 7.09 Jupiter radii.
  const Instant december16{1992, 12, 16, 0, 0, 0.0};
  const double x[] = {-3.45, 7.44, 1.24, 7.09};
  for (Moon moon : kAllMoons) {
    const MoonCell sky = SkyValue(december16, moon);
    ASSERT_EQ(sky.kind, MoonCell::Kind::Number);
    EXPECT_NEAR(sky.diameters, x[MoonIndex(moon)] / 2, 0.0026) << MoonName(moon);
  }
  // 1993 January 2, 0 h: Io behind the disc.
  EXPECT_EQ(SkyValue(Instant{1993, 1, 2, 0, 0, 0.0}, Moon::Io).kind, MoonCell::Kind::Hidden);
}

TEST(CheckSheet, EachKindOfSlipGetsItsSuspect) {
  const Instant december16{1992, 12, 16, 0, 0, 0.0};  // Io -1.72, Europa 3.72, Ganymede 0.62, Callisto 3.54
  const Instant january2{1993, 1, 2, 0, 0, 0.0};      // Io hidden
  Sheet sheet;
  sheet.rows.push_back(Row(5, december16, {Number(-1.75), Number(3.54), Number(0.62), Number(3.72)}));
  sheet.rows.push_back(Row(6, january2, {Number(-0.15), MoonCell{}, kHidden, Number(-10.0)}));
  const std::vector<CheckEntry> entries = CheckSheet(sheet);
  ASSERT_EQ(entries.size(), 7u);
  struct Expected {
    int line;
    Moon moon;
    std::optional<std::string> suspect;
  };
  const Expected expected[] = {
      {5, Moon::Io, std::nullopt},          // 0.03 off: fine
      {5, Moon::Europa, "Callisto"},        // Callisto's place: the two swapped
      {5, Moon::Ganymede, std::nullopt},
      {5, Moon::Callisto, "Europa"},
      {6, Moon::Io, "hidden"},              // a number where Io was behind the disc
      {6, Moon::Ganymede, "visible"},       // hidden read where Ganymede showed
      {6, Moon::Callisto, "misread"},       // no moon stood there
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].line, expected[i].line) << i;
    EXPECT_EQ(entries[i].moon, expected[i].moon) << i;
    EXPECT_EQ(entries[i].suspect, expected[i].suspect) << i;
  }
  ASSERT_TRUE(entries[0].difference);
  EXPECT_NEAR(*entries[0].difference, -1.75 - entries[0].sky.diameters, 1e-12);
  EXPECT_FALSE(entries[4].difference);
  EXPECT_EQ(entries[4].sky.kind, MoonCell::Kind::Hidden);
}

TEST(CheckSheet, TheViewsOwnReadingsAreNeverSuspect) {
  for (int magnification = 0; magnification < 4; ++magnification) {
    const Sheet sheet = testsheets::ViewSheet(2019, 6, 1, 5.0, 300, magnification);
    for (const CheckEntry& entry : CheckSheet(sheet))
      EXPECT_FALSE(entry.suspect) << entry.line << " " << MoonName(entry.moon) << " " << *entry.suspect;
  }
}

}  // namespace
}  // namespace analysis
