// The moon label: which moon the label box names for a pointer position,
// and when the box is blanked.
#include <gtest/gtest.h>

#include "tests/telescope/viewfixture.h"

using telescope::ViewState;

namespace telescopetest {
namespace {

class LabelTest : public ViewTest {
 protected:
  void Open(const ephemeris::ObsDateTime& start) {
    StartProgram();
    MainState().options.IncludeClouds = 0;
    ConfirmStart(start);
  }
  ::testing::AssertionResult LabelShows(const std::string& label) {
    if (label.empty()) return BoxIsBlank(kLabelBox);
    return BoxShows(kLabelBox, {{440, 350, label}});
  }
};

// 1992 December 16, 0 h UT at 100X: Io (277, 166), Europa (385, 167),
// Ganymede (323, 171), Callisto (382, 175).
struct HitCase {
  int x, y;
  const char* label;
};
constexpr HitCase kDecember16Hits[] = {
    {277, 166, " I. Io "},       {278, 167, " I. Io "},      {276, 165, " I. Io "},
    {279, 166, ""},              {277, 168, ""},             {275, 166, ""},
    {385, 167, " II. Europa "},  {386, 166, " II. Europa "}, {323, 171, " III. Ganymede "},
    {322, 172, " III. Ganymede "}, {382, 175, " IV. Callisto "}, {383, 176, " IV. Callisto "},
    {384, 177, ""},              {311, 164, ""},
};

TEST_F(LabelTest, NamesAMoonOnlyWithinOnePixelOfItsPoint) {
  Open(Instant(1992, 12, 16));
  for (const HitCase& c : kDecember16Hits) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Tap(c.x, c.y);
    EXPECT_EQ(View().Shown().label, c.label);
    EXPECT_TRUE(LabelShows(c.label));
    // Off every dot: the label goes.
    Tap(50, 50);
    EXPECT_TRUE(View().Shown().label.empty());
    EXPECT_TRUE(LabelShows(""));
  }
}

TEST_F(LabelTest, OverlappingDotsNameTheLowerNumberedMoon) {
  // 1993 June 18, 9 h UT at 100X: Io at (356, 166), Europa at (357, 167).
  Open(Instant(1993, 6, 18, 9));
  const ephemeris::MoonScreenPoints& p = View().MoonPoints();
  ASSERT_EQ(p[0].x, 356);
  ASSERT_EQ(p[0].y, 166);
  ASSERT_EQ(p[1].x, 357);
  ASSERT_EQ(p[1].y, 167);
  for (platform::Point both : {platform::Point{356, 166}, {357, 167}, {357, 166}, {356, 167}}) {
    Tap(both.x, both.y);
    EXPECT_EQ(View().Shown().label, " I. Io ") << both.x << "," << both.y;
    Tap(50, 50);
  }
  Tap(358, 168);  // on Europa's dot only
  EXPECT_EQ(View().Shown().label, " II. Europa ");
}

TEST_F(LabelTest, MovingFromOneDotStraightOntoAnotherBlanksTheBoxBetween) {
  Open(Instant(1992, 12, 16));
  Press(277, 166);
  EXPECT_EQ(View().Shown().label, " I. Io ");
  Move(385, 167);
  EXPECT_EQ(View().Shown().label, " II. Europa ");
  EXPECT_TRUE(LabelShows(" II. Europa "));
  // Back to Io's shorter label: nothing of Europa's is left behind it.
  Move(277, 166);
  EXPECT_EQ(View().Shown().label, " I. Io ");
  EXPECT_TRUE(LabelShows(" I. Io "));
  // Staying on the dot keeps the label; leaving it takes it away.
  Move(278, 165);
  EXPECT_TRUE(LabelShows(" I. Io "));
  Move(290, 166);
  EXPECT_TRUE(LabelShows(""));
  Release(290, 166);
}

TEST_F(LabelTest, HiddenMoonIsNamedAtTheOrigin) {
  // 1993 January 2, 0 h UT: Io behind Jupiter, its point (0, 0).
  Open(Instant(1993, 1, 2));
  ASSERT_EQ(View().MoonPoints()[0].x, 0);
  Tap(1, 1);
  EXPECT_EQ(View().Shown().label, " I. Io ");
  EXPECT_TRUE(LabelShows(" I. Io "));
  Tap(2, 1);
  EXPECT_TRUE(View().Shown().label.empty());
}

TEST_F(LabelTest, AfterARedrawTheSameMoonIsNamedAgain) {
  Open(Instant(1992, 12, 16, 0, 0, 0.0f, 0.0f));
  Tap(277, 166);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  Next();  // same instant, fresh picture
  EXPECT_TRUE(LabelShows(""));
  EXPECT_EQ(View().IdentifiedMoon(), 0);
  Tap(277, 166);
  EXPECT_EQ(View().Shown().label, " I. Io ");
  EXPECT_TRUE(LabelShows(" I. Io "));
}

TEST_F(LabelTest, WhileCloudedTheMoonsAreNamedWhereTheirDotsWouldBe) {
  Open(Instant(1992, 12, 16, 0, 0, 0.0f, 0.0f));
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  Tap(277, 166);  // Io, named before the clouds
  ASSERT_EQ(View().Shown().label, " I. Io ");
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  EXPECT_TRUE(LabelShows(""));
  // The clouds keep the label state: the moon named last stays unnamed.
  EXPECT_EQ(View().IdentifiedMoon(), 1);
  Tap(277, 166);
  EXPECT_TRUE(View().Shown().label.empty());
  EXPECT_TRUE(LabelShows(""));
  // Other moons are named at their hidden dots.
  Tap(385, 167);
  EXPECT_EQ(View().Shown().label, " II. Europa ");
  EXPECT_TRUE(LabelShows(" II. Europa "));
  Tap(277, 166);
  EXPECT_EQ(View().Shown().label, " I. Io ");
}

}  // namespace
}  // namespace telescopetest
