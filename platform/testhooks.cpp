/*
 * Each function returns a reference to its own local static, so an assignment through it lasts for
 * later callers, and the default is in place whenever the first call comes.
 */
#include "platform/testhooks.h"

namespace platform::detail {

test::ModalDriver*& ModalDriverHook() {
  static test::ModalDriver* driver = nullptr;
  return driver;
}

std::function<void(int code)>& ExitHook() {
  static std::function<void(int code)> hook;
  return hook;
}

int& SystemPaletteEntriesHook() {
  static int entries = 20;
  return entries;
}

std::function<Size(std::string_view)>& TextExtentHook() {
  static std::function<Size(std::string_view)> extent;
  return extent;
}

int& ForcedScaleHook() {
  static int scale = 0;
  return scale;
}

int& BeepCounter() {
  static int beeps = 0;
  return beeps;
}

}  // namespace platform::detail
