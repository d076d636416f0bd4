#include "options/startobsdialog.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/numtext.h"
#include "platform/constants.h"
#include "platform/itemtext.h"
#include "platform/messagebox.h"
#include "resources/controlids.h"

namespace options {

using namespace resources;

namespace {

// Typing limits, in characters.
constexpr std::int16_t kYearLimit = 4;
constexpr std::int16_t kTwoDigitLimit = 2;
constexpr std::int16_t kRealLimit = 5;
// Decimals shown for the second and the interval.
constexpr std::uint8_t kRealDecimals = 2;
// Buffer size for reading a field back (up to 79 characters).
constexpr std::uint16_t kReadSize = 80;
// Caption of the box that refuses a value, as for the other dialogs' checks.
constexpr const char* kRefusalCaption = "Invalid Input";

bool FitsAFloat(long double value) {
  return std::fabs(value) <= static_cast<long double>(std::numeric_limits<float>::max());
}

std::string ControlText(const platform::Dialog& dialog, int id) {
  char buffer[kReadSize];
  platform::GetItemText(dialog, id, buffer, kReadSize);
  return buffer;
}

// The low 8 bits of the field's integer value, as a signed byte.
std::int8_t ByteValue(const platform::Dialog& dialog, int id) {
  return static_cast<std::int8_t>(
      static_cast<std::uint8_t>(numtext::IntegerValue(ControlText(dialog, id))));
}

// A text's real value as a 32-bit float. A value beyond the float range
// reads as 0, as an overflowing text does.
float FloatValue(const std::string& text) {
  const long double value = numtext::RealValue(text);
  if (!FitsAFloat(value)) return 0.0f;
  return static_cast<float>(value);
}

float FloatValue(const platform::Dialog& dialog, int id) { return FloatValue(ControlText(dialog, id)); }

// Whether the text has the form of a real number. RealValue reads 0 for a
// malformed text and for a true zero alike; with each zero digit read as a
// one, a well-formed text has a value other than 0 and a malformed one still
// reads as 0.
bool ReadsAsANumber(std::string text) {
  if (numtext::RealValue(text) != 0.0L) return true;
  for (char& c : text) {
    if (c == '0') c = '1';
  }
  return numtext::RealValue(text) != 0.0L;
}

// The message that refuses the converted instant, checked field by field in
// the order 301 to 307, or empty when the calendar has the instant.
std::string Refusal(const ephemeris::ObsDateTime& t, const std::string& intervalText) {
  if (t.year < ephemeris::kFirstYear || t.year > ephemeris::kLastYear) {
    return "Year Must be in Range -4000..8000";
  }
  if (t.month < 1 || t.month > 12) return "Month Must be in Range 1..12";
  if (t.year == ephemeris::kReformYear && t.month == ephemeris::kReformMonth) {
    if (t.day < 1 || t.day > 31 || ephemeris::IsReformGapDay(t)) return "Day Must be 1..4 or 15..31";
  } else {
    const int days = ephemeris::DaysInMonth(t);
    if (t.day < 1 || t.day > days) return "Day Must be in Range 1.." + std::to_string(days);
  }
  if (t.time.hour < 0 || t.time.hour > 23) return "Hour Must be in Range 0..23";
  if (t.time.minute < 0 || t.time.minute > 59) return "Minute Must be in Range 0..59";
  // Below 60 as the answer key has it: with five characters nothing between
  // 59.99 and 60 can be typed.
  if (t.time.second < 0.0f || t.time.second >= 60.0f) return "Second Must be in Range 0..59.99";
  if (!ReadsAsANumber(intervalText)) return "Interval Must be a Number of Hours";
  if (!FitsAFloat(numtext::RealValue(intervalText))) {
    return "Interval Must be Between -3.4E38 and 3.4E38 Hours";
  }
  return {};
}

}  // namespace

StartObsDialog::StartObsDialog(platform::Window* parent, ephemeris::ObsDateTime& record)
    : platform::Dialog(parent, "STARTOBS"), dateTime(&record) {}

void StartObsDialog::SetupWindow() {
  platform::Dialog::SetupWindow();
  const ephemeris::ObsDateTime& t = *dateTime;
  using numtext::IntegerText;
  using numtext::RealText;
  platform::SetItemText(*this, kIdStartYear, IntegerText(t.year).c_str(), kYearLimit);
  platform::SetItemText(*this, kIdStartMonth, IntegerText(t.month).c_str(), kTwoDigitLimit);
  platform::SetItemText(*this, kIdStartDay, IntegerText(t.day).c_str(), kTwoDigitLimit);
  platform::SetItemText(*this, kIdStartHour, IntegerText(t.time.hour).c_str(), kTwoDigitLimit);
  platform::SetItemText(*this, kIdStartMinute, IntegerText(t.time.minute).c_str(), kTwoDigitLimit);
  platform::SetItemText(*this, kIdStartSecond, RealText(static_cast<long double>(t.time.second), kRealDecimals).c_str(),
                       kRealLimit);
  platform::SetItemText(*this, kIdStartInterval, RealText(static_cast<long double>(t.interval), kRealDecimals).c_str(),
                       kRealLimit);
}

void StartObsDialog::Ok() {
  // Convert every field leniently into a copy first: the caller's record
  // changes only when the whole instant is one the calendar has.
  ephemeris::ObsDateTime t = *dateTime;
  t.year = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(numtext::IntegerValue(ControlText(*this, kIdStartYear))));
  t.month = ByteValue(*this, kIdStartMonth);
  t.day = ByteValue(*this, kIdStartDay);
  t.time.hour = ByteValue(*this, kIdStartHour);
  t.time.minute = ByteValue(*this, kIdStartMinute);
  t.time.second = FloatValue(*this, kIdStartSecond);
  const std::string intervalText = ControlText(*this, kIdStartInterval);
  t.interval = FloatValue(intervalText);

  const std::string refusal = Refusal(t, intervalText);
  if (!refusal.empty()) {
    // The dialog stays open with what was typed, so it can be mended.
    platform::MessageBox(this, refusal, kRefusalCaption, platform::kMbOk | platform::kMbIconStop);
    return;
  }
  *dateTime = t;
  accepted = true;
  platform::Dialog::Ok();
}

}  // namespace options
