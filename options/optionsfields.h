// The text fields of the options record, once: where each lies in the
// record, the text a fresh record gets, and the Startup Parameters control
// that edits it. Loading and saving walk this table to keep every text within
// its field; SetDefaultOptions writes its defaults; the Startup Parameters
// dialog fills and reads its controls from it.
#pragma once

#include <cstddef>
#include <string_view>

#include "options/optionsrecord.h"
#include "resources/controlids.h"

namespace options {

struct OptionsTextField {
  std::size_t offset;       // of the field in OptionsRecord, in bytes
  std::size_t size;         // of the field in bytes, terminating zero included
  const char* defaultText;  // the text SetDefaultOptions writes
  int controlId;            // the STARTUP edit control that shows it; 0: none

  char* In(OptionsRecord& record) const { return reinterpret_cast<char*>(&record) + offset; }
  const char* In(const OptionsRecord& record) const {
    return reinterpret_cast<const char*>(&record) + offset;
  }
};

#define TALDRIS_TEXT_FIELD(name, text, id) \
  OptionsTextField{offsetof(OptionsRecord, name), sizeof(OptionsRecord::name), text, id}
// In the order of the record.
inline constexpr OptionsTextField kOptionsTextFields[] = {
    TALDRIS_TEXT_FIELD(Version, OptionsVersion, 0),
    TALDRIS_TEXT_FIELD(DirectoryPath, "", resources::kIdDirectoryPath),
    TALDRIS_TEXT_FIELD(LogoBitmap256, "ruxalogo.bmp", resources::kIdLogoBitmap256),
    TALDRIS_TEXT_FIELD(LogoBitmap16, "ruxalg16.bmp", resources::kIdLogoBitmap16),
    TALDRIS_TEXT_FIELD(TitleBitmap256, "juplabx.bmp", resources::kIdTitleBitmap256),
    TALDRIS_TEXT_FIELD(TitleBitmap16, "juplab16.bmp", resources::kIdTitleBitmap16),
    TALDRIS_TEXT_FIELD(Bitmap100X256, "jup100x.bmp", resources::kIdBitmap100X256),
    TALDRIS_TEXT_FIELD(Bitmap200X256, "jup200x.bmp", resources::kIdBitmap200X256),
    TALDRIS_TEXT_FIELD(Bitmap300X256, "jup300x.bmp", resources::kIdBitmap300X256),
    TALDRIS_TEXT_FIELD(Bitmap400X256, "jup400x.bmp", resources::kIdBitmap400X256),
    TALDRIS_TEXT_FIELD(CloudsBitmap256, "cloudsx.bmp", resources::kIdCloudsBitmap256),
    TALDRIS_TEXT_FIELD(Bitmap100X16, "jup10016.bmp", resources::kIdBitmap100X16),
    TALDRIS_TEXT_FIELD(Bitmap200X16, "jup20016.bmp", resources::kIdBitmap200X16),
    TALDRIS_TEXT_FIELD(Bitmap300X16, "jup30016.bmp", resources::kIdBitmap300X16),
    TALDRIS_TEXT_FIELD(Bitmap400X16, "jup40016.bmp", resources::kIdBitmap400X16),
    TALDRIS_TEXT_FIELD(CloudsBitmap16, "clouds16.bmp", resources::kIdCloudsBitmap16),
    TALDRIS_TEXT_FIELD(OnHelpFile, "RUXAHelp.hlp", 0),
    TALDRIS_TEXT_FIELD(StartHelpFile, "jupstart.hlp", resources::kIdStartHelpFile),
    TALDRIS_TEXT_FIELD(DataHelpFile, "jupdata.hlp", resources::kIdDataHelpFile),
    TALDRIS_TEXT_FIELD(UserHelpFile, "", resources::kIdUserHelpFile),
    TALDRIS_TEXT_FIELD(ReminderFile, "reminder.jup", resources::kIdReminderFile),
    TALDRIS_TEXT_FIELD(TableNumber, "", resources::kIdTableNumber),
};
#undef TALDRIS_TEXT_FIELD

// Every text field is in the table once, and every default fits its field.
constexpr bool TextFieldsCoverTheRecord() {
  std::size_t textBytes = 0;
  for (const OptionsTextField& field : kOptionsTextFields) {
    textBytes += field.size;
    if (std::string_view(field.defaultText).size() >= field.size) return false;
  }
  return textBytes == offsetof(OptionsRecord, PasswordCode);
}
static_assert(TextFieldsCoverTheRecord());

}  // namespace options
