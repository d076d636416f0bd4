// Plain value types shared by the platform layer and its callers.
#pragma once

#include <cstdint>

namespace platform {

// A point in client pixels, x to the right and y downward.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A width and height in pixels.
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle (left, top, right, bottom); right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour as red, green and blue, 0 to 255 each.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The stock brushes a rectangle can be filled with.
enum class StockBrush { White, LightGray, Black };

// A window message: its number and its two parameters. Mouse messages carry
// the client position in lParam, x in the low 16 bits and y in the high 16
// bits, each a signed 16-bit value.
struct Message {
  std::uint32_t number = 0;
  std::uint32_t wParam = 0;
  std::int32_t lParam = 0;
};

// The x and y of a mouse message's position, sign-extended from 16 bits.
inline int MessageX(const Message& m) { return static_cast<std::int16_t>(m.lParam & 0xFFFF); }
inline int MessageY(const Message& m) {
  return static_cast<std::int16_t>((static_cast<std::uint32_t>(m.lParam) >> 16) & 0xFFFF);
}
inline std::int32_t MakeLParam(int low, int high) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                                   static_cast<std::uint32_t>(low & 0xFFFF));
}

}  // namespace platform
