// libFuzzer target: the numeric text conversions on any text and any value.
// Besides "no crash", each input checks the promises the conversions make:
//   - TrimChar removes exactly what its mode names, and nothing else;
//   - IsIntegerText(t) for a non-empty t means IntegerValue(t) is the value
//     its digits spell, so IntegerText gives t back without a plus sign and
//     leading zeros; IntegerValue(IntegerText(n)) == n;
//   - IntegerValue and RealValue read a text only as a whole: a text they do
//     not accept reads as 0;
//   - RealText(x, d) has no padding, exactly d decimals (d <= 18), and reads
//     back through RealValue within half a unit of its last decimal plus the
//     18-significant-digit rounding; with 255 decimals no trailing zero or
//     point is left;
//   - SexagesimalText has its fixed shape, and the parts it shows add up to
//     |x| within the rounding of the seconds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "numtext/numtext.h"

namespace {

using namespace numtext;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "numtext property broken: %s\n", what);
  std::abort();
}
#define CHECK(cond)            \
  do {                         \
    if (!(cond)) Fail(#cond);  \
  } while (0)

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The input split into pieces: the fuzzer's bytes are consumed front to back.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <class T>
  T Value() {
    T v{};
    unsigned char bytes[sizeof(T)] = {};
    for (auto& b : bytes) b = Byte();
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }
  // A text of up to `max` characters, its length from the next byte.
  std::string Text(std::size_t max) {
    std::size_t n = std::min<std::size_t>(Byte(), max);
    std::string s;
    while (n-- > 0 && pos_ < size_) s.push_back(static_cast<char>(data_[pos_++]));
    return s;
  }
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void CheckTrimChar(char mode, char ch, const std::string& t) {
  const std::string r = TrimChar(mode, ch, t);
  const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(mode)));
  std::size_t lead = 0;
  while (lead < t.size() && t[lead] == ch) ++lead;
  std::size_t trail = 0;
  while (trail < t.size() - lead && t[t.size() - 1 - trail] == ch) ++trail;
  switch (m) {
    case 'L': CHECK(r == t.substr(lead)); break;
    case 'R': CHECK(r == t.substr(0, t.size() - (lead == t.size() ? t.size() : trail))); break;
    case 'B': CHECK(r == t.substr(lead, t.size() - lead - trail)); break;
    case 'A': {
      std::string expected;
      for (char c : t)
        if (c != ch) expected.push_back(c);
      CHECK(r == expected);
      break;
    }
    default: CHECK(r == t);
  }
}

// The value a text of an optional sign and decimal digits spells, when it
// fits in 64 bits.
bool SpelledValue(const std::string& t, std::int64_t& value) {
  std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (!IsDigit(t[i])) return false;
    if (v > 1'000'000'000'000LL) return false;
    v = v * 10 + (t[i] - '0');
  }
  value = t[0] == '-' ? -v : v;
  return true;
}

void CheckIntegers(const std::string& t, std::int32_t n) {
  const std::int32_t value = IntegerValue(t);
  const bool isInteger = IsIntegerText(t);
  if (t.empty()) {
    CHECK(value == 0 && isInteger);
  } else {
    std::int64_t spelled = 0;
    const bool spells = SpelledValue(t, spelled);
    // An integer text is exactly a signed run of digits within +-2^31-1.
    CHECK(isInteger == (spells && spelled >= -2147483647LL && spelled <= 2147483647LL));
    if (isInteger) {
      CHECK(value == spelled);
      // Back to text: no plus sign, no leading zeros, "-0" is "0".
      std::string digits = t[0] == '+' || t[0] == '-' ? t.substr(1) : t;
      digits = TrimChar('L', '0', digits);
      if (digits.empty()) digits = "0";
      const std::string canonical = (spelled < 0 ? "-" : "") + digits;
      CHECK(IntegerText(value) == canonical);
    }
    // Trailing text of any kind makes the whole reading fail.
    CHECK(IntegerValue(t + "x") == 0);
  }
  // Any 32-bit value but the one whose magnitude is 2^31 reads back.
  const std::string text = IntegerText(n);
  if (n != std::numeric_limits<std::int32_t>::min()) {
    CHECK(IsIntegerText(text));
    CHECK(IntegerValue(text) == n);
    CHECK(IntegerValue("  " + text) == n);
  } else {
    CHECK(!IsIntegerText(text) && IntegerValue(text) == 0);
  }
  // The hexadecimal form is the 32-bit pattern.
  char hex[16];
  std::snprintf(hex, sizeof hex, "$%X", static_cast<std::uint32_t>(n));
  CHECK(IntegerValue(hex) == n);
  CHECK(!IsIntegerText(hex));
}

