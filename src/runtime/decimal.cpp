/*
 * Writes digits backwards from the array's end, lowest first.
 */
#include "runtime/decimal.hpp"

namespace zund {

DecimalDigits::DecimalDigits(unsigned long long magnitude, bool negative) noexcept : begin_{sizeof digits_} {
  // Tested after the body, so 0 still yields one digit.
  do {
    digits_[--begin_] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits_[--begin_] = '-';
}

}  // namespace zund
