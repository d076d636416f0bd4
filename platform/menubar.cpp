/*
 * Turns a menu template into Qt menus by a recursive walk: popups become nested menus, and
 * commands become actions that call the window's Command. The top-level items are first split into
 * a left and a right group, each keeping its order, and the same walk fills one bar per group.
 */
#include "platform/menubar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "platform/systemfont.h"
#include "platform/resourcetypes.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform::detail {
namespace {

void BuildMenuItems(WindowImpl& impl, QWidget* menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    switch (item.kind) {
      case MenuItemTemplate::Kind::Separator:
        // On a bar itself the cast gives null, so a separator there is left out.
        if (auto* m = qobject_cast<QMenu*>(menu)) m->addSeparator();
        break;
      case MenuItemTemplate::Kind::Command: {
        auto* action = new QAction(ToQt(item.text), menu);
        action->setEnabled(!item.grayed);
        // The action keeps the window's address and a copied id, so it doesn't depend on the
        // template, but the window must still exist when it is triggered.
        Window* window = &impl.window;
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, action, [window, id] { window->Command(id); });
        menu->addAction(action);
        // With a repeated id the later action takes the entry.
        impl.actions[id] = action;
        break;
      }
      case MenuItemTemplate::Kind::Popup: {
        auto* popup = new QMenu(ToQt(item.text), menu);
        BuildMenuItems(impl, popup, item.items);
        if (auto* bar = qobject_cast<QMenuBar*>(menu)) {
          bar->addMenu(popup);
        } else if (auto* m = qobject_cast<QMenu*>(menu)) {
          m->addMenu(popup);
        }
        break;
      }
    }
  }
}

}  // namespace

QMenuBar* BuildMenuBar(WindowImpl& impl, QWidget* frame, const MenuTemplate& menu) {
  auto* bar = new QMenuBar(frame);
  // Keeps the bar inside the frame where the desktop has a global menu bar.
  bar->setNativeMenuBar(false);
  std::vector<MenuItemTemplate> left, right;
  for (const MenuItemTemplate& item : menu.items) {
    (item.rightJustified ? right : left).push_back(item);
  }
  BuildMenuItems(impl, bar, left);
  if (!right.empty()) {
    auto* corner = new QMenuBar(bar);
    corner->setNativeMenuBar(false);
    BuildMenuItems(impl, corner, right);
    bar->setCornerWidget(corner, Qt::TopRightCorner);
  }
  return bar;
}

}  // namespace platform::detail
