// The options file jupopts.ini in the current directory, its backup
// jupopts.bak, the built-in defaults and the instructor password's coding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "options/optionsrecord.h"

namespace options {

// Reads jupopts.ini into `record`. True when the file was read and is of the
// current version; false when the record must be filled with defaults (the
// file is missing, or it was obsolete and the user let it be deleted). When
// the user refuses to delete an obsolete file the program ends with exit
// code 0. Failing to delete it ends the program after an error box.
bool LoadOptions(OptionsRecord& record);

// Fills `record` with the built-in defaults and the password DefaultPassword.
// Bytes behind each text's terminator are left as they were.
void SetDefaultOptions(OptionsRecord& record);

// Writes `record` to jupopts.ini, keeping the former file as jupopts.bak.
// jupopts.ini is replaced in one step, so a save that fails or is cut short
// leaves it as it was; a failure is shown in an error box and ends the
// program.
void SaveOptions(const OptionsRecord& record);

// Removes the new files that saves cut short (the program killed while it
// saved) left beside the options file: names SaveOptions makes for its new
// file, and only regular files of this user, last written more than an hour
// ago (another running copy's save in progress is seconds old) and holding
// no more than one record. Anything else under such a name stays; failures
// are ignored.
void RemoveLeftoverSaveFiles();

// Puts `password` (at most 16 characters; any further ones are dropped) into
// `code` as the complement of its characters, in groups of four, and its
// length into `length`. Bytes of `code` beyond the last group are untouched.
void StorePassword(std::string_view password, std::uint8_t (&code)[kPasswordCodeSize],
                   std::uint8_t& length);

// The password held in `code` and `length` (a length above 16 reads as the
// empty password).
std::string RetrievePassword(const std::uint8_t (&code)[kPasswordCodeSize], std::uint8_t length);

}  // namespace options
