// The exercise's options: one fixed-layout record, the same bytes in memory
// and in the options file jupopts.ini.
#pragma once

#include <cstddef>
#include <cstdint>

// Generated at configure time from the TALDRIS_DEFAULT_PASSWORD build setting:
// defines kDefaultPasswordChars, the password's characters and a final zero.
#include "options/defaultpassword.h"

namespace options {

// Sizes of the record's fields, in bytes (each text field's size includes
// its terminating zero).
inline constexpr std::size_t kVersionSize = 13;
inline constexpr std::size_t kDirectoryPathSize = 81;
inline constexpr std::size_t kFileNameSize = 13;  // a bare 8.3 name and its zero
inline constexpr std::size_t kTableNumberSize = 5;
inline constexpr std::size_t kPasswordCodeSize = 16;
inline constexpr std::size_t kMaxPasswordLength = 16;
inline constexpr std::size_t kOptionsRecordSize = 368;

// The exercise's options. Every text field is a zero-terminated array of ANSI
// characters; the text uses at most one byte less than the field's size and
// the bytes behind its zero carry no meaning. Flags are single bytes, 0 for
// false and 1 for true. There are no alignment gaps: every member is made of
// single bytes, so the record is its file image byte for byte.
struct OptionsRecord {
  char Version[kVersionSize];              // layout version; must equal OptionsVersion
  char DirectoryPath[kDirectoryPathSize];  // folder of the bitmaps and the reminder file; empty:
                                           // current folder
  char LogoBitmap256[kFileNameSize];       // logo before login, displays with more than 16 colours
  char LogoBitmap16[kFileNameSize];        // logo before login, 16-colour displays
  char TitleBitmap256[kFileNameSize];      // title after login, more than 16 colours
  char TitleBitmap16[kFileNameSize];       // title after login, 16 colours
  char Bitmap100X256[kFileNameSize];       // field image at 100X, more than 16 colours
  char Bitmap200X256[kFileNameSize];       // field image at 200X, more than 16 colours
  char Bitmap300X256[kFileNameSize];       // field image at 300X, more than 16 colours
  char Bitmap400X256[kFileNameSize];       // field image at 400X, more than 16 colours
  char CloudsBitmap256[kFileNameSize];     // image shown while clouds hide the view, more than 16
                                           // colours
  char Bitmap100X16[kFileNameSize];        // field image at 100X, 16 colours
  char Bitmap200X16[kFileNameSize];        // field image at 200X, 16 colours
  char Bitmap300X16[kFileNameSize];        // field image at 300X, 16 colours
  char Bitmap400X16[kFileNameSize];        // field image at 400X, 16 colours
  char CloudsBitmap16[kFileNameSize];      // clouds image, 16 colours
  char OnHelpFile[kFileNameSize];          // help text of the menu item On Help
  char StartHelpFile[kFileNameSize];       // help text of the menu item Getting Started
  char DataHelpFile[kFileNameSize];        // help text of the menu item Taking Data
  char UserHelpFile[kFileNameSize];        // help text of the menu item User; empty: none
  char ReminderFile[kFileNameSize];        // text shown by the quit confirmation
  char TableNumber[kTableNumberSize];      // laboratory table number, up to 4 characters
  // Instructor password, each character stored as its bitwise complement;
  // only the first PasswordLength bytes count.
  std::uint8_t PasswordCode[kPasswordCodeSize];
  std::uint8_t PasswordLength;  // number of password characters, 0 to 16
  std::int8_t PercentCloudy;    // chance of clouds after each Next, percent, 0 to 100
  std::uint8_t IdentifyMoon;    // flag: measuring names the moon under the cursor
  std::uint8_t ShowDistance;    // flag: measuring also shows the distance from Jupiter
  std::uint8_t IncludeClouds;   // flag: clouds may hide the view after Next
  std::uint8_t AllowRestart;    // flag: Start stays available after the first start
};

// The file layout, fixed for good: any change here breaks every options file
// already written.
static_assert(sizeof(OptionsRecord) == kOptionsRecordSize);
static_assert(alignof(OptionsRecord) == 1);
static_assert(offsetof(OptionsRecord, Version) == 0);
static_assert(offsetof(OptionsRecord, DirectoryPath) == 13);
static_assert(offsetof(OptionsRecord, LogoBitmap256) == 94);
static_assert(offsetof(OptionsRecord, LogoBitmap16) == 107);
static_assert(offsetof(OptionsRecord, TitleBitmap256) == 120);
static_assert(offsetof(OptionsRecord, TitleBitmap16) == 133);
static_assert(offsetof(OptionsRecord, Bitmap100X256) == 146);
static_assert(offsetof(OptionsRecord, Bitmap200X256) == 159);
static_assert(offsetof(OptionsRecord, Bitmap300X256) == 172);
static_assert(offsetof(OptionsRecord, Bitmap400X256) == 185);
static_assert(offsetof(OptionsRecord, CloudsBitmap256) == 198);
static_assert(offsetof(OptionsRecord, Bitmap100X16) == 211);
static_assert(offsetof(OptionsRecord, Bitmap200X16) == 224);
static_assert(offsetof(OptionsRecord, Bitmap300X16) == 237);
static_assert(offsetof(OptionsRecord, Bitmap400X16) == 250);
static_assert(offsetof(OptionsRecord, CloudsBitmap16) == 263);
static_assert(offsetof(OptionsRecord, OnHelpFile) == 276);
static_assert(offsetof(OptionsRecord, StartHelpFile) == 289);
static_assert(offsetof(OptionsRecord, DataHelpFile) == 302);
static_assert(offsetof(OptionsRecord, UserHelpFile) == 315);
static_assert(offsetof(OptionsRecord, ReminderFile) == 328);
static_assert(offsetof(OptionsRecord, TableNumber) == 341);
static_assert(offsetof(OptionsRecord, PasswordCode) == 346);
static_assert(offsetof(OptionsRecord, PasswordLength) == 362);
static_assert(offsetof(OptionsRecord, PercentCloudy) == 363);
static_assert(offsetof(OptionsRecord, IdentifyMoon) == 364);
static_assert(offsetof(OptionsRecord, ShowDistance) == 365);
static_assert(offsetof(OptionsRecord, IncludeClouds) == 366);
static_assert(offsetof(OptionsRecord, AllowRestart) == 367);

// The version text this program writes and accepts.
inline constexpr char OptionsVersion[] = "0.75";
static_assert(sizeof(OptionsVersion) <= kVersionSize);

// The password a fresh options record gets (the build setting
// TALDRIS_DEFAULT_PASSWORD), zero-terminated.
inline constexpr const char* DefaultPassword = kDefaultPasswordChars;
static_assert(sizeof(kDefaultPasswordChars) - 1 <= kMaxPasswordLength,
              "TALDRIS_DEFAULT_PASSWORD must have at most 16 characters");

}  // namespace options
