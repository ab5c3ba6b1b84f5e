/*
 * Turns the pointer that write_decimal returns into begin_, the offset where view() starts
 * reading.
 */
#include "runtime/decimal_digits.hpp"

#include "platform/decimal_conversion.hpp"

namespace zund {

DecimalDigits::DecimalDigits(unsigned long magnitude, bool negative) noexcept
    : begin_{
          static_cast<std::size_t>(platform::write_decimal(magnitude, negative, digits_ + sizeof digits_) - digits_)} {}

}  // namespace zund
