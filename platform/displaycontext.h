// Display contexts: drawing into a window's client area.
//
// What is drawn stays until something draws over it: every window keeps a
// persistent image of its client area, which its widget shows. A display
// context draws into that image; the window shows the change at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dibbits.h"
#include "platform/palette.h"
#include "platform/types.h"

namespace platform {

class Window;

class DisplayContext {
 public:
  // A context of a window's client area, released when it is destroyed.
  explicit DisplayContext(Window& window);
  ~DisplayContext();
  DisplayContext(const DisplayContext&) = delete;
  DisplayContext& operator=(const DisplayContext&) = delete;

  // Fills a rectangle with a stock brush; right and bottom edges exclusive.
  void FillRect(const Rect& rect, StockBrush brush);
  // Sets one pixel to a colour.
  void SetPixel(int x, int y, Rgb color);
  // Draws text with its top-left corner at (x, y) in the system font, black
  // on an opaque white background.
  void TextOut(int x, int y, std::string_view text);
  // The width and height of a text in the system font.
  Size TextExtent(std::string_view text) const;
  // Asks the display for system palette entries `start` to `start + count - 1`
  // and returns the number of entries it gave.
  int SystemPaletteEntries(int start, int count) const;

  // Selects a palette (none to deselect) and realizes it.
  void SelectPalette(Palette* palette, bool background);
  int RealizePalette();
  void UnrealizePalette();
  // Draws the bits unscaled: the destination rectangle (x, y, width, height)
  // takes the source rectangle of the same size whose lower-left corner is at
  // (srcX, srcY) counted from the bitmap's lower-left corner.
  void DrawDibBits(int x, int y, int width, int height, int srcX, int srcY, const DibBits& bits);

  // Shifts the drawing origin: (x, y) is drawn at (x + dx, y + dy).
  void SetOrigin(int dx, int dy);
  Point Origin() const { return origin_; }

 private:
  Window& window_;
  Point origin_;
  Palette* palette_ = nullptr;
};

}  // namespace platform
