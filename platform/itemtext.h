// Text of a dialog's edit controls: putting a text in with its typing limit,
// and reading it out into a fixed-size, zero-terminated buffer.
#pragma once

#include <cstdint>

namespace platform {

class Dialog;

// Sets the text of control `id` of the running dialog, then limits how many
// bytes the user may type there to `limit` (0: the platform's largest
// limit). The text itself is shown whole even when it is longer.
void SetItemText(platform::Dialog& dialog, int id, const char* text, std::int16_t limit);

// Copies the text of control `id` into `buffer`: at most size - 1 bytes,
// never part of a character, and a terminating zero. A size of 0 leaves the
// buffer untouched.
void GetItemText(const platform::Dialog& dialog, int id, char* buffer, std::uint16_t size);

}  // namespace platform