void CheckRealValue(const std::string& t) {
  const long double v = RealValue(t);
  CHECK(std::isfinite(v));
  // A text that reads as a non-zero value is a number as the C library reads
  // it too, after the point fix-ups (".5", "-.5", "5.").
  if (v != 0.0L) {
    std::string fixed = t;
    if (fixed[0] == '.') fixed.insert(fixed.begin(), '0');
    if (fixed.size() >= 2 && fixed[0] == '-' && fixed[1] == '.') fixed.insert(1, "0");
    if (fixed.back() == '.') fixed.pop_back();
    for (char c : fixed) CHECK(IsDigit(c) || c == ' ' || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E');
    char* end = nullptr;
    const long double c = std::strtold(fixed.c_str(), &end);
    CHECK(end == fixed.c_str() + fixed.size());
    CHECK(c == v);
  }
  // Trailing text makes the whole reading fail.
  CHECK(RealValue(t + "x") == 0.0L);
}

void CheckRealText(long double x, std::uint8_t decimals) {
  const std::string text = RealText(x, decimals);
  CHECK(text.size() <= kMaxTextLength);
  if (!std::isfinite(x) || std::fabs(x) >= 1e36L) return;
  CHECK(!text.empty() && text[0] != ' ');
  const int d = std::min<int>(decimals, 18);
  if (std::signbit(x) && x != 0.0L) CHECK(text[0] == '-');
  const std::size_t point = text.find('.');
  if (decimals == 255) {
    // Trimmed: no trailing zero after a point, no trailing point.
    CHECK(text.back() != '.');
    if (point != std::string::npos) CHECK(text.back() != '0');
  } else if (d == 0) {
    CHECK(point == std::string::npos);
  } else {
    CHECK(point != std::string::npos && text.size() - point - 1 == static_cast<std::size_t>(d));
  }
  for (std::size_t k = (text[0] == '-'); k < text.size(); ++k) CHECK(IsDigit(text[k]) || k == point);
  // Reads back within half a unit of the last decimal, plus the rounding to
  // 18 significant digits (at most 5e-18 of the value) and the reading's own.
  const long double back = RealValue(text);
  const long double tolerance =
      0.5L * std::pow(10.0L, -d) + std::fabs(x) * 6e-18L + std::numeric_limits<long double>::denorm_min();
  CHECK(std::fabs(back - x) <= tolerance * 1.000001L);
}

// Reads the shape "WWWW<h>MM<m>SS[.s...]<s>" back into its value.
void CheckSexagesimal(long double x, std::uint8_t decimals) {
  static const std::string kH = " Hrs, ", kM = " Min, ", kS = " Sec ";
  const std::string text = SexagesimalText(x, decimals, kH, kM, kS);
  CHECK(text.size() <= kMaxTextLength);
  if (!std::isfinite(x) || std::fabs(x) >= 359.0L || decimals > 9) return;
  const int d = decimals;
  const std::size_t expectedSize = 4 + kH.size() + 2 + kM.size() + 2 + static_cast<std::size_t>(d ? d + 1 : 0) + kS.size();
  CHECK(text.size() == expectedSize);
  CHECK(text.compare(4, kH.size(), kH) == 0);
  CHECK(text.compare(4 + kH.size() + 2, kM.size(), kM) == 0);
  CHECK(text.compare(text.size() - kS.size(), kS.size(), kS) == 0);
  const std::string w = TrimChar('L', ' ', text.substr(0, 4));
  const bool negative = !w.empty() && w[0] == '-';
  CHECK(negative == (x < 0));
  const std::string whole = negative ? w.substr(1) : w;
  CHECK(!whole.empty() && IsIntegerText(whole));
  const std::string mm = text.substr(4 + kH.size(), 2);
  CHECK(IsDigit(mm[0]) && IsDigit(mm[1]));
  const std::string ss = text.substr(4 + kH.size() + 2 + kM.size(), 2 + static_cast<std::size_t>(d ? d + 1 : 0));
  const int minutes = IntegerValue(mm);
  const long double seconds = RealValue(ss);
  CHECK(minutes < 60 && seconds < 60.0L);
  const long double shown = IntegerValue(whole) + minutes / 60.0L + seconds / 3600.0L;
  // The seconds are rounded to d decimals; the rest is the arithmetic's noise.
  const long double tolerance = 0.5L * std::pow(10.0L, -d) / 3600.0L + 1e-15L;
  CHECK(std::fabs(shown - std::fabs(x)) <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const char mode = static_cast<char>(in.Byte());
  const char ch = static_cast<char>(in.Byte());
  const std::uint8_t decimals = in.Byte();
  const auto n = in.Value<std::int32_t>();
  const auto bits = in.Value<std::uint64_t>();
  const auto scale = in.Value<std::int16_t>();
  const std::string text = in.Rest();

  CheckTrimChar(mode, ch, text);
  CheckTrimChar("LRBAlrbaX"[static_cast<unsigned char>(mode) % 9], ch, text);
  CheckIntegers(text, n);
  CheckRealValue(text);

  // Values: the text read as a real, a double from raw bits, and a scaled
  // integer (to reach the small values dialogs and readouts format).
  double fromBits = 0;
  std::memcpy(&fromBits, &bits, sizeof fromBits);
  const long double values[] = {RealValue(text), static_cast<long double>(fromBits),
                                static_cast<long double>(n) * std::pow(10.0L, scale % 40)};
  for (const long double x : values) {
    CheckRealText(x, decimals);
    CheckRealText(x, 255);
    CheckRealText(x, static_cast<std::uint8_t>(decimals % 19));
    CheckSexagesimal(x, decimals);
    CheckSexagesimal(x, static_cast<std::uint8_t>(decimals % 10));
  }
  std::string z = text.substr(0, 254);
  const char* zt = ZeroTerminated(z);
  if (!z.empty()) CHECK(z.back() == '\0' && std::strlen(zt) <= z.size());
  return 0;
}
