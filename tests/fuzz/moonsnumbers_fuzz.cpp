// libFuzzer target: the answer key's quick number texts on any value. Each
// input is an 80-bit real (its ten bytes as they lie in memory, so every
// encoding the type has, unnormal ones included), a number of decimals, and
// optionally a scale that moves the value next to a half of its last
// decimal, where the rounding is hardest. Checks: AppendRealText appends
// exactly what numtext::RealText returns.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numtext/numtext.h"
#include "tools/moons/numberwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kRealBytes = 10;
  if (size < kRealBytes + 1) return 0;
  long double x = 0.0L;
  std::memcpy(&x, data, kRealBytes);
  const std::uint8_t decimals = data[kRealBytes];
  if (size > kRealBytes + 1 && (data[kRealBytes + 1] & 1) && std::isfinite(x) && decimals <= 18) {
    // (n + 1/2) / 10^d near x, then moved by a few units of the last place.
    const long double scale = std::pow(10.0L, static_cast<long double>(decimals));
    const long double near = (std::floor(x * scale) + 0.5L) / scale;
    if (std::isfinite(near)) x = near;
    for (int u = (data[kRealBytes + 1] >> 1) - 64; u != 0; u += u > 0 ? -1 : 1)
      x = std::nextafter(x, u > 0 ? HUGE_VALL : -HUGE_VALL);
  }
  std::string quick = "|";
  moons::AppendRealText(quick, x, decimals);
  const std::string exact = "|" + numtext::RealText(x, decimals);
  if (quick != exact) {
    std::fprintf(stderr, "AppendRealText(%.21Lg, %d) gave %s, RealText %s\n", x, decimals, quick.c_str() + 1,
                 exact.c_str() + 1);
    std::abort();
  }
  return 0;
}
