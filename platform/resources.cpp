#include <QBitmap>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "platform/resourcesqt.h"
#include "platform/resourcetypes.h"

namespace platform {
namespace {

const ResourceSet*& Installed() {
  static const ResourceSet* resources = nullptr;
  return resources;
}

// The standard 16 colours of the display, in palette order.
constexpr Rgb kStandard16[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

void UseResources(const ResourceSet& resources) { Installed() = &resources; }

const MenuTemplate* FindMenu(std::string_view name) {
  if (!Installed()) return nullptr;
  for (const MenuTemplate& menu : Installed()->menus) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
}

const DialogTemplate* FindDialog(std::string_view name) {
  if (!Installed()) return nullptr;
  for (const DialogTemplate& dialog : Installed()->dialogs) {
    if (dialog.name == name) return &dialog;
  }
  return nullptr;
}

const CursorTemplate* FindCursor(int id) {
  if (!Installed()) return nullptr;
  for (const CursorTemplate& cursor : Installed()->cursors) {
    if (cursor.id == id) return &cursor;
  }
  return nullptr;
}

const IconTemplate* FindIcon(std::string_view name) {
  if (!Installed()) return nullptr;
  for (const IconTemplate& icon : Installed()->icons) {
    if (icon.name == name) return &icon;
  }
  return nullptr;
}

Rgb StandardColor16(int index) { return kStandard16[index & 15]; }

namespace detail {

QImage IconImage(const IconTemplate& icon) {
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    const std::string_view row = y < static_cast<int>(icon.rows.size()) ? icon.rows[static_cast<std::size_t>(y)] : "";
    for (int x = 0; x < icon.width; ++x) {
      const char c = x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : '.';
      if (c == '.') {
        image.setPixel(x, y, qRgba(0, 0, 0, 0));
      } else {
        const Rgb color = StandardColor16(HexDigit(c));
        image.setPixel(x, y, qRgb(color.red, color.green, color.blue));
      }
    }
  }
  return image;
}

QIcon IconFor(std::string_view name) {
  const IconTemplate* icon = FindIcon(name);
  if (!icon) return {};
  QIcon result;
  const QPixmap pixmap = QPixmap::fromImage(IconImage(*icon));
  result.addPixmap(pixmap);
  result.addPixmap(pixmap.scaled(pixmap.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  return result;
}

QCursor CursorFor(const CursorTemplate& cursor, int scale) {
  // A cursor bitmap bit of 1 with its mask bit of 1 is black, 0 with 1 white;
  // a mask bit of 0 is transparent.
  // Qt reads a bitmap by colour (black is a set bit), so each image carries
  // its colour table: index 0 white, index 1 black. Without one, Qt would
  // read every bit inverted.
  // Qt shows a bitmap cursor one bitmap pixel per device pixel, so it is
  // drawn here at the device ratio to be as large as everything else.
  const int k = std::max(scale, 1);
  const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
  QImage bits(k * cursor.width, k * cursor.height, QImage::Format_MonoLSB);
  QImage mask(k * cursor.width, k * cursor.height, QImage::Format_MonoLSB);
  bits.setColorTable(table);
  mask.setColorTable(table);
  bits.fill(0);
  mask.fill(0);
  const auto setBlock = [k](QImage& image, int x, int y) {
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) image.setPixel(k * x + i, k * y + j, 1);
    }
  };
  for (int y = 0; y < cursor.height && y < static_cast<int>(cursor.rows.size()); ++y) {
    const std::string_view row = cursor.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < cursor.width && x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == '#') {
        setBlock(mask, x, y);
      } else if (row[static_cast<std::size_t>(x)] == 'o') {
        setBlock(mask, x, y);
        setBlock(bits, x, y);
      }
    }
  }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), k * cursor.hotX,
                 k * cursor.hotY);
}

}  // namespace detail
}  // namespace platform
