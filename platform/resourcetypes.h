// The forms in which the program's resources are written: menus, dialog
// templates, the icon and the cursor. The program's own resources are data
// of these types (resources/); the platform looks them up by name or number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

// One item of a menu: a command, a separator or a popup with items of its own.
struct MenuItemTemplate {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;                 // command id (commands only)
  std::string text;           // item text; '&' marks the accelerator letter
  bool grayed = false;        // initially grayed
  bool rightJustified = false;  // placed at the right end of the menu bar
  std::vector<MenuItemTemplate> items;  // popup items
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItemTemplate> items;  // the bar, in bar order
};

// Control kinds a dialog template can hold.
enum class ControlKind { Edit, CheckBox, PushButton, DefPushButton, Static, Icon };

// Style flags of a dialog control.
enum ControlStyle : std::uint32_t {
  kCsTabStop = 1u << 0,      // reachable with Tab
  kCsGroup = 1u << 1,        // starts a group
  kCsBorder = 1u << 2,       // edit field with a border
  kCsAutoHScroll = 1u << 3,  // edit text scrolls horizontally; without it the
                             // visible width also bounds what can be typed
  kCsPassword = 1u << 4,     // edit field masks what is typed
  kCsAlignLeft = 0,          // text alignment (edits and static texts)
  kCsAlignCenter = 1u << 5,
  kCsAlignRight = 1u << 6,
};

// One control of a dialog, in dialog units relative to the dialog's client area.
struct DialogControlTemplate {
  ControlKind kind = ControlKind::Static;
  int id = -1;           // -1 for controls without an id
  std::string text;      // caption, label text, or the icon's resource name
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;  // ControlStyle flags
};

// A dialog: caption, place and size in dialog units, and its controls in
// template order, which is also the tab order.
struct DialogTemplate {
  std::string name;
  std::string caption;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;  // window style bits
  std::vector<DialogControlTemplate> controls;
};

// A monochrome cursor: rows of '.' (transparent), '#' (white) and 'o' (black),
// each row as wide as the cursor.
struct CursorTemplate {
  int id = 0;
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::string_view> rows;
};

// An icon in 16 colours: rows of hexadecimal digits, each naming one colour of
// the standard 16-colour display palette (0 black ... F white).
struct IconTemplate {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::string_view> rows;
};

// Everything a program brings along as resources.
struct ResourceSet {
  std::vector<MenuTemplate> menus;
  std::vector<DialogTemplate> dialogs;
  std::vector<CursorTemplate> cursors;
  std::vector<IconTemplate> icons;
};

// Installs the program's resources; the platform looks everything up here.
void UseResources(const ResourceSet& resources);

const MenuTemplate* FindMenu(std::string_view name);
const DialogTemplate* FindDialog(std::string_view name);
const CursorTemplate* FindCursor(int id);
const IconTemplate* FindIcon(std::string_view name);

// The RGB values of the standard 16-colour display palette, by index 0 to 15.
Rgb StandardColor16(int index);

}  // namespace platform
