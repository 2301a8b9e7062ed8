// The generator and rounding of the runtime.
#include "platform/rtl/Numbers.h"

#include <cmath>
#include <limits>

uint32_t RandSeed = 0;

double Random() {
  RandSeed = RandSeed * 134775813u + 1u;
  // Exact: a 32-bit integer scaled by a power of two fits a double.
  return std::ldexp(static_cast<double>(RandSeed), -32);
}

// Independent of the rounding mode in force: the halfway test picks the even neighbour itself.
int64_t Round(long double x) {
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(x >= -kLimit && x < kLimit)) return std::numeric_limits<int64_t>::min();
  long double whole = std::floor(x);
  const long double fraction = x - whole;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  if (!(whole < kLimit)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(whole);
}
