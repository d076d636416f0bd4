/*
 * Builds the main window's menu as a tree of items, with the Help entries nested inside their
 * popup. Commands are tied to the program by their ids; the popup and the separators choose
 * nothing themselves and carry 0.
 */
#include "resources/programresources.h"

#include "resources/commandids.h"

namespace resources {

// MAIN_MENU: Log In, Start and Quit on the bar, Help at its right end.
platform::MenuTemplate MainMenu() {
  using Item = platform::MenuItemTemplate;
  using Kind = Item::Kind;
  // Start is the one item with the first flag set: it begins disabled, and MainWindow::CmLogIn
  // enables it through kCmStart while disabling kCmLogIn. The second flag is set for Help alone.
  return {
      "MAIN_MENU",
      {
          Item{Kind::Command, kCmLogIn, "&Log In... ", false, false, {}},
          Item{Kind::Command, kCmStart, "&Start", true, false, {}},
          Item{Kind::Command, kCmQuit, "&Quit", false, false, {}},
          Item{Kind::Popup,
               0,
               "&Help",
               false,
               true,
               {
                   Item{Kind::Command, kCmHelpOnHelp, "On &Help", false, false, {}},
                   Item{Kind::Separator, 0, "", false, false, {}},
                   Item{Kind::Command, kCmHelpGettingStarted, "Getting &Started", false, false, {}},
                   Item{Kind::Command, kCmHelpTakingData, "Taking &Data", false, false, {}},
                   Item{Kind::Separator, 0, "", false, false, {}},
                   Item{Kind::Command, kCmHelpUser, "&User", false, false, {}},
                   Item{Kind::Separator, 0, "", false, false, {}},
                   Item{Kind::Command, kCmAbout, "&About This Exercise", false, false, {}},
               }},
      },
  };
}

}  // namespace resources
