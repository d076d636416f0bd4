#include "options/startobsdialog.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/numtext.h"
#include "platform/itemtext.h"
#include "resources/controlids.h"

namespace {

// Typing limits, in characters.
constexpr std::int16_t kYearLimit = 4;
constexpr std::int16_t kTwoDigitLimit = 2;
constexpr std::int16_t kRealLimit = 5;
// Decimals shown for the second and the interval.
constexpr std::uint8_t kRealDecimals = 2;
// Buffer size for reading a field back (up to 79 characters).
constexpr std::uint16_t kReadSize = 80;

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

// The field's real value as a 32-bit float. A value beyond the float range
// reads as 0, as an overflowing text does.
float FloatValue(const platform::Dialog& dialog, int id) {
  const long double value = numtext::RealValue(ControlText(dialog, id));
  if (std::fabs(value) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(value);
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
  platform::SetItemText(*this, kIdStartSecond, RealText(t.time.second, kRealDecimals).c_str(),
                       kRealLimit);
  platform::SetItemText(*this, kIdStartInterval, RealText(t.interval, kRealDecimals).c_str(),
                       kRealLimit);
}

void StartObsDialog::Ok() {
  // Each value goes into the record as soon as it is converted; no value is
  // checked against the ranges on the labels.
  ephemeris::ObsDateTime& t = *dateTime;
  t.year = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(numtext::IntegerValue(ControlText(*this, kIdStartYear))));
  t.month = ByteValue(*this, kIdStartMonth);
  t.day = ByteValue(*this, kIdStartDay);
  t.time.hour = ByteValue(*this, kIdStartHour);
  t.time.minute = ByteValue(*this, kIdStartMinute);
  t.time.second = FloatValue(*this, kIdStartSecond);
  t.interval = FloatValue(*this, kIdStartInterval);
  accepted = true;
  platform::Dialog::Ok();
}
