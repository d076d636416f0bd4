/*
 * Carries text between edit controls and C strings, taking a null text as empty.
 */
#include "platform/itemtext.h"

#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/utf8text.h"

namespace platform {

void SetItemText(platform::Dialog& dialog, int id, const char* text, std::int16_t limit) {
  dialog.SetItemText(id, text ? text : "");
  dialog.LimitItemText(id, limit);
}

void GetItemText(const platform::Dialog& dialog, int id, char* buffer, std::uint16_t size) {
  // For 0 the size - 1u below would wrap round to a huge count.
  if (size == 0) return;
  const std::string text = dialog.ItemText(id);
  // As many bytes as fit, never part of a character.
  const std::size_t count = FittingLength(text, size - 1u);
  std::memcpy(buffer, text.data(), count);
  // With size 8 and a longer ASCII text, count is 7 and the zero lands in buffer[7].
  buffer[count] = '\0';
}

}  // namespace platform
