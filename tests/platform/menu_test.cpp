// Menus made from templates: items, texts, states and the bar's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/platform/testresources.h"

namespace {

using namespace platform;

// Each test calls Make itself because the menu name differs from test to test. The resources
// member installs the test templates before the test body runs and is destroyed only after
// TearDown, so both menus can be found for as long as the window lives.
class MenuTest : public ::testing::Test {
 protected:
  void Make(const char* menu) {
    w = new Window(nullptr, "menu");
    w->attr.style = 0x80C40000u;
    w->attr.x = w->attr.y = 0;
    w->attr.menu = menu;
    w->SetClientSize(635, 436);
    // Every bound id appends itself to chosen, so a test can tell a command that was delivered
    // from one that was refused. The id is captured by value because the loop variable is gone by
    // the time a command arrives.
    for (int id : {1, 3, 4, 901, 902, 903, 904, 999}) {
      w->BindCommand(id, [this, id] { chosen.push_back(id); });
    }
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::ProcessEvents();
  }
  void TearDown() override {
    // w is still null if a test ends before Make has created the window. Events are processed
    // afterwards so that nothing left from this window reaches the next test.
    if (w) w->Destroy();
    test::ProcessEvents();
  }
  platformtest::ScopedTestResources resources;
  Window* w = nullptr;
  std::vector<int> chosen;
};

TEST_F(MenuTest, MainMenuItemsTextsAndInitialStates) {
  Make("MAIN_MENU");
  struct Case {
    int id;
    const char* text;
    bool enabled;
  };
  // The trailing space in "&Log In... " belongs to the expected text, since the texts are compared
  // byte for byte. Only item 3 starts out disabled.
  const Case cases[] = {
      {1, "&Log In... ", true},        {3, "&Start", false},
      {4, "&Quit", true},              {901, "On &Help", true},
      {902, "Getting &Started", true}, {903, "Taking &Data", true},
      {904, "&User", true},            {999, "&About This Exercise", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(test::MenuItemExists(*w, c.id));
    EXPECT_EQ(test::MenuItemText(*w, c.id), c.text);
    EXPECT_EQ(w->IsMenuItemEnabled(c.id), c.enabled);
  }
  EXPECT_FALSE(test::MenuItemExists(*w, 2));
  EXPECT_EQ(test::MenuBarTexts(*w),
            (std::vector<std::string>{"&Log In... ", "&Start", "&Quit", "&Help"}));
}

TEST_F(MenuTest, RightJustifiedPopupSitsAtTheBarsRightEndWhereverItIsListed) {
  Make("TEST_MENU");
  // Listed before Quit in the template, shown after it at the right end.
  EXPECT_EQ(test::MenuBarTexts(*w),
            (std::vector<std::string>{"&Log In... ", "&Start", "&Quit", "&Help"}));
  // The rectangles follow the shown order, not the template's, so index 2 is Quit and index 3 is
  // Help.
  const std::vector<Rect> rects = test::MenuBarItemRects(*w);
  ASSERT_EQ(rects.size(), 4u);
  const int barWidth = test::MenuBarWidth(*w);
  // The bar spans the whole client width that Make set.
  EXPECT_EQ(barWidth, 635);
  // The left items run from the left edge one after the other.
  EXPECT_LT(rects[0].left, 10);
  EXPECT_LE(rects[0].right, rects[1].left);
  EXPECT_LE(rects[1].right, rects[2].left);
  // Help ends near the bar's right edge, far right of Quit.
  EXPECT_GT(rects[3].left, barWidth / 2);
  // With a bar of 635 pixels, Help must start beyond 317 and end between 623 and 635.
  EXPECT_GE(rects[3].right, barWidth - 12);
  EXPECT_LE(rects[3].right, barWidth);
}

TEST_F(MenuTest, EnableAndGrayByIdAndChooseRefusesGrayedItems) {
  Make("MAIN_MENU");
  EXPECT_FALSE(test::ChooseMenu(*w, 3));
  EXPECT_TRUE(chosen.empty());
  w->EnableMenuItem(3, true);
  w->EnableMenuItem(1, false);
  w->DrawMenuBar();
  EXPECT_TRUE(w->IsMenuItemEnabled(3));
  EXPECT_FALSE(w->IsMenuItemEnabled(1));
  EXPECT_TRUE(test::ChooseMenu(*w, 3));
  EXPECT_FALSE(test::ChooseMenu(*w, 1));
  EXPECT_TRUE(test::ChooseMenu(*w, 999));  // an item of the popup
  EXPECT_FALSE(test::ChooseMenu(*w, 12345));
  // Of the five choices tried, only the two that returned true reached a handler; the refused ones
  // left no trace here.
  EXPECT_EQ(chosen, (std::vector<int>{3, 999}));
  // Enabling a missing item changes nothing and reports it disabled.
  w->EnableMenuItem(12345, true);
  EXPECT_FALSE(w->IsMenuItemEnabled(12345));
}

// The menu matters here: 902 is enabled in MAIN_MENU but grayed in TEST_MENU. Its neighbour 901 in
// the same popup still works, so graying applies to the single item and not to the popup.
TEST_F(MenuTest, GrayedPopupItemIsRefused) {
  Make("TEST_MENU");
  EXPECT_FALSE(w->IsMenuItemEnabled(902));
  EXPECT_FALSE(test::ChooseMenu(*w, 902));
  EXPECT_TRUE(test::ChooseMenu(*w, 901));
  EXPECT_EQ(chosen, (std::vector<int>{901}));
}

TEST_F(MenuTest, WindowWithoutMenuHasNoItems) {
  Make("");
  EXPECT_TRUE(test::MenuBarTexts(*w).empty());
  EXPECT_FALSE(test::MenuItemExists(*w, 1));
  // Make has bound a handler for id 1, so the refusal comes from the missing item and not from a
  // missing handler.
  EXPECT_FALSE(test::ChooseMenu(*w, 1));
}

}  // namespace
