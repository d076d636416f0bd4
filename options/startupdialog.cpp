/*
 * Shows an options record in a dialog's controls and, at OK, reads them back straight into the
 * same record, with no working copy between. Check boxes travel as a set of small indices that two
 * free functions translate to control ids. A changed password takes a detour: it is stored only
 * after a second dialog has accepted it. Writing the file is a separate last step, reached only
 * while done is set and the user agrees.
 */
#include "options/startupdialog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "numtext/numtext.h"
#include "options/optionsfields.h"
#include "options/optionsfile.h"
#include "options/passwordconfirmdialog.h"
#include "platform/constants.h"
#include "platform/itemtext.h"
#include "platform/messagebox.h"
#include "platform/utf8text.h"
#include "resources/controlids.h"

namespace options {

using namespace resources;

namespace {

// Typing limit of the percentage; only its first three characters are read.
constexpr std::int16_t kPercentLimit = 4;
constexpr std::uint16_t kPercentReadSize = 4;

// The check boxes and the flags they show, element i for box kIdFirstBox + i.
constexpr int kIdFirstBox = kIdIdentifyMoon;
constexpr int kIdLastBox = kIdAllowRestart;
// SetupWindow and Ok both walk this table, so an entry out of step with the control ids would show
// and store a flag under another box.
constexpr std::uint8_t OptionsRecord::*kBoxFlags[] = {
    &OptionsRecord::IdentifyMoon, &OptionsRecord::ShowDistance, &OptionsRecord::IncludeClouds,
    &OptionsRecord::AllowRestart};

// At most 16 boxes a range.
int LastOfRange(int first, int last) { return std::min(last, first + 15); }

}  // namespace

// Only ticks boxes: one whose index is missing from the set keeps its present state. A range of
// 100 to 120 is cut to 100 to 115, indices 0 to 15.
void SetCheckBoxes(platform::Dialog& dialog, CheckBoxSet set, int first, int last) {
  last = LastOfRange(first, last);
  for (int i = 0; i <= last - first; ++i) {
    if (set.Contains(i)) dialog.SetItemCheck(first + i, platform::kBstChecked);
  }
}

void GetCheckBoxes(const platform::Dialog& dialog, CheckBoxSet& set, int first, int last) {
  last = LastOfRange(first, last);
  // Emptied first, so nothing the caller had in the set survives.
  set = CheckBoxSet{};
  for (int i = 0; i <= last - first; ++i) {
    if (dialog.ItemCheck(first + i) != 0) set.Add(i);
  }
}

// Only the address is kept, so the record must outlive the dialog.
StartupDialog::StartupDialog(platform::Window* parent, OptionsRecord& record)
    : platform::Dialog(parent, "STARTUP"), options(&record) {}

void StartupDialog::SetupWindow() {
  platform::Dialog::SetupWindow();
  OptionsRecord& record = *options;
  for (const OptionsTextField& field : kOptionsTextFields) {
    if (field.controlId == 0) continue;
    // One byte stays free for the terminating zero: a 13-byte file name field takes 12 characters.
    platform::SetItemText(*this, field.controlId, field.In(record),
                          static_cast<std::int16_t>(field.size - 1));
  }
  platform::SetItemText(*this, kIdPercentCloudy, numtext::IntegerText(record.PercentCloudy).c_str(),
                       kPercentLimit);

  CheckBoxSet boxes;
  for (int i = 0; i < static_cast<int>(std::size(kBoxFlags)); ++i) {
    if (record.*kBoxFlags[i]) boxes.Add(i);
  }
  SetCheckBoxes(*this, boxes, kIdFirstBox, kIdLastBox);

  // The decoded password is shown, so leaving the field alone compares equal in Ok and asks for no
  // confirmation.
  const std::string password = RetrievePassword(record.PasswordCode, record.PasswordLength);
  platform::SetItemText(*this, kIdNewPassword, password.c_str(),
                       static_cast<std::int16_t>(kMaxPasswordLength));
}

void StartupDialog::Ok() {
  OptionsRecord& record = *options;
  // Every value goes into the live record before any question is asked.
  for (const OptionsTextField& field : kOptionsTextFields) {
    // A field without a control here keeps the value the record already has.
    if (field.controlId == 0) continue;
    platform::GetItemText(*this, field.controlId, field.In(record),
                          static_cast<std::uint16_t>(field.size));
  }

  // The cloud percentage: blanks removed, an integer from 0 to 100.
  char percentText[kPercentReadSize];
  platform::GetItemText(*this, kIdPercentCloudy, percentText, kPercentReadSize);
  const std::string percent = numtext::TrimChar('A', ' ', percentText);
  const std::int32_t percentValue = numtext::IntegerValue(percent);
  // The range is tested on the 32-bit value, because narrowing first would turn 300 into 44.
  if (numtext::IsIntegerText(percent) && percentValue >= 0 && percentValue <= 100) {
    record.PercentCloudy = static_cast<std::int8_t>(percentValue);
    done = true;
  } else {
    platform::MessageBox(this, "Percent Cloudy Must be Integer in Range 0..100", "Invalid Input",
                         platform::kMbOk | platform::kMbIconStop);
  }

  CheckBoxSet boxes;
  GetCheckBoxes(*this, boxes, kIdFirstBox, kIdLastBox);
  for (int i = 0; i < static_cast<int>(std::size(kBoxFlags)); ++i) {
    record.*kBoxFlags[i] = boxes.Contains(i) ? 1 : 0;
  }

  char newPassword[kMaxPasswordLength + 1];
  platform::GetItemText(*this, kIdNewPassword, newPassword, sizeof newPassword);
  // The record still holds the former password here; it is replaced only after the confirmation
  // below.
  const std::string currentPassword = RetrievePassword(record.PasswordCode, record.PasswordLength);
  done = true;

  // The same characters are the same password, whether stored as Latin-1 on
  // an older system or typed as UTF-8.
  if (platform::TextAsUtf8(currentPassword) != platform::TextAsUtf8(newPassword)) {
    // A changed password counts only once it has been typed a second time.
    PasswordConfirmDialog confirm(this, newPassword);
    confirm.Execute();
    if (confirm.accepted) {
      // This changes the record in memory only; the file follows if the save question is answered
      // Yes.
      StorePassword(newPassword, record.PasswordCode, record.PasswordLength);
      std::string text =
          "        ** Password Change is Confirmed **\r\n"
          "You must save JUPOPTS.INI to complete the change.";
      platform::MessageBox(this, numtext::ZeroTerminated(text), "Password Confirmed",
                           platform::kMbOk | platform::kMbIconInformation);
    } else {
      // Giving up keeps the old password and goes on to the save question; a mismatch answered
      // with OK skips that question.
      done = confirm.gaveUp;
    }
  }

  if (done) {
    const int answer =
        platform::MessageBox(this, "Save New Values in JUPOPTS.INI?", "Use as Defaults?",
                             platform::kMbYesNoCancel | platform::kMbIconQuestion);
    if (answer == platform::kIdYes) {
      // No result needs checking, as a failed save ends the program.
      SaveOptions(record);
    } else if (answer == platform::kIdCancel) {
      // The values already read into the record stay there; only done is taken back.
      done = false;
    }
  }
  platform::Dialog::Ok();
}

void StartupDialog::Cancel() {
  done = true;
  EndDialog(platform::kIdCancel);
}

}  // namespace options
