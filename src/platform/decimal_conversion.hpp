#pragma once

#include <cstddef>

// Decimal digits of a machine word, for the failure reports above this floor
// and for the C library's "Unknown error N" that the bare floor writes itself:
// pure arithmetic, and at the bottom because both need it.
namespace zund::platform {

// The quotient by ten, as a multiplication by its reciprocal. That is what an
// optimising compiler makes of `/ 10` itself, except where it optimises for
// size: on 32-bit Arm it then calls a division routine of the compiler's
// runtime library, which the release binary does not link.
constexpr unsigned long tenth(unsigned long value) noexcept {
#if __SIZEOF_LONG__ == 4
  return static_cast<unsigned long>((static_cast<unsigned long long>(value) * 0xCCCCCCCDULL) >> 35);
#else
  return static_cast<unsigned long>((static_cast<unsigned __int128>(value) * 0xCCCCCCCCCCCCCCCDULL) >> 67);
#endif
}

// The room the decimal form of an int takes at most: -2147483648, a sign
// and ten digits.
inline constexpr std::size_t INT_DECIMAL_LIMIT = 11;

// Writes the digits of `magnitude`, a minus sign first when `negative`, so
// that they end just before `end`, and returns where they begin. A word needs
// at most 20 digits and a sign.
constexpr char* write_decimal(unsigned long magnitude, bool negative, char* end) noexcept {
  do {
    const unsigned long rest = tenth(magnitude);
    *--end = static_cast<char>('0' + (magnitude - rest * 10));
    magnitude = rest;
  } while (magnitude != 0);
  if (negative) *--end = '-';
  return end;
}

}  // namespace zund::platform
